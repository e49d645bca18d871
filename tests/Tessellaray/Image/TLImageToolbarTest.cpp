/*
 * Checks the toolbar of an image window from the user's side: it clicks segments, sends menu items
 * with tags and posts notifications, then reads the result from the controller's zoom, rotation,
 * flips and selection. Each test opens its own picture window, finds items by identifier through
 * the two lookup helpers and leaves the rest to the controller. A fake screen is set before each
 * test and removed after it, so sizes do not depend on the machine. The page menu test also
 * changes the application's main menu and a preference, both shared by the process, and puts them
 * back through a scope guard.
 */
#include "tests/Tessellaray/Image/TLImageToolbarTest.h"

#include "Platform/Actions/ModifierFlags.h"
#include "Platform/Application/Application.h"
#include "Platform/Events/EventMonitor.h"
#include "Platform/Menus/Menu.h"
#include "Platform/Menus/MenuItem.h"
#include "Platform/Notifications/NotificationCenter.h"
#include "Platform/Screens/Screen.h"
#include "Platform/Toolbars/SegmentedControl.h"
#include "Platform/Windows/Window.h"
#include "Tessellaray/Source/Core/TLApplication.h"
#include "Tessellaray/Source/Core/TLActionNames.h"
#include "Tessellaray/Source/Core/TLService.h"
#include "Tessellaray/Source/Core/TLPreferenceKeys.h"
#include "Tessellaray/Source/Core/TLPreferences.h"
#include "Tessellaray/Source/Core/TLToolbar.h"
#include "Tessellaray/Source/Core/TLWindowStateKeys.h"
#include "Tessellaray/Source/Image/TLImage.h"
#include "Tessellaray/Source/Image/TLImageActionNames.h"
#include "Tessellaray/Source/Image/TLImageController.h"
#include "Tessellaray/Source/Image/TLImageDocument.h"
#include "Tessellaray/Source/Image/TLImageToolbarItem.h"
#include "Tessellaray/Source/Image/TLImageView.h"
#include "Tessellaray/Source/Image/TLPageMenuDelegate.h"
#include "Tessellaray/Source/Image/TLZoomSheetController.h"
#include "tests/Platform/Images/TestImages.h"
#include "tests/Support/WindowInput.h"
#include "tests/Tessellaray/Core/ServiceDoubles.h"
#include "tests/Tessellaray/Image/ImageWindow.h"

#include <QMouseEvent>
#include <QScopeGuard>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QWindow>

#include <memory>

using platform::Rect;
using platform::SegmentedControl;
using platform::Size;

namespace {

// A linear search through the toolbar's items. The result is null when the identifier is not in
// the toolbar, and the pointer is only borrowed, so callers must not delete it.
platform::ToolbarItem *itemOf(const TLImageController *controller, const QString &identifier)
{
    for (platform::ToolbarItem *item : controller->toolbar()->items()) {
        if (item->itemIdentifier() == identifier)
            return item;
    }
    return nullptr;
}

// Null has two meanings here: there is no such item, or its view is not a segmented control. Tests
// that use the result without a check rely on both being right.
SegmentedControl *controlOf(const TLImageController *controller, const QString &identifier)
{
    platform::ToolbarItem *item = itemOf(controller, identifier);
    return item ? qobject_cast<SegmentedControl *>(item->view()) : nullptr;
}

// QIcon has no comparison of its own, so both icons are drawn at 16 by 16 and their pixels
// compared. The null check matters because two missing icons would both give empty images, which
// are equal, and a wrong template name would then pass.
bool sameImage(const QIcon &a, const QIcon &b)
{
    return !a.isNull() && a.pixmap(16, 16).toImage() == b.pixmap(16, 16).toImage();
}

// The caller owns the item. Used as tagged(tag).get() inside a call, the temporary lives until the
// end of that full expression, so the receiver may use the pointer during the call but not keep
// it.
std::unique_ptr<platform::MenuItem> tagged(int tag)
{
    auto item = std::make_unique<platform::MenuItem>();
    item->setTag(tag);
    return item;
}

} // namespace

// Qt Test runs this before every test function and every data row. The visible area is 22 points
// lower than the screen, 878 against 900, and the width is 1440 in both.
void TLImageToolbarTest::init()
{
    platform::Screen::setFakeScreens({platform::Screen(Rect(0, 0, 1440, 900), Rect(0, 0, 1440, 878))});
}

