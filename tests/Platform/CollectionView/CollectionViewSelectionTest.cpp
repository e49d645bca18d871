/*
 * Checks the selection rules and the geometry of a grid without showing a view. The table test
 * builds a selection from a row, runs one operation by name through run(), then compares the
 * selected indexes, the change that was returned and the anchor. Three more tests follow the
 * anchor over several calls, shrink the item count and turn multiple selection off. The last one
 * uses the layout alone, with sizes small enough to work out by hand.
 */
#include "tests/Platform/CollectionView/CollectionViewSelectionTest.h"

#include "Platform/CollectionView/CollectionViewLayout.h"
#include "Platform/CollectionView/CollectionViewSelection.h"

#include <QTest>

using platform::CollectionViewLayout;
using platform::CollectionViewSelection;
using platform::IndexSet;
using platform::SelectionChange;

namespace {

using Indexes = QList<quint64>;

IndexSet setOf(const Indexes &indexes)
{
    IndexSet set;
    for (quint64 index : indexes)
        set.addIndex(index);
    return set;
}

// Spells out each range, given as first index and length, so 3 with length 2 becomes 3, 4. The
// rows list their indexes in ascending order to match.
Indexes listOf(const IndexSet &set)
{
    Indexes list;
    for (const auto &[first, length] : set.ranges()) {
        for (quint64 index = first; index < first + length; ++index)
            list.append(index);
    }
    return list;
}

// Runs an operation by name; "shiftClick" and "menu" take the item from `argument`.
SelectionChange run(CollectionViewSelection &selection, const QString &operation, qint64 argument)
{
    if (operation == QLatin1String("up"))
        return selection.moveUp();
    if (operation == QLatin1String("down"))
        return selection.moveDown();
    if (operation == QLatin1String("left"))
        return selection.moveLeft();
    if (operation == QLatin1String("right"))
        return selection.moveRight();
    if (operation == QLatin1String("shiftUp"))
        return selection.moveUpAndModifySelection();
    if (operation == QLatin1String("shiftDown"))
        return selection.moveDownAndModifySelection();
    if (operation == QLatin1String("shiftLeft"))
        return selection.moveLeftAndModifySelection();
    if (operation == QLatin1String("shiftRight"))
        return selection.moveRightAndModifySelection();
    // The argument stays signed here because -1 means a click beside the items. Toggle below has
    // no such case and needs a real index.
    if (operation == QLatin1String("shiftClick"))
        return selection.shiftClick(argument);
    if (operation == QLatin1String("menu"))
        return selection.selectItemForMenu(argument);
    if (operation == QLatin1String("toggle"))
        return selection.toggle(quint64(argument));
    // Aborts the whole run, so a mistyped name in a row cannot pass as an operation that changes
    // nothing.
    qFatal("unknown operation");
}

} // namespace

