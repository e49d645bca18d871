/*
 * Tests the recent-items panel against a real controller, a real store and real files in a
 * temporary folder. A typical test constructs the controller, inserts items with addItem, begins a
 * panel over them, drives it through its setters or widgets, compares the arranged names, and ends
 * the run. The controller has to come first, because the panel is made without being given one and
 * finds the shared instance. Preferences, the carried panel state and the test hooks are static
 * and outlive a test, so init and cleanup set them back around each one. Checks and relinking
 * finish in the background, so those tests also run the event loop.
 */
#include "tests/Tessellaray/RecentItems/TLRecentItemsPanelControllerTest.h"

#include "Platform/Operations/OperationQueue.h"
#include "Platform/Store/ObjectStore.h"
#include "Platform/Windows/Alert.h"
#include "Platform/Windows/Window.h"
#include "Shared/TLBookmark.h"
#include "Tessellaray/Source/Core/TLApplication.h"
#include "Tessellaray/Source/Core/TLOpenTypes.h"
#include "Tessellaray/Source/Core/TLPreferenceKeys.h"
#include "Tessellaray/Source/Core/TLPreferences.h"
#include "Tessellaray/Source/Core/TLWindowState.h"
#include "Tessellaray/Source/Core/TLWindowStateKeys.h"
#include "Tessellaray/Source/Metadata/TLThumbnailCollectionView.h"
#include "Tessellaray/Source/Metadata/TLThumbnailImageItem.h"
#include "Tessellaray/Source/RecentItems/TLRecentItem.h"
#include "Tessellaray/Source/RecentItems/TLRecentItemsController.h"
#include "Tessellaray/Source/RecentItems/TLRecentItemsPanelController.h"
#include "tests/Tessellaray/RecentItems/RecentItemsFixtures.h"

#include <QDir>
#include <QLineEdit>
#include <QMenu>

#include <fcntl.h>
#include <sys/stat.h>
#include <QTest>

using RecentItemPtr = std::shared_ptr<TLRecentItem>;

namespace {

// Filled by position in braces, so the order of the fields matters. An empty {} for created gives
// an invalid date, which addItem takes as leave it unset, as the movie rows in tightLoopItems do.
struct ItemSpec
{
    QString name;
    QString type = QStringLiteral("public.jpeg");
    QDateTime created = {};
    QString selection = {}; // a movie's saved selection
};

// Writes a small file whose content is its own name, then records it in the controller's context.
// The file comes first so that the bookmark is made for a path that exists. The order of the calls
// becomes the last-opened order, so tests that sort by it wait between calls.
RecentItemPtr addItem(TLRecentItemsController &controller, const QTemporaryDir &files, const ItemSpec &spec)
{
    const QString path = files.filePath(spec.name);
    writeTestFile(path, spec.name.toUtf8());
    auto item = std::dynamic_pointer_cast<TLRecentItem>(
        controller.managedObjectContext()->insertObject(TLRecentItem::entityName));
    item->setBookmark(TLBookmark::bookmarkWithURL(QUrl::fromLocalFile(path)));
    item->setValue(QStringLiteral("type"), spec.type);
    if (spec.created.isValid())
        item->setValue(QStringLiteral("creationDate"), spec.created);
    // The selection is wrapped in a serialized window state, the form in which the panel has to
    // read it back when it looks for tight loops.
    if (!spec.selection.isEmpty())
        item->setValue(QStringLiteral("windowState"), TLWindowState::serializedDataFromWindowState(
                                                          {{TLWindowStateMovieSelectionKey, spec.selection}}));
    return item;
}

QStringList names(const QList<RecentItemPtr> &items)
{
    QStringList list;
    for (const RecentItemPtr &item : items)
        list.append(item->name());
    return list;
}

// Gives the first listed type under the supertype, or a null string if there is none. Taking it
// from the supported types spares the tests from naming a particular video or sound format.
QString firstTypeOf(const QStringList &types, const QString &supertype)
{
    for (const QString &type : types)
        if (TLOpenTypes::supertypeForType(type) == supertype)
            return type;
    return {};
}

// The names the grid's cells show, in the grid's order.
QStringList gridNames(TLRecentItemsPanelController &panel, const QList<RecentItemPtr> &items)
{
    QStringList shown;
    TLThumbnailCollectionView *grid = panel.thumbnailView();
    for (quint64 index = 0; index < grid->numberOfItems(); ++index) {
        // An index without a cell, or with a cell of another class, leaves shows null. No item
        // matches null, so the result gets a question mark and the comparison fails with the
        // position visible instead of crashing.
        const auto *cell = dynamic_cast<const TLThumbnailImageItem *>(grid->itemAtIndex(index));
        const TLThumbnailProviding *shows = cell ? cell->representedObject() : nullptr;
        const auto item = std::find_if(items.cbegin(), items.cend(), [shows](const RecentItemPtr &candidate) {
            // The cast to the base class matters: with several bases, the address of the base part
            // can differ from that of the item, so both sides must be the same pointer type.
            return static_cast<const TLThumbnailProviding *>(candidate.get()) == shows;
        });
        shown.append(item == items.cend() ? QStringLiteral("?") : (*item)->name());
    }
    return shown;
}

// A panel over the given items, begun as the menu begins it.
std::unique_ptr<TLRecentItemsPanelController> begunPanel()
{
    auto panel = TLRecentItemsPanelController::recentItemsPanelController();
    panel->beginRun();
    return panel;
}

} // namespace

