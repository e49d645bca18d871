#include "tests/Tessellaray/Launch/TLCommandReachabilityTest.h"

#include "Platform/Actions/Responder.h"
#include "Platform/Application/Application.h"
#include "Platform/Documents/Document.h"
#include "Platform/Documents/WindowController.h"
#include "Platform/Menus/Menu.h"
#include "Platform/Menus/MenuItem.h"
#include "Platform/Toolbars/SegmentedControl.h"
#include "Platform/Toolbars/Toolbar.h"
#include "Platform/Toolbars/ToolbarItem.h"
#include "Platform/Windows/Window.h"
#include "Tessellaray/Source/Browser/TLBrowserController.h"
#include "Tessellaray/Source/Browser/TLBrowserDocument.h"
#include "Tessellaray/Source/Browser/TLBrowserToolbarItem.h"
#include "Tessellaray/Source/Core/TLApplication.h"
#include "Tessellaray/Source/Core/TLBorderlessButton.h"
#include "Tessellaray/Source/Core/TLDocumentController.h"
#include "Tessellaray/Source/Core/TLPreferenceKeys.h"
#include "Tessellaray/Source/Core/TLPreferences.h"
#include "Tessellaray/Source/Image/TLImageController.h"
#include "Tessellaray/Source/Image/TLImageToolbarItem.h"
#include "Tessellaray/Source/Movie/TLMovieActionNames.h"
#include "Tessellaray/Source/Movie/TLMovieController.h"
#include "Tessellaray/Source/Movie/TLMovieToolbarItem.h"
#include "tests/Support/TestMovies.h"
#include "tests/Tessellaray/Slideshow/TLSlideshowFixtures.h"
#include "Platform/Windows/FakeFullScreenDriver.h"
#include "Tessellaray/Source/Slideshow/TLSlideshow.h"

#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QMenu>
#include <QSet>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using platform::Menu;
using platform::MenuItem;
using platform::Responder;