// Runs after a failed test too, so the fake screen does not leak into the next one.
void TLImageToolbarTest::cleanup()
{
    platform::Screen::clearFakeScreens();
}

void TLImageToolbarTest::toolbarHoldsTheImageGroups()
{
    ImageWindow shown(picture(m_folder, 400, 300), QStringLiteral("public.png"));
    TLImageController *controller = shown.controller;
    TLToolbar *toolbar = controller->toolbar();
    QVERIFY(toolbar);
    QCOMPARE(toolbar->identifier(), QStringLiteral("com.tessellaray.Tessellaray.imageToolbarV2"));
    QCOMPARE(toolbar->delegate(), controller);
    // The widget has to sit in the window that is shown; a toolbar that exists but was never
    // attached would pass the checks above.
    QVERIFY(toolbar->toolBarWidget() && toolbar->toolBarWidget()->window() == shown.window());
    QStringList identifiers;
    for (const platform::ToolbarItem *item : toolbar->items()) {
        identifiers << item->itemIdentifier();
        QCOMPARE(item->target(), controller);
        // Every group can stand in the text-only toolbar.
        if (item->view())
            QVERIFY(item->menuFormRepresentation());
    }
    // The order counts as well as the content, since the lists are compared element by element.
    QCOMPARE(
        identifiers,
        (QStringList{TLImageToolbarItem::navigationGroupIdentifier,
                     TLImageToolbarItem::transformGroupIdentifier, TLImageToolbarItem::sizeGroupIdentifier,
                     TLImageToolbarItem::selectIdentifier, TLImageToolbarItem::showInfoIdentifier}));
    // The window is sized with the toolbar above the picture.
    controller->applyWindowState({{TLWindowStateZoomKey, 1.0}, {TLWindowStateRestoresScrollingKey, true}});
    // At zoom 1 one pixel takes one point, so the frame less everything around the picture must be
    // exactly the 400 by 300 of the file.
    QCOMPARE(controller->contentRectForFrameRect(shown.window()->frame()).size, (Size{400, 300}));
    // The content height must leave at least the toolbar's preferred height free within the frame.
    // Without this, a window sized as if it had no toolbar could go unnoticed.
    QVERIFY(controller->contentRectForFrameRect(shown.window()->frame()).size.height <=
            shown.window()->frame().size.height - toolbar->toolBarWidget()->sizeHint().height());

    // A click on a segment sends the group's command for that segment.
    SegmentedControl *transform = controlOf(controller, TLImageToolbarItem::transformGroupIdentifier);
    // Segment 0 carries tag 1, which turns the picture left, hence -90.
    transform->buttonForSegment(0)->click();
    QCOMPARE(controller->transform().rotation(), -90);
    // The segments act as push buttons: after a click none stays selected, which -1 reports.
    QCOMPARE(transform->selectedSegment(), -1);
    SegmentedControl *size = controlOf(controller, TLImageToolbarItem::sizeGroupIdentifier);
    // From zoom 1 the first segment makes the picture smaller, and the middle one must bring it
    // back to exactly 1, whatever the step was.
    size->buttonForSegment(0)->click();
    QVERIFY(controller->currentZoom() < 1.0f);
    size->buttonForSegment(1)->click();
    QCOMPARE(controller->currentZoom(), 1.0f);
}

