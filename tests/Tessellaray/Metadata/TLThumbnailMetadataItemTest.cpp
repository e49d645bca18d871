/*
 * Checks the cell that lists an item's metadata as a stack of rows, one view controller for each
 * kind of provider. Fake browser items are turned into provider sets and given to a cell through a
 * FakeThumbnailProvider, after which the tests compare the kinds, order and priorities of the
 * rows. Further tests shrink the stack, give the cell another object and scroll a large grid to
 * see that rows are dropped, reused and built only as needed.
 */
#include "tests/Tessellaray/Metadata/TLThumbnailMetadataItemTest.h"

#include "Platform/CollectionView/StackLayout.h"
#include "Tessellaray/Source/Metadata/TLMetadataProviderSets.h"
#include "Tessellaray/Source/Metadata/TLMetadataTextField.h"
#include "Tessellaray/Source/Metadata/TLMetadataViewController.h"
#include "Tessellaray/Source/Metadata/TLThumbnailMetadataItem.h"
#include "tests/Tessellaray/Metadata/FakeMetadataSources.h"
#include "tests/Tessellaray/Metadata/ThumbnailGridFixture.h"

#include <QPointer>
#include <QTest>

using namespace tl::test;

namespace {

// Picks the fake item by name; a name not handled here gives the picture with notes and keywords.
// The sound case comes last and starts from an empty item, which discards the notes and keywords
// set just before.
TLMetadataProviders itemProviders(const QString &which)
{
    FakeBrowserItem item = which == "movie" ? movieItem() : pictureItem();
    if (which != "plain picture") {
        item.itemNotes = QStringLiteral("Seen from the river");
        item.keywords = {QStringLiteral("Paris"), QStringLiteral("iron")};
    }
    if (which == "sound") {
        item = FakeBrowserItem();
        item.fileName = QStringLiteral("song.mp3");
        item.group = QStringLiteral("Sound");
    }
    return TLMetadataProviderSets::forBrowserItem(item);
}

// Kinds in the order of the cell's controllers. Comparing them with stackedKinds shows that the
// controller list and the layout agree.
QStringList rowKinds(const TLThumbnailMetadataItem &item)
{
    QStringList kinds;
    for (const TLMetadataViewController *controller : item.viewControllers())
        kinds.append(controller->representedObject()->kind());
    return kinds;
}

// The cast result is used unchecked, so every widget in the stack has to be a
// TLMetadataViewController.
QStringList stackedKinds(const TLThumbnailMetadataItem &item)
{
    QStringList kinds;
    for (QWidget *row : item.stackView()->widgets())
        kinds.append(qobject_cast<TLMetadataViewController *>(row)->representedObject()->kind());
    return kinds;
}

} // namespace

void TLThumbnailMetadataItemTest::showsTheRowsOfEachKindInOrder_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QStringList>("kinds");
    QTest::newRow("picture") << "picture" << QStringList{"BrowserItem", "Camera", "Location",
                                                         "Textual",     "Notes",  "Keywords"};
    QTest::newRow("movie") << "movie" << QStringList{"BrowserItem", "AV", "Notes", "Keywords"};
    QTest::newRow("picture without notes or keywords")
        << "plain picture" << QStringList{"BrowserItem", "Camera", "Location", "Textual"};
    QTest::newRow("sound without tracks") << "sound" << QStringList{"BrowserItem"};
}

// The provider is declared before the cell, so it is destroyed after it and the cell never
// outlives its object.
void TLThumbnailMetadataItemTest::showsTheRowsOfEachKindInOrder()
{
    QFETCH(QString, item);
    QFETCH(QStringList, kinds);
    FakeThumbnailProvider object;
    object.metadata = itemProviders(item);
    TLThumbnailMetadataItem cell;
    cell.setRepresentedObject(&object);
    QCOMPARE(rowKinds(cell), kinds);
    QCOMPARE(stackedKinds(cell), kinds);
    // Priority is independent of position: Keywords stands last but ranks second with 920. A kind
    // missing from this table would be expected to have priority 0.
    const QMap<QString, int> priorities{{"BrowserItem", 1000}, {"Camera", 900},  {"AV", 880},
                                        {"Location", 860},     {"Textual", 840}, {"Notes", 820},
                                        {"Keywords", 920}};
    for (TLMetadataViewController *row : cell.viewControllers()) {
        QCOMPARE(cell.stackView()->visibilityPriority(row),
                 priorities.value(row->representedObject()->kind()));
        // Text in the rows cannot be selected with the mouse.
        for (const TLMetadataTextField *field : row->findChildren<TLMetadataTextField *>())
            QVERIFY(!field->isSelectable());
    }
}

