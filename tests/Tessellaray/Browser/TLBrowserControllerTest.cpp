/*
 * Tests a browser window's controller through the ways a user reaches it: menu actions, header
 * buttons, the search field, clicks in the grid, the toolbar and closing the window. The checks
 * compare what the controller holds, such as its arrangement and selection, with what the header,
 * grid and menus show. Display and sort choices are also written to shared preferences, so
 * cleanup() closes the documents and restores the defaults after each test. The last two tests
 * save a document, reopen it and check which window state comes back from the file's attributes or
 * goes into the restoration data.
 */
#include "tests/Tessellaray/Browser/TLBrowserControllerTest.h"

#include "Platform/Application/Application.h"
#include "Platform/Documents/UndoManager.h"
#include "Platform/Menus/Menu.h"
#include "Platform/Menus/MenuItem.h"
#include "Platform/Notifications/NotificationCenter.h"
#include "Platform/Predicates/ArrayController.h"
#include "Platform/Toolbars/Toolbar.h"
#include "Platform/Windows/Window.h"
#include "Tessellaray/Source/Browser/TLBrowserActionNames.h"
#include "Tessellaray/Source/Browser/TLBrowserArrangement.h"
#include "Tessellaray/Source/Browser/TLBrowserContactSheet.h"
#include "Tessellaray/Source/Browser/TLBrowserController.h"
#include "Tessellaray/Source/Browser/TLBrowserDisplay.h"
#include "Tessellaray/Source/Browser/TLBrowserDocument.h"
#include "Tessellaray/Source/Browser/TLBrowserHeaderViewController.h"
#include "Tessellaray/Source/Browser/TLBrowserItem.h"
#include "Tessellaray/Source/Browser/TLBrowserSorting.h"
#include "Tessellaray/Source/Browser/TLBrowserToolbarItem.h"
#include "Tessellaray/Source/Browser/TLBrowserWindowState.h"
#include "Platform/Preferences/UserDefaults.h"
#include "Tessellaray/Source/Core/TLApplication.h"
#include "Tessellaray/Source/Core/TLDocumentController.h"
#include "Tessellaray/Source/Core/TLError.h"
#include "Tessellaray/Source/Core/TLLabel.h"
#include "Tessellaray/Source/Core/TLLabelMenuDelegate.h"
#include "Tessellaray/Source/Core/TLMetadata.h"
#include "Tessellaray/Source/Core/TLPreferences.h"
#include "Tessellaray/Source/Core/TLWindowState.h"
#include "Shared/TLBookmark.h"
#include "Tessellaray/Source/Metadata/TLThumbnailCollectionView.h"
#include "Tessellaray/Source/Metadata/TLThumbnailImageItem.h"
#include "Tessellaray/Source/Metadata/TLThumbnailProviding.h"
#include "tests/Tessellaray/Browser/BrowserWindowFixtures.h"
#include "tests/Tessellaray/Core/FileFixtures.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using tl::test::browserWithPaths;
using tl::test::controllerOf;
using tl::test::select;

namespace {

// Writes a separator as "-", so the list has one entry per menu item. A position in the list is
// therefore also the item's index in the menu, which contextMenuFollowsSelection() uses to find a
// submenu.
QStringList titles(const platform::Menu *menu)
{
    QStringList list;
    for (const platform::MenuItem *item : menu->items())
        list.append(item->isSeparator() ? QStringLiteral("-") : item->title());
    return list;
}

} // namespace

void TLBrowserControllerTest::initTestCase()
{
    TLError::registerTexts();
    // A failure here ends initTestCase(), and Qt Test then runs none of the test functions, all of
    // which need this controller to open or close documents.
    QVERIFY(TLDocumentController::sharedDocumentController());
    registerBrowserDocumentClass();
    platform::UserDefaults::standard().registerDefaults(TLApplication::loadFactoryDefaults());
}