void TLRecentItemsPanelControllerTest::initTestCase()
{
    // The factory preferences, as the program's start-up registers them.
    TLApplication::initializeClass();
}

void TLRecentItemsPanelControllerTest::init()
{
    m_files = std::make_unique<QTemporaryDir>();
    // The value comes before the key in these calls. A limit of 100 stays above the largest list
    // made here, which has 40 items.
    TLPreferences::setInt(100, NumberOfRecentItems);
    // Criterion 1 ascending is order by name. Tests that compare names or select by index without
    // choosing an order, such as deletingWaitsForOk, depend on these two lines.
    TLPreferences::setInt(1, RecentItemsSortCriterion);
    TLPreferences::setBool(true, RecentItemsSortAscending);
    TLPreferences::setInt(128, RecentItemsThumbnailSize);
    // These bounds are what thumbnailSizeSteps and the first-run test clamp to: 0 becomes 64 and
    // 5000 becomes 512.
    TLPreferences::setInt(64, ThumbnailDisplaySizeMinimum);
    TLPreferences::setInt(512, ThumbnailDisplaySizeMaximum);
    // Part of a panel's state, such as the kind filter, passes to the next panel within the
    // process. Without the reset, a filter left by one test could hide items in the following one.
    TLRecentItemsPanelController::resetCarriedState();
}

void TLRecentItemsPanelControllerTest::cleanup()
{
    // Both hooks are static and may hold lambdas that refer to local variables of the test that
    // just ended, so they must be gone before anything else can call them.
    TLRecentItemsPanelController::setAlignmentFeedback({});
    platform::Alert::setTestResponder(nullptr);
    m_files.reset();
    // The store lies outside the temporary folder and would survive it. The pattern also takes
    // files whose names merely begin like the store's, so that the next controller starts with an
    // empty list.
    const QDir folder = QFileInfo(TLRecentItemsController::recentItemsFilePath()).absoluteDir();
    for (const QString &name : folder.entryList({QStringLiteral("Recent Items*")}, QDir::Files))
        QFile::remove(folder.filePath(name));
}

void TLRecentItemsPanelControllerTest::filtersByKindSearchAndMatch()
{
    TLRecentItemsController controller;
    // Constructing a controller makes it the shared instance. This is checked first because the
    // panel below is created without any reference to it.
    QCOMPARE(TLRecentItemsController::sharedInstance(), &controller);
    QVERIFY(controller.managedObjectContext());
    const QString video = firstTypeOf(TLOpenTypes::supportedVideoTypes(), QStringLiteral("Video"));
    const QString sound = firstTypeOf(TLOpenTypes::supportedAudioTypes(), QStringLiteral("Sound"));
    QVERIFY(!video.isEmpty() && !sound.isEmpty());
    addItem(controller, *m_files, {QStringLiteral("beach.jpg")});
    addItem(controller, *m_files, {QStringLiteral("forest.jpg")});
    addItem(controller, *m_files, {QStringLiteral("beach.mov"), video});
    addItem(controller, *m_files, {QStringLiteral("song.mp3"), sound});

    auto panel = begunPanel();
    // A null predicate means that nothing is filtered, which is different from a predicate that
    // happens to match every item.
    QVERIFY(!panel->filterPredicate());
    QCOMPARE(names(panel->arrangedItems()),
             (QStringList{"beach.jpg", "beach.mov", "forest.jpg", "song.mp3"}));

    // The kinds are separate choices, not bits to combine: 3 shows movies and sounds, 2 shows
    // images, and 1 shows every kind.
    panel->setFilterTypes(3);
    QCOMPARE(names(panel->arrangedItems()), (QStringList{"beach.mov", "song.mp3"}));
    panel->setFilterTypes(2);
    QCOMPARE(names(panel->arrangedItems()), (QStringList{"beach.jpg", "forest.jpg"}));
    // setText emits textChanged but not textEdited, so the search has to work without typed keys.
    // The capitals check that case is ignored. Search and kind apply together: beach.mov matches
    // the text but is held back by kind 2 until kind 1 is set. findChild takes the first line edit
    // it meets, so another one in the window could be picked instead.
    panel->window()->findChild<QLineEdit *>()->setText(QStringLiteral("BEACH"));
    QCOMPARE(names(panel->arrangedItems()), QStringList{"beach.jpg"});
    panel->setFilterTypes(1);
    QCOMPARE(names(panel->arrangedItems()), (QStringList{"beach.jpg", "beach.mov"}));
    panel->window()->findChild<QLineEdit *>()->clear();
    // With kind 1 and an empty search, the predicate goes back to null and all four items return.
    QVERIFY(!panel->filterPredicate());
    QCOMPARE(panel->arrangedItems().size(), 4);
    // Runs here end with Cancelled unless confirming is the point of the test, because confirming
    // opens the selected items.
    panel->endRun(TLRecentItemsPanelController::Cancelled);
}

