/*
 * Drives the shared lightbox over document windows opened here, on a fake screen of known size.
 * openWindows builds documents, windows and controllers; a test then shows the lightbox and
 * compares its arranged items, the selection of its item controller and the cells of its grid,
 * which have to agree. The lightbox, the document controller and the preferences are shared by the
 * whole process, so init sets a fixed starting state and cleanup closes what is open and puts the
 * settings back.
 */
#include "tests/Tessellaray/Slideshow/TLLightboxTest.h"

#include "Platform/CollectionView/CollectionViewLayout.h"
#include "Platform/Menus/Menu.h"
#include "Platform/Menus/MenuDelegate.h"
#include "Platform/Menus/MenuItem.h"
#include "Platform/Screens/Screen.h"
#include "Platform/Windows/Window.h"
#include "Tessellaray/Source/Core/TLActionNames.h"
#include "Tessellaray/Source/Core/TLApplication.h"
#include "Tessellaray/Source/Core/TLDocumentController.h"
#include "Tessellaray/Source/Core/TLMenu.h"
#include "Tessellaray/Source/Core/TLPreferenceKeys.h"
#include "Tessellaray/Source/Core/TLPreferences.h"
#include "Tessellaray/Source/Core/TLWindowControllerRoles.h"
#include "Tessellaray/Source/Image/TLThumbnail.h"
#include "Tessellaray/Source/Metadata/TLThumbnailCollectionView.h"
#include "Tessellaray/Source/Metadata/TLThumbnailCollectionViewDelegate.h"
#include "Tessellaray/Source/Metadata/TLThumbnailImageItem.h"
#include "Tessellaray/Source/Slideshow/TLLightbox.h"
#include "Tessellaray/Source/Slideshow/TLLightboxItem.h"
#include "tests/Tessellaray/Core/OpeningFixtures.h"

#include <QScrollBar>
#include <QTest>

#include <memory>

namespace {

// The controller's handler, its menu item and the lookup in the context menu test share this
// constant, so that all three use the same string.
const QString revealAction = QStringLiteral("revealFileInFinder:");

// A shown document with a thumbnail of its own.
class LightboxDocument : public TestDocument
{
public:
    LightboxDocument() : TestDocument(TLDocumentTypes::imageDocumentClass) {}

    // Both getters lend the object that picture owns; the second gives the same pointer as a
    // QObject.
    TLThumbnail *thumbnail() const override { return picture.get(); }
    QObject *thumbnailObject() const override { return picture.get(); }