// One row for each tag a group understands, plus a tag outside its range that must change nothing.
// The columns hold the whole expected state, so a command that also alters something else fails.
void TLImageToolbarTest::groupsSendTheCommandOfTheirTag_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("tag");
    QTest::addColumn<int>("rotation");
    QTest::addColumn<bool>("flippedHorizontal");
    QTest::addColumn<bool>("flippedVertical");
    // "same", "smaller", "bigger" (short of actual size) or "full", from a zoom of 25 %.
    QTest::addColumn<QString>("zoom");

    // In this group the sign of a tag selects the variant: 1 turns left and -1 right, 2 flips
    // horizontally and -2 vertically. Tag 0 is not among the rows.
    const QString adjustments = TLImageAction::handleAdjustmentsGroup;
    QTest::newRow("transform -2: flip vertically") << adjustments << -2 << 0 << false << true << "same";
    QTest::newRow("transform -1: turn right") << adjustments << -1 << 90 << false << false << "same";
    QTest::newRow("transform 1: turn left") << adjustments << 1 << -90 << false << false << "same";
    QTest::newRow("transform 2: flip horizontally") << adjustments << 2 << 0 << true << false << "same";
    QTest::newRow("transform 3: nothing") << adjustments << 3 << 0 << false << false << "same";
    const QString flip = TLImageAction::handleFlipGroup;
    QTest::newRow("flip 0") << flip << 0 << 0 << true << false << "same";
    QTest::newRow("flip 1") << flip << 1 << 0 << false << true << "same";
    QTest::newRow("flip 2: nothing") << flip << 2 << 0 << false << false << "same";
    // The numbering differs from the adjustments group: tag 1 turns right here but left there, so
    // tags cannot be exchanged between the two actions.
    const QString rotate = TLImageAction::handleRotateGroup;
    QTest::newRow("rotate 0") << rotate << 0 << -90 << false << false << "same";
    QTest::newRow("rotate 1") << rotate << 1 << 90 << false << false << "same";
    QTest::newRow("rotate -1: nothing") << rotate << -1 << 0 << false << false << "same";
    const QString size = TLImageAction::handleSizeGroup;
    QTest::newRow("size 0: smaller") << size << 0 << 0 << false << false << "smaller";
    QTest::newRow("size 1: actual size") << size << 1 << 0 << false << false << "full";
    QTest::newRow("size 2: bigger") << size << 2 << 0 << false << false << "bigger";
    QTest::newRow("size 3: nothing") << size << 3 << 0 << false << false << "same";
}

// Sends the action straight to the controller with a tagged item, without a toolbar click, and
// compares rotation, flips and zoom with the row.
void TLImageToolbarTest::groupsSendTheCommandOfTheirTag()
{
    QFETCH(QString, action);
    QFETCH(int, tag);
    QFETCH(int, rotation);
    QFETCH(bool, flippedHorizontal);
    QFETCH(bool, flippedVertical);
    QFETCH(QString, zoom);

    ImageWindow shown(picture(m_folder, 400, 300), QStringLiteral("public.png"));
    TLImageController *controller = shown.controller;
    // Starting at a quarter leaves room on both sides: a step down is still possible, and a step
    // up can be told from a jump to actual size.
    controller->setZoomPercent(0.25f);
    // As the menu form of a group sends it: a menu item with the segment's tag.
    QVERIFY(controller->performAction(action, tagged(tag).get()));
    // The rows named "nothing" also had to return true above: an unknown tag is still a handled
    // action, just one without effect.
    QCOMPARE(controller->transform().rotation(), rotation);
    QCOMPARE(controller->transform().flippedHorizontal(), flippedHorizontal);
    QCOMPARE(controller->transform().flippedVertical(), flippedVertical);
    const float after = controller->currentZoom();
    if (zoom == QLatin1String("same"))
        QCOMPARE(after, 0.25f);
    else if (zoom == QLatin1String("smaller"))
        QVERIFY(after < 0.25f);
    else if (zoom == QLatin1String("bigger"))
        QVERIFY(after > 0.25f && after < 1.0f);
    else
        QCOMPARE(after, 1.0f);
}

// With Option held, the middle segment opens a sheet that asks for a zoom and the last one fills
// the screen. The zoom starts at 0.5 so that neither "unchanged" nor "actual size" can be mistaken
// for the other.
void TLImageToolbarTest::optionKeyAsksForAZoomOrFillsTheScreen()
{
    ImageWindow shown(picture(m_folder, 200, 100), QStringLiteral("public.png"));
    TLImageController *controller = shown.controller;
    controller->setZoomPercent(0.5f);
    SegmentedControl *size = controlOf(controller, TLImageToolbarItem::sizeGroupIdentifier);
    {
        // The key counts as held for the life of this object, so the closing brace of the block
        // releases it. The last click of the test depends on that.
        const tl::test::OptionKey held;
        size->buttonForSegment(1)->click();
        // The sheet is found as a descendant of the window. Opening it must not touch the zoom,
        // which still reads 0.5 below.
        auto *sheet = shown.window()->findChild<TLZoomSheetController *>();
        QVERIFY(sheet);
        QCOMPARE(controller->currentZoom(), 0.5f);
        sheet->cancel(nullptr);

        // Filling the screen enlarges the small picture to the screen's width.
        size->buttonForSegment(2)->click();
        // The screen is 1440 points wide and the picture 200, so filling the width gives about
        // 7.2. The limit of 5 leaves room for whatever the window puts around the picture.
        QVERIFY(controller->currentZoom() > 5.0f);
    }
    // Released, the middle segment shows the picture at its size again.
    size->buttonForSegment(1)->click();
    QCOMPARE(controller->currentZoom(), 1.0f);
}