void TLRecentItemsPanelControllerTest::sortCriteria_data()
{
    QTest::addColumn<int>("criterion");
    QTest::addColumn<bool>("ascending");
    QTest::addColumn<QStringList>("expected");
    // Recorded in the order c, a, b: a and b were made on the same day, c earlier.
    const QStringList newestFirst{"b.jpg", "a.jpg", "c.jpg"};
    // All of these criteria must give the order of last opening. Items are recorded as c, a, b, so
    // descending gives b, a, c.
    for (int criterion : {0, 6, 8, 9, 15})
        QTest::addRow("last opened, criterion %d", criterion) << criterion << false << newestFirst;
    QTest::newRow("last opened ascending") << 6 << true << QStringList{"c.jpg", "a.jpg", "b.jpg"};
    QTest::newRow("name") << 1 << true << QStringList{"a.jpg", "b.jpg", "c.jpg"};
    QTest::newRow("created, ties by name") << 4 << true << QStringList{"c.jpg", "a.jpg", "b.jpg"};
    // Descending turns the tie-break round as well: a and b share a date, so they read a, b
    // ascending but b, a descending, with the earlier c last.
    QTest::newRow("created descending, ties by name descending") << 4 << false << QStringList{"b.jpg", "a.jpg", "c.jpg"};
}

void TLRecentItemsPanelControllerTest::sortCriteria()
{
    QFETCH(int, criterion);
    QFETCH(bool, ascending);
    QFETCH(QStringList, expected);
    TLRecentItemsController controller;
    QVERIFY(controller.managedObjectContext());
    const QDateTime day(QDate(2024, 5, 1), QTime(9, 0), Qt::UTC);
    // Three days before 1 May 2024 is 28 April, which puts c first when sorting by creation date
    // ascending.
    addItem(controller, *m_files, {QStringLiteral("c.jpg"), QStringLiteral("public.jpeg"), day.addDays(-3)});
    // The pause keeps the recording times apart. Equal times would leave the last-opened order to
    // a tie-break.
    QTest::qWait(2);
    addItem(controller, *m_files, {QStringLiteral("a.jpg"), QStringLiteral("public.jpeg"), day});
    QTest::qWait(2);
    addItem(controller, *m_files, {QStringLiteral("b.jpg"), QStringLiteral("public.jpeg"), day});

    auto panel = begunPanel();
    // Set after the run has begun, so these replace the order by name that the panel took from the
    // preferences.
    panel->setSortCriterion(criterion);
    panel->setSortAscending(ascending);
    QCOMPARE(names(panel->arrangedItems()), expected);
    panel->endRun(TLRecentItemsPanelController::Cancelled);
}

// The grid reloads when the arranged items change, and the count is told as it changes: each
// must show the arrangement the change made, not the one before, with the same items selected.
void TLRecentItemsPanelControllerTest::gridAndCountFollowEachArrangement()
{
    TLRecentItemsController controller;
    QVERIFY(controller.managedObjectContext());
    for (const char *name : {"c.jpg", "a.jpg", "d.jpg", "b.jpg"}) {
        addItem(controller, *m_files, {QString::fromLatin1(name)});
        QTest::qWait(2); // recorded one after the other
    }
    // Kept only to turn grid cells back into names. Its order does not matter to gridNames.
    const QList<RecentItemPtr> items = controller.items();
    auto panel = begunPanel();
    // The window is shown at a size that holds every cell: four cells of 128 plus 20 come to 592,
    // well under 900.
    panel->window()->resize(900, 700);
    panel->window()->show();
    panel->setSortCriterion(1);
    panel->setSortAscending(true);
    QCOMPARE(gridNames(*panel, items), (QStringList{"a.jpg", "b.jpg", "c.jpg", "d.jpg"}));
    platform::IndexSet second;
    second.addIndex(1);
    // The selection belongs to the item, not to the position. In a, b, c, d it starts at index 1,
    // and it must stay on b while b moves to index 2 and then to index 0.
    panel->itemController().setSelectionIndexes(second); // b
    QStringList toldCounts;
    // The string is read inside the signal handler, which catches a count that is announced before
    // the new arrangement is in place. The panel is also the context object, so the connection
    // ends with it.
    connect(panel.get(), &TLRecentItemsPanelController::itemCountStringChanged, panel.get(),
            [&] { toldCounts.append(panel->itemCountString()); });

    // Each change starts from the result of the one before. Items were recorded as c, a, d, b, so
    // the arrangement goes from a, b, c, d to d, c, b, a; then to b, d, a, c, since the turned
    // direction still holds; then to b alone; then back to b, d, a, c.
    const QList<std::pair<const char *, std::function<void()>>> changes{
        {"the order turned", [&] { panel->toggleSortOrder(); }},
        {"by last opening, newest first", [&] { panel->setSortCriterion(6); }},
        {"a search", [&] { panel->window()->findChild<QLineEdit *>()->setText(QStringLiteral("b.")); }},
        {"the search cleared", [&] { panel->window()->findChild<QLineEdit *>()->clear(); }},
    };
    for (const auto &[what, change] : changes) {
        const QStringList before = names(panel->arrangedItems());
        toldCounts.clear();
        change();
        const QStringList arranged = names(panel->arrangedItems());
        // Guards the test itself: if a change left the arrangement as it was, a grid that never
        // reloaded would pass the next check.
        QVERIFY2(arranged != before, what);
        QVERIFY2(gridNames(*panel, items) == arranged,
                 qPrintable(QStringLiteral("%1: the grid shows %2, arranged %3")
                                .arg(QLatin1String(what), gridNames(*panel, items).join(u' '), arranged.join(u' '))));
        // The grid and the item controller each hold selected indexes, and both must be recomputed
        // when the items move.
        QCOMPARE(panel->thumbnailView()->selection().selectedIndexes(), panel->itemController().selectionIndexes());
        QCOMPARE(names(panel->selectedItems()), QStringList{"b.jpg"});
        // At least one announcement is required, and each must equal the final string. During the
        // search, for example, an early one would still speak of 1 of 4 items where 1 of 1 is
        // right.
        QVERIFY2(!toldCounts.isEmpty(), what);
        for (const QString &told : std::as_const(toldCounts))
            QCOMPARE(told, panel->itemCountString());
    }
    panel->endRun(TLRecentItemsPanelController::Cancelled);
}