void TLBrowserControllerTest::cleanup()
{
    TLDocumentController *documents = TLDocumentController::sharedDocumentController();
    for (platform::Document *document : documents->documents())
        document->close();
    // The count is checked before the next test opens anything, because the reopening tests expect
    // exactly one document and take the first in the list.
    QCOMPARE(documents->documentCount(), 0);
    // Choosing a display mode or a sort criterion records it under these keys. Restoring the
    // defaults keeps one test's choice from becoming the next test's starting point.
    for (const QString &key : {QStringLiteral("DefaultBrowserDisplayMode"), QStringLiteral("DefaultBrowserThumbnailSize"),
                               QStringLiteral("DefaultBrowserSortCriterion"), QStringLiteral("DefaultBrowserSortAscending"),
                               QStringLiteral("DefaultBrowserWindowSize")})
        TLPreferences::restoreDefaultValueForKey(key);
}

void TLBrowserControllerTest::itemCountAndSelection()
{
    TLBrowserController *one = controllerOf(browserWithPaths({QStringLiteral("/a.jpg")}));
    QCOMPARE(one->itemCountString(), QStringLiteral("1 item"));
    TLBrowserController *five = controllerOf(browserWithPaths(
        {QStringLiteral("/a.jpg"), QStringLiteral("/b.jpg"), QStringLiteral("/c.jpg"), QStringLiteral("/d.jpg"),
         QStringLiteral("/e.jpg")}));
    // Created after the browser is open, so it counts only the signals that the selection below
    // causes.
    QSignalSpy changed(five, &TLBrowserController::selectionChanged);
    select(five, {1, 3});
    QCOMPARE(five->itemCountString(), QStringLiteral("2 of 5 items selected"));
    // Two items selected in one call make one change, so the signal comes once and not once per
    // item.
    QCOMPARE(changed.count(), 1);
    QCOMPARE(five->headerController()->itemCountText()->text(), five->itemCountString());
    // The grid shows the same selection.
    QVERIFY(five->thumbnailView()->selection().isSelected(1));
    QVERIFY(five->thumbnailView()->selection().isSelected(3));
}

void TLBrowserControllerTest::viewMenuChoosesTheDisplayMode()
{
    TLBrowserController *controller = controllerOf(browserWithPaths({QStringLiteral("/a.jpg")}));
    // Fixes the thumbnail size first, because the cell size checked below and the steps of Bigger
    // and Smaller start from it.
    controller->display()->setThumbSize(128);
    // The View menu's items change and record the mode, and the grid's cells follow.
    platform::MenuItem names(QStringLiteral("Names"), QStringLiteral("handleViewGroup:"));
    names.setTag(3);
    controller->handleViewGroup(&names);
    QCOMPARE(controller->display()->displayMode(), 3);
    QCOMPARE(controller->thumbnailView()->collectionViewLayout().itemSize(), QSize(458, 148));
    QCOMPARE(TLPreferences::intForKey(QStringLiteral("DefaultBrowserDisplayMode")), 3);
    QVERIFY(controller->validateMenuItem(&names));
    QCOMPARE(names.state(), platform::MenuItem::State::On);
    // The same item now stands for mode 2 while the display stays in mode 3. Validation must
    // compare the tag with the current mode and turn the earlier check mark off.
    names.setTag(2);
    QVERIFY(controller->validateMenuItem(&names));
    QCOMPARE(names.state(), platform::MenuItem::State::Off);

    // Bigger and Smaller reach the grid from the menus.
    controller->performAction(TLBrowserAction::makeBigger, nullptr);
    QCOMPARE(controller->display()->thumbSize(), 192);
    controller->performAction(TLBrowserAction::makeSmaller, nullptr);
    QCOMPARE(controller->display()->thumbSize(), 128);
}

