/*
 * Feeds key, mouse and context-menu events to a thumbnail grid and checks its selection, scrolling
 * and drawing. ThumbnailGridFixture supplies the window, view, items and a delegate that records
 * what it is told as strings, so the tests compare both the calls and their order. Selections are
 * prepared through applySelectionChange, updateSelectionAnchor fixes where Shift extends from, and
 * the recorded calls are cleared before the step under test. The expected indexes and scroll
 * positions depend on the fixture showing three items to a row and 400 points of height.
 */
#include "tests/Tessellaray/Metadata/TLThumbnailCollectionViewTest.h"

#include "Tessellaray/Source/Metadata/TLThumbnailViewSettings.h"
#include "tests/Tessellaray/Metadata/ThumbnailGridFixture.h"

#include <QCursor>
#include <QKeyEvent>
#include <QMenu>
#include <QScrollBar>
#include <QTest>

namespace {

// Records the keys that reach it: the next responder of the grid.
class KeyRecorder : public QObject
{
public:
    // Returning false lets the event go on to its target. Installed on the window, the filter sees
    // a key pressed in the grid only after the grid has ignored it and Qt passes it to the parent.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress)
            keys.append(static_cast<QKeyEvent *>(event)->key());
        return false;
    }
    QList<int> keys;
};

// A mouse movement as the window system reports it.
void moveMouse(QWidget *widget, QPoint position)
{
    // The event is built and sent directly, so it has been handled when this returns and the real
    // pointer has not moved.
    QMouseEvent move(QEvent::MouseMove, position, widget->mapToGlobal(position), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
}

} // namespace

void TLThumbnailCollectionViewTest::arrowKeysReportToTheDelegate()
{
    ThumbnailGridFixture grid(8);
    // With nothing selected, Right starts at item 0. Down adds a row of three, so 1 becomes 4, and
    // the old item is deselected before the new one is selected.
    QTest::keyClick(grid.view, Qt::Key_Right);
    QTest::keyClick(grid.view, Qt::Key_Right);
    QTest::keyClick(grid.view, Qt::Key_Down);
    QCOMPARE(grid.delegate.calls, (QStringList{"select 0", "deselect 0", "select 1", "deselect 1", "select 4"}));
    QCOMPARE(grid.view->sortedSelectionIndexPaths(), (QList<quint64>{4}));

    // No wrapping at either end.
    grid.delegate.calls.clear();
    QTest::keyClick(grid.view, Qt::Key_End);
    // Item 7 is the last of eight, so neither Right nor Down has a target, and selection, scroll
    // position and delegate must all be left alone.
    grid.view->applySelectionChange(grid.view->selection().selectOnly(7));
    const int scrolled = grid.view->verticalScrollBar()->value();
    grid.delegate.calls.clear();
    QTest::keyClick(grid.view, Qt::Key_Right);
    QTest::keyClick(grid.view, Qt::Key_Down);
    QCOMPARE(grid.delegate.calls, QStringList());
    QCOMPARE(grid.view->verticalScrollBar()->value(), scrolled);
    QCOMPARE(grid.view->lastSelectedItem(), std::optional<quint64>(7));
}