void TLRecentItemsPanelControllerTest::itemCountString_data()
{
    QTest::addColumn<int>("items");
    QTest::addColumn<int>("selected");
    QTest::addColumn<QString>("expected");
    QTest::newRow("one") << 1 << 0 << QStringLiteral("1 item");
    QTest::newRow("five") << 5 << 0 << QStringLiteral("5 items");
    QTest::newRow("two of five") << 5 << 2 << QStringLiteral("2 of 5 items selected");
    // The noun follows the total, not the number selected: 1 of 1 item, but 2 of 5 items. Zero
    // takes the plural.
    QTest::newRow("one of one") << 1 << 1 << QStringLiteral("1 of 1 item selected");
    QTest::newRow("none") << 0 << 0 << QStringLiteral("0 items");
}

void TLRecentItemsPanelControllerTest::itemCountString()
{
    QFETCH(int, items);
    QFETCH(int, selected);
    QFETCH(QString, expected);
    TLRecentItemsController controller;
    QVERIFY(controller.managedObjectContext());
    for (int number = 0; number < items; ++number)
        addItem(controller, *m_files, {QStringLiteral("%1.jpg").arg(number)});
    auto panel = begunPanel();
    platform::IndexSet selection;
    // With nothing to select, the set stays empty, and setting it clears the selection, which
    // gives the shorter form of the string.
    if (selected > 0)
        selection.addIndexesInRange(0, quint64(selected));
    panel->itemController().setSelectionIndexes(selection);
    QCOMPARE(panel->itemCountString(), expected);
    panel->endRun(TLRecentItemsPanelController::Cancelled);
}

void TLRecentItemsPanelControllerTest::thumbnailSizeSteps_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("bigger");
    QTest::addColumn<int>("smaller");
    // Steps are multiples of 64, and a size between two of them goes to the nearest in the chosen
    // direction: 200 lies between 192 and 256. A size already on a step moves a whole one, so 256
    // goes to 320 or 192.
    QTest::newRow("between steps") << 200 << 256 << 192;
    QTest::newRow("on a step") << 256 << 320 << 192;
    // At 64 there is no smaller size, so it stays. From 500 the next step is 512, which is also
    // the maximum.
    QTest::newRow("at the bounds") << 64 << 128 << 64;
    QTest::newRow("near the maximum") << 500 << 512 << 448;
}

void TLRecentItemsPanelControllerTest::thumbnailSizeSteps()
{
    QFETCH(int, size);
    QFETCH(int, bigger);
    QFETCH(int, smaller);
    TLRecentItemsPanelController panel;
    panel.setThumbSize(size);
    panel.makeBigger();
    QCOMPARE(panel.thumbSize(), bigger);
    // Set again because makeBigger has moved the size, and both directions are to start from the
    // same value.
    panel.setThumbSize(size);
    panel.makeSmaller();
    QCOMPARE(panel.thumbSize(), smaller);
    // The grid's cells follow, with room for the name.
    panel.setThumbSize(size);
    QCOMPARE(panel.thumbnailView()->collectionViewLayout().itemSize(), QSize(size + 20, size + 20));
}

