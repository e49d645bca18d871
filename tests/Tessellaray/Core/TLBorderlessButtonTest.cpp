/*
 * Drives borderless buttons with simulated mouse events and checks which actions reach a recording
 * target, and renders them to check their colours. A button can have a click action, a tracking
 * action sent while it is held, and an end action; 0.2 seconds separate a click from a long press.
 * Most press tests move a fake clock instead of waiting, while the tracking action itself is
 * awaited in real time. Further tests cover a button with a single action, one with a menu and one
 * with text only.
 */
#include "tests/Tessellaray/Core/TLBorderlessButtonTest.h"

#include "Tessellaray/Source/Core/TLBorderlessButton.h"
#include "tests/Tessellaray/Core/ActionRecorder.h"
#include "tests/Tessellaray/Core/FakeClock.h"
#include "tests/Tessellaray/Core/InkFixtures.h"

#include <QMenu>
#include <QPainter>
#include <QTest>

namespace {

const QString clickAction = QStringLiteral("skip:");
const QString trackingAction = QStringLiteral("scan:");
const QString endAction = QStringLiteral("stopScanning:");

// A 20 by 20 button whose template is opaque all over.
struct ButtonFixture
{
    // Declared before the button and therefore destroyed after it, so the button's target outlives
    // the button.
    ActionRecorder target{{clickAction, trackingAction, endAction}};
    TLBorderlessButton button;

    explicit ButtonFixture(bool withEndAction = true)
    {
        QImage shape(20, 20, QImage::Format_ARGB32_Premultiplied);
        shape.fill(Qt::black);
        button.setImage(TLScalableImage(shape, true));
        button.resize(20, 20);
        button.setTarget(&target);
        // An empty name stands for having no end action, which changes what leaving the button
        // during a press does.
        button.setClickAction(clickAction, trackingAction, withEndAction ? endAction : QString());
    }
};

QColor renderedCentre(TLBorderlessButton &button)
{
    QImage canvas(button.size(), QImage::Format_ARGB32);
    canvas.fill(Qt::transparent);
    // DrawChildren alone leaves out the window background, which would otherwise fill the
    // transparent canvas and hide the half opacity of a disabled button.
    button.render(&canvas, QPoint(), QRegion(), QWidget::DrawChildren);
    return canvas.pixelColor(10, 10);
}

} // namespace

void TLBorderlessButtonTest::clickVersusLongPress_data()
{
    QTest::addColumn<double>("held");
    QTest::addColumn<bool>("releasedInside");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("short click inside") << 0.1 << true << QStringList{clickAction};
    QTest::newRow("short click released outside") << 0.1 << false << QStringList();
    // The limit itself belongs to the long press: at exactly 0.2 the click action is no longer
    // sent.
    QTest::newRow("exactly the delay is long") << 0.2 << true << QStringList{endAction};
    // No row expects the tracking action, even after 1.0: the fake clock only decides how long the
    // press counts as held. The action sent during the hold is covered by
    // holdingSendsTrackingActionThenEnd.
    QTest::newRow("long press released outside still ends") << 1.0 << false << QStringList{endAction};
}

void TLBorderlessButtonTest::clickVersusLongPress()
{
    QFETCH(double, held);
    QFETCH(bool, releasedInside);
    QFETCH(QStringList, expected);

    FakeClock clock;
    ButtonFixture fixture;
    QTest::mousePress(&fixture.button, Qt::LeftButton, {}, QPoint(10, 10));
    QVERIFY(fixture.button.isDown());
    clock.advance(held);
    // The button is 20 wide, so x = 40 is well outside it.
    QTest::mouseRelease(&fixture.button, Qt::LeftButton, {}, releasedInside ? QPoint(10, 10) : QPoint(40, 10));
    QCOMPARE(fixture.target.received, expected);
    QVERIFY(!fixture.button.isDown());
    for (QObject *sender : fixture.target.senders)
        QCOMPARE(sender, &fixture.button);
}