void TLBrowserControllerTest::sortingAndShuffle()
{
    // The paths are given out of name order, so the order of insertion (b, c, a) can be told from
    // both the ascending and the descending order.
    TLBrowserDocument *document =
        browserWithPaths({QStringLiteral("/b.jpg"), QStringLiteral("/c.jpg"), QStringLiteral("/a.jpg")});
    TLBrowserController *controller = controllerOf(document);
    const auto names = [controller] {
        QStringList list;
        for (const TLBrowserItemPtr &item : controller->arrangedItems())
            list.append(item->name());
        return list.join(QLatin1Char(' '));
    };
    // Criterion -1 means no sorting: the items stand in the order they were inserted. Shuffling
    // returns to this value further down.
    QCOMPARE(controller->arrangement()->sortCriterion(), -1);
    QCOMPARE(names(), QStringLiteral("b.jpg c.jpg a.jpg"));

    platform::MenuItem byName(QStringLiteral("Name"), QStringLiteral("setSorting:"));
    // The tag selects the criterion, and 1 sorts by name. The choice must also reach the
    // preferences and the title of the header's pop-up.
    byName.setTag(1);
    controller->performAction(TLBrowserAction::setSorting, &byName);
    QCOMPARE(names(), QStringLiteral("a.jpg b.jpg c.jpg"));
    QCOMPARE(TLPreferences::intForKey(QStringLiteral("DefaultBrowserSortCriterion")), 1);
    QCOMPARE(controller->headerController()->sortingMenu()->itemAtIndex(0)->title(), QStringLiteral("Name"));
    QCOMPARE(controller->headerController()->sortingPopUp()->text(), QStringLiteral("Name"));

    // The header's order button flips the order and shows the direction.
    controller->headerController()->sortOrderButton()->click();
    QCOMPARE(names(), QStringLiteral("c.jpg b.jpg a.jpg"));
    QVERIFY(controller->headerController()->sortOrderButton()->isChecked());
    QCOMPARE(controller->headerController()->sortOrderButton()->text(), QStringLiteral("\u2193"));
    // Toggling back to ascending leaves the button checked; only its arrow changes, from down to
    // up. A test of the direction must therefore read the text and not the checked state.
    controller->performAction(TLBrowserAction::toggleSortOrder, nullptr);
    QVERIFY(controller->headerController()->sortOrderButton()->isChecked());
    QCOMPARE(controller->headerController()->sortOrderButton()->text(), QStringLiteral("\u2191"));

    // Shuffle is an undo step of the window's document.
    controller->performAction(TLBrowserAction::shuffleItems, nullptr);
    QCOMPARE(controller->arrangement()->sortCriterion(), -1);
    QCOMPARE(document->undoManager()->undoActionName(), QStringLiteral("Shuffle Items"));
    // Undo must bring back the criterion as well as the order, and the header has to follow
    // without a call of its own.
    document->undoManager()->undo();
    QCOMPARE(controller->arrangement()->sortCriterion(), 1);
    QCOMPARE(controller->headerController()->sortingPopUp()->text(), QStringLiteral("Name"));
}