void TLRecentItemsPanelControllerTest::firstRunShowsThumbnailsInTheSlidersRange_data()
{
    QTest::addColumn<QVariant>("stored"); // none: the factory value
    QTest::addColumn<int>("size");
    QTest::newRow("nothing stored") << QVariant() << 128;
    QTest::newRow("zero") << QVariant(0) << 64;
    QTest::newRow("beyond the maximum") << QVariant(5000) << 512;
}

void TLRecentItemsPanelControllerTest::firstRunShowsThumbnailsInTheSlidersRange()
{
    QFETCH(QVariant, stored);
    QFETCH(int, size);
    // init has stored its own values for three of these keys, so they are removed here to bring
    // back the registered defaults that a first run would meet.
    for (const QString &key : {RecentItemsDisplayMode, RecentItemsSortCriterion, RecentItemsSortAscending,
                               RecentItemsThumbnailSize})
        TLPreferences::restoreDefaultValueForKey(key);
    // An invalid variant means that nothing is stored, while a stored zero is valid and must be
    // raised to the minimum.
    if (stored.isValid())
        TLPreferences::setInt(stored.toInt(), RecentItemsThumbnailSize);
    TLRecentItemsController controller;
    addItem(controller, *m_files, {QStringLiteral("a.jpg")});
    const auto panel = begunPanel();
    QCOMPARE(names(panel->arrangedItems()), QStringList{"a.jpg"});
    QCOMPARE(panel->thumbSize(), size);
    QCOMPARE(panel->thumbnailView()->collectionViewLayout().itemSize(), QSize(size + 20, size + 20));
    // Thumbnails, newest first.
    QCOMPARE(panel->itemIdentifier(), TLThumbnailCollectionView::imageItemIdentifier);
    QCOMPARE(panel->sortCriterion(), 6);
    QVERIFY(!panel->sortAscending());
    panel->endRun(TLRecentItemsPanelController::Cancelled);
}

void TLRecentItemsPanelControllerTest::sliderSnapsWithOneTickPerZone()
{
    int ticks = 0;
    // The counter is a local captured by reference, which is why cleanup removes the hook after
    // the test.
    TLRecentItemsPanelController::setAlignmentFeedback([&ticks] { ++ticks; });
    TLRecentItemsPanelController panel;
    const struct
    {
        int value;
        int size;
        // The order of the steps matters, since a tick sounds on entering a zone and not while
        // moving inside it. 250, 251 and 262 all snap to 256 with one tick; 230 is outside and
        // stays as it is; coming back to 262 ticks again. 197 is 5 from 192 and snaps, while 199
        // is 7 away and does not. Landing exactly on 320 ticks too.
        int ticks;
    } steps[] = {{250, 256, 1}, {251, 256, 1}, {262, 256, 1}, {230, 230, 1}, {262, 256, 2}, {197, 192, 3}, {199, 199, 3}, {320, 320, 4}};
    for (const auto &step : steps) {
        panel.thumbSizeSliderChangedValue(step.value);
        QCOMPARE(panel.thumbSize(), step.size);
        QCOMPARE(ticks, step.ticks);
    }
}

void TLRecentItemsPanelControllerTest::tightLoopItems()
{
    TLRecentItemsController controller;
    QVERIFY(controller.managedObjectContext());
    const QString video = firstTypeOf(TLOpenTypes::supportedVideoTypes(), QStringLiteral("Video"));
    // Times are written as a value over a scale, so 6000/600 is 10, which still counts as a tight
    // loop.
    addItem(controller, *m_files, {QStringLiteral("ten.mov"), video, {}, QStringLiteral("600/600,6000/600")});
    // 6006/600 is 10.01, just past the limit, so this one is left out.
    addItem(controller, *m_files, {QStringLiteral("longer.mov"), video, {}, QStringLiteral("0/600,6006/600")});
    // A selection of no length is not a loop, however short it is.
    addItem(controller, *m_files, {QStringLiteral("empty.mov"), video, {}, QStringLiteral("0/600,0/600")});
    // Another scale checks that the fraction is worked out: 7/1 is 7 seconds, not a count of
    // 600ths.
    addItem(controller, *m_files, {QStringLiteral("seconds.mov"), video, {}, QStringLiteral("5/1,7/1")});
    // Has no saved selection at all, so the match must cope with a missing window state.
    addItem(controller, *m_files, {QStringLiteral("still.jpg")});

    auto panel = begunPanel();
    panel->displayTightLoopItems();
    QCOMPARE(names(panel->arrangedItems()), (QStringList{"seconds.mov", "ten.mov"}));
    panel->endRun(TLRecentItemsPanelController::Cancelled);
}