namespace {

// Commands that are answered but reached without a menu, toolbar or button: keys the
// windows handle themselves, drags, the remote control and spoken commands.
const QSet<QString> &reachedOtherwise()
{
    static const QSet<QString> actions = {
        // The window manager's close button (the title bar's, wmctrl's) on a window that answers it.
        QStringLiteral("closeButtonClicked:"),
        // Keys: Escape (in a show too), and the Window menu's number shortcuts.
        QStringLiteral("cancelOperation:"),
        QStringLiteral("cancel:"),
        QStringLiteral("makeKeyAndOrderFront:"),
        // The remote control's buttons.
        QStringLiteral("remoteButtonMenuDown:"),
        QStringLiteral("remoteButtonLeftDown:"),
        QStringLiteral("remoteButtonRightDown:"),
        QStringLiteral("remoteButtonPlusDown:"),
        QStringLiteral("remoteButtonMinusDown:"),
        QStringLiteral("remoteButtonPlayDown:"),
        // A double click on a show pauses or plays it; its sorting menu's Shuffled choice is
        // its Shuffle.
        QStringLiteral("pauseSlideshow:"),
        QStringLiteral("playSlideshow:"),
        QStringLiteral("shuffle:"),
        // Controls that call their controller's method directly: the picture toolbar's Adjust
        // segment, the movie's scan buttons and volume slider, the browser's sort order button
        // and Clear button, the log panel's Clear button.
        QStringLiteral("showAdjustmentPanel:"),
        TLMovieAction::skipBackward,
        TLMovieAction::skipForward,
        TLMovieAction::stopScanning,
        TLMovieAction::volumeSliderClicked,
        QStringLiteral("toggleSortOrder:"),
        QStringLiteral("clearSearchResults:"),
        QStringLiteral("clear:"),
        // The documents' Save To, which Export… runs.
        QStringLiteral("saveDocumentTo:"),
        // Items that menus list only when there is something to list: keywords, destination
        // folders, viewers, chapters and pages.
        QStringLiteral("applyKeywordToSelection:"),
        QStringLiteral("moveFileToFolder:"),
        QStringLiteral("openWithApplication:"),
        TLMovieAction::setChapter,
        QStringLiteral("setPage:"),
        // Handlers of separate Flip and Rotate toolbar groups, which the picture toolbar does not
        // offer: its transform group rotates and flips.
        QStringLiteral("handleFlipGroup:"),
        QStringLiteral("handleRotateGroup:"),
    };
    return actions;
}

// One thing that sends a command: where it is, and its target (none: the responder chain).
struct Sender
{
    QString action;
    QObject *target = nullptr;
    QString where;
};

void addMenu(Menu *menu, const QString &where, QList<Sender> &senders);

void addMenuItem(MenuItem *item, const QString &place, QList<Sender> &senders)
{
    if (!item->actionName().isEmpty())
        senders.append({item->actionName(), item->target(), place});
    if (item->submenu())
        addMenu(item->submenu(), place, senders);
}

void addMenu(Menu *menu, const QString &where, QList<Sender> &senders)
{
    // Opening the menu: its delegate fills it (recent items, windows, viewers ...).
    menu->update();
    for (MenuItem *item : menu->items())
        addMenuItem(item, where + QStringLiteral(" > ") + item->title(), senders);
}

// The kind of window a person sees, for messages.
QString windowKind(platform::Window *window)
{
    const platform::WindowController *controller = window->windowController();
    if (qobject_cast<const TLImageController *>(controller))
        return QStringLiteral("image window");
    if (qobject_cast<const TLMovieController *>(controller))
        return QStringLiteral("movie window");
    if (qobject_cast<const TLBrowserController *>(controller))
        return QStringLiteral("browser window");
    return window->objectName();
}

// What one toolbar item sends: its action, the menus of its segments and its menu form (what
// stands for it in a toolbar of text only). A segment with neither a menu nor the item's action
// sends nothing, and neither does an item without action, menu or a control of its own; both
// count as a command nobody answers.
void addToolbarItem(platform::ToolbarItem *item, const QString &kind, QList<Sender> &senders)
{
    const QString name = item->paletteLabel().isEmpty() ? item->label() : item->paletteLabel();
    const QString where = kind + QStringLiteral(" toolbar item ") + (name.isEmpty() ? item->itemIdentifier() : name);
    if (!item->actionName().isEmpty())
        senders.append({item->actionName(), item->target(), where});
    QWidget *view = item->view();
    auto *control = qobject_cast<platform::SegmentedControl *>(view);
    if (control) {
        for (int segment = 0; segment < control->segmentCount(); ++segment) {
            const QString place = where + QStringLiteral(" segment %1").arg(segment);
            if (Menu *menu = control->menuForSegment(segment))
                addMenu(menu, place, senders);
            else if (item->actionName().isEmpty())
                senders.append({QString(), nullptr, place});
        }
    }
    if (view) {
        for (Menu *menu : view->findChildren<Menu *>())
            addMenu(menu, where, senders);
    }
    if (MenuItem *form = item->menuFormRepresentation())
        addMenuItem(form, where + QStringLiteral(" as text"), senders);
    if (item->actionName().isEmpty() && !view && !item->menuFormRepresentation())
        senders.append({QString(), nullptr, where});
}

// What a window sends: its menus (context and segment menus), toolbar items and buttons.
void addWindow(platform::Window *window, QList<Sender> &senders)
{
    const QString name = window->objectName();
    for (Menu *menu : window->findChildren<Menu *>())
        addMenu(menu, name + QStringLiteral(" menu"), senders);
    if (platform::Toolbar *toolbar = window->toolbar()) {
        for (platform::ToolbarItem *item : toolbar->items())
            addToolbarItem(item, windowKind(window), senders);
    }
    // Picture and movie windows make their context menus when asked.
    platform::WindowController *controller = window->windowController();
    Menu *contextMenu = nullptr;
    if (const auto *image = qobject_cast<const TLImageController *>(controller))
        contextMenu = image->menu();
    else if (const auto *movie = qobject_cast<const TLMovieController *>(controller))
        contextMenu = movie->menu();
    if (contextMenu) {
        addMenu(contextMenu, name + QStringLiteral(" context menu"), senders);
        delete contextMenu;
    }
    for (TLBorderlessButton *button : window->findChildren<TLBorderlessButton *>()) {
        if (!button->action().isEmpty())
            senders.append({button->action(), button->target(), name + QStringLiteral(" button ") + button->objectName()});
    }
}

// Who answers commands of the responder chain while the window is in front: its views, its
// controller, the window and the document.
void addResponders(platform::Window *window, QList<Responder *> &responders)
{
    for (QObject *child : window->findChildren<QObject *>()) {
        if (auto *responder = dynamic_cast<Responder *>(child))
            responders.append(responder);
    }
    responders.append(window);
    if (platform::WindowController *controller = window->windowController()) {
        responders.append(controller);
        if (controller->document())
            responders.append(controller->document());
    }
}

struct Program
{
    QList<Sender> senders;
    QList<Responder *> responders;
};

// The main menu and every document window open now, with the application.
Program program()
{
    Program found;
    auto *application = TLApplication::sharedApplication();
    addMenu(application->mainMenu(), QStringLiteral("main menu"), found.senders);
    if (Menu *hidden = application->hiddenCommandsMenu())
        addMenu(hidden, QStringLiteral("hidden commands"), found.senders);
    found.responders.append(application);
    for (platform::Window *window : application->windows()) {
        addWindow(window, found.senders);
        addResponders(window, found.responders);
    }
    return found;
}

QString className(const Responder *responder)
{
    const auto *object = dynamic_cast<const QObject *>(responder);
    return object ? QString::fromLatin1(object->metaObject()->className()) : QStringLiteral("a responder");
}

// The sent commands that no responder answers, each logged.
QStringList unanswered(const Program &found)
{
    QStringList lines;
    for (const Sender &sender : found.senders) {
        bool answered = false;
        if (sender.action.isEmpty()) {
            lines.append(QStringLiteral("no command from ") + sender.where);
            continue;
        }
        if (sender.target) {
            const auto *responder = dynamic_cast<const Responder *>(sender.target);
            answered = responder && responder->respondsToAction(sender.action);
        } else {
            answered = std::any_of(found.responders.cbegin(), found.responders.cend(),
                                   [&](const Responder *responder) { return responder->respondsToAction(sender.action); });
        }
        if (!answered)
            lines.append(sender.action + QStringLiteral(" from ") + sender.where);
    }
    lines.removeDuplicates();
    for (const QString &line : std::as_const(lines))
        qWarning("unanswered: %s", qPrintable(line));
    return lines;
}

// The answered commands that nothing sends, each logged.
QStringList unreached(const Program &found)
{
    QSet<QString> sent;
    for (const Sender &sender : found.senders)
        sent.insert(sender.action);
    QStringList lines;
    for (const Responder *responder : found.responders) {
        for (const QString &action : responder->actionNames()) {
            if (!sent.contains(action) && !reachedOtherwise().contains(action))
                lines.append(action + QStringLiteral(" of ") + className(responder));
        }
    }
    lines.removeDuplicates();
    lines.sort();
    for (const QString &line : std::as_const(lines))
        qWarning("nothing sends %s", qPrintable(line));
    return lines;
}

QString picturePath(const QTemporaryDir &folder)
{
    const QString path = folder.filePath(QStringLiteral("picture.png"));
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    picture.save(path);
    return path;
}

TLBrowserController *frontBrowser()
{
    for (platform::Document *document : TLDocumentController::sharedDocumentController()->documents()) {
        for (platform::WindowController *controller : document->windowControllers()) {
            if (auto *browser = qobject_cast<TLBrowserController *>(controller))
                return browser;
        }
    }
    return nullptr;
}

} // namespace