void TLBrowserControllerTest::searchResultsState()
{
    // Two folders differ only in case, Trips and trips, and the third is Home. The sibling search
    // below must find two items, which shows that it compares folder names without regard to case.
    TLBrowserController *controller = controllerOf(browserWithPaths(
        {QStringLiteral("/x/Trips/a.jpg"), QStringLiteral("/y/trips/b.jpg"), QStringLiteral("/z/Home/c.jpg")}));
    controller->searchField()->setText(QStringLiteral("c.j"));
    QCOMPARE(controller->arrangedItems().size(), 1);
    // The contact sheet takes what the grid shows.
    QCOMPARE(controller->contactSheet()->pageCount({{QStringLiteral("thumbnailCountAcross"), 1},
                                                    {QStringLiteral("thumbnailCountDown"), 1}}),
             1);
    // Text typed in the search field narrows the arrangement without setting the filter predicate;
    // that is set only by the sibling search below.
    QVERIFY(!controller->filterPredicate());

    select(controller, {0});
    controller->searchField()->clear();
    QCOMPARE(controller->arrangedItems().size(), 3);
    // Selects again because positions belong to the current arrangement: position 0 was c.jpg
    // while the filter was on, and is a.jpg now that all three items are back.
    select(controller, {0});
    controller->performAction(TLBrowserAction::displaySiblings, nullptr);
    QVERIFY(controller->arrangement()->showingSearchResults());
    QVERIFY(controller->headerController()->searchResultsPlacard()->isVisibleTo(controller->headerController()->view()));
    // Its title is not cut off: the placard is as wide as its title and button need.
    controller->headerController()->view()->layout()->activate();
    const auto *title = controller->headerController()->searchResultsPlacard()->findChild<QLabel *>();
    QVERIFY(title);
    // Measures the area inside the label's margins against the width of the text in the label's
    // own font, so the check holds for whatever font is in use.
    QVERIFY2(title->contentsRect().width() >= title->fontMetrics().horizontalAdvance(title->text()),
             qPrintable(QString::number(title->width())));
    QCOMPARE(controller->arrangedItems().size(), 2);
    QVERIFY(controller->filterPredicate());
    QVERIFY(controller->searchField()->text().isEmpty());

    QCOMPARE(title->text(), QStringLiteral("Search Results"));
    // A search that finds nothing says so where the results would be named.
    controller->arrangement()->filterWithSearchPredicate(TLBrowserSorting::siblingsPredicate(QStringLiteral("/nowhere")));
    QVERIFY(controller->arrangedItems().isEmpty());
    QCOMPARE(title->text(), QStringLiteral("No Search Results"));

    // Showing results twice enters the state once; clearing brings back a saved criterion.
    controller->arrangement()->filterWithSearchPredicate(TLBrowserSorting::siblingsPredicate(QStringLiteral("home")));
    QCOMPARE(controller->arrangedItems().size(), 1);
    QCOMPARE(title->text(), QStringLiteral("Search Results"));
    // Replaces the criterion that was saved on entering the results. After clearing, 2 and the
    // title "Path" can then come only from the saved value and not from the current one.
    controller->arrangement()->setSavedSortCriterion(2);
    controller->arrangement()->clearSearchResults();
    QVERIFY(!controller->arrangement()->showingSearchResults());
    QCOMPARE(controller->arrangement()->sortCriterion(), 2);
    QCOMPARE(controller->headerController()->sortingPopUp()->text(), QStringLiteral("Path"));
    QCOMPARE(controller->arrangedItems().size(), 3);
    QVERIFY(!controller->headerController()->searchResultsPlacard()->isVisible());
    // Clearing when no results are shown must change nothing.
    controller->arrangement()->clearSearchResults();
    QVERIFY(!controller->arrangement()->showingSearchResults());
}

void TLBrowserControllerTest::gridDrawsTheSelectionItHolds_data()
{
    // Runs the test once for each display mode, since cells of different kinds may mark their
    // selection in different ways, as the check below allows for.
    QTest::addColumn<int>("displayMode");
    QTest::newRow("Pictures") << 1;
    QTest::newRow("Names") << 2;
}

void TLBrowserControllerTest::gridDrawsTheSelectionItHolds()
{
    QFETCH(int, displayMode);
    TLBrowserController *controller = controllerOf(browserWithPaths(
        {QStringLiteral("/x/Trips/a.jpg"), QStringLiteral("/y/trips/b.jpg"), QStringLiteral("/z/Home/c.jpg"),
         QStringLiteral("/x/Trips/d.jpg"), QStringLiteral("/z/Home/e.jpg")}));
    controller->display()->setDisplayMode(displayMode);
    controller->showWindow();
    // Clicks and visible cells need a window that is really on screen, so the test waits for it
    // before it uses the grid.
    QVERIFY(QTest::qWaitForWindowExposed(controller->window()));
    TLThumbnailCollectionView *grid = controller->thumbnailView();

    // The cells painted highlighted must be the selection the header counts, whichever way the
    // selection changed.
    const auto check = [&](const char *step) {
        QList<quint64> painted;
        for (const quint64 index : grid->indexesForVisibleItems()) {
            const platform::CollectionViewItem *cell = grid->itemAtIndex(index);
            const auto *picture = dynamic_cast<const TLThumbnailImageItem *>(cell);
            // A picture cell shows its selection as a highlight; any other kind of cell is asked
            // for its selected state.
            if (picture ? picture->isHighlighted() : cell->isSelected())
                painted.append(index);
        }
        QList<quint64> held;
        // The selection comes as ranges of first position and length, so (1, 3) is spread out to
        // 1, 2 and 3. Both lists are then in the same form.
        for (const auto &[first, length] : controller->itemController()->selectionIndexes().ranges()) {
            for (quint64 index = first; index < first + length; ++index)
                held.append(index);
        }
        // Every arranged item must be on screen; otherwise a wrongly painted cell outside the
        // visible part would go unnoticed.
        QVERIFY2(grid->indexesForVisibleItems().size() == qsizetype(controller->arrangedItems().size()), step);
        QVERIFY2(painted == held, qPrintable(QStringLiteral("%1: %2 painted, %3")
                                                 .arg(QLatin1String(step))
                                                 .arg(painted.size())
                                                 .arg(controller->itemCountString())));
    };

    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, grid->frameForItem(1).center());
    check("a click");
    controller->selectAll(nullptr);
    check("Select All");

    // Only a, b and d are in a trips folder, so Select All covers three items here. When the
    // results are cleared the positions shift, and the cells must be painted for the selection as
    // it stands in the full arrangement.
    controller->arrangement()->filterWithSearchPredicate(TLBrowserSorting::siblingsPredicate(QStringLiteral("trips")));
    controller->selectAll(nullptr);
    check("Select All among found items");
    controller->arrangement()->clearSearchResults();
    check("Clear in Find");

    controller->searchField()->setText(QStringLiteral("Home"));
    controller->selectAll(nullptr);
    check("Select All among matches");
    controller->searchField()->clear();
    check("search field cleared");
}

