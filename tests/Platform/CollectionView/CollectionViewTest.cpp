/*
 * Drives a real CollectionView through scrolling, keys, clicks and a reload, and checks which
 * cells exist and what they show. Each test builds a Grid, which joins a CountingSource to a view
 * of fixed size, so item positions can be worked out by hand. The view asks the source for a cell;
 * the source takes one from makeItem() and stamps it with its index. The tests read that stamp
 * back from the cell or from drawn pixels.
 */
#include "tests/Platform/CollectionView/CollectionViewTest.h"

#include "Platform/CollectionView/CollectionView.h"
#include "Platform/CollectionView/CollectionViewItem.h"

#include <QLabel>
#include <QPainter>
#include <QScrollBar>
#include <QTest>

using platform::CollectionView;
using platform::CollectionViewItem;

namespace {

// A cell that fills its frame with a grey level made from its item, so a drawn pixel tells
// which item it shows; with `withWidget`, it also carries a label.
class NumberedItem : public CollectionViewItem
{
public:
    explicit NumberedItem(bool withWidget)
    {
        if (withWidget)
            m_label = std::make_unique<QLabel>();
    }
    // Null without a label, so such a cell shows only what draw() paints.
    QWidget *view() const override { return m_label.get(); }
    void draw(QPainter &painter, const QRect &frame) override
    {
        // The remainder keeps the red level within 0 to 199, so items 200 apart look alike: item
        // 504 is drawn with red 104.
        painter.fillRect(frame, QColor(int(shown % 200), 0, 0));
    }
    // Clears the old index, so a recycled cell that was not stamped again cannot pass for the item
    // it showed before.
    void prepareForReuse() override { shown = -1; }

    qint64 shown = -1;

private:
    std::unique_ptr<QLabel> m_label;
};

class CountingSource : public platform::CollectionViewDataSource
{
public:
    quint64 numberOfItems(CollectionView &) override { return count; }
    CollectionViewItem *itemForIndex(CollectionView &view, quint64 index) override
    {
        ++asked;
        // The cast holds because the factory that Grid registers under this name makes
        // NumberedItem objects. A cell may have been used before, so its index is set on every
        // call.
        auto *item = static_cast<NumberedItem *>(view.makeItem(QStringLiteral("Numbered"), index));
        if (item)
            item->shown = qint64(index);
        return item;
    }

    quint64 count = 0;
    int asked = 0;
};

// A 430 × 300 view of items 100 × 50 with spacing 10 and no insets: 4 columns and 5 or 6
// rows on screen.
struct Grid
{
    explicit Grid(quint64 count, bool withWidgets = false)
    {
        source.count = count;
        // The flag is captured by value, since the view may call the factory long after this
        // constructor has returned.
        view.registerItemFactory(QStringLiteral("Numbered"),
                                 [withWidgets] { return std::make_unique<NumberedItem>(withWidgets); });
        platform::CollectionViewLayout layout;
        layout.setItemSize(QSize(100, 50));
        view.setCollectionViewLayout(layout);
        view.setFrameShape(QFrame::NoFrame);
        // A bar beside the items would narrow the viewport below 430, the exact width of 4 columns
        // (4 × 100 + 3 × 10). Hidden, it still holds the scroll position that the tests read and
        // set.
        view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view.resize(430, 300);
        view.show();
        // By now the count, the factory and the layout are set, so the cells the view asks for can
        // be made and placed.
        view.setDataSource(&source);
        view.setFocus();
    }

    // Declared before the view so that it is destroyed after it: the view is given a pointer to
    // this source.
    CountingSource source;
    CollectionView view;
};

} // namespace