void TLThumbnailCollectionViewTest::shiftArrowsAroundTheAnchor()
{
    ThumbnailGridFixture grid(12);
    grid.view->applySelectionChange(grid.view->selection().selectOnly(5));
    // Fixes the anchor at 5. The Shift-arrows then move the other end to 6, 7, 6, 5 and 4, so
    // items are added going away from the anchor and removed coming back to it.
    grid.view->updateSelectionAnchor();
    grid.delegate.calls.clear();
    QTest::keyClick(grid.view, Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(grid.view, Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(grid.view, Qt::Key_Left, Qt::ShiftModifier);
    QCOMPARE(grid.delegate.calls, (QStringList{"select 6", "select 7", "deselect 7"}));
    QCOMPARE(grid.view->selectionAnchor(), std::optional<quint64>(5));
    QTest::keyClick(grid.view, Qt::Key_Left, Qt::ShiftModifier);
    QTest::keyClick(grid.view, Qt::Key_Left, Qt::ShiftModifier);
    QCOMPARE(grid.view->sortedSelectionIndexPaths(), (QList<quint64>{4, 5}));

    // A single-selection grid ignores Shift-arrows.
    grid.view->setAllowsMultipleSelection(false);
    grid.view->applySelectionChange(grid.view->selection().selectOnly(2));
    grid.delegate.calls.clear();
    QTest::keyClick(grid.view, Qt::Key_Right, Qt::ShiftModifier);
    QCOMPARE(grid.delegate.calls, QStringList());
}

void TLThumbnailCollectionViewTest::shiftClickSelectsFromTheAnchor()
{
    ThumbnailGridFixture grid(12);
    grid.view->applySelectionChange(grid.view->selection().selectItems(platform::IndexSet(7)));
    grid.view->updateSelectionAnchor();
    // Selecting 10 without another updateSelectionAnchor leaves the anchor at 7, apart from the
    // latest selected item.
    grid.view->applySelectionChange(grid.view->selection().selectItems(platform::IndexSet(10)));
    // Item 2 has to lie inside the viewport to be clicked.
    grid.view->scrollToBeginningOfDocument();
    grid.delegate.calls.clear();
    QTest::mouseClick(grid.view->viewport(), Qt::LeftButton, Qt::ShiftModifier, grid.centreOf(2));
    QCOMPARE(grid.view->sortedSelectionIndexPaths(), (QList<quint64>{2, 3, 4, 5, 6, 7}));
    // Item 10 lies outside the new range and is dropped first. The reported range includes 7
    // although it was already selected.
    QCOMPARE(grid.delegate.calls, (QStringList{"deselect 10", "select 2-7"}));
    QCOMPARE(grid.view->selectionAnchor(), std::optional<quint64>(7));
}

void TLThumbnailCollectionViewTest::clicksAndDoubleClicksAfterMouseUp()
{
    ThumbnailGridFixture grid(6);
    QTest::mousePress(grid.view->viewport(), Qt::LeftButton, {}, grid.centreOf(1));
    QCOMPARE(grid.delegate.calls, QStringList{"select 1"}); // the click is told at mouse up
    QTest::mouseRelease(grid.view->viewport(), Qt::LeftButton, {}, grid.centreOf(1));
    QCOMPARE(grid.delegate.calls, (QStringList{"select 1", "single click"}));
    grid.delegate.calls.clear();
    // A double click as the window system sends it: a click, then a second press that counts
    // two, then its release.
    QTest::mouseClick(grid.view->viewport(), Qt::LeftButton, {}, grid.centreOf(1));
    // Item 1 is already selected, so neither press reports a selection.
    QTest::mouseDClick(grid.view->viewport(), Qt::LeftButton, {}, grid.centreOf(1));
    // The second press reports nothing by itself; its release brings the double click and no
    // further single click.
    QCOMPARE(grid.delegate.calls, QStringList{"single click"});
    QTest::mouseRelease(grid.view->viewport(), Qt::LeftButton, {}, grid.centreOf(1));
    QCOMPARE(grid.delegate.calls, (QStringList{"single click", "double click"}));
}

void TLThumbnailCollectionViewTest::returnEnterAndDeleteGoToTheDelegate()
{
    ThumbnailGridFixture grid(6);
    // Return and the keypad's Enter reach the delegate as the same call, and Backspace counts as
    // delete.
    QTest::keyClick(grid.view, Qt::Key_Return);
    QTest::keyClick(grid.view, Qt::Key_Enter);
    QTest::keyClick(grid.view, Qt::Key_Backspace);
    QCOMPARE(grid.delegate.calls, (QStringList{"return", "return", "delete"}));
}

void TLThumbnailCollectionViewTest::unansweredReturnGoesToTheNextResponder()
{
    ThumbnailGridFixture grid(6);
    KeyRecorder recorder;
    grid.window->installEventFilter(&recorder);
    QTest::keyClick(grid.view, Qt::Key_Return);
    QCOMPARE(recorder.keys, QList<int>()); // answered by the delegate
    // With this off the delegate records nothing, and the grid must leave Return and Enter
    // unaccepted so that they travel on to the window.
    grid.delegate.answersKeys = false;
    grid.delegate.calls.clear();
    QTest::keyClick(grid.view, Qt::Key_Return);
    QTest::keyClick(grid.view, Qt::Key_Enter);
    QCOMPARE(recorder.keys, (QList<int>{Qt::Key_Return, Qt::Key_Enter}));
    // Delete unanswered does nothing else.
    QTest::keyClick(grid.view, Qt::Key_Backspace);
    QCOMPARE(grid.delegate.calls, QStringList());
}

void TLThumbnailCollectionViewTest::contextClickSelectsTheItemUnderTheMouse()
{
    ThumbnailGridFixture grid(6);
    QMenu menu;
    menu.addAction(QStringLiteral("Open"));
    grid.delegate.contextMenu = &menu;
    grid.view->applySelectionChange(grid.view->selection().selectRange(0, 1));
    grid.delegate.calls.clear();

    // Inside the selection: the menu applies to the whole selection.
    QTest::mousePress(grid.view->viewport(), Qt::RightButton, {}, grid.centreOf(1));
    QCOMPARE(grid.view->sortedSelectionIndexPaths(), (QList<quint64>{0, 1}));
    QCOMPARE(grid.delegate.calls, QStringList());
    // Outside it: the clicked item alone.
    QTest::mousePress(grid.view->viewport(), Qt::RightButton, {}, grid.centreOf(4));
    QCOMPARE(grid.view->sortedSelectionIndexPaths(), (QList<quint64>{4}));
    QCOMPARE(grid.delegate.calls, (QStringList{"deselect 0-1", "select 4"}));

    // QTest::mousePress sends the press alone, so the event that asks for a menu has to be sent
    // separately.
    QContextMenuEvent request(QContextMenuEvent::Mouse, grid.centreOf(4), grid.view->viewport()->mapToGlobal(grid.centreOf(4)));
    QApplication::sendEvent(grid.view->viewport(), &request);
    // Checked straight after sendEvent, so the menu has to open without blocking; a nested exec
    // would keep control until the menu closed.
    QVERIFY(menu.isVisible());
    menu.close();
    // Without a menu from the delegate, there is none.
    grid.delegate.contextMenu = nullptr;
    QContextMenuEvent again(QContextMenuEvent::Mouse, grid.centreOf(4), grid.view->viewport()->mapToGlobal(grid.centreOf(4)));
    QApplication::sendEvent(grid.view->viewport(), &again);
    QVERIFY(!menu.isVisible());
}

void TLThumbnailCollectionViewTest::pageKeysScrollAndHideThePointer()
{
    ThumbnailGridFixture grid(60); // 20 rows of 210 points
    // Page keys hide the pointer only while it is over the grid, so it is put there first.
    QCursor::setPos(grid.view->mapToGlobal(grid.view->rect().center()));
    QTest::keyClick(grid.view, Qt::Key_PageDown);
    // One page is the visible height of 400 points.
    QCOMPARE(grid.view->verticalScrollBar()->value(), 400);
    QVERIFY(grid.view->isCursorObscured());
    moveMouse(grid.view->viewport(), QPoint(10, 10));
    QVERIFY(!grid.view->isCursorObscured());
    QTest::keyClick(grid.view, Qt::Key_End);
    // Twenty rows of 200 with 19 gaps of 10 are 4190 points high. Less the 400 visible, the lowest
    // position is 3790, and one page up from there is 3390.
    QCOMPARE(grid.view->verticalScrollBar()->value(), 20 * 210 - 10 - 400);
    QTest::keyClick(grid.view, Qt::Key_PageUp);
    QCOMPARE(grid.view->verticalScrollBar()->value(), 20 * 210 - 10 - 800);
    QTest::keyClick(grid.view, Qt::Key_Home);
    QCOMPARE(grid.view->verticalScrollBar()->value(), 0);

    // Outside the grid the pointer stays.
    moveMouse(grid.view->viewport(), QPoint(30, 30));
    // The keys above may have left the pointer hidden. The movement brings it back, so the final
    // check cannot be upset by an earlier state.
    QVERIFY(!grid.view->isCursorObscured());
    QCursor::setPos(grid.view->mapToGlobal(QPoint(-50, -50)));
    QTest::keyClick(grid.view, Qt::Key_PageDown);
    QVERIFY(!grid.view->isCursorObscured());
}

// Each expected size is made of whole columns and rows with 10 between neighbours: 4 × 100 + 30 by
// 3 × 100 + 20 is 430 × 320. The short frame holds three rows, 320 of its 330 points, and four
// columns, so twelve of the forty items fit. In the insets row, three rows of 80 with two gaps
// make 260, and 20 more gives 280.
void TLThumbnailCollectionViewTest::idealBounds_data()
{
    QTest::addColumn<int>("items");
    QTest::addColumn<QSize>("itemSize");
    QTest::addColumn<QMargins>("inset");
    QTest::addColumn<QSize>("frame");
    QTest::addColumn<QSize>("expected");

    // 4 × 3 of 100 with spacing 10: 430 × 320.
    QTest::newRow("ten items") << 10 << QSize(100, 100) << QMargins() << QSize(1000, 1000) << QSize(430, 320);
    // An empty grid plans for six items: 3 × 2.
    QTest::newRow("empty grid") << 0 << QSize(100, 100) << QMargins() << QSize(1000, 1000) << QSize(320, 210);
    // A single item has no neighbour, so no spacing is added.
    QTest::newRow("one item") << 1 << QSize(100, 100) << QMargins() << QSize(1000, 1000) << QSize(100, 100);
    // Forty items in a short frame: more columns, at most one more than the rows.
    QTest::newRow("short frame") << 40 << QSize(100, 100) << QMargins() << QSize(1000, 330) << QSize(430, 320);
    // A frame too small for one item still shows one.
    QTest::newRow("tiny frame") << 10 << QSize(100, 100) << QMargins() << QSize(50, 40) << QSize(100, 100);
    // Insets: the frame loses twice the side insets and twice the top; the result gains
    // them once.
    QTest::newRow("insets") << 10 << QSize(100, 80) << QMargins(5, 20, 5, 20) << QSize(1000, 1000)
                            << QSize(430 + 10, 3 * 80 + 20 + 20);
}

void TLThumbnailCollectionViewTest::idealBounds()
{
    QFETCH(int, items);
    QFETCH(QSize, itemSize);
    QFETCH(QMargins, inset);
    QFETCH(QSize, frame);
    QFETCH(QSize, expected);

    ThumbnailGridFixture grid(items);
    // The spacing is not set here; the expected sizes count on it being 10.
    platform::CollectionViewLayout layout;
    layout.setItemSize(itemSize);
    layout.setSectionInset(inset);
    grid.view->setCollectionViewLayout(layout);
    const platform::Rect bounds = grid.view->idealBoundsForFrame(platform::Rect(0, 0, frame.width(), frame.height()));
    QCOMPARE(bounds.origin.x, 0.0);
    QCOMPARE(bounds.origin.y, 0.0);
    // The bounds are floating-point, so they are rounded before being compared with whole sizes.
    QCOMPARE(QSize(qRound(bounds.size.width), qRound(bounds.size.height)), expected);
}

void TLThumbnailCollectionViewTest::settingsPaintTheBackground()
{
    // Without items nothing covers the sampled pixel, so it shows the bare background.
    ThumbnailGridFixture grid(0, TLThumbnailViewSettings::darkTheme);
    QCOMPARE(grid.view->backgroundColor(), grid.settings->backgroundColor());
    const QImage drawn = grid.view->viewport()->grab().toImage();
    // QColor::rgb() ignores the alpha value, so only the colour itself is compared.
    QCOMPARE(drawn.pixelColor(20, 20).rgb(), grid.settings->backgroundColor().rgb());
}

void TLThumbnailCollectionViewTest::emptiedModelWhileSelected()
{
    ThumbnailGridFixture grid(30);
    // Scroll position, selection and anchor all refer to items that are about to disappear.
    grid.view->verticalScrollBar()->setValue(600);
    grid.view->applySelectionChange(grid.view->selection().selectOnly(12));
    grid.view->updateSelectionAnchor();
    grid.providers.clear();
    // Selection and anchor must be cleared by the reload, because index 12 no longer names an
    // item.
    grid.view->reloadData();
    QVERIFY(grid.view->sortedSelectionIndexPaths().isEmpty());
    QCOMPARE(grid.view->selectionAnchor(), std::nullopt);
    QCOMPARE(grid.view->firstSelectedItem(), std::nullopt);
    // Keys, clicks and drawing find nothing to show.
    grid.delegate.calls.clear();
    // Each input lacks something to work on: Shift-Left has no anchor to extend from, Down has no
    // first item to go to, and the click hits no item.
    QTest::keyClick(grid.view, Qt::Key_Left, Qt::ShiftModifier);
    QTest::keyClick(grid.view, Qt::Key_Down);
    QTest::mouseClick(grid.view->viewport(), Qt::LeftButton, Qt::ShiftModifier, QPoint(100, 100));
    QCOMPARE(grid.delegate.calls, QStringList());
    QCOMPARE(grid.view->viewport()->grab().toImage().pixelColor(100, 100).rgb(), grid.settings->backgroundColor().rgb());
}