// Deleting in the panel only hides items and marks them; the store changes when the run is
// confirmed. Both endings are tried on the same controller, and the second panel must show all
// four items again, since cancelling drops the marks.
void TLRecentItemsPanelControllerTest::deletingWaitsForOk()
{
    TLRecentItemsController controller;
    QVERIFY(controller.managedObjectContext());
    for (const char *name : {"a.jpg", "b.jpg", "c.jpg", "d.jpg"})
        addItem(controller, *m_files, {QString::fromLatin1(name)});

    // Cancel: the three deleted items stay in the store.
    auto panel = begunPanel();
    panel->itemController().setSelectionIndexes([] {
        platform::IndexSet indexes;
        // The second argument is a length, not an end: 0, 3 covers a, b and c, and the 1, 3 used
        // further down covers b, c and d.
        indexes.addIndexesInRange(0, 3);
        return indexes;
    }());
    panel->deleteSelection();
    QCOMPARE(names(panel->arrangedItems()), QStringList{"d.jpg"});
    QCOMPARE(names(panel->markedForDeletion()), (QStringList{"a.jpg", "b.jpg", "c.jpg"}));
    panel->endRun(TLRecentItemsPanelController::Cancelled);
    QCOMPARE(controller.items().size(), 4);

    // OK: they leave the store; nothing is selected, so nothing opens.
    panel = begunPanel();
    panel->itemController().setSelectionIndexes([] {
        platform::IndexSet indexes;
        indexes.addIndexesInRange(1, 3);
        return indexes;
    }());
    panel->deleteSelection();
    // The selection must not slide on to the remaining item, because confirming would then open
    // it.
    QVERIFY(panel->selectedItems().isEmpty());
    panel->endRun(TLRecentItemsPanelController::Confirmed);
    QCOMPARE(names(controller.items()), QStringList{"a.jpg"});
    // The removal has to reach the disk, so the controller must be marked for saving.
    QVERIFY(controller.needsAutosave());
}

void TLRecentItemsPanelControllerTest::settingsCarryOver()
{
    TLRecentItemsController controller;
    QVERIFY(controller.managedObjectContext());
    addItem(controller, *m_files, {QStringLiteral("a.jpg")});
    auto panel = begunPanel();
    panel->setFilterTypes(2);
    panel->setSortCriterion(12);
    panel->setSortAscending(false);
    panel->setDisplayMode(2);
    // 300 is 20 from 320 and 44 from 256, outside both snap zones, so it is kept exactly.
    panel->thumbSizeSliderChangedValue(300);
    panel->displayTightLoopItems();
    panel->endRun(TLRecentItemsPanelController::Cancelled);
    // The run was cancelled, yet the view settings are stored: cancelling takes back deletions,
    // not the way the list is shown.
    QCOMPARE(TLPreferences::intForKey(RecentItemsSortCriterion), 12);
    QCOMPARE(TLPreferences::boolForKey(RecentItemsSortAscending), false);
    QCOMPARE(TLPreferences::intForKey(RecentItemsDisplayMode), 2);
    QCOMPARE(TLPreferences::intForKey(RecentItemsThumbnailSize), 300);

    // The next panel keeps the kind filter but not the tight-loop match.
    panel = begunPanel();
    QCOMPARE(panel->filterTypes(), 2);
    // A tight-loop match carried over would hide a.jpg, which has no selection. The image filter
    // that does carry over lets it through.
    QVERIFY(!panel->matchPredicate());
    QCOMPARE(panel->sortCriterion(), 12);
    QCOMPARE(panel->itemIdentifier(), QStringLiteral("ThumbnailFilenameItem"));
    QCOMPARE(names(panel->arrangedItems()), QStringList{"a.jpg"});
    panel->endRun(TLRecentItemsPanelController::Cancelled);
}

namespace {

// Copies the file with its dates to the folder under a new name and removes the original, as
// a move to another volume does.
QString moveWithDates(const QString &path, const QString &target)
{
    // QFile::copy refuses to overwrite, so an existing target ends in the empty string that tells
    // the caller of a failure.
    if (!QFile::copy(path, target))
        return {};
    struct stat original;
    if (::stat(QFile::encodeName(path).constData(), &original) != 0)
        return {};
    // utimensat expects the access time first and the modification time second. Both are taken at
    // full nanosecond precision, so the copy's dates equal the original's.
    const struct timespec times[2] = {original.st_atim, original.st_mtim};
    if (::utimensat(AT_FDCWD, QFile::encodeName(target).constData(), times, 0) != 0)
        return {};
    // Removed last, so that a failure in any earlier step leaves the original where it was.
    QFile::remove(path);
    return target;
}

} // namespace