void TLBrowserControllerTest::headerLockShowsProtection()
{
    TLBrowserController *controller = controllerOf(browserWithPaths({QStringLiteral("/a.jpg")}));
    controller->showWindow();
    const QWidget *header = controller->headerController()->view();
    const QLabel *lock = controller->headerController()->lockIcon();
    QVERIFY(lock);
    // isVisibleTo() asks whether the lock would show if the header did, so the answer does not
    // depend on the window being exposed yet.
    QVERIFY(!lock->isVisibleTo(header));
    controller->browserDocument()->encryptWithPassword(QStringLiteral("secret"));
    QVERIFY(lock->isVisibleTo(header));
    controller->browserDocument()->unencryptWithPassword(QStringLiteral("secret"));
    QVERIFY(!lock->isVisibleTo(header));
}

void TLBrowserControllerTest::gridShowsEveryNewArrangement()
{
    TLBrowserController *controller = controllerOf(browserWithPaths(
        {QStringLiteral("/x/Trips/c.jpg"), QStringLiteral("/y/trips/a.jpg"), QStringLiteral("/z/Home/d.jpg"),
         QStringLiteral("/x/Trips/b.jpg")}));
    controller->showWindow();
    QVERIFY(QTest::qWaitForWindowExposed(controller->window()));
    TLThumbnailCollectionView *grid = controller->thumbnailView();

    // What the cells on screen show and what a click on the first one selects must be the
    // arrangement the controller holds, after every way of arranging anew.
    const auto check = [&](const char *step) {
        QStringList arranged;
        for (const TLBrowserItemPtr &item : controller->arrangedItems())
            arranged.append(item->name());
        QStringList drawn;
        for (quint64 index = 0; index < grid->numberOfItems(); ++index) {
            auto *cell = dynamic_cast<TLThumbnailImageItem *>(grid->itemAtIndex(index));
            // A missing or empty cell gives an empty name, so it fails the comparison instead of
            // being skipped.
            drawn.append(cell && cell->representedObject() ? cell->representedObject()->name() : QString());
        }
        QVERIFY2(drawn == arranged, qPrintable(QStringLiteral("%1: drawn %2, arranged %3")
                                                   .arg(QLatin1String(step), drawn.join(u' '), arranged.join(u' '))));
        // With nothing arranged there is no first cell to click.
        if (arranged.isEmpty())
            return;
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, grid->frameForItem(0).center());
        QVERIFY2(controller->selectedItems().size() == 1 && controller->selectedItems().first()->name() == drawn.first(),
                 step);
    };
    check("opened");

    platform::MenuItem byName(QStringLiteral("Name"), QStringLiteral("setSorting:"));
    byName.setTag(1);
    controller->performAction(TLBrowserAction::setSorting, &byName);
    check("sort criterion chosen");
    controller->headerController()->sortOrderButton()->click();
    check("order arrow");
    controller->arrangement()->filterWithSearchPredicate(TLBrowserSorting::siblingsPredicate(QStringLiteral("trips")));
    check("find");
    controller->arrangement()->clearSearchResults();
    check("clear");
    // Pasting reaches the field as a user's edit does, unlike the setText() used in other tests,
    // and must filter the grid in the same way. Of the four names only d.jpg contains "d.j".
    QApplication::clipboard()->setText(QStringLiteral("d.j"));
    controller->searchField()->paste();
    check("pasted into the search field");
    controller->searchField()->clear();
    check("search field cleared");
    // Position 1 is an item from a trips folder whichever way the names run: b.jpg ascending,
    // c.jpg descending. The command therefore has three siblings to show.
    select(controller, {1});
    controller->performAction(TLBrowserAction::displaySiblings, nullptr);
    check("display items in folder");
}