// The grid rows hold items 0-3, 4-7 and 8-9. The last two columns are the change the operation
// returns, which is not in each case the plain difference between before and after; the
// shift-click rows show where it is more.
void CollectionViewSelectionTest::operations_data()
{
    QTest::addColumn<Indexes>("before");
    QTest::addColumn<qint64>("anchor"); // -1: none
    QTest::addColumn<QString>("operation");
    QTest::addColumn<qint64>("argument");
    QTest::addColumn<Indexes>("after");
    QTest::addColumn<Indexes>("reportedDeselected");
    QTest::addColumn<Indexes>("reportedSelected");

    // Ten items in rows of four.
    QTest::newRow("right at last item stays") << Indexes{9} << qint64(9) << "right" << qint64(0) << Indexes{9} << Indexes{} << Indexes{};
    QTest::newRow("left at item 0 stays") << Indexes{0} << qint64(0) << "left" << qint64(0) << Indexes{0} << Indexes{} << Indexes{};
    // A plain arrow starts from the edge of the selection on its own side, not from the anchor:
    // left goes from 3 to 2, right in the next row from 5 to 6, both with the anchor at 3.
    QTest::newRow("left from 3-5 selects 2 alone") << Indexes{3, 4, 5} << qint64(3) << "left" << qint64(0) << Indexes{2} << Indexes{3, 4, 5} << Indexes{2};
    QTest::newRow("right from 3-5 selects 6 alone") << Indexes{3, 4, 5} << qint64(3) << "right" << qint64(0) << Indexes{6} << Indexes{3, 4, 5} << Indexes{6};
    QTest::newRow("right passes to next row") << Indexes{3} << qint64(3) << "right" << qint64(0) << Indexes{4} << Indexes{3} << Indexes{4};
    // With nothing selected, left and up enter the grid at the last item, right and down at the
    // first.
    QTest::newRow("left with nothing selects last") << Indexes{} << qint64(-1) << "left" << qint64(0) << Indexes{9} << Indexes{} << Indexes{9};
    QTest::newRow("right with nothing selects first") << Indexes{} << qint64(-1) << "right" << qint64(0) << Indexes{0} << Indexes{} << Indexes{0};
    QTest::newRow("up with nothing selects last") << Indexes{} << qint64(-1) << "up" << qint64(0) << Indexes{9} << Indexes{} << Indexes{9};
    QTest::newRow("down with nothing selects first") << Indexes{} << qint64(-1) << "down" << qint64(0) << Indexes{0} << Indexes{} << Indexes{0};
    QTest::newRow("up one row") << Indexes{6} << qint64(6) << "up" << qint64(0) << Indexes{2} << Indexes{6} << Indexes{2};
    QTest::newRow("up in first row stays") << Indexes{2} << qint64(2) << "up" << qint64(0) << Indexes{2} << Indexes{} << Indexes{};
    QTest::newRow("down one row") << Indexes{1} << qint64(1) << "down" << qint64(0) << Indexes{5} << Indexes{1} << Indexes{5};
    // 7 + 4 = 11 is past the end, but there is a row below, so the move lands on the last item, 9.
    // Item 8 in the next row is already in the last row and stays, although 9 follows it.
    QTest::newRow("down into short last row") << Indexes{7} << qint64(7) << "down" << qint64(0) << Indexes{9} << Indexes{7} << Indexes{9};
    QTest::newRow("down in last row stays") << Indexes{8} << qint64(8) << "down" << qint64(0) << Indexes{8} << Indexes{} << Indexes{};
    // The anchor is the end that stays put. With the anchor at 4 the right end moves in and 6 is
    // dropped; with the anchor at 6, in the next row, the left end moves out and 3 is added.
    QTest::newRow("shift-left anchor 4 shrinks") << Indexes{4, 5, 6} << qint64(4) << "shiftLeft" << qint64(0) << Indexes{4, 5} << Indexes{6} << Indexes{};
    QTest::newRow("shift-left anchor 6 grows") << Indexes{4, 5, 6} << qint64(6) << "shiftLeft" << qint64(0) << Indexes{3, 4, 5, 6} << Indexes{} << Indexes{3};
    QTest::newRow("shift-left single grows") << Indexes{5} << qint64(5) << "shiftLeft" << qint64(0) << Indexes{4, 5} << Indexes{} << Indexes{4};
    QTest::newRow("shift-left at item 0 stays") << Indexes{0, 1} << qint64(1) << "shiftLeft" << qint64(0) << Indexes{0, 1} << Indexes{} << Indexes{};
    QTest::newRow("shift-right single grows") << Indexes{5} << qint64(5) << "shiftRight" << qint64(0) << Indexes{5, 6} << Indexes{} << Indexes{6};
    QTest::newRow("shift-right anchor 6 shrinks") << Indexes{4, 5, 6} << qint64(6) << "shiftRight" << qint64(0) << Indexes{5, 6} << Indexes{4} << Indexes{};
    QTest::newRow("shift-right anchor 4 grows") << Indexes{4, 5, 6} << qint64(4) << "shiftRight" << qint64(0) << Indexes{4, 5, 6, 7} << Indexes{} << Indexes{7};
    QTest::newRow("shift-right at last stays") << Indexes{8, 9} << qint64(8) << "shiftRight" << qint64(0) << Indexes{8, 9} << Indexes{} << Indexes{};
    // Unlike the plain arrow, Shift-Right has no range to extend here and selects nothing.
    QTest::newRow("shift-right with nothing") << Indexes{} << qint64(-1) << "shiftRight" << qint64(0) << Indexes{} << Indexes{} << Indexes{};
    // 5 - 4 = 1, and the items between are filled in, so the selection is 1-5 and not just 1 and
    // 5.
    QTest::newRow("shift-up adds row above") << Indexes{5} << qint64(5) << "shiftUp" << qint64(0) << Indexes{1, 2, 3, 4, 5} << Indexes{} << Indexes{1, 2, 3, 4};
    // 8 + 4 = 12 is cut to 9. A plain down from item 8 stays where it is, while the Shift form
    // still extends to the end.
    QTest::newRow("shift-down clamps at end") << Indexes{8} << qint64(8) << "shiftDown" << qint64(0) << Indexes{8, 9} << Indexes{} << Indexes{9};
    // The range from anchor to click replaces the old selection, so 9 is dropped. The whole range
    // is reported as selected, including 7, which already was; the arrow rows report new items
    // only.
    QTest::newRow("shift-click below anchor") << Indexes{7, 9} << qint64(7) << "shiftClick" << qint64(2) << Indexes{2, 3, 4, 5, 6, 7} << Indexes{9} << Indexes{2, 3, 4, 5, 6, 7};
    QTest::newRow("shift-click above anchor") << Indexes{1} << qint64(1) << "shiftClick" << qint64(3) << Indexes{1, 2, 3} << Indexes{} << Indexes{1, 2, 3};
    // A missing anchor counts as item 0, so a click on 2 selects 0-2.
    QTest::newRow("shift-click without anchor from 0") << Indexes{} << qint64(-1) << "shiftClick" << qint64(2) << Indexes{0, 1, 2} << Indexes{} << Indexes{0, 1, 2};
    // A click beside the items counts as item 0, so with the anchor at 3 it selects 0-3. The
    // anchor is set here with nothing selected: the two are kept apart.
    QTest::newRow("shift-click beside items to 0") << Indexes{} << qint64(3) << "shiftClick" << qint64(-1) << Indexes{0, 1, 2, 3} << Indexes{} << Indexes{0, 1, 2, 3};
    // A menu click outside the selection replaces it, so the menu acts on the clicked item. Inside
    // the selection or beside the items it leaves the selection as it is.
    QTest::newRow("menu click on unselected") << Indexes{1, 2} << qint64(1) << "menu" << qint64(5) << Indexes{5} << Indexes{1, 2} << Indexes{5};
    QTest::newRow("menu click inside selection") << Indexes{1, 2} << qint64(1) << "menu" << qint64(2) << Indexes{1, 2} << Indexes{} << Indexes{};
    QTest::newRow("menu click beside items") << Indexes{1} << qint64(1) << "menu" << qint64(-1) << Indexes{1} << Indexes{} << Indexes{};
    QTest::newRow("control-click adds") << Indexes{1} << qint64(1) << "toggle" << qint64(4) << Indexes{1, 4} << Indexes{} << Indexes{4};
    QTest::newRow("control-click removes") << Indexes{1, 4} << qint64(1) << "toggle" << qint64(4) << Indexes{1} << Indexes{4} << Indexes{};
}