void TLCommandReachabilityTest::initTestCase()
{
    QVERIFY(m_folder.isValid());
    // As a person opens them: a picture, a movie and a browser of the picture.
    const QString movie = m_folder.filePath(QStringLiteral("movie.mp4"));
    QVERIFY(tl::test::makeTestMovie(movie, 160, 120, QStringLiteral("25"), 1));
    TLDocumentController *documents = TLDocumentController::sharedDocumentController();
    const QString picture = picturePath(m_folder);
    documents->openFiles({picture, movie});
    QVERIFY(TLBrowserDocument::browserDocumentWithFiles({picture}, QString(), true));
    QTRY_COMPARE(documents->documents().size(), 3);
    QVERIFY(frontBrowser());
}

void TLCommandReachabilityTest::cleanupTestCase()
{
    for (platform::Document *document : TLDocumentController::sharedDocumentController()->documents())
        document->close();
}

void TLCommandReachabilityTest::everySentCommandIsAnswered()
{
    QVERIFY2(unanswered(program()).isEmpty(), "sent commands that nobody answers (listed above)");
}

void TLCommandReachabilityTest::everyAnsweredCommandIsSent()
{
    QVERIFY2(unreached(program()).isEmpty(), "answered commands that nothing sends (listed above)");
}

void TLCommandReachabilityTest::menuTitlesEndInTheEllipsisCharacter()
{
    // A command that asks for more before it acts ends in "\u2026", never in three full stops.
    QStringList dotted;
    for (const Sender &sender : program().senders) {
        if (sender.where.endsWith(QStringLiteral("...")))
            dotted.append(sender.where);
    }
    dotted.removeDuplicates();
    QVERIFY2(dotted.isEmpty(), qPrintable(dotted.join(QStringLiteral("; "))));
}