void TLBrowserControllerTest::contextMenuFollowsSelection()
{
    TLBrowserController *controller =
        controllerOf(browserWithPaths({QStringLiteral("/a.jpg"), QStringLiteral("/b.jpg")}));
    // The menu is asked for anew after each change of selection, since its items depend on what is
    // selected at that moment.
    const QStringList none = titles(static_cast<platform::Menu *>(controller->menu()));
    // The browser's own info stays offered.
    QCOMPARE(none, (QStringList{QStringLiteral("Open"), QStringLiteral("Show Info")}));

    select(controller, {0, 1});
    const QStringList two = titles(static_cast<platform::Menu *>(controller->menu()));
    QVERIFY(two.contains(QStringLiteral("Label")));
    // The labels by name, as every label menu shows them, not by number.
    QStringList labelNames{QStringLiteral("None")};
    for (const int label : TLLabelMenuDelegate::labelsInMenuOrder())
        labelNames.append(TLLabel::nameForLabel(label));
    const auto *contextMenu = static_cast<platform::Menu *>(controller->menu());
    const platform::MenuItem *labelItem = contextMenu->itemAtIndex(int(two.indexOf(QStringLiteral("Label"))));
    QVERIFY(labelItem && labelItem->submenu());
    QCOMPARE(titles(labelItem->submenu()), labelNames);
    QVERIFY(two.contains(QStringLiteral("Rating")));
    // Both commands concern a single file or folder, so they are absent while two items are
    // selected. The first is back once one item is selected.
    QVERIFY(!two.contains(QStringLiteral("Show in File Manager")));
    QVERIFY(!two.contains(QStringLiteral("Display Items in Folder")));

    select(controller, {0});
    const QStringList one = titles(static_cast<platform::Menu *>(controller->menu()));
    QVERIFY(one.contains(QStringLiteral("Show in File Manager")));
    QVERIFY(one.contains(QStringLiteral("Move to Trash")));
    QVERIFY(one.contains(QStringLiteral("Relink Selection\u2026")));
    // Entries left out for a selection must not leave a separator standing at either end of the
    // menu.
    QVERIFY(!one.startsWith(QStringLiteral("-")) && !one.endsWith(QStringLiteral("-")));
}

void TLBrowserControllerTest::metadataProvidersFollowSelection()
{
    TLBrowserController *controller =
        controllerOf(browserWithPaths({QStringLiteral("/x/a.jpg"), QStringLiteral("/y/b.mov")}));
    int posted = 0;
    QObject observer;
    platform::NotificationCenter::defaultCenter()->addObserver(
        &observer, TLBrowserSelectionChanged, controller, [&posted](const platform::Notification &) { ++posted; });
    // Without a selection only "File" is offered. One selected item adds "BrowserItem", and two or
    // more replace that with "BrowserSelection", so these two never appear together in the cases
    // below.
    QCOMPARE(controller->metadataProviders().keys(), QStringList{QStringLiteral("File")});
    select(controller, {1});
    QVERIFY(controller->metadataProviders().contains(QStringLiteral("BrowserItem")));
    QVERIFY(!controller->metadataProviders().contains(QStringLiteral("BrowserSelection")));
    select(controller, {0, 1});
    const TLMetadataProviders two = controller->metadataProviders();
    QVERIFY(two.contains(QStringLiteral("BrowserSelection")));
    QVERIFY(two.contains(QStringLiteral("File")));
    QVERIFY(!two.contains(QStringLiteral("BrowserItem")));
    // One notification for each of the two select() calls. Reading the providers posts none.
    QCOMPARE(posted, 2);
    platform::NotificationCenter::defaultCenter()->removeObserver(&observer);
}