// The Option key reaches the toolbar as a notification, so the test posts that itself and needs no
// key event. Icons, tags and the menu form have to change together; otherwise a segment would show
// one command and send another.
void TLImageToolbarTest::optionKeySwapsTheTransformGroup()
{
    ImageWindow shown(picture(m_folder, 400, 300), QStringLiteral("public.png"));
    TLImageController *controller = shown.controller;
    auto *item =
        qobject_cast<TLImageToolbarItem *>(itemOf(controller, TLImageToolbarItem::transformGroupIdentifier));
    SegmentedControl *transform = controlOf(controller, TLImageToolbarItem::transformGroupIdentifier);
    QVERIFY(item && transform);
    // A failed check inside this lambda returns from the lambda alone. The failure is still
    // recorded, but the test goes on with its next step.
    const auto segmentsShow = [&](const char *rotate, int rotateTag, const char *flip, int flipTag) {
        QCOMPARE(transform->tagForSegment(0), rotateTag);
        QCOMPARE(transform->tagForSegment(1), flipTag);
        QVERIFY(
            sameImage(transform->imageForSegment(0), TLToolbarItem::templateImage(QLatin1String(rotate))));
        QVERIFY(sameImage(transform->imageForSegment(1), TLToolbarItem::templateImage(QLatin1String(flip))));
        // The menu form follows.
        const platform::Menu *form = item->menuFormRepresentation()->submenu();
        QVERIFY(form);
        QCOMPARE(form->itemAtIndex(0)->tag(), rotateTag);
        QCOMPARE(form->itemAtIndex(1)->tag(), flipTag);
    };
    segmentsShow("RotateLeftTemplate", 1, "FlipHorizontalTemplate", 2);

    platform::NotificationCenter *center = platform::NotificationCenter::defaultCenter();
    center->post(TLOptionKeyStateChanged, nullptr, {{QStringLiteral("state"), true}});
    // Only the signs of the tags change, 1 to -1 and 2 to -2, which is how the controller tells
    // the variants apart.
    segmentsShow("RotateRightTemplate", -1, "FlipVerticalTemplate", -2);
    // The click proves that the swapped tag is really sent: -1 turns right, so the rotation is 90
    // and not -90.
    transform->buttonForSegment(0)->click();
    QCOMPARE(controller->transform().rotation(), 90);
    center->post(TLOptionKeyStateChanged, nullptr, {{QStringLiteral("state"), false}});
    segmentsShow("RotateLeftTemplate", 1, "FlipHorizontalTemplate", 2);

    // A hidden toolbar is left as it is.
    controller->toolbar()->setVisible(false);
    // The tags and icons checked next must still be the unswapped ones, although the same
    // notification changed them while the toolbar was visible.
    center->post(TLOptionKeyStateChanged, nullptr, {{QStringLiteral("state"), true}});
    segmentsShow("RotateLeftTemplate", 1, "FlipHorizontalTemplate", 2);
}

// Stepping to the next or previous picture needs a file on disk. The test compares a document
// opened from a path with one that merely holds an image.
void TLImageToolbarTest::navigationGroupNeedsAFile()
{
    const QString path = picture(m_folder, 100, 80);
    ImageWindow withFile(path, QStringLiteral("public.png"));
    platform::ToolbarItem *navigation =
        itemOf(withFile.controller, TLImageToolbarItem::navigationGroupIdentifier);
    // The item, its view and its menu form each have their own enabled state, and all three must
    // agree, or the text-only toolbar would offer what the icon toolbar refuses.
    QVERIFY(navigation->isEnabled());
    QVERIFY(navigation->view()->isEnabled());
    QVERIFY(navigation->menuFormRepresentation()->isEnabled());

    // A picture made from data has no folder to step through.
    TLImageDocument untitled;
    // The pixels come from the same file, but the document is given only the image and no path.
    // The difference in the navigation group is therefore due to the document, not to the picture.
    // The image is set before the controller is added.
    untitled.setImage(TLImage::imageWithContentsOfURL(path, true));
    auto *controller = new TLImageController;
    untitled.addWindowController(controller);
    // The variable now points at the item of the second controller, so the checks below no longer
    // concern the first window.
    navigation = itemOf(controller, TLImageToolbarItem::navigationGroupIdentifier);
    QVERIFY(!navigation->isEnabled());
    QVERIFY(!navigation->view()->isEnabled());
    QVERIFY(!navigation->menuFormRepresentation()->isEnabled());
    // The other items keep their state.
    QVERIFY(itemOf(controller, TLImageToolbarItem::sizeGroupIdentifier)->isEnabled());
}