void TLRecentItemsPanelControllerTest::editMenuSelectsAllAndNone()
{
    // Edit ▸ Select All (Ctrl+A) and Select None reach the panel as actions: the grid shows
    // what the count says.
    TLRecentItemsController controller;
    QVERIFY(controller.managedObjectContext());
    for (const char *name : {"a.jpg", "b.jpg", "c.jpg", "d.jpg", "e.jpg"})
        addItem(controller, *m_files, {QString::fromLatin1(name)});
    auto panel = begunPanel();
    // Starts with one item selected, index 1, so that both commands have something to change.
    panel->itemController().setSelectionIndexes(platform::IndexSet(1));
    // The return value tells that the panel handled the action. The names are those the menu
    // sends, so renaming them here or in the panel breaks the link.
    QVERIFY(panel->performAction(QStringLiteral("selectAll:"), nullptr));
    QCOMPARE(panel->itemCountString(), QStringLiteral("5 of 5 items selected"));
    QCOMPARE(panel->thumbnailView()->selection().selectedIndexes().count(), quint64(5));
    QVERIFY(panel->performAction(QStringLiteral("selectNone:"), nullptr));
    QCOMPARE(panel->itemCountString(), QStringLiteral("5 items"));
    QCOMPARE(panel->thumbnailView()->selection().selectedIndexes().count(), quint64(0));
    panel->endRun(TLRecentItemsPanelController::Cancelled);
}

void TLRecentItemsPanelControllerTest::relinkPointsFoundItemsAtTheirFiles()
{
    // On Linux /dev/shm is its own in-memory file system, so the file lands on another volume than
    // the temporary folder, with a new inode.
    QTemporaryDir volume(QStringLiteral("/dev/shm/tl-recent-relink-XXXXXX"));
    QVERIFY(volume.isValid());
    TLRecentItemsController controller;
    QVERIFY(controller.managedObjectContext());
    addItem(controller, *m_files, {QStringLiteral("found.jpg")});
    addItem(controller, *m_files, {QStringLiteral("lost.jpg")});
    addItem(controller, *m_files, {QStringLiteral("not selected.jpg")});
    // The file changes both folder and name, so neither its old path nor its old name leads to it.
    const QString moved = moveWithDates(m_files->filePath(QStringLiteral("found.jpg")), volume.filePath(QStringLiteral("renamed.jpg")));
    QVERIFY(!moved.isEmpty());
    QVERIFY(QFile::remove(m_files->filePath(QStringLiteral("lost.jpg"))));
    QString information;
    // Answers the alert in place of a user and keeps its text. The text staying empty is also how
    // the test knows that relinking has not finished.
    platform::Alert::setTestResponder([&](platform::Alert &alert) {
        information = alert.messageText + QLatin1Char('|') + alert.informativeText;
        return platform::Alert::FirstButtonReturn;
    });

    auto panel = begunPanel();
    panel->setSortCriterion(1);
    panel->setSortAscending(true);
    panel->itemController().setSelectionIndexes([] {
        platform::IndexSet indexes;
        indexes.addIndexesInRange(0, 2);
        return indexes;
    }());
    // Marked as missing beforehand, so that the found item being available at the end must be the
    // work of relinking.
    for (const RecentItemPtr &item : panel->selectedItems())
        item->setAvailable(false);
    // Cleared just before relinking, so that the flag checked at the end was raised by it.
    controller.setNeedsAutosave(false);
    panel->relinkSelectionOnVolumes({volume.path()});
    // The search runs in the background and reports through the event loop, which this macro keeps
    // running for up to 20 seconds.
    QTRY_VERIFY_WITH_TIMEOUT(!information.isEmpty(), 20000);
    QCOMPARE(information, QStringLiteral("Relinking complete|1 of 2 item(s) were located and relinked."));
    const QList<RecentItemPtr> items = panel->arrangedItems();
    // Index 0 is still the found item. Sorted anew under its new file name, renamed.jpg, it would
    // come last, and lost.jpg would stand here.
    QCOMPARE(items.at(0)->path(), moved);
    QVERIFY(items.at(0)->storedPath().isEmpty());
    QVERIFY(items.at(0)->available());
    QVERIFY(!items.at(1)->available());
    QVERIFY(controller.needsAutosave());
    panel->endRun(TLRecentItemsPanelController::Cancelled);
}

void TLRecentItemsPanelControllerTest::relinkWithNothingSelected()
{
    TLRecentItemsController controller;
    QVERIFY(controller.managedObjectContext());
    addItem(controller, *m_files, {QStringLiteral("a.jpg")});
    QString information;
    platform::Alert::setTestResponder([&](platform::Alert &alert) {
        information = alert.informativeText;
        return platform::Alert::FirstButtonReturn;
    });
    auto panel = begunPanel();
    // Nothing has been selected, and a fresh panel selects nothing by itself, hence 0 of 0. The
    // alert must come all the same, so that the user sees an end to the command.
    panel->relinkSelectionOnVolumes({m_files->path()});
    QTRY_VERIFY_WITH_TIMEOUT(!information.isEmpty(), 20000);
    QCOMPARE(information, QStringLiteral("0 of 0 item(s) were located and relinked."));
    // The flag was not cleared in this test, so it also shows that inserting through addItem does
    // not raise it.
    QVERIFY(!controller.needsAutosave());
    panel->endRun(TLRecentItemsPanelController::Cancelled);
}