void TLBrowserControllerTest::toolbarItemsFollowItemsAndSelection()
{
    // Gives null for an identifier that the toolbar does not hold. The calls below use the result
    // directly, so the identifiers they pass must belong to the toolbar's items.
    const auto item = [](TLBrowserController *controller, const QString &identifier) -> platform::ToolbarItem * {
        for (platform::ToolbarItem *candidate : controller->toolbar()->items()) {
            if (candidate->itemIdentifier() == identifier)
                return candidate;
        }
        return nullptr;
    };
    TLBrowserController *empty = controllerOf(browserWithPaths({}));
    empty->toolbar()->validateVisibleItems();
    QVERIFY(!item(empty, TLBrowserToolbarItem::slideshowIdentifier)->isEnabled());
    QVERIFY(!item(empty, TLBrowserToolbarItem::updateIdentifier)->isEnabled());

    TLBrowserController *full = controllerOf(browserWithPaths({QStringLiteral("/a.jpg")}));
    full->toolbar()->validateVisibleItems();
    QVERIFY(item(full, TLBrowserToolbarItem::slideshowIdentifier)->isEnabled());
    QVERIFY(!item(full, TLBrowserToolbarItem::tagGroupIdentifier)->isEnabled());
    // No validateVisibleItems() follows here, unlike above: the change of selection must enable
    // the tag and file groups by itself.
    select(full, {0});
    QVERIFY(item(full, TLBrowserToolbarItem::tagGroupIdentifier)->isEnabled());
    QVERIFY(item(full, TLBrowserToolbarItem::fileGroupIdentifier)->isEnabled());
}

void TLBrowserControllerTest::stateSurvivesClosingAndReopening()
{
    const QString path = m_dir.filePath(QStringLiteral("Trip.brsr"));
    {
        TLBrowserDocument saved;
        saved.insertFileItems({{{QStringLiteral("path"), QStringLiteral("/a.jpg")}},
                               {{QStringLiteral("path"), QStringLiteral("/b.jpg")}}},
                              0);
        platform::Error error;
        QVERIFY(saved.saveToURL(QUrl::fromLocalFile(path), TLBrowserDocument::writableTypes().first(),
                                platform::Document::SaveAsOperation, &error));
    }
    TL_REQUIRE_ATTRIBUTES(path);
    TLDocumentController *documents = TLDocumentController::sharedDocumentController();
    documents->openFiles({path});
    QCOMPARE(documents->documentCount(), 1);
    TLBrowserController *first = controllerOf(qobject_cast<TLBrowserDocument *>(documents->documents().first()));
    QVERIFY(first);
    first->display()->setDisplayMode(3);
    first->display()->setThumbSize(256);
    first->searchField()->setText(QStringLiteral("a."));
    first->window()->performClose(nullptr);
    // Closing may finish only after a return to the event loop, so the count is polled and not
    // read once.
    QTRY_COMPARE(documents->documentCount(), 0);
    QVERIFY(TLMetadata::metadataForKey(TLBrowserWindowState::filterAttribute, path));

    documents->openFiles({path});
    QCOMPARE(documents->documentCount(), 1);
    TLBrowserController *second = controllerOf(qobject_cast<TLBrowserDocument *>(documents->documents().first()));
    QCOMPARE(second->display()->displayMode(), 3);
    QCOMPARE(second->display()->thumbSize(), 256);
    QCOMPARE(second->searchField()->text(), QStringLiteral("a."));
    // The restored text must also filter: "a." matches a.jpg and leaves b.jpg out.
    QCOMPARE(second->arrangedItems().size(), 1);

    // Quitting closes no window: the state is kept all the same.
    second->display()->setThumbSize(192);
    // Posts the notification that a quitting application would send, while the window stays open.
    // The state is then read straight from the file.
    platform::NotificationCenter::defaultCenter()->post(platform::ApplicationWillTerminateNotification,
                                                        platform::Application::shared());
    const std::optional<TLBrowserWindowState> atQuit = TLBrowserWindowState::readFromFile(path);
    QVERIFY(atQuit);
    second->applyWindowState(atQuit->toMap());
    QCOMPARE(second->display()->thumbSize(), 192);
    // Moves the size away from 192, so that the last comparison can succeed only if applying the
    // state from the file really sets it.
    second->display()->setThumbSize(64);
    second->applyWindowState(TLBrowserWindowState::readFromFile(path)->toMap());
    QCOMPARE(second->display()->thumbSize(), 192);
}

