/*
 * Drives a browser display against a real grid that sits in no window. A Shown builds the chain
 * for each test: records become items of an in-memory document, the items become the arrangement's
 * content, and the display supplies the grid's cells through a data source that counts reloads and
 * cells. The tests change modes, sizes, selection or window states on the display and read the
 * effect from the grid and the counters. Some of these changes reach the shared preferences, so
 * cleanup puts two of them back after each test.
 */
#include "tests/Tessellaray/Browser/TLBrowserDisplayTest.h"

#include "Platform/Collections/IndexSet.h"
#include "Platform/Predicates/ArrayController.h"
#include "Platform/Preferences/UserDefaults.h"
#include "Platform/Time/DeadlineTimer.h"
#include "Tessellaray/Source/Browser/TLBrowserArrangement.h"
#include "Tessellaray/Source/Browser/TLBrowserDisplay.h"
#include "Tessellaray/Source/Browser/TLBrowserDocument.h"
#include "Tessellaray/Source/Browser/TLBrowserItem.h"
#include "Tessellaray/Source/Core/TLApplication.h"
#include "Tessellaray/Source/Core/TLError.h"
#include "Tessellaray/Source/Core/TLPreferences.h"
#include "Tessellaray/Source/Core/TLWindowStateKeys.h"
#include "Tessellaray/Source/Metadata/TLThumbnailCollectionView.h"
#include "Tessellaray/Source/Metadata/TLThumbnailImageItem.h"
#include "Tessellaray/Source/Metadata/TLThumbnailProviding.h"
#include "Tessellaray/Source/Metadata/TLThumbnailViewSettings.h"
#include "Tessellaray/Source/Image/TLThumbnail.h"
#include "tests/Tessellaray/Core/FakeClock.h"

#include <QTest>

#include <memory>

namespace {

// Hands the display's cells on to the grid, counting the grid's reloads (each asks for the count
// once) and the cells made.
struct CountingDataSource : platform::CollectionViewDataSource
{
    // Keeps a reference, so the source handed in must outlive this object.
    explicit CountingDataSource(platform::CollectionViewDataSource &source) : shown(source) {}
    quint64 numberOfItems(platform::CollectionView &view) override
    {
        ++reloads;
        return shown.numberOfItems(view);
    }
    platform::CollectionViewItem *itemForIndex(platform::CollectionView &view, quint64 index) override
    {
        ++cellsMade;
        return shown.itemForIndex(view, index);
    }

    platform::CollectionViewDataSource &shown;
    int reloads = 0;
    int cellsMade = 0;
};

// A browser in memory, its arrangement and display, and a grid on no window.
struct Shown
{
    // The body runs after the members below are built, so the document, arrangement, grid and
    // display can already be wired together here.
    explicit Shown(int count)
    {
        QList<QVariantMap> records;
        for (int i = 0; i < count; ++i)
            records.append({{QStringLiteral("path"), QStringLiteral("/pictures/%1.jpg").arg(i)}});
        document.insertFileItems(records, 0);
        QList<platform::KeyValueObject> content;
        for (const TLBrowserItemPtr &item : document.itemsSortedByIndex())
            content.append(item);
        arrangement.itemController()->setContent(content);
        grid.registerItemFactory(TLThumbnailCollectionView::imageItemIdentifier,
                                 [] { return std::make_unique<TLThumbnailImageItem>(); });
        grid.resize(800, 600);
        display.setGrid(&grid);
        // Set after the display has been given the grid, so that the counting source is the one
        // the grid ends up asking.
        grid.setDataSource(&counting);
    }
    // The counting source is declared last and so destroyed first; without this the grid would
    // hold a pointer to a dead data source while it is torn down.
    ~Shown() { grid.setDataSource(nullptr); }

    void select(std::initializer_list<quint64> indexes)
    {
        platform::IndexSet selection;
        for (const quint64 index : indexes)
            selection.addIndex(index);
        arrangement.itemController()->setSelectionIndexes(selection);
    }

    TLBrowserDocument document;
    // The undo manager is fetched through the document at the time of the call, so the document
    // has to be declared before the arrangement.
    TLBrowserArrangement arrangement{[this] { return document.undoManager(); }};
    TLThumbnailCollectionView grid;
    TLBrowserDisplay display{arrangement, [] { return nullptr; }};
    CountingDataSource counting{display};
};

} // namespace