void TLBorderlessButtonTest::holdingSendsTrackingActionThenEnd()
{
    // No fake clock here, because the tracking action has to arrive while the event loop runs.
    ButtonFixture fixture;
    QTest::mousePress(&fixture.button, Qt::LeftButton, {}, QPoint(10, 10));
    // Once after 0.2 seconds; the next would come a minute later.
    QTRY_COMPARE_WITH_TIMEOUT(fixture.target.received, QStringList{trackingAction}, 5000);
    QTest::mouseRelease(&fixture.button, Qt::LeftButton, {}, QPoint(10, 10));
    // After a hold the release adds the end action alone; the click action must not follow.
    QCOMPARE(fixture.target.received, (QStringList{trackingAction, endAction}));
}

void TLBorderlessButtonTest::withoutEndActionPressIsGivenUpOutside()
{
    FakeClock clock;
    ButtonFixture fixture(false);
    QTest::mousePress(&fixture.button, Qt::LeftButton, {}, QPoint(10, 10));
    // Leaving the button ends the press for good: the release back inside sends nothing. With an
    // end action, a long press released outside still sends that action.
    QTest::mouseMove(&fixture.button, QPoint(40, 10));
    QVERIFY(!fixture.button.isDown());
    QTest::mouseRelease(&fixture.button, Qt::LeftButton, {}, QPoint(10, 10));
    QCOMPARE(fixture.target.received, QStringList());
}

void TLBorderlessButtonTest::withOnlyAnActionAClickSendsIt_data()
{
    QTest::addColumn<double>("held");
    QTest::addColumn<bool>("releasedInside");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("click") << 0.1 << true << QStringList{trackingAction};
    // With a single action there is no long press: it is sent on release inside, however long the
    // button was held.
    QTest::newRow("held, then released inside") << 1.0 << true << QStringList{trackingAction};
    QTest::newRow("released outside") << 0.1 << false << QStringList();
}

void TLBorderlessButtonTest::withOnlyAnActionAClickSendsIt()
{
    QFETCH(double, held);
    QFETCH(bool, releasedInside);
    QFETCH(QStringList, expected);

    FakeClock clock;
    ActionRecorder target{{trackingAction}};
    TLBorderlessButton button;
    button.resize(20, 20);
    button.setTarget(&target);
    button.setAction(trackingAction);
    QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(10, 10));
    clock.advance(held);
    QTest::mouseRelease(&button, Qt::LeftButton, {}, releasedInside ? QPoint(10, 10) : QPoint(40, 10));
    QCOMPARE(target.received, expected);
    // The row released outside sends nothing, and first() must not be called on an empty list.
    if (!target.senders.isEmpty())
        QCOMPARE(target.senders.first(), &button);
}

void TLBorderlessButtonTest::darkPanelImages_data()
{
    QTest::addColumn<bool>("checked");
    QTest::addColumn<bool>("pressed");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QColor>("expected");

    QTest::newRow("normal") << false << false << true << QColor::fromRgbF(0.8f, 0.8f, 0.8f);
    QTest::newRow("pressed") << false << true << true << QColor::fromRgbF(0.6f, 0.6f, 0.6f);
    QTest::newRow("on") << true << false << true << QColor::fromRgbF(0.8f, 0.4f, 0.0f);
    // Pressing darkens the on colour by the same factor of 0.75 as the normal one: 0.8 becomes 0.6
    // and 0.4 becomes 0.3.
    QTest::newRow("on and pressed") << true << true << true << QColor::fromRgbF(0.6f, 0.3f, 0.0f);
    QTest::newRow("disabled at half opacity") << false << false << false << QColor::fromRgbF(0.8f, 0.8f, 0.8f, 0.5f);
}