void CollectionViewSelectionTest::operations()
{
    QFETCH(Indexes, before);
    QFETCH(qint64, anchor);
    QFETCH(QString, operation);
    QFETCH(qint64, argument);
    QFETCH(Indexes, after);
    QFETCH(Indexes, reportedDeselected);
    QFETCH(Indexes, reportedSelected);

    CollectionViewSelection selection;
    // The count comes first, since the selection holds only indexes below it.
    selection.setCount(10);
    selection.setColumns(4);
    selection.selectItems(setOf(before));
    // For -1 the anchor is left unset; cast to unsigned it would become a huge index.
    if (anchor >= 0)
        selection.setAnchor(quint64(anchor));

    const SelectionChange change = run(selection, operation, argument);
    QCOMPARE(listOf(selection.selectedIndexes()), after);
    QCOMPARE(listOf(change.deselected), reportedDeselected);
    QCOMPARE(listOf(change.selected), reportedSelected);
    // Range operations read the anchor and never move it.
    QCOMPARE(selection.anchor(), anchor >= 0 ? std::optional<quint64>(anchor) : std::nullopt);
}

void CollectionViewSelectionTest::anchorFollowsSingleSelection()
{
    CollectionViewSelection selection;
    selection.setCount(10);
    selection.selectOnly(4);
    selection.updateAnchor();
    QCOMPARE(selection.anchor(), std::optional<quint64>(4));

    // A wider selection keeps the anchor, so Shift-Left then shrinks it from the right.
    selection.moveRightAndModifySelection();
    selection.moveRightAndModifySelection();
    selection.updateAnchor();
    QCOMPARE(selection.anchor(), std::optional<quint64>(4));
    selection.moveLeftAndModifySelection();
    QCOMPARE(listOf(selection.selectedIndexes()), (Indexes{4, 5}));

    selection.deselectAll();
    // An empty selection has no single item to follow, so the old anchor remains for a later Shift
    // operation.
    selection.updateAnchor();
    QCOMPARE(selection.anchor(), std::optional<quint64>(4));
}