// Whether the info command is available depends on the registered popover service. The test
// validates once without a replacement and once with a recorder that says it can show.
void TLImageToolbarTest::infoItemWaitsForTheInfoPopover()
{
    ImageWindow shown(picture(m_folder, 100, 80), QStringLiteral("public.png"));
    platform::ToolbarItem *info = itemOf(shown.controller, TLImageToolbarItem::showInfoIdentifier);
    platform::MenuItem command(QStringLiteral("Info"), TLAction::showInfoPopover);
    // The enabled state is read only after an explicit validation, here and again once the service
    // is replaced.
    shown.controller->toolbar()->validateVisibleItems();
    QVERIFY(!info->isEnabled());
    QVERIFY(!shown.controller->validateMenuItem(&command));

    // Once the metadata views bring the popover, the item and the command work.
    tl::test::PopoverRecorder withPopover;
    withPopover.canShow = true;
    // The replacement must stay a named object, since a temporary would end with this statement.
    // Declared after the recorder, it is also destroyed before it.
    const TLService<TLPopoverService>::Replacement installed(&withPopover);
    shown.controller->toolbar()->validateVisibleItems();
    QVERIFY(info->isEnabled());
    QVERIFY(shown.controller->validateMenuItem(&command));
}

// Checks the ratio menu of the select item and then follows one entry through to the selection it
// makes in the view.
void TLImageToolbarTest::selectItemOffersTheFixedRatios()
{
    ImageWindow shown(picture(m_folder, 400, 300), QStringLiteral("public.png"));
    TLImageController *controller = shown.controller;
    SegmentedControl *select = controlOf(controller, TLImageToolbarItem::selectIdentifier);
    platform::Menu *ratios = select->menuForSegment(0);
    QVERIFY(ratios);
    platform::MenuItem *square = nullptr;
    int fixedRatios = 0;
    for (platform::MenuItem *item : ratios->items()) {
        // Entries without an action, such as separators, need no target. The others must name the
        // controller.
        if (!item->actionName().isEmpty())
            QCOMPARE(item->target(), controller);
        if (item->actionName() == TLImageAction::selectFixedRatio) {
            ++fixedRatios;
            // A tag holds the ratio in its two digits: 11 is 1 by 1, the square, as 43 is 4 by 3.
            if (item->tag() == 11)
                square = item;
        }
    }
    // A lower bound rather than an exact count, so ratios can be added without touching the test.
    QVERIFY(fixedRatios > 10);
    QVERIFY(square);
    // The menu is the toolbar's own, not the context menu's, and the menu form offers it too.
    QVERIFY(ratios != controller->menu());
    const platform::MenuItem *form =
        itemOf(controller, TLImageToolbarItem::selectIdentifier)->menuFormRepresentation();
    QVERIFY(form->submenu());
    // Only the number of entries is compared, which catches a menu form left empty or filled just
    // in part.
    QCOMPARE(form->submenu()->numberOfItems(), ratios->numberOfItems());

    // Choosing an entry selects a centred square that later drags keep square.
    controller->makeFullSize(nullptr);
    QVERIFY(controller->performAction(square->actionName(), square));
    QCOMPARE(controller->view()->constrainSelection(), 11);
    // The largest square within 400 by 300 is 300 by 300. The picture was put at full size first,
    // so that display points equal pixels here.
    QCOMPARE(controller->view()->selectionDisplayFrame().size, (Size{300, 300}));
}

void TLImageToolbarTest::pageMenuListsThePagesOfTheMainWindow_data()
{
    QTest::addColumn<int>("pages");
    QTest::newRow("twelve pages") << 12;
    QTest::newRow("one page") << 1;
    // Another kind of window in front, such as a browser's or a movie's.
    QTest::newRow("no image window") << 0;
}