void TLRecentItemsPanelControllerTest::statusChecksMarkMissingFiles()
{
    TLRecentItemsController controller;
    QVERIFY(controller.managedObjectContext());
    const RecentItemPtr here = addItem(controller, *m_files, {QStringLiteral("here.jpg")});
    const RecentItemPtr gone = addItem(controller, *m_files, {QStringLiteral("gone.jpg")});
    QVERIFY(QFile::remove(m_files->filePath(QStringLiteral("gone.jpg"))));

    auto panel = begunPanel();
    // An empty queue means that the checks have run, not that their results have arrived; those
    // come through the event loop, so the next lines keep trying.
    panel->queue().waitUntilAllOperationsAreFinished();
    QTRY_VERIFY(!gone->available());
    QTRY_VERIFY(!here->parentPathForDisplay().isEmpty());
    QVERIFY(here->available());

    // A mount brings a new check; results after the panel closed are not taken.
    QVERIFY(QFile::copy(m_files->filePath(QStringLiteral("here.jpg")), m_files->filePath(QStringLiteral("gone.jpg"))));
    // The missing file is back by now, so a check made after this point would find it.
    panel->endRun(TLRecentItemsPanelController::Cancelled);
    // Asks for a check as a mount would, but on a panel whose run has ended.
    panel->itemStatusNeedsUpdate();
    panel->queue().waitUntilAllOperationsAreFinished();
    // Gives a late result time to be delivered. Without the pause, the next line could pass merely
    // because the event loop had not run.
    QTest::qWait(50);
    QVERIFY(!gone->available());
}

void TLRecentItemsPanelControllerTest::closingWhileChecksRunTouchesNothing()
{
    TLRecentItemsController controller;
    QVERIFY(controller.managedObjectContext());
    QList<RecentItemPtr> gone;
    // Forty items make it likely that some checks are still waiting or running when the panel is
    // destroyed.
    for (int index = 0; index < 40; ++index) {
        const QString name = QStringLiteral("gone%1.jpg").arg(index);
        gone.append(addItem(controller, *m_files, {name}));
        QVERIFY(QFile::remove(m_files->filePath(name)));
    }
    // The panel goes at once, its checks still running: they end on their own, and their
    // results reach neither the panel that went nor its items.
    begunPanel().reset();
    // Long enough for leftover checks to end and for their results to be delivered, if anything
    // still took them.
    QTest::qWait(500);
    // The files are gone, so an item that had received a result would be unavailable. New items
    // count as available until a check says otherwise.
    for (const RecentItemPtr &item : std::as_const(gone))
        QVERIFY(item->available());
}

void TLRecentItemsPanelControllerTest::menuStatusChecksFillFolderNames()
{
    TLRecentItemsController controller;
    QVERIFY(controller.managedObjectContext());
    const RecentItemPtr oldest = addItem(controller, *m_files, {QStringLiteral("oldest.jpg")});
    QTest::qWait(2);
    const RecentItemPtr gone = addItem(controller, *m_files, {QStringLiteral("gone.jpg")});
    QTest::qWait(2);
    const RecentItemPtr newest = addItem(controller, *m_files, {QStringLiteral("newest.jpg")});
    QVERIFY(QFile::remove(m_files->filePath(QStringLiteral("gone.jpg"))));
    // With room for two, the menu lists newest and gone; oldest is third and falls outside. The
    // waits between the insertions make that order certain.
    controller.setMaximumRecentMenuItems(2);

    // The controller runs these checks on its own queue, with no panel involved.
    controller.updateItemStatus();
    controller.queue().waitUntilAllOperationsAreFinished();
    QTRY_VERIFY(!newest->parentPathForDisplay().isEmpty());
    QTRY_VERIFY(!gone->available());
    // Only the items the menu lists are checked.
    QVERIFY(oldest->parentPathForDisplay().isEmpty());
}

void TLRecentItemsPanelControllerTest::contextMenuFollowsSelection()
{
    TLRecentItemsController controller;
    QVERIFY(controller.managedObjectContext());
    addItem(controller, *m_files, {QStringLiteral("a.jpg")});
    addItem(controller, *m_files, {QStringLiteral("b.jpg")});
    auto panel = begunPanel();
    // With nothing selected there is no menu at all, rather than an empty one.
    QVERIFY(!panel->menu());
    // Asks the panel for its menu on each call, so the titles reflect the selection at that
    // moment.
    const auto titles = [&panel] {
        QStringList list;
        for (const QAction *action : panel->menu()->actions())
            list.append(action->text());
        return list;
    };
    // This set holds the single index 0; it is not an empty set.
    panel->itemController().setSelectionIndexes(platform::IndexSet(0));
    QCOMPARE(titles(), (QStringList{"Delete", "Relink\u2026", "Show in File Manager"}));
    platform::IndexSet both;
    both.addIndexesInRange(0, 2);
    panel->itemController().setSelectionIndexes(both);
    // Showing in the file manager is offered for a single item only, while deleting and relinking
    // work on several.
    QCOMPARE(titles(), (QStringList{"Delete", "Relink\u2026"}));
    panel->endRun(TLRecentItemsPanelController::Cancelled);
}