void TLBorderlessButtonTest::darkPanelImages()
{
    QFETCH(bool, checked);
    QFETCH(bool, pressed);
    QFETCH(bool, enabled);
    QFETCH(QColor, expected);

    ButtonFixture fixture;
    fixture.button.cell().setBackgroundStyle(TLBorderlessButtonCell::BackgroundStyle::Dark);
    // Has to come before setChecked, which Qt ignores on a button that is not checkable.
    fixture.button.setCheckable(true);
    fixture.button.setChecked(checked);
    fixture.button.setDown(pressed);
    fixture.button.setEnabled(enabled);
    const QColor actual = renderedCentre(fixture.button);
    // Three levels of 255 are allowed per channel for rounding when the colours are tinted,
    // blended and converted.
    QVERIFY2(std::abs(actual.red() - expected.red()) <= 3 && std::abs(actual.green() - expected.green()) <= 3
                 && std::abs(actual.blue() - expected.blue()) <= 3 && std::abs(actual.alpha() - expected.alpha()) <= 3,
             qPrintable(actual.name(QColor::HexArgb)));
}

void TLBorderlessButtonTest::desktopWithItsOwnDarkLookKeepsStyle()
{
    // Linux desktops bring their own dark look, so a heads-up window changes nothing.
    QWidget panel(nullptr, Qt::FramelessWindowHint);
    panel.setProperty(TLBorderlessButton::HeadsUpWindowProperty, true);
    // Created on the heap because the panel owns it once it is the parent, and deletes it.
    auto *button = new TLBorderlessButton;
    button->setParent(&panel);
    // Called once the property and the parent are both set, so that the button finds itself in a
    // heads-up window.
    button->viewDidMoveToWindow();
    QCOMPARE(button->cell().backgroundStyle(), TLBorderlessButtonCell::BackgroundStyle::Light);
}

void TLBorderlessButtonTest::menuPopsUpAtTopRightCorner()
{
    QWidget window;
    // Declared after its parent window, so it is destroyed first and leaves the window's list of
    // children; the other way round the window would delete a button that lives on the stack.
    ButtonFixture fixture;
    fixture.button.setParent(&window);
    window.show();
    // Positions on the screen are compared below, so the window has to be up first.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QMenu menu;
    menu.addAction(QStringLiteral("First"));
    fixture.button.setMenu(&menu);
    // Pressed at (5, 5) so that a menu opening at the pointer would fail the check for the corner.
    QTest::mousePress(&fixture.button, Qt::LeftButton, {}, QPoint(5, 5));
    QTRY_VERIFY(menu.isVisible());
    QCOMPARE(menu.geometry().topLeft(), fixture.button.mapToGlobal(QPoint(fixture.button.width(), 0)));
    QVERIFY(fixture.button.isDown());
    menu.hide();
    // Closing the menu lets the button up although no mouse release was sent.
    QVERIFY(!fixture.button.isDown());
    QCOMPARE(fixture.target.received, QStringList());
}

void TLBorderlessButtonTest::withoutImageShowsItsText()
{
    // A disclosure triangle given as text: drawn in the panel's text colour, at the size it
    // needs, in both panel styles.
    for (const auto style : {TLBorderlessButtonCell::BackgroundStyle::Light, TLBorderlessButtonCell::BackgroundStyle::Dark}) {
        TLBorderlessButton button;
        button.cell().setBackgroundStyle(style);
        button.setText(QStringLiteral("\u25B8"));
        const QSize hint = button.sizeHint();
        QVERIFY(hint.width() >= button.fontMetrics().horizontalAdvance(button.text()));
        QVERIFY(hint.height() >= button.fontMetrics().height());
        button.resize(hint);
        // The background suits each style, so that text drawn in the wrong style's colour would
        // hardly stand out.
        const QColor background = style == TLBorderlessButtonCell::BackgroundStyle::Dark ? QColor(30, 30, 30)
                                                                                        : QColor(Qt::white);
        QImage canvas(button.size(), QImage::Format_ARGB32);
        canvas.fill(background);
        button.render(&canvas, QPoint(), QRegion(), QWidget::DrawChildren);
        // Asks for just three columns of ink and not for a shape, as the glyph depends on the
        // font.
        QVERIFY(tl::test::inkColumns(canvas, canvas.rect(), background) >= 3);
    }
}