// Builds a small main menu, installs the page delegate in it and lets the delegate fill the Page
// menu twice. What it lists depends on the application's main window: the pages of an image
// window, or nothing for another kind.
void TLImageToolbarTest::pageMenuListsThePagesOfTheMainWindow()
{
    QFETCH(int, pages);
    auto *app = platform::Application::shared();
    QVERIFY(app);
    // Turns on the number shortcuts that the key checks below expect. The guard restores the
    // default.
    TLPreferences::setInt(1, AutoShortcutsPages);

    // The main menu's View menu holds the Page menu with its two fixed items.
    auto *mainMenu = new platform::Menu;
    // The menus and items are created with parents that lead up to mainMenu, which is why the
    // guard deletes that one object.
    auto *view = new platform::Menu(QStringLiteral("View"), mainMenu);
    auto *viewItem = new platform::MenuItem(QStringLiteral("View"), QString(), mainMenu);
    viewItem->setSubmenu(view);
    mainMenu->addItem(viewItem);
    auto *pageMenu = new platform::Menu(QStringLiteral("Page"), view);
    auto *pageItem = new platform::MenuItem(QStringLiteral("Page"), QString(), view);
    pageItem->setSubmenu(pageMenu);
    view->addItem(pageItem);
    pageMenu->addItem(
        new platform::MenuItem(QStringLiteral("Previous Page"), TLImageAction::showPreviousPage, pageMenu));
    pageMenu->addItem(
        new platform::MenuItem(QStringLiteral("Next Page"), TLImageAction::showNextPage, pageMenu));
    app->setMainMenu(mainMenu);
    // A failed QVERIFY returns early, so the clean-up sits in a guard. The order inside matters:
    // the application lets go of the menu before it is deleted.
    const auto restore = qScopeGuard([app, mainMenu] {
        app->setMainMenu(nullptr);
        delete mainMenu;
        TLPreferences::restoreDefaultValueForKey(AutoShortcutsPages);
    });
    // This needs the main menu in place, since it is given no menu and has to find Page there by
    // itself. The delegate read from pageMenu next shows that it did.
    TLPageMenuDelegate::installInMainMenu();
    auto *delegate = dynamic_cast<TLPageMenuDelegate *>(pageMenu->delegate());
    QVERIFY(delegate);

    // With 0 pages a one-page file is still written, because the picture window is created in
    // every row and merely not shown in that one. The row's number in the name keeps the files
    // apart.
    const QString path = writePicture(m_folder, QStringLiteral("pages-%1.tiff").arg(pages),
                                      tl::test::multiPageTiff(std::max(pages, 1), 64, 48));
    ImageWindow shown(path, QStringLiteral("public.tiff"));
    platform::Window other;
    if (pages > 0)
        shown.window()->show();
    else
        other.show();
    // The delegate goes by the main window, so the test first makes sure that the intended one has
    // become it.
    QCOMPARE(app->mainWindow(), pages > 0 ? shown.window() : &other);

    // Opened twice: the second time rebuilds rather than adds.
    for (int opening = 0; opening < 2; ++opening) {
        // Called directly, in place of opening the menu on screen.
        delegate->menuNeedsUpdate(pageMenu);
        QCOMPARE(pageMenu->itemAtIndex(0)->actionName(), TLImageAction::showPreviousPage);
        QCOMPARE(pageMenu->itemAtIndex(1)->actionName(), TLImageAction::showNextPage);
        // Two fixed items, one separator and the pages: 15 items for twelve pages, 4 for one.
        // Without an image window the separator is missing too, leaving 2. A second pass that
        // added instead of rebuilding would give more.
        QCOMPARE(pageMenu->numberOfItems(), pages == 0 ? 2 : 3 + pages);
    }
    if (pages > 0) {
        QVERIFY(pageMenu->itemAtIndex(2)->isSeparator());
        for (int page = 0; page < pages; ++page) {
            const platform::MenuItem *item = pageMenu->itemAtIndex(3 + page);
            // Titles count from 1 for the reader, tags from 0 as the document's image index does.
            QCOMPARE(item->title(), QString::number(page + 1));
            QCOMPARE(item->actionName(), TLImageAction::setPage);
            QCOMPARE(item->tag(), page);
            // The digits 1 to 9 serve the first nine pages. The tenth page, index 9, has neither a
            // key nor a modifier.
            QCOMPARE(item->keyEquivalent(), page < 9 ? QString::number(page + 1) : QString());
            QCOMPARE(item->keyEquivalentModifierMask(), page < 9 ? quint32(platform::ModifierCommand) : 0u);
        }
        // Choosing a page shows it.
        pageMenu->itemAtIndex(2 + pages)->trigger();
        // For twelve pages the item at index 14 was triggered, the last one, with tag 11, so the
        // document must show image 11.
        QCOMPARE(shown.document->imageIndex(), quint64(pages - 1));
    }

}