void CollectionViewSelectionTest::shrinkingCountDropsStaleSelection()
{
    CollectionViewSelection selection;
    selection.setCount(10);
    selection.selectRange(3, 8);
    selection.setAnchor(8);
    // Items 5-9 are gone, so 3 and 4 are what is left of the selection. The anchor at 8 is cleared
    // rather than moved to the new last item.
    selection.setCount(5);
    QCOMPARE(listOf(selection.selectedIndexes()), (Indexes{3, 4}));
    QCOMPARE(selection.anchor(), std::nullopt);

    selection.setCount(0);
    QVERIFY(selection.selectedIndexes().isEmpty());
    // Nothing to select in an empty grid, whatever the key.
    for (const char *operation : {"up", "down", "left", "right", "shiftLeft", "shiftRight", "shiftUp", "shiftDown"})
        QVERIFY2(run(selection, QString::fromLatin1(operation), 0).isEmpty(), operation);
    // Index 3 no longer exists, so the click must be ignored instead of selecting a range up to
    // it.
    QVERIFY(selection.shiftClick(3).isEmpty());
    QVERIFY(selection.selectedIndexes().isEmpty());
}

void CollectionViewSelectionTest::singleSelectionGrid()
{
    CollectionViewSelection selection;
    selection.setCount(10);
    selection.setAllowsMultipleSelection(false);
    selection.selectOnly(4);
    selection.updateAnchor();
    QVERIFY(selection.moveLeftAndModifySelection().isEmpty());
    QVERIFY(selection.moveRightAndModifySelection().isEmpty());
    // With the anchor at 4, a grid with multiple selection would take 4-7; here Shift-click
    // selects the clicked item alone.
    selection.shiftClick(7);
    QCOMPARE(listOf(selection.selectedIndexes()), (Indexes{7}));
    selection.selectItems(setOf({1, 2}));
    // Which of the two items is kept is left open; only the limit of one is checked.
    QCOMPARE(selection.selectedIndexes().count(), quint64(1));
}

void CollectionViewSelectionTest::layoutOfTinyAndEmptyGrids()
{
    CollectionViewLayout layout;
    layout.setItemSize(QSize(100, 80));
    layout.setMinimumInteritemSpacing(10);
    layout.setMinimumLineSpacing(5);
    layout.setSectionInset(QMargins(20, 10, 20, 10));

    // 20 + 4 × 100 + 3 × 10 + 20 = 470.
    QCOMPARE(layout.columnsForWidth(470), 4);
    // One pixel less than four columns need, so the count drops to three.
    QCOMPARE(layout.columnsForWidth(469), 3);
    // Too narrow for one item: still one column.
    QCOMPARE(layout.columnsForWidth(30), 1);
    QCOMPARE(layout.columnsForWidth(0), 1);

    // Item 5 is in column 1 of row 1: x = 20 + 100 + 10 = 130, y = 10 + 80 + 5 = 95.
    QCOMPARE(layout.frameForItem(5, 470), QRect(130, 95, 100, 80));
    QCOMPARE(layout.contentSize(9, 470), QSize(470, 10 + 3 * 80 + 2 * 5 + 10));
    // An empty grid keeps its top and bottom insets, 10 + 10, and has no rows or line spacing.
    QCOMPARE(layout.contentSize(0, 470).height(), 20);
    QCOMPARE(layout.rowsForCount(0, 4), qint64(0));

    // Items touching a band of the view, and a point in a gap between items.
    QCOMPARE(layout.itemsInRect(QRect(0, 90, 470, 10), 9, 470), std::make_pair(quint64(4), quint64(8)));
    // The pair is a half-open range: 4 and 8 above mean items 4-7, as row 0 ends at y 89 and row 1
    // starts at 95. Here a band reaching past the content stops at the count of 9.
    QCOMPARE(layout.itemsInRect(QRect(0, 0, 470, 500), 9, 470), std::make_pair(quint64(0), quint64(9)));
    QCOMPARE(layout.itemsInRect(QRect(0, 0, 470, 500), 0, 470), std::make_pair(quint64(0), quint64(0)));
    QCOMPARE(layout.itemAtPoint(QPoint(135, 100), 9, 470), qint64(5));
    // Item 4 ends at x 119 and item 5 starts at 130, so 125 is in the gap. In the next check y 300
    // is below the content, which is 270 high.
    QCOMPARE(layout.itemAtPoint(QPoint(125, 100), 9, 470), qint64(-1));
    QCOMPARE(layout.itemAtPoint(QPoint(135, 300), 9, 470), qint64(-1));
}
