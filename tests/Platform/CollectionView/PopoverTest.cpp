/*
 * Opens a Popover beside a rectangle in a plain window and checks where it lands, how it closes
 * and which colours it draws. Each test sets a sized content widget before showing the popover,
 * whose size follows from the content plus the arrow's height. Pixel checks grab the popover and
 * find the arrow through arrowTip().
 */
#include "tests/Platform/CollectionView/PopoverTest.h"

#include "Platform/CollectionView/Popover.h"
#include "Platform/Windows/WindowAnimator.h"

#include <QSignalSpy>
#include <QTest>

using platform::Popover;

void PopoverTest::opensBesideItsAnchorWithTheArrowTowardIt()
{
    QWidget window;
    window.setGeometry(100, 100, 400, 300);
    window.show();
    auto *popover = new Popover(&window);
    // Closing deletes this popover, so it is made with new and must not be used after the close()
    // at the end.
    popover->setAttribute(Qt::WA_DeleteOnClose);
    auto *content = new QWidget;
    content->resize(200, 120);
    popover->setContentWidget(content);
    QCOMPARE(popover->size(), QSize(200, 120 + Popover::arrowHeight));

    const QRect anchor(300, 20, 40, 20);
    popover->showRelativeToRect(anchor, &window, Popover::Edge::Below);
    QVERIFY(popover->isShown());
    QCOMPARE(popover->edge(), Popover::Edge::Below);
    const QPoint tip = popover->mapToGlobal(popover->arrowTip());
    // The anchor's centre is x = 319, as QRect rounds down. Its last row is 39, so the tip belongs
    // on the row just below, 40.
    QCOMPARE(tip.x(), window.mapToGlobal(anchor.center()).x());
    QCOMPARE(tip.y(), window.mapToGlobal(anchor.bottomLeft()).y() + 1);
    // Below the anchor the arrow points up, so the content starts under the strip the arrow takes.
    QCOMPARE(content->pos(), QPoint(0, Popover::arrowHeight));

    // The arrow is drawn in the background colour at the tip's column, and the corner
    // beside it stays transparent.
    popover->setBackgroundColor(Qt::red);
    const QImage drawn = popover->grab().toImage();
    QCOMPARE(drawn.pixelColor(popover->arrowTip() + QPoint(0, 4)), QColor(Qt::red));
    QCOMPARE(drawn.pixelColor(QPoint(0, 0)).alpha(), 0);
    popover->close();
}

void PopoverTest::escapeClosesOnce()
{
    QWidget window;
    window.show();
    Popover popover(&window);
    auto *content = new QWidget;
    content->resize(100, 100);
    popover.setContentWidget(content);
    QSignalSpy willClose(&popover, &Popover::willClose);
    QSignalSpy didClose(&popover, &Popover::didClose);
    popover.showRelativeToRect(QRect(10, 10, 10, 10), &window);
    QTest::keyClick(&popover, Qt::Key_A);
    QVERIFY(popover.isVisible());
    QTest::keyClick(&popover, Qt::Key_Escape);
    QVERIFY(!popover.isVisible());
    // The popover is closed already; closing it again must not send either signal a second time.
    popover.close();
    QCOMPARE(willClose.size(), 1);
    QCOMPARE(didClose.size(), 1);
}

void PopoverTest::surroundingsTakeTheWindowBackgroundWithoutAlpha()
{
    QWidget window;
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, QColor(0, 128, 0));
    window.setPalette(palette);
    window.setGeometry(100, 100, 400, 300);
    window.show();
    Popover popover(&window);
    auto *content = new QWidget;
    content->resize(200, 120);
    popover.setContentWidget(content);
    popover.setBackgroundColor(Qt::red);
    popover.showRelativeToRect(QRect(100, 20, 40, 20), &window, Popover::Edge::Below);

    platform::WindowAnimator::setFakeWindowSystemShowsAlpha(false);
    const QImage drawn = popover.grab().toImage();
    // The setting is static and would outlast this test. It is put back before the first
    // comparison, because a failing QCOMPARE returns at once and would leave it on for later
    // tests.
    platform::WindowAnimator::setFakeWindowSystemShowsAlpha(std::nullopt);
    // Beside the arrow, and the body's rounded corner.
    for (const QPoint &outside : {QPoint(2, 2), popover.arrowTip() + QPoint(Popover::arrowWidth, 1),
                                  QPoint(0, popover.height() - 1)})
        QCOMPARE(drawn.pixelColor(outside), QColor(0, 128, 0));
    QCOMPARE(drawn.pixelColor(popover.arrowTip() + QPoint(0, 4)), QColor(Qt::red));
    QCOMPARE(drawn.pixelColor(QPoint(popover.width() / 2, popover.height() / 2)), QColor(Qt::red));
    popover.close();
}