void CollectionViewTest::onlyVisibleItemsHaveCells()
{
    Grid grid(100000);
    QCOMPARE(grid.view.viewport()->width(), 430);
    // Rows 0 to 4 touch the first 300 points (row 4 starts at 240).
    QCOMPARE(grid.view.indexesForVisibleItems().size(), 20);
    // One request for each visible item: none is asked for twice while the view is being set up.
    const int askedAtStart = grid.source.asked;
    QCOMPARE(askedAtStart, 20);

    // At most 6 rows can touch 300 points at a pitch of 60; with one row that has just left, that
    // makes 7 × 4 = 28 cells.
    int mostCells = 0;
    for (int step = 0; step < 200; ++step) {
        grid.view.verticalScrollBar()->setValue(grid.view.verticalScrollBar()->value() + 37);
        mostCells = qMax(mostCells, grid.view.numberOfCells());
    }
    // Scrolling reuses cells: only a screenful and the rows that just left exist.
    QVERIFY2(mostCells <= 28, qPrintable(QString::number(mostCells)));
    const QList<quint64> visible = grid.view.indexesForVisibleItems();
    // 200 steps of 37 end at 7400, inside row 123 (7380 to 7429), so the first visible item is
    // 492.
    const quint64 firstRow = quint64(200 * 37 / 60);
    QCOMPARE(visible.constFirst(), firstRow * 4);
    auto *item = static_cast<NumberedItem *>(grid.view.itemAtIndex(visible.constFirst()));
    QVERIFY(item);
    QCOMPARE(item->shown, qint64(visible.constFirst()));
    QCOMPARE(grid.view.itemAtIndex(0), nullptr);

    // What is drawn is the cell of the item at that place.
    const QImage drawn = grid.view.viewport()->grab().toImage();
    const quint64 middle = visible.at(visible.size() / 2);
    // Frames are in content coordinates; taking off the corner of the visible rect gives the point
    // in the viewport. Item 504 starts at 7560 in the content, thus at 160 on screen.
    const QPoint inside = grid.view.frameForItem(middle).center() - grid.view.visibleRect().topLeft();
    QVERIFY(grid.view.viewport()->rect().contains(inside));
    QCOMPARE(drawn.pixelColor(inside).red(), int(middle % 200));

    grid.view.scrollToEndOfDocument();
    QCOMPARE(grid.view.indexesForVisibleItems().constLast(), quint64(99999));
}

void CollectionViewTest::embeddedWidgetsAreRecycled()
{
    Grid grid(1000, true);
    // Counts the labels under the viewport whether shown or hidden, so cells kept for reuse are
    // included.
    const auto labels = [&] { return grid.view.viewport()->findChildren<QLabel *>().size(); };
    const qsizetype atStart = labels();
    QCOMPARE(atStart, 20);
    for (int step = 0; step < 50; ++step)
        grid.view.verticalScrollBar()->setValue(grid.view.verticalScrollBar()->value() + 45);
    QVERIFY(labels() <= 28);
    int shown = 0;
    // Labels of cells kept for reuse stay children of the viewport but must be hidden. At offset
    // 2250 rows 37 to 42 are on screen, so 24 labels are visible.
    for (QLabel *label : grid.view.viewport()->findChildren<QLabel *>())
        shown += label->isVisible() ? 1 : 0;
    QCOMPARE(shown, grid.view.indexesForVisibleItems().size());
    const quint64 first = grid.view.indexesForVisibleItems().constFirst();
    const int top = grid.view.visibleRect().top();
    // Row 37 starts at 2220, so its label must sit at -30, partly above the viewport.
    QCOMPARE(grid.view.itemAtIndex(first)->view()->geometry(), grid.view.frameForItem(first).translated(0, -top));
}

void CollectionViewTest::pageAndHomeEndKeysScrollByScreens()
{
    Grid grid(400); // 100 rows of 60 points, minus the last spacing: 5990 points
    QScrollBar *bar = grid.view.verticalScrollBar();
    QTest::keyClick(&grid.view, Qt::Key_PageDown);
    QCOMPARE(bar->value(), 300);
    QTest::keyClick(&grid.view, Qt::Key_PageDown);
    QCOMPARE(bar->value(), 600);
    QTest::keyClick(&grid.view, Qt::Key_PageUp);
    QCOMPARE(bar->value(), 300);
    QTest::keyClick(&grid.view, Qt::Key_End);
    // The largest scroll value is the content height less the viewport height, 5690; another page
    // down must not go past it.
    QCOMPARE(bar->value(), 5990 - 300);
    QTest::keyClick(&grid.view, Qt::Key_PageDown);
    QCOMPARE(bar->value(), 5990 - 300);
    QTest::keyClick(&grid.view, Qt::Key_Home);
    QCOMPARE(bar->value(), 0);
    QTest::keyClick(&grid.view, Qt::Key_PageUp);
    QCOMPARE(bar->value(), 0);
    // Scrolling leaves the selection alone.
    QVERIFY(grid.view.selection().selectedIndexes().isEmpty());
}