    // Made per document, so a test can change one window's picture and leave the others alone.
    std::unique_ptr<TLThumbnail> picture = TLThumbnail::thumbnailWithData(pngData(QSize(40, 20)));
};

// The window controller of a test document: it answers the label, rating and reveal commands,
// has a context menu with Label and Rating submenus, and may play.
class LightboxController : public platform::WindowController,
                           public TLThumbnailCollectionViewDelegate,
                           public TLMutable
{
public:
    explicit LightboxController(platform::Window *window) : platform::WindowController(window)
    {
        // The handlers are empty: for these three actions the tests check where a command is
        // aimed, not what it does.
        for (const QString &action : {TLAction::setFileLabel, TLAction::setFileRating, revealAction})
            addActionHandler(action, [](QObject *) {});
    }

    // Builds a new menu on each call and destroys the one before, so a pointer from an earlier
    // call dangles. The context menu test compares the lightbox's menu with contextMenu, which
    // holds only while nothing calls this again in between.
    QMenu *menu() override
    {
        contextMenu = std::make_unique<platform::Menu>();
        const auto addSubmenu = [this](const QString &title, const QString &action) {
            auto *holder = new platform::MenuItem(title);
            auto *submenu = new platform::Menu(title, contextMenu.get());
            // The command sits one level down, inside the submenu, so that finding it means
            // searching below the top level.
            submenu->addItem(new platform::MenuItem(QString(), action));
            holder->setSubmenu(submenu);
            contextMenu->addItem(holder);
        };
        addSubmenu(QStringLiteral("Label"), TLAction::setFileLabel);
        addSubmenu(QStringLiteral("Rating"), TLAction::setFileRating);
        contextMenu->addItem(new platform::MenuItem(QStringLiteral("Reveal"), revealAction));
        contextMenu->addItem(new platform::MenuItem(QStringLiteral("Close"), TLAction::performClose));
        return contextMenu.get();
    }

    void setMuted(bool) override {}
    bool isPlaying() const override { return playing; }

    bool playing = false;
    std::unique_ptr<platform::Menu> contextMenu;
};

// Plain pointers without ownership. cleanup finds what is still open through the application's
// window list, not through this struct.
struct OpenWindow
{
    LightboxDocument *document = nullptr;
    LightboxController *controller = nullptr;
    platform::Window *window = nullptr;
};

// Wires the controller to both the window and the document, which is what lets cleanup get from a
// window to the document it has to close. The window comes to the front last, when its title, size
// and controller are in place.
OpenWindow openWindow(const QString &title)
{
    OpenWindow open;
    open.document = new LightboxDocument;
    open.document->setDisplayName(title);
    open.window = new platform::Window;
    open.window->setTitle(title);
    open.window->resize(200, 150);
    open.controller = new LightboxController(open.window);
    open.document->addWindowController(open.controller);
    open.window->makeKeyAndOrderFront();
    return open;
}

// Windows opened one after the other, the last one at the front, with the window system's
// activations delivered.
QList<OpenWindow> openWindows(const QStringList &titles)
{
    QList<OpenWindow> opened;
    for (const QString &title : titles)
        opened.append(openWindow(title));
    QCoreApplication::processEvents();
    return opened;
}

// Numbers from 1: a count of 3 opens Window 1, Window 2 and Window 3, and leaves Window 3 at the
// front.
QList<OpenWindow> openWindows(int count)
{
    QStringList titles;
    for (int i = 1; i <= count; ++i)
        titles.append(QStringLiteral("Window %1").arg(i));
    return openWindows(titles);
}

// An item whose document is null is listed as "(gone)" instead of being dereferenced, so a stale
// cell shows up as a wrong name in the comparison.
QStringList arrangedNames(TLLightbox *lightbox)
{
    QStringList names;
    for (const std::shared_ptr<TLLightboxItem> &item : lightbox->arrangedItems())
        names.append(item->document() ? item->document()->displayName() : QStringLiteral("(gone)"));
    return names;
}

// Gives -1 when no item stands for the window. Check for that before converting to quint64, where
// -1 would turn into a huge index.
qsizetype indexOfWindow(TLLightbox *lightbox, const platform::Window *window)
{
    const QList<std::shared_ptr<TLLightboxItem>> items = lightbox->arrangedItems();
    for (qsizetype index = 0; index < items.size(); ++index) {
        if (items.at(index)->window() == window)
            return index;
    }
    return -1;
}

// Leaves a single screen at the origin and passes the same rectangle for both of its arguments, so
// the layout sizes need no allowance for a difference between the two.
void useScreen(QSize size)
{
    const platform::Rect frame(0, 0, size.width(), size.height());
    platform::Screen::setFakeScreens({platform::Screen(frame, frame)});
}

// Carries the inset from init to cleanup. One variable is enough because the tests run one after
// the other.
int savedScreenInset = 0;

} // namespace

void TLLightboxTest::init()
{
    useScreen(QSize(1920, 1200));
    TLDocumentController *documents = TLDocumentController::sharedDocumentController();
    // Read before the next line overwrites it; with the inset at 0 the sizes expected in the
    // layout table depend on the screen alone.
    savedScreenInset = documents->screenInset();
    documents->setScreenInset(0);
    TLPreferences::setBool(false, SortWindowMenuAlphabetically);
}

void TLLightboxTest::cleanup()
{
    // The lightbox goes first, so the documents below close with no lightbox on show to follow
    // them.
    TLLightbox::sharedInstance()->close();
    for (platform::Window *window : TLApplication::sharedApplication()->windows()) {
        // Windows without a controller, or whose controller has no document, are passed over.
        platform::WindowController *controller = window->windowController();
        if (controller && controller->document())
            controller->document()->close();
    }
    // deleteLater takes effect only when a suitable event loop gets control again. Sending the
    // deferred deletes by hand destroys the closed objects now, so they don't live on into the
    // next test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    TLDocumentController::sharedDocumentController()->setScreenInset(savedScreenInset);
    TLPreferences::restoreDefaultValueForKey(SortWindowMenuAlphabetically);
    platform::Screen::clearFakeScreens();
}