// The factory defaults must be registered before a test reads a preference such as the smallest
// thumbnail size, which has no other source here.
void TLBrowserDisplayTest::initTestCase()
{
    TLError::registerTexts();
    platform::UserDefaults::standard().registerDefaults(TLApplication::loadFactoryDefaults());
}

void TLBrowserDisplayTest::cleanup()
{
    for (const QString &key : {QStringLiteral("DefaultBrowserDisplayMode"), QStringLiteral("DefaultBrowserThumbnailSize")})
        TLPreferences::restoreDefaultValueForKey(key);
}

void TLBrowserDisplayTest::modesAndSizesShapeTheCells()
{
    Shown shown(1);
    TLBrowserDisplay &display = shown.display;
    display.setDisplayMode(1);
    display.setThumbSize(128);
    QCOMPARE(shown.grid.collectionViewLayout().itemSize(), QSize(148, 148));
    QCOMPARE(display.itemIdentifier(), TLThumbnailCollectionView::imageItemIdentifier);
    display.setDisplayMode(2);
    QCOMPARE(display.itemIdentifier(), TLThumbnailCollectionView::filenameItemIdentifier);
    QCOMPARE(display.viewSettings()->displayMode(), 2);
    // Details beside the pictures widen the cells at once.
    display.setDisplayMode(3);
    QCOMPARE(shown.grid.collectionViewLayout().itemSize(), QSize(458, 148));
    QCOMPARE(display.itemIdentifier(), TLThumbnailCollectionView::metadataItemIdentifier);

    // The size commands step by 64 within the preferences' bounds and are what new windows
    // start from.
    display.setThumbSize(100);
    // From 100 the next step up is 128, then 64 on the way down; a further step down stays at the
    // minimum.
    display.makeBigger();
    QCOMPARE(display.thumbSize(), 128);
    QCOMPARE(TLPreferences::intForKey(QStringLiteral("DefaultBrowserThumbnailSize")), 128);
    display.makeSmaller();
    QCOMPARE(display.thumbSize(), 64);
    display.makeSmaller();
    QCOMPARE(display.thumbSize(), TLPreferences::intForKey(QStringLiteral("ThumbnailDisplaySizeMinimum")));
    QCOMPARE(shown.grid.collectionViewLayout().itemSize().height(), display.thumbSize() + 20);

    // A chosen mode is kept for new windows; one set by a window state is not.
    const int before = TLPreferences::intForKey(QStringLiteral("DefaultBrowserDisplayMode"));
    // The ternaries pick a mode that differs from the stored default, so an unwanted write would
    // show. With a default of 1, mode 2 is first set without being stored, and then choosing 2 has
    // to store it although the display is in that mode already.
    display.setDisplayMode(before == 2 ? 1 : 2);
    QCOMPARE(TLPreferences::intForKey(QStringLiteral("DefaultBrowserDisplayMode")), before);
    display.chooseDisplayMode(before == 2 ? 3 : 2);
    QCOMPARE(TLPreferences::intForKey(QStringLiteral("DefaultBrowserDisplayMode")), before == 2 ? 3 : 2);
    // Size 0 is the ideal size: with no window, the smallest.
    display.setThumbSize(0);
    QCOMPARE(display.thumbSize(), 64);
}

void TLBrowserDisplayTest::sizeChangesReloadOnce()
{
    // The clock moves only when the test says so, however busy the machine.
    FakeClock clock;
    // Made after the clock, so the fake time is in force when the display sets up its timer.
    Shown shown(3);
    platform::DeadlineTimer *reload = shown.display.reloadItemsTimer();
    // Building the display may leave a reload pending. Letting a second pass and polling clears
    // it, so the counter starts from a timer at rest.
    clock.advance(1);
    reload->poll();
    QVERIFY(!reload->isActive());
    shown.counting.reloads = 0;

    shown.display.setThumbSize(128);
    QVERIFY(reload->isActive());
    clock.advance(0.2);
    reload->poll();
    QCOMPARE(shown.counting.reloads, 0);
    // The second change moves the pending reload instead of adding one.
    shown.display.setThumbSize(192);
    QCOMPARE(reload->fireDate(), clock.now() + TLBrowserDisplay::reloadItemsDelayMilliseconds / 1000.0);
    // Now 0.4 s have passed since the first change but 0.2 s since the second, so a deadline left
    // from the first would have fired. A further 0.1 s brings the one reload.
    clock.advance(0.2);
    reload->poll();
    QCOMPARE(shown.counting.reloads, 0);
    clock.advance(0.1);
    reload->poll();
    QCOMPARE(shown.counting.reloads, 1);
    QVERIFY(!reload->isActive());

    // A closed window reloads no more.
    shown.display.setThumbSize(256);
    shown.display.stop();
    clock.advance(1);
    reload->poll();
    QCOMPARE(shown.counting.reloads, 1);
}