void TLCommandReachabilityTest::toolbarItemsCountAndFailByName()
{
    platform::WindowController *movie = nullptr;
    for (platform::Document *document : TLDocumentController::sharedDocumentController()->documents()) {
        for (platform::WindowController *controller : document->windowControllers()) {
            if (qobject_cast<TLMovieController *>(controller))
                movie = controller;
        }
    }
    QVERIFY(movie);
    // Changing the movie's size is a toolbar group only, and counts as sent.
    const Program found = program();
    QVERIFY(std::all_of(found.senders.cbegin(), found.senders.cend(), [](const Sender &sender) {
        return sender.action != QLatin1String("handleSizeGroup:") || sender.where.contains(QLatin1String(" toolbar item "));
    }));
    QVERIFY(std::any_of(found.senders.cbegin(), found.senders.cend(),
                        [](const Sender &sender) { return sender.action == QLatin1String("handleSizeGroup:"); }));

    // An item whose command nobody answers, and a group with a segment that sends nothing.
    platform::Toolbar *toolbar = movie->window()->toolbar();
    const int count = int(toolbar->items().size());
    auto *wrong = new platform::ToolbarItem(QStringLiteral("test.wrong"));
    wrong->setLabel(QStringLiteral("Wrong"));
    wrong->setActionName(QStringLiteral("noSuchCommand:"));
    toolbar->insertItem(wrong, count);
    auto *dead = new platform::ToolbarItem(QStringLiteral("test.dead"));
    dead->setLabel(QStringLiteral("Dead"));
    auto *segments = new platform::SegmentedControl;
    segments->setSegmentCount(1);
    dead->setView(segments);
    toolbar->insertItem(dead, count + 1);
    const QStringList lines = unanswered(program());
    toolbar->removeItemAtIndex(count + 1);
    toolbar->removeItemAtIndex(count);
    QCOMPARE(lines, (QStringList{QStringLiteral("noSuchCommand: from movie window toolbar item Wrong"),
                                 QStringLiteral("no command from movie window toolbar item Dead segment 0")}));
}

void TLCommandReachabilityTest::slideshowCommandsAreReachable()
{
    // A show of the folder with the picture, as Start Slideshow… runs it.
    platform::FakeFullScreenDriver driver;
    QVERIFY(TLSlideshow::runSlideshowWithFolders({m_folder.path()}, std::nullopt,
                                                 slideshowfixtures::quickOptions()));
    QVERIFY(slideshowfixtures::running());
    const Program found = program();
    const QStringList sentButUnanswered = unanswered(found);
    const QStringList answeredButUnsent = unreached(found);
    TLSlideshow::slideshow()->endSlideshow();
    QTRY_VERIFY(!TLSlideshow::slideshow());
    QVERIFY2(sentButUnanswered.isEmpty(), "sent commands that nobody answers (listed above)");
    QVERIFY2(answeredButUnsent.isEmpty(), "answered commands that nothing sends (listed above)");
}