void TLLightboxTest::laysOutWindowsToFitTheScreen_data()
{
    QTest::addColumn<int>("windows");
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("side");

    const QSize large(1920, 1200);
    QTest::newRow("1 window") << 1 << large << 1 << 1 << 320;
    QTest::newRow("5 windows") << 5 << large << 3 << 2 << 320;
    QTest::newRow("11 windows, one cell empty") << 11 << large << 4 << 3 << 320;
    // Four columns by three rows show 12 of the 30 cells whole; the rest lie below and make the
    // grid scroll.
    QTest::newRow("30 windows scroll") << 30 << large << 4 << 3 << 320;
    QTest::newRow("low screen: three rows fit its height") << 11 << QSize(1280, 800) << 4 << 3 << 192;
    // Narrow screens: the columns must fit the width too.
    QTest::newRow("narrow screen, 11 windows") << 11 << QSize(700, 1400) << 4 << 3 << 96;
    QTest::newRow("narrow screen, 1 window") << 1 << QSize(700, 1400) << 1 << 1 << 352;
    QTest::newRow("too narrow: never below 64") << 11 << QSize(300, 1400) << 4 << 3 << 64;
}

void TLLightboxTest::laysOutWindowsToFitTheScreen()
{
    QFETCH(int, windows);
    QFETCH(QSize, screen);
    QFETCH(int, columns);
    QFETCH(int, rows);
    QFETCH(int, side);

    // Replaces the screen that init set up, and has to come before showWindow, since the expected
    // sizes are those for this row's screen.
    useScreen(screen);
    openWindows(windows);
    TLLightbox *lightbox = TLLightbox::sharedInstance();
    lightbox->showWindow();
    QVERIFY(TLLightbox::isVisible());
    QCOMPARE(lightbox->arrangedItems().size(), qsizetype(windows));

    TLThumbnailCollectionView *grid = lightbox->thumbnailView();
    const platform::CollectionViewLayout &layout = grid->collectionViewLayout();
    // A cell is 20 larger than the thumbnail's side in both directions: a side of 320 means items
    // of 340 by 340.
    const int cell = side + 20;
    QCOMPARE(layout.itemSize(), QSize(cell, cell));
    const QSize viewport = grid->viewport()->size();
    QCOMPARE(layout.columnsForWidth(viewport.width()), columns);
    // The rows shown whole, with no room for another.
    const int line = layout.minimumLineSpacing();
    // Rows of n cells have n - 1 gaps between them, so one gap is added before dividing by cell
    // plus gap. If the spacing were 10, a height of 1040 below the inset with cells of 340 would
    // give 1050 / 350 = 3 rows.
    QCOMPARE((viewport.height() - layout.sectionInset().top() + line) / (cell + line), rows);
    // The grid may scroll only when the windows outnumber the visible cells: 11 windows in 4 by 3
    // cells must fit, 30 must not.
    QCOMPARE(grid->documentSize().height() > viewport.height(), windows > columns * rows);

    // At the smallest side the window may be larger than the screen, so the check is left out:
    // four cells of 64 + 20 take 336, more than the 300 the narrowest screen has.
    if (side > 64) {
        const platform::Rect space = TLDocumentController::sharedDocumentController()->availableWindowSpaceOnScreen(
            platform::Screen::screens().first());
        const platform::Rect frame = lightbox->window()->frame();
        QVERIFY2(frame.size.width <= space.size.width && frame.size.height <= space.size.height,
                 qPrintable(QStringLiteral("%1 x %2").arg(frame.size.width).arg(frame.size.height)));
    }
}

void TLLightboxTest::showsDocumentWindowsInWindowMenuOrder_data()
{
    QTest::addColumn<bool>("alphabetically");
    QTest::addColumn<QStringList>("order");

    // This is the order of opening, not the stacking order: apple is opened last and is in front,
    // yet stands last.
    QTest::newRow("window list order") << false << QStringList{"photo 2", "Photo 10", "apple"};
    // Comparing plain characters would put Photo 10 first, as a capital P sorts before small
    // letters, and would place 10 before 2.
    QTest::newRow("by title: numbers by value, case ignored") << true << QStringList{"apple", "photo 2", "Photo 10"};
}