void TLThumbnailMetadataItemTest::aShortCellLosesTheLeastTellingRowsFirst()
{
    FakeThumbnailProvider object;
    object.metadata = itemProviders("picture");
    TLThumbnailMetadataItem cell;
    cell.setRepresentedObject(&object);
    platform::StackLayout *stack = cell.stackView();
    const int width = TLThumbnailMetadataItem::stackWidth;
    const int full = stack->heightForWidth(width);
    stack->setGeometry(QRect(0, 0, width, full));
    QVERIFY(stack->detachedWidgets().isEmpty());
    // One pixel too few costs exactly one row, the one with the lowest priority: Notes with 820,
    // below Textual with 840.
    stack->setGeometry(QRect(0, 0, width, full - 1));
    QStringList lost;
    for (QWidget *row : stack->detachedWidgets())
        lost.append(qobject_cast<TLMetadataViewController *>(row)->representedObject()->kind());
    QCOMPARE(lost, QStringList{"Notes"});
    // Far too short: only the item's own row stays.
    stack->setGeometry(QRect(0, 0, TLThumbnailMetadataItem::stackWidth, 10));
    // Five of the six rows go. The item's own row has priority 1000 and stays even though ten
    // pixels cannot hold it.
    QCOMPARE(stack->detachedWidgets().size(), 5);
    QVERIFY(!stack->widgets().first()->isHidden());
}

void TLThumbnailMetadataItemTest::anotherObjectReplacesEveryRow()
{
    FakeThumbnailProvider picture;
    picture.metadata = itemProviders("picture");
    FakeThumbnailProvider movie;
    movie.metadata = itemProviders("movie");
    TLThumbnailMetadataItem cell;
    cell.setRepresentedObject(&picture);
    // A QPointer turns null when its widget is deleted, which lets the end of the test count the
    // former rows still alive.
    QList<QPointer<TLMetadataViewController>> before;
    for (TLMetadataViewController *row : cell.viewControllers())
        before.append(row);
    cell.prepareForReuse();
    cell.setRepresentedObject(&movie);
    QCOMPARE(rowKinds(cell), (QStringList{"BrowserItem", "AV", "Notes", "Keywords"}));
    QCOMPARE(cell.stackView()->count(), 4);
    // Every row shows the new object's provider of its kind; none shows the former object's.
    for (TLMetadataViewController *row : cell.viewControllers()) {
        QVERIFY(row->representedObject());
        QCOMPARE(row->representedObject(), movie.metadata.value(row->representedObject()->kind()));
    }
    // The rows of kinds the movie lacks are gone with the next turn of the event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    int remaining = 0;
    for (const QPointer<TLMetadataViewController> &row : before)
        remaining += row ? 1 : 0;
    // BrowserItem, Notes and Keywords occur in both sets, so their controllers are kept and given
    // the new providers. Camera, Location and Textual are deleted, leaving 3 of 6.
    QCOMPARE(remaining, 3);
}

void TLThumbnailMetadataItemTest::rowsAreBuiltForVisibleCellsOnly()
{
    ThumbnailGridFixture grid(200, 1, 3);
    for (const auto &provider : grid.providers)
        provider->metadata = itemProviders("picture");
    grid.view->reloadData();
    QCoreApplication::processEvents();
    // 630 × 400 with cells 200 high: two rows of one are in sight, not two hundred.
    const QList<quint64> visible = grid.view->indexesForVisibleItems();
    QVERIFY(!visible.isEmpty());
    // The limit leaves room for some cells beyond those in sight while staying far below the 200
    // items.
    QVERIFY(grid.view->numberOfCells() <= 12);
    auto *cell = dynamic_cast<TLThumbnailMetadataItem *>(grid.view->itemAtIndex(visible.first()));
    QVERIFY(cell);
    QCOMPARE(cell->view()->parentWidget(), grid.view->viewport());
    QCOMPARE(cell->viewControllers().size(), 6);
    // Scrolled far down, the cells are reused for other items and rebuilt.
    grid.view->scrollToItem(150);
    // Lets pending layout work finish before the cells are counted and the item is fetched.
    QCoreApplication::processEvents();
    QVERIFY(grid.view->numberOfCells() <= 12);
    auto *later = dynamic_cast<TLThumbnailMetadataItem *>(grid.view->itemAtIndex(150));
    QVERIFY(later);
    QCOMPARE(later->viewControllers().size(), 6);
}