void TLBrowserDisplayTest::gridShowsASelectionBeforeItsListeners()
{
    // Whatever sets the selection (Select All, a restored state), those who hear of it find it
    // drawn in the grid already.
    Shown shown(5);
    QList<platform::IndexSet> seen;
    // The listener reads the grid inside the signal, so a grid that caught up only afterwards
    // would be recorded with the previous selection.
    QObject::connect(shown.arrangement.itemController(), &platform::ArrayController::selectionIndexesChanged,
                     &shown.grid, [&] { seen.append(shown.grid.selection().selectedIndexes()); });
    shown.select({1, 3});
    shown.select({0, 1, 2, 3, 4});
    shown.select({});
    // Three changes of selection, three signals: an extra or missing one would shift the entries
    // compared below.
    QCOMPARE(seen.size(), 3);
    platform::IndexSet two;
    two.addIndex(1);
    two.addIndex(3);
    QCOMPARE(seen.at(0), two);
    platform::IndexSet all;
    all.addIndexesInRange(0, 5);
    QCOMPARE(seen.at(1), all);
    QVERIFY(seen.at(2).isEmpty());
}

void TLBrowserDisplayTest::reloadOfSomeItemsRedrawsOnlyThose()
{
    Shown shown(4);
    // Cells are then 64 + 20 = 84 wide, so all four fit in the 800-wide grid and count as visible.
    // The reload is asked for directly instead of waiting for the timer, and processing events
    // lets the grid finish its layout.
    shown.display.setThumbSize(64);
    shown.display.reloadItems(std::nullopt);
    QCoreApplication::processEvents();
    const QList<TLBrowserItemPtr> arranged = shown.arrangement.arrangedItems();
    QCOMPARE(shown.display.visibleItems(), arranged);
    // Each cell shows its item.
    const auto *cell = dynamic_cast<const TLThumbnailImageItem *>(shown.grid.itemAtIndex(1));
    QVERIFY(cell && cell->representedObject());
    QCOMPARE(cell->representedObject()->name(), arranged.at(1)->name());
    shown.select({2});

    // Redrawing cells leaves the selection drawn as held.
    shown.counting.reloads = 0;
    shown.counting.cellsMade = 0;
    shown.display.reloadItems(QList<TLBrowserItemPtr>{arranged.at(1)});
    QCOMPARE(shown.counting.reloads, 0);
    QCOMPARE(shown.counting.cellsMade, 1);
    QCOMPARE(shown.grid.selection().selectedIndexes(), shown.arrangement.itemController()->selectionIndexes());
    // An empty list means no cells at all, while std::nullopt below means the whole grid; mixing
    // them up would turn an idle call into a full reload.
    shown.display.reloadItems(QList<TLBrowserItemPtr>{});
    QCOMPARE(shown.counting.cellsMade, 1);
    shown.display.reloadItems(std::nullopt);
    QCOMPARE(shown.counting.reloads, 1);
}

void TLBrowserDisplayTest::windowStatesShowOrNot()
{
    // A turned picture's thumbnail shows the turn only while window states show.
    Shown shown(1);
    const TLBrowserItemPtr item = shown.arrangement.items().first();
    // A quarter turn is what makes the thumbnail sideways, which gives the test something to see
    // when the turn is taken away.
    item->setValue(QStringLiteral("windowState"), QVariantMap{{TLWindowStateRotationKey, qint64(90)}});
    shown.display.setRestoreWindowStates(true);
    item->syncThumbnailWithWindowState(true);
    QVERIFY(item->thumbnail()->sideways());
    shown.counting.reloads = 0;
    // Switching has to bring the thumbnails of existing items into line as well as the view
    // settings, all within one reload.
    shown.display.toggleRestoreWindowStates();
    QVERIFY(!shown.display.viewSettings()->drawRibbons());
    QVERIFY(!item->thumbnail()->sideways());
    QCOMPARE(shown.counting.reloads, 1);
    shown.display.toggleRestoreWindowStates();
    QVERIFY(shown.display.restoreWindowStates());
    QVERIFY(item->thumbnail()->sideways());
}