void TLLightboxTest::showsDocumentWindowsInWindowMenuOrder()
{
    QFETCH(bool, alphabetically);
    QFETCH(QStringList, order);

    TLPreferences::setBool(alphabetically, SortWindowMenuAlphabetically);
    // Neither a window without a document nor one whose document is not a shown kind gets a cell.
    auto bare = std::make_unique<platform::Window>();
    bare->setTitle(QStringLiteral("a bare window"));
    bare->makeKeyAndOrderFront();
    // The test keeps no ownership of this document. Its window has a controller that leads to it,
    // so cleanup finds and closes it, while the bare window has no such link and is held by a
    // unique_ptr instead.
    auto *plain = new platform::Document;
    plain->setDisplayName(QStringLiteral("a plain document"));
    auto *plainWindow = new platform::Window;
    plain->addWindowController(new platform::WindowController(plainWindow));
    plainWindow->makeKeyAndOrderFront();
    const QList<OpenWindow> opened = openWindows({"photo 2", "Photo 10", "apple"});

    TLLightbox *lightbox = TLLightbox::sharedInstance();
    lightbox->showWindow();
    QCOMPARE(arrangedNames(lightbox), order);
    QCOMPARE(lightbox->thumbnailView()->numberOfItems(), quint64(order.size()));
    // The front document window's thumbnail is selected, in the grid as in the items.
    const platform::IndexSet front(quint64(order.indexOf(QStringLiteral("apple"))));
    // The expected index moves with the order: apple is item 2 in window list order and item 0 by
    // title.
    QCOMPARE(lightbox->itemController().selectionIndexes(), front);
    QCOMPARE(lightbox->thumbnailView()->selection().selectedIndexes(), front);
}

void TLLightboxTest::choosingAThumbnailBringsItsWindowFront_data()
{
    QTest::addColumn<bool>("click");
    QTest::addColumn<bool>("chooseFront");

    QTest::newRow("click on a window behind") << true << false;
    QTest::newRow("Return on a window behind") << false << false;
    QTest::newRow("Return on the front window") << false << true;
}

void TLLightboxTest::choosingAThumbnailBringsItsWindowFront()
{
    QFETCH(bool, click);
    QFETCH(bool, chooseFront);

    const QList<OpenWindow> opened = openWindows(3);
    // openWindows leaves the last window at the front, so the first one is the window opened
    // longest ago, behind the other two.
    const platform::Window *target = chooseFront ? opened.last().window : opened.first().window;
    TLApplication *app = TLApplication::sharedApplication();
    TLLightbox *lightbox = TLLightbox::sharedInstance();
    lightbox->showWindow();
    // Taken while the lightbox is up, so its own window is in the list and has to be removed
    // before the comparison at the end.
    const QList<platform::Window *> orderBefore = app->orderedWindows();

    TLThumbnailCollectionView *grid = lightbox->thumbnailView();
    const qsizetype index = indexOfWindow(lightbox, target);
    QVERIFY(index >= 0);
    if (click) {
        // Three windows leave the grid unscrolled, so the centre of a cell's frame also serves as
        // a position in the viewport.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->frameForItem(quint64(index)).center());
    } else {
        // Return acts on the selected thumbnail, so the target is selected first.
        grid->applySelectionChange(grid->selection().selectOnly(quint64(index)));
        QTest::keyClick(grid, Qt::Key_Return);
    }

    QVERIFY(!TLLightbox::isVisible());
    // The items go as the lightbox closes, rather than staying until it is next shown.
    QVERIFY(lightbox->itemController().content().isEmpty());
    QCOMPARE(app->frontDocumentWindow(), target);
    if (chooseFront) {
        // Choosing the window that is already in front must leave the stacking of all document
        // windows as it was.
        QList<platform::Window *> orderAfter = app->orderedWindows();
        QList<platform::Window *> documentsBefore = orderBefore;
        documentsBefore.removeAll(lightbox->window());
        QCOMPARE(orderAfter, documentsBefore);
    }
}