void CollectionViewTest::arrowKeysScrollTheSelectionIntoView()
{
    Grid grid(400);
    QTest::keyClick(&grid.view, Qt::Key_Up); // nothing selected: the last item
    QCOMPARE(grid.view.selection().lastSelected(), std::optional<quint64>(399));
    // QRect::bottom() is the last point inside, so one is added to compare it with the content
    // height.
    QCOMPARE(grid.view.visibleRect().bottom() + 1, 5990);
    // Home moves only the view, and the selection stays at 399. Up then goes one row back, to 399
    // - 4 = 395, which is off screen below.
    QTest::keyClick(&grid.view, Qt::Key_Home);
    QTest::keyClick(&grid.view, Qt::Key_Up); // from the bottom edge, one row up
    QCOMPARE(grid.view.selection().lastSelected(), std::optional<quint64>(395));
    QVERIFY(grid.view.visibleRect().contains(grid.view.frameForItem(395)));
    // The item lines up with the nearer edge: here the bottom one, as it came from below.
    QCOMPARE(grid.view.visibleRect().bottom(), grid.view.frameForItem(395).bottom());
    QVERIFY(grid.view.itemAtIndex(395)->isSelected());
    QVERIFY(!grid.view.itemAtIndex(394)->isSelected());
    QVERIFY(!grid.view.selection().isSelected(399));
}

void CollectionViewTest::emptiedModelLeavesNoStaleCells()
{
    Grid grid(1000);
    // At 2000, item 140 (row 35, starting at 2100) is on screen and so has a cell.
    grid.view.verticalScrollBar()->setValue(2000);
    grid.view.applySelectionChange(grid.view.selection().selectOnly(140));
    // Sets an anchor, so that the reload has one to drop.
    grid.view.selection().updateAnchor();
    QVERIFY(grid.view.itemAtIndex(140));

    // The source sends no notice of its own, so reloadData() has to tell the view that the count
    // changed.
    grid.source.count = 0;
    grid.view.reloadData();
    QCOMPARE(grid.view.numberOfItems(), quint64(0));
    QVERIFY(grid.view.indexesForVisibleItems().isEmpty());
    QVERIFY(grid.view.selection().selectedIndexes().isEmpty());
    QCOMPARE(grid.view.selection().anchor(), std::nullopt);
    QCOMPARE(grid.view.verticalScrollBar()->value(), 0);
    QCOMPARE(grid.view.itemAtIndex(140), nullptr);
    // Cells waiting for reuse show nothing.
    QVERIFY(grid.view.numberOfCells() > 0);
    // Without items there is no index to select, so keys and clicks must leave the selection
    // empty.
    QTest::keyClick(&grid.view, Qt::Key_Right);
    QTest::keyClick(&grid.view, Qt::Key_End);
    QTest::mouseClick(grid.view.viewport(), Qt::LeftButton, {}, QPoint(50, 25));
    QVERIFY(grid.view.selection().selectedIndexes().isEmpty());
    QVERIFY(!grid.view.viewport()->grab().isNull());
}

void CollectionViewTest::clicksSelect()
{
    Grid grid(20);
    // Columns repeat every 110 points and rows every 60, so (160, 80) lies 50 and 20 points into
    // its cell: item 1 × 4 + 1 = 5.
    QTest::mouseClick(grid.view.viewport(), Qt::LeftButton, {}, QPoint(160, 80)); // row 1, column 1
    QCOMPARE(grid.view.selection().firstSelected(), std::optional<quint64>(5));
    // With Control held, item 0 joins item 5 instead of replacing it.
    QTest::mouseClick(grid.view.viewport(), Qt::LeftButton, Qt::ControlModifier, QPoint(50, 25));
    QCOMPARE(grid.view.selection().selectedIndexes().count(), quint64(2));
    // Between items nothing is hit, and the selection goes.
    QTest::mouseClick(grid.view.viewport(), Qt::LeftButton, {}, QPoint(105, 25));
    QVERIFY(grid.view.selection().selectedIndexes().isEmpty());
}