void TLBrowserControllerTest::protectedBrowserKeepsItsSearchInside_data()
{
    QTest::addColumn<bool>("protectedBrowser");
    QTest::newRow("unprotected keeps its search outside as before") << false;
    QTest::newRow("protected keeps it to itself") << true;
}

void TLBrowserControllerTest::protectedBrowserKeepsItsSearchInside()
{
    // The search words of a protected browser are words of its items: neither the file's
    // attributes nor window restoration may keep them.
    QFETCH(bool, protectedBrowser);
    const QString password = QStringLiteral("sesame");
    TLBrowserDocument::setPasswordRounds(1000);
    // Supplies the password from code, so opening the protected file needs no dialog. The callback
    // belongs to the document class and not to one document, so it holds its own copy of the
    // password and is replaced by an empty one at the end of the test.
    TLBrowserDocument::setPasswordRequest(
        [password](const QString &, const std::function<bool(const QString &)> &, bool *) { return std::optional(password); });
    const QString path = m_dir.filePath(QStringLiteral("Secret.brsr"));
    {
        TLBrowserDocument saved;
        saved.insertFileItems({{{QStringLiteral("path"), QStringLiteral("/zymurgy.jpg")}},
                               {{QStringLiteral("path"), QStringLiteral("/b.jpg")}}},
                              0);
        // Must come before saving, so that the file is written protected and the reopened document
        // reports itself as encrypted.
        if (protectedBrowser)
            saved.encryptWithPassword(password);
        platform::Error error;
        QVERIFY(saved.saveToURL(QUrl::fromLocalFile(path), TLBrowserDocument::writableTypes().first(),
                                platform::Document::SaveAsOperation, &error));
    }
    TL_REQUIRE_ATTRIBUTES(path);
    TLDocumentController *documents = TLDocumentController::sharedDocumentController();
    documents->openFiles({path});
    QCOMPARE(documents->documentCount(), 1);
    auto *browser = qobject_cast<TLBrowserDocument *>(documents->documents().first());
    QCOMPARE(browser->encrypted(), protectedBrowser);
    // Opened from its file, the browser knows the file as one it saved would: the recent items
    // take their bookmark from here.
    QCOMPARE(TLBookmark::resolvedOrStoredBookmarkPath(browser->fileInfo().bookmark()), path);
    TLBrowserController *controller = controllerOf(browser);
    controller->searchField()->setText(QStringLiteral("zymurg"));
    QCOMPARE(controller->arrangedItems().size(), 1);

    // The window state is nested in the restorable map as serialized data under a single key, so
    // it has to be unpacked before its keys can be checked.
    QVariantMap restorable;
    controller->encodeRestorableState(restorable);
    const std::optional<QVariantMap> restored = TLWindowState::windowStateFromSerializedData(
        restorable.value(TLDocumentWindowController::windowStateRestorationKey).toByteArray());
    QVERIFY(restored);
    // The thumbnail size must be there in both rows. This shows that a state was written, so a
    // missing search text means it was left out on purpose and not that the whole state is absent.
    QVERIFY(restored->contains(TLBrowserWindowState::thumbSizeKey));
    QCOMPARE(restored->contains(TLBrowserWindowState::searchTextKey), !protectedBrowser);

    controller->window()->performClose(nullptr);
    QTRY_COMPARE(documents->documentCount(), 0);
    QVERIFY(TLMetadata::metadataForKey(TLBrowserWindowState::stateAttribute, path));
    // The same pairing for the file: the state attribute exists in both rows, while the filter
    // attribute exists only for the unprotected browser.
    QCOMPARE(bool(TLMetadata::metadataForKey(TLBrowserWindowState::filterAttribute, path)), !protectedBrowser);
    TLBrowserDocument::setPasswordRequest({});
}