void TLLightboxTest::followsClosingWindows()
{
    const QList<OpenWindow> opened = openWindows({"A", "B", "C"});
    TLLightbox *lightbox = TLLightbox::sharedInstance();
    lightbox->showWindow();
    // C was opened last and is in front, so its item, the third, starts out selected.
    QCOMPARE(lightbox->itemController().selectionIndexes(), platform::IndexSet(2));

    // The front document goes: its cell leaves, and the next window's is selected once it is
    // at the front.
    opened.at(2).document->close();
    QVERIFY(TLLightbox::isVisible());
    // The items and cells are compared without waiting, so they have to change within close(). The
    // selection further down is polled with QTRY_COMPARE, which runs the event loop until the next
    // window has come to the front.
    QCOMPARE(arrangedNames(lightbox), (QStringList{"A", "B"}));
    QCOMPARE(lightbox->thumbnailView()->numberOfItems(), quint64(2));
    QTRY_COMPARE(lightbox->itemController().selectionIndexes(), platform::IndexSet(1));
    QCOMPARE(lightbox->thumbnailView()->selection().selectedIndexes(), platform::IndexSet(1));

    // A is not the selected window; its going moves B from index 1 to index 0 and leaves the
    // lightbox open.
    opened.at(0).document->close();
    QVERIFY(TLLightbox::isVisible());
    QCOMPARE(arrangedNames(lightbox), QStringList{"B"});
    // With the last document gone there is nothing left to show, and the lightbox closes by
    // itself.
    opened.at(1).document->close();
    QVERIFY(!TLLightbox::isVisible());
    QVERIFY(lightbox->itemController().content().isEmpty());
    QCOMPARE(lightbox->thumbnailView()->numberOfItems(), quint64(0));
}

void TLLightboxTest::redrawsChangedThumbnails()
{
    const QList<OpenWindow> opened = openWindows({"A", "B"});
    TLLightbox *lightbox = TLLightbox::sharedInstance();
    lightbox->showWindow();
    // Looks the cell up afresh each time, as a redraw may replace it. Index 1 is B because init
    // turned alphabetical sorting off. The cast gives null if the cell is missing or of another
    // type, hence the QVERIFY before each use.
    const auto cellOfB = [&] {
        return dynamic_cast<TLThumbnailImageItem *>(lightbox->thumbnailView()->itemAtIndex(1));
    };
    QVERIFY(cellOfB());
    QCOMPARE(cellOfB()->aspectRatio(), 0.5);

    TLThumbnail *picture = opened.at(1).document->picture.get();
    picture->setSourceData(pngData(QSize(20, 40)));
    // No events are processed after this call, so the cell has to be up to date when it returns.
    picture->noteThumbnailChanged();
    QVERIFY(cellOfB());
    // The ratio is height over width: the 40 by 20 picture gave 0.5 and the 20 by 40 one gives
    // 2.0.
    QCOMPARE(cellOfB()->aspectRatio(), 2.0);
    QVERIFY(TLLightbox::isVisible());
}

void TLLightboxTest::closesWhenTheKeyWindowChanges_data()
{
    // The text is both the row's name and the value the test branches on, so it must match the
    // strings compared there. A text that matches none of them ends up in the last branch, the
    // toggle.
    QTest::addColumn<QString>("how");

    for (const char *how : {"another window becomes key", "a sheet begins", "Escape", "the Close command",
                            "the Hide Lightbox command"})
        QTest::newRow(how) << QString::fromLatin1(how);
}

