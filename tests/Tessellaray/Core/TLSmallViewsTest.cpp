/*
 * Tests four small helpers that share no state. The guide view is rendered into an image and
 * checked by pixel, the text field is clicked and its action recorded, and the counted set is
 * compared after adding and removing. The centred view is placed in a visible scroll area and
 * followed while its document changes size. The expected positions follow from the sizes set in
 * each test.
 */
#include "tests/Tessellaray/Core/TLSmallViewsTest.h"

#include "Tessellaray/Source/Core/TLActionTextField.h"
#include "Tessellaray/Source/Core/TLCenteredView.h"
#include "Tessellaray/Source/Core/TLCountedSet.h"
#include "Tessellaray/Source/Core/TLGuideView.h"
#include "tests/Tessellaray/Core/ActionRecorder.h"

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

// A tail takes 12 of the 52 pixels of height and leaves a bubble 40 high: at y 12 when it points
// up, at y 0 when it points down. The clear pixel lies at the same height as the tip but near the
// other end, so a pointer on the wrong side fails.
void TLSmallViewsTest::guideBubble_data()
{
    QTest::addColumn<int>("tail");
    QTest::addColumn<QRectF>("bubble");
    QTest::addColumn<QPoint>("pointerTip"); // a pixel inside the pointer, or none
    QTest::addColumn<QPoint>("clearPixel");

    // A 200 by 52 view.
    QTest::newRow("no tail fills the view") << 0 << QRectF(0, 0, 200, 52) << QPoint() << QPoint(1, 1);
    QTest::newRow("tail up") << 1 << QRectF(0, 12, 200, 40) << QPoint(180, 9) << QPoint(20, 9);
    QTest::newRow("tail down") << 2 << QRectF(0, 0, 200, 40) << QPoint(20, 43) << QPoint(180, 43);
}

void TLSmallViewsTest::guideBubble()
{
    QFETCH(int, tail);
    QFETCH(QRectF, bubble);
    QFETCH(QPoint, pointerTip);
    QFETCH(QPoint, clearPixel);

    TLGuideView view;
    view.resize(200, 52);
    view.setTail(tail);
    view.setColor(Qt::blue);
    QCOMPARE(view.bubbleRect(), bubble);
    QImage image(view.size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    // Drawn without the window background, which would fill the corners and spoil the transparency
    // check.
    view.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    // The middle of the pill is filled, its rounded corners are not.
    QCOMPARE(image.pixelColor(bubble.center().toPoint()), QColor(Qt::blue));
    QCOMPARE(image.pixelColor(clearPixel).alpha(), 0);
    if (!pointerTip.isNull())
        QCOMPARE(image.pixelColor(pointerTip), QColor(Qt::blue));
}

// Rows cover a click on or beside the text, with the clickable area limited to the text or not.
void TLSmallViewsTest::actionTextFieldClicks_data()
{
    QTest::addColumn<bool>("onlyText");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("clickOnText");
    QTest::addColumn<bool>("acts");

    QTest::newRow("anywhere in the field") << false << true << false << true;
    QTest::newRow("on the text") << true << true << true << true;
    QTest::newRow("right of the text") << true << true << false << false;
    QTest::newRow("disabled") << false << false << true << false;
}

void TLSmallViewsTest::actionTextFieldClicks()
{
    QFETCH(bool, onlyText);
    QFETCH(bool, enabled);
    QFETCH(bool, clickOnText);
    QFETCH(bool, acts);

    const QString action = QStringLiteral("showAcknowledgmentsSheet:");
    // Declared before the parent widget, so it outlives the field that points to it.
    ActionRecorder target({action});
    QWidget parent;
    parent.resize(400, 40);
    auto *field = new TLActionTextField(&parent);
    field->setGeometry(0, 0, 400, 20);
    field->setText(QStringLiteral("Acknowledgements"));
    field->setAction(action);
    field->setTarget(&target);
    field->setOnlyTextIsClickable(onlyText);
    field->setEnabled(enabled);

    const int textWidth = field->fontMetrics().horizontalAdvance(field->text());
    QCOMPARE(field->clickableRect().width(), onlyText ? textWidth : 400);
    // The second position is 50 pixels past the text, outside its width but still within the
    // 400-pixel field.
    QTest::mouseClick(field, Qt::LeftButton, {}, QPoint(clickOnText ? textWidth / 2 : textWidth + 50, 10));
    QCOMPARE(target.received, acts ? QStringList{action} : QStringList());
}

void TLSmallViewsTest::countedSetTotal()
{
    TLCountedSet<QString> set;
    QCOMPARE(set.totalCount(), quint64(0));
    // "a" goes in three times and "b" once: 2 distinct members, 4 in total. Taking out the single
    // "b" leaves 1 and 3.
    for (const char *name : {"a", "a", "b", "a"})
        set.add(QString::fromLatin1(name));
    QCOMPARE(set.count(), 2);
    QCOMPARE(set.totalCount(), quint64(4));
    set.remove(QStringLiteral("b"));
    QCOMPARE(set.count(), 1);
    QCOMPARE(set.totalCount(), quint64(3));
}

void TLSmallViewsTest::centeredViewCentresASmallerDocument()
{
    QScrollArea scroll;
    // Without a frame the viewport is the full 200 by 100, which the expected position relies on.
    scroll.setFrameShape(QFrame::NoFrame);
    auto *document = new QLabel;
    document->resize(50, 40);
    scroll.setWidget(document);
    // Must follow setWidget(): it takes the area's present widget as its document and puts itself
    // in that place.
    TLCenteredView *centered = TLCenteredView::replaceContentViewInScrollView(&scroll);
    QCOMPARE(centered->documentView(), document);
    QCOMPARE(scroll.widget(), centered);
    scroll.resize(200, 100);
    scroll.show();
    QVERIFY(QTest::qWaitForWindowExposed(&scroll));

    // Smaller both ways: centred, nothing to scroll.
    QCOMPARE(document->pos(), QPoint(75, 30));
    QCOMPARE(scroll.horizontalScrollBar()->maximum(), 0);

    // Wider than the visible area: it starts at the left and scrolls across, still centred
    // from top to bottom.
    document->resize(300, 40);
    // Retried because the scroll range may settle only after events have been handled.
    QTRY_VERIFY(scroll.horizontalScrollBar()->maximum() > 0);
    QCOMPARE(centered->width(), 300);
    // Uses the viewport's present height, since a horizontal scroll bar may have taken part of the
    // 100 pixels.
    QCOMPARE(document->pos(), QPoint(0, (scroll.viewport()->height() - 40) / 2));

    // Back to small: centred again, and the scrolling goes.
    document->resize(20, 20);
    QTRY_COMPARE(scroll.horizontalScrollBar()->maximum(), 0);
    QCOMPARE(document->pos(), QPoint((scroll.viewport()->width() - 20) / 2, (scroll.viewport()->height() - 20) / 2));
}