void TLCommandReachabilityTest::pageSetupKeepsWhatIsAccepted()
{
    // File > Page Setup… of a picture window: the dialog's choice is kept for the next print.
    platform::Document *picture = nullptr;
    for (platform::Document *document : TLDocumentController::sharedDocumentController()->documents()) {
        if (document->fileURL().toLocalFile().endsWith(QStringLiteral(".png")))
            picture = document;
    }
    QVERIFY(picture);
    TLPreferences::restoreDefaultValueForKey(ImagePrintInfoData);
    QVERIFY(TLPreferences::objectForKey(ImagePrintInfoData).toByteArray().isEmpty());
    bool accepted = false;
    QTimer::singleShot(0, [&accepted] {
        if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
            accepted = true;
            dialog->accept();
        }
    });
    QVERIFY(picture->performAction(QStringLiteral("runPageLayout:"), nullptr));
    QVERIFY(accepted);
    QVERIFY(!TLPreferences::objectForKey(ImagePrintInfoData).toByteArray().isEmpty());
}

void TLCommandReachabilityTest::toolbarSegmentsOpenTheirMenus_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("identifier");
    QTest::addColumn<int>("segment");
    QTest::addColumn<QString>("action"); // one of the menu's commands; empty: any
    const QString tags = TLBrowserToolbarItem::tagGroupIdentifier;
    const QString files = TLBrowserToolbarItem::fileGroupIdentifier;
    QTest::newRow("label") << "TLBrowserController" << tags << 0 << "setFileLabel:";
    QTest::newRow("rating") << "TLBrowserController" << tags << 1 << "setFileRating:";
    QTest::newRow("keywords") << "TLBrowserController" << tags << 2 << "showKeywordsPanel:";
    QTest::newRow("open with") << "TLBrowserController" << files << 0 << "editOpenWithApplications:";
    QTest::newRow("move to") << "TLBrowserController" << files << 1 << "showDestinationFoldersPanel:";
    QTest::newRow("select") << "TLImageController" << TLImageToolbarItem::selectIdentifier << 0 << "selectFixedRatio:";
    QTest::newRow("tracks") << "TLMovieController" << TLMovieToolbarItem::tracksIdentifier << 0 << "";
}

void TLCommandReachabilityTest::toolbarSegmentsOpenTheirMenus()
{
    QFETCH(QString, window);
    QFETCH(QString, identifier);
    QFETCH(int, segment);
    QFETCH(QString, action);
    platform::WindowController *controller = nullptr;
    for (platform::Document *document : TLDocumentController::sharedDocumentController()->documents()) {
        for (platform::WindowController *candidate : document->windowControllers()) {
            if (QString::fromLatin1(candidate->metaObject()->className()) == window)
                controller = candidate;
        }
    }
    QVERIFY(controller);
    // The browser's groups act on the selection.
    if (auto *browser = qobject_cast<TLBrowserController *>(controller))
        browser->selectAll(nullptr);
    platform::Application::shared()->updateWindows();
    platform::SegmentedControl *control = nullptr;
    for (platform::ToolbarItem *item : controller->window()->toolbar()->items()) {
        if (item->itemIdentifier() == identifier)
            control = qobject_cast<platform::SegmentedControl *>(item->view());
    }
    QVERIFY(control);
    QToolButton *button = control->buttonForSegment(segment);
    QVERIFY(button->isEnabled());
    QStringList shown;
    QTimer::singleShot(0, [&shown] {
        if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
            for (const QAction *item : menu->actions()) {
                if (const auto *command = qobject_cast<const MenuItem *>(item))
                    shown.append(command->actionName());
            }
            menu->close();
        }
    });
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY2(!shown.isEmpty(), "no menu opened");
    QVERIFY2(action.isEmpty() || shown.contains(action), qPrintable(shown.join(", ")));
}