void TLLightboxTest::closesWhenTheKeyWindowChanges()
{
    QFETCH(QString, how);

    const QList<OpenWindow> opened = openWindows({"A", "B"});
    TLApplication *app = TLApplication::sharedApplication();
    // Shown the way the Window menu's command shows it.
    app->toggleLightbox(nullptr);
    TLLightbox *lightbox = TLLightbox::sharedInstance();
    QVERIFY(TLLightbox::isVisible());
    // The lightbox has to be the key window to begin with, or the rows in which it loses that
    // place would show nothing.
    QCOMPARE(app->keyWindow(), lightbox->window());

    // Goes with the window it would show over.
    auto *sheet = new platform::Window(opened.first().window);
    // Exactly one branch runs per row. The Close command is sent without naming a target; that it
    // reaches the lightbox and not a document shows in the last check of the test.
    if (how == QLatin1String("another window becomes key"))
        opened.first().window->makeKeyAndOrderFront();
    else if (how == QLatin1String("a sheet begins"))
        opened.first().window->beginSheet(sheet, {});
    else if (how == QLatin1String("Escape"))
        QTest::keyClick(lightbox->thumbnailView(), Qt::Key_Escape);
    else if (how == QLatin1String("the Close command"))
        QVERIFY(app->sendAction(TLAction::performClose, nullptr, nullptr));
    else
        app->toggleLightbox(nullptr);

    QVERIFY(!TLLightbox::isVisible());
    QVERIFY(lightbox->itemController().content().isEmpty());
    QVERIFY(!lightbox->labelMenuDelegate().target());
    // Ends the sheet in the row that began one; in the other rows the sheet was made but never
    // begun.
    opened.first().window->endSheet(sheet, 0);
    // Documents stay open: only the lightbox closed.
    QVERIFY(!opened.first().document->isClosed() && !opened.last().document->isClosed());
}

void TLLightboxTest::contextMenuActsOnTheDocumentWindow()
{
    const QList<OpenWindow> opened = openWindows({"A", "B"});
    TLLightbox *lightbox = TLLightbox::sharedInstance();
    lightbox->showWindow();
    const OpenWindow &front = opened.last();

    auto *menu = qobject_cast<platform::Menu *>(lightbox->menu());
    QVERIFY(menu);
    // The lightbox hands out the controller's own menu, not a copy, with delegates and targets set
    // on it.
    QCOMPARE(menu, front.controller->contextMenu.get());
    // The search changes holder to the menu that contains the action, so the delegate compared
    // next is the submenu's. That is why holder goes back to the top menu before the second
    // search.
    platform::Menu *holder = menu;
    QVERIFY(TLMenu::indexOfItemWithAction(TLAction::setFileLabel, holder) >= 0);
    QCOMPARE(holder->delegate(), static_cast<platform::MenuDelegate *>(&lightbox->labelMenuDelegate()));
    holder = menu;
    QVERIFY(TLMenu::indexOfItemWithAction(TLAction::setFileRating, holder) >= 0);
    QCOMPARE(holder->delegate(), static_cast<platform::MenuDelegate *>(&lightbox->ratingMenuDelegate()));
    // QCOMPARE wants the same type on both sides, so the controller is kept as a QObject pointer
    // for the comparisons with targets.
    QObject *const controller = front.controller;
    QCOMPARE(lightbox->labelMenuDelegate().target(), controller);
    QCOMPARE(lightbox->ratingMenuDelegate().target(), controller);
    // The commands reach the document's window and its controller, not the lightbox.
    QCOMPARE(TLMenu::itemInMenu(menu, revealAction, 0)->target(), controller);
    // The controller adds handlers for label, rating and reveal but none for closing, so Close is
    // aimed at its window.
    QCOMPARE(TLMenu::itemInMenu(menu, TLAction::performClose, 0)->target(), static_cast<QObject *>(front.window));

    // With two thumbnails selected there is no single document for the commands to act on, and the
    // lightbox offers no menu.
    lightbox->thumbnailView()->selectRange(0, 1);
    QCOMPARE(lightbox->itemController().selectionIndexes().count(), quint64(2));
    QVERIFY(!lightbox->menu());
}

void TLLightboxTest::marksPlayingMovies()
{
    const QList<OpenWindow> opened = openWindows({"movie"});
    // The item is made straight from the document, without showing the lightbox.
    const auto item = TLLightboxItem::lightboxItemWithDocument(opened.first().document);
    QVERIFY(item->overlayImage().isNull());
    // The field is changed with no signal sent, so the item has to ask the controller anew
    // whenever its overlay is read.
    opened.first().controller->playing = true;
    QCOMPARE(item->overlayImage().size, QSizeF(36, 48));
    opened.first().controller->playing = false;
    QVERIFY(item->overlayImage().isNull());
    // The lightbox shows no names.
    QVERIFY(item->name().isEmpty());
}
