/*
 * Drives the time slider directly, without a player, and checks its geometry, mouse handling,
 * selected part, chapter ticks, time bubble and drawing opacities. The slider works in fractions
 * from 0 to 1 and maps them onto its track; the tests convert back with fractionAt() to state what
 * they expect. A Delegate supplies times and texts and notes what the slider reports, while user
 * edits are watched through the timeEdited signal. Parts are numbers: 1 is the playhead, 2 the in
 * marker, 3 the out marker and 4 the whole selection. The last test lays the slider out between
 * two time labels.
 */
#include "tests/Tessellaray/Movie/TLMovieControlsTimeSliderTest.h"

#include "Platform/Geometry/Rect.h"
#include "Tessellaray/Source/Movie/TLMovieControlsDelegate.h"
#include "Tessellaray/Source/Movie/TLMovieControlsTimeSlider.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>

#include <cmath>
#include <memory>
#include <optional>

using platform::Rect;

namespace {

// Answers with whatever the test puts into its fields, and records the slider's messages in order.
// The slider's own time and selection are set separately, so the two can differ: bubblePlacement()
// changes the values here and leaves the slider's alone.
class Delegate : public TLMovieControlsDelegate
{
public:
    QVariantList chapterList;
    double now = 0;
    double start = 0;
    double end = 0;
    QString timeText = QStringLiteral("0:01");
    QString selectionText = QStringLiteral("0:01 - 0:02");
    QList<int> partsTold;
    QList<double> optionClicks;

    QVariantList chapters() const override { return chapterList; }
    double currentTimePercent() const override { return now; }
    double selectionStartPercent() const override { return start; }
    double selectionEndPercent() const override { return end; }
    QString stringForTime() const override { return timeText; }
    QString stringForSelection() const override { return selectionText; }
    void movieControlsSelectedPartChanged(int part) override { partsTold.append(part); }
    void movieControlsTimeSliderOptionClicked(double fraction) override { optionClicks.append(fraction); }
};

// A slider of 200 by 20 points: its track runs from x 7 to 193 (186 wide), y 6 to 14.
std::unique_ptr<TLMovieControlsTimeSlider> makeSlider()
{
    auto slider = std::make_unique<TLMovieControlsTimeSlider>();
    slider->resize(200, 20);
    return slider;
}

// Sends a mouse event at a y-up point of the slider.
void sendMouse(TLMovieControlsTimeSlider *slider, QEvent::Type type, double x, double y,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    // Qt counts y downwards while the tests count it upwards, so it is flipped: y 3 on a slider 20
    // high becomes 17.
    const QPointF position(x, slider->height() - y);
    // Qt reports no button as the cause of a move, but lists the left one as held. On a release it
    // is the other way round: the left button is the cause and none is held any more.
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, position, slider->mapToGlobal(position), button, buttons, modifiers);
    QApplication::sendEvent(slider, &event);
}

// The inverse of positionForFraction() for the 200-point slider: x 100 gives (100 - 7) / 186 =
// 0.5. It does not fit other widths.
double fractionAt(double x)
{
    return (x - 7) / 186;
}

} // namespace

void TLMovieControlsTimeSliderTest::geometryOfTrackMarkersAndPlayhead()
{
    auto slider = makeSlider();
    // The centred track's y of 6.5 and top of 13.5 are moved outward to whole pixels.
    QCOMPARE(slider->sliderFrame(), Rect(7, 6, 186, 8));
    slider->setTime(0.5);
    // 7 + 0.5 * 186 = 100.
    QCOMPARE(slider->positionForFraction(0.5), 100.0);
    // The stem covers the column from the position's x: the head is 12 wide around it, and the
    // playhead stands on the track's bottom, 4 points above its top.
    QCOMPARE(slider->playheadFrame(), Rect(94, 6, 12, 12));
    QCOMPARE(slider->playheadRect(), Rect(94, 12, 12, 6));

    slider->setSelectionStart(0.25); // 53.5 rounds away from zero to 54
    slider->setSelectionEnd(0.75);   // 146.5 to 147
    // Each marker touches its position with its inner edge: the in marker ends at 47 + 7 = 54 and
    // the out marker begins at 147. The selection between them is therefore 147 - 54 = 93 wide.
    QCOMPARE(slider->inSelectionMarkerFrame(), Rect(47, 1, 7, 13));
    QCOMPARE(slider->outSelectionMarkerFrame(), Rect(147, 1, 7, 13));
    QCOMPARE(slider->inSelectionMarkerRect(), Rect(47, 1, 7, 6));
    QCOMPARE(slider->selectionRect(), Rect(54, 6, 93, 8));
    // The two zones meet at y 4, and the selection zone below runs the full width of the slider.
    // The marker flags, from y 1 to 7, reach into both, so a press on a flag can lie in either
    // zone.
    QCOMPARE(slider->trackZone(), Rect(7, 4, 186, 16));
    QCOMPARE(slider->selectionZone(), Rect(0, 0, 200, 4));

    // Values out of range are clamped.
    slider->setTime(1.5);
    QCOMPARE(slider->time(), 1.0);
    slider->setSelectionStart(-0.5);
    QCOMPARE(slider->selectionStart(), 0.0);
}

void TLMovieControlsTimeSliderTest::mouse_data()
{
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<int>("part");
    QTest::addColumn<QPointF>("press");
    QTest::addColumn<bool>("option");
    QTest::addColumn<std::optional<double>>("dragTo");
    QTest::addColumn<double>("time");
    QTest::addColumn<double>("start");
    QTest::addColumn<double>("end");
    QTest::addColumn<int>("partAfter");
    QTest::addColumn<QList<double>>("optionClicks");

    // Every case starts with the time at 0 and the selection from 0.25 to 0.75: the in marker's
    // flag covers x 47 to 54 and y 1 to 7, the out marker's x 147 to 154; the playhead's head
    // covers x 1 to 13, y 12 to 18.
    const std::optional<double> noDrag;
    // The point is in the track zone and clear of the playhead's head, and the markers stay where
    // they are.
    QTest::newRow("a click on the track moves the playhead there")
        << true << 1 << QPointF(100, 10) << false << noDrag << fractionAt(100) << 0.25 << 0.75 << 1 << QList<double>{};
    // x 50 lies on the flag but beside the marker's position of 54. A plain click must not shift
    // the start by that difference.
    QTest::newRow("a click on the in marker's flag only selects it")
        << true << 1 << QPointF(50, 3) << false << noDrag << 0.0 << 0.25 << 0.75 << 2 << QList<double>{};
    // Both time and start end at (80 - 7) / 186, about 0.39.
    QTest::newRow("dragging on from that click moves the start, the playhead follows")
        << true << 1 << QPointF(50, 3) << false << std::optional<double>(80) << fractionAt(80) << fractionAt(80)
        << 0.75 << 2 << QList<double>{};
    // x 20 alone would give 13 / 186, about 0.07, which is before the start. The end stops at
    // 0.25, leaving an empty selection rather than a reversed one, and the playhead stops there
    // too.
    QTest::newRow("the out marker dragged left of the in marker stops at it")
        << true << 3 << QPointF(150, 2) << false << std::optional<double>(20) << 0.25 << 0.25 << 0.25 << 3
        << QList<double>{};
    // The same limit from the other side: x 190 would give about 0.98, but the start stops at the
    // end's 0.75.
    QTest::newRow("the in marker dragged right of the out marker stops at it")
        << true << 2 << QPointF(50, 2) << false << std::optional<double>(190) << 0.75 << 0.75 << 0.75 << 2
        << QList<double>{};
    // Measured from the drawn marker positions 54 and 147, x 100.5 is 46.5 away from both, and the
    // out marker is the one expected to move.
    QTest::newRow("a click halfway between the markers moves the out marker there")
        << true << 1 << QPointF(100.5, 2) << false << noDrag << fractionAt(100.5) << 0.25 << fractionAt(100.5) << 3
        << QList<double>{};
    // x 70 is 16 from the in marker and 77 from the out marker. Since the press is not on a flag,
    // the click moves the marker instead of merely selecting it.
    QTest::newRow("a click nearer the in marker moves it")
        << true << 1 << QPointF(70, 2) << false << noDrag << fractionAt(70) << fractionAt(70) << 0.75 << 2
        << QList<double>{};
    QTest::newRow("an Option-click tells the delegate and leaves the playhead")
        << true << 1 << QPointF(100, 10) << true << noDrag << 0.0 << 0.25 << 0.75 << 1 << QList<double>{fractionAt(100)};
    // One entry in the list shows that the press is reported, while the move and the release add
    // nothing.
    QTest::newRow("dragging with Option held moves nothing")
        << true << 1 << QPointF(100, 10) << true << std::optional<double>(150) << 0.0 << 0.25 << 0.75 << 1
        << QList<double>{fractionAt(100)};
    QTest::newRow("a click on a disabled slider does nothing")
        << false << 1 << QPointF(100, 10) << false << noDrag << 0.0 << 0.25 << 0.75 << 1 << QList<double>{};
    QTest::newRow("a drag that starts on a disabled slider does nothing")
        << false << 3 << QPointF(150, 2) << false << std::optional<double>(100) << 0.0 << 0.25 << 0.75 << 3
        << QList<double>{};
    // x 3 is left of the track, which begins at 7, and y 10 is above the selection zone. It also
    // misses the playhead's head, which starts at y 12.
    QTest::newRow("a click outside the track and the selection zone does nothing")
        << true << 1 << QPointF(3, 10) << false << noDrag << 0.0 << 0.25 << 0.75 << 1 << QList<double>{};
}

void TLMovieControlsTimeSliderTest::mouse()
{
    QFETCH(bool, enabled);
    QFETCH(int, part);
    QFETCH(QPointF, press);
    QFETCH(bool, option);
    QFETCH(std::optional<double>, dragTo);

    auto slider = makeSlider();
    Delegate delegate;
    slider->setDelegate(&delegate);
    slider->setSelectionStart(0.25);
    slider->setSelectionEnd(0.75);
    // The part is chosen while the slider is still enabled, because a disabled slider can refuse a
    // change of part.
    slider->setSelectedPart(part);
    slider->setEnabled(enabled);
    // The spy starts after the setup, so it records signals from the mouse events alone.
    QSignalSpy timeEdits(slider.get(), &TLMovieControlsTimeSlider::timeEdited);

    const Qt::KeyboardModifiers modifiers = option ? Qt::AltModifier : Qt::NoModifier;
    sendMouse(slider.get(), QEvent::MouseButtonPress, press.x(), press.y(), modifiers);
    if (dragTo)
        sendMouse(slider.get(), QEvent::MouseMove, *dragTo, press.y(), modifiers);
    // The release comes where the drag ended, or at the press when there was none, so that it adds
    // no movement of its own.
    sendMouse(slider.get(), QEvent::MouseButtonRelease, dragTo.value_or(press.x()), press.y(), modifiers);

    QTEST(slider->time(), "time");
    QTEST(slider->selectionStart(), "start");
    QTEST(slider->selectionEnd(), "end");
    QTEST(slider->selectedPart(), "partAfter");
    QTEST(delegate.optionClicks, "optionClicks");
    // Only a change the user made reaches the owner, and then with the slider's value.
    if (slider->time() != 0) {
        QVERIFY(!timeEdits.isEmpty());
        QCOMPARE(timeEdits.last().first().toDouble(), slider->time());
    } else {
        QVERIFY(timeEdits.isEmpty());
    }
}

void TLMovieControlsTimeSliderTest::withoutSelectionItIsAPlainPlayheadSlider()
{
    auto slider = makeSlider();
    slider->setSelectionStart(0.25);
    slider->setSelectionEnd(0.75);
    slider->setAllowsSelection(false);
    QCOMPARE(slider->appearance().markerOpacity, 0.0);

    // With the selection switched off, a request for the out marker falls back to the playhead,
    // and stepping on stays there.
    slider->setSelectedPart(3);
    QCOMPARE(slider->selectedPart(), 1);
    slider->selectNextPart();
    QCOMPARE(slider->selectedPart(), 1);

    // Even on the in marker's flag a click moves the playhead, never the markers.
    sendMouse(slider.get(), QEvent::MouseButtonPress, 50, 6);
    sendMouse(slider.get(), QEvent::MouseButtonRelease, 50, 6);
    QCOMPARE(slider->time(), fractionAt(50));
    QCOMPARE(slider->selectionStart(), 0.25);
    // y 2 is in the selection zone, on the out marker's flag; the end has to stay at 0.75.
    sendMouse(slider.get(), QEvent::MouseButtonPress, 150, 2);
    sendMouse(slider.get(), QEvent::MouseButtonRelease, 150, 2);
    QCOMPARE(slider->selectionEnd(), 0.75);
}

void TLMovieControlsTimeSliderTest::selectedPartCyclesAndTellsTheDelegate()
{
    auto slider = makeSlider();
    Delegate delegate;
    slider->setDelegate(&delegate);
    slider->selectNextPart();
    slider->selectNextPart();
    slider->selectNextPart();
    // The slider starts at part 1, so three steps go to 2, 3 and back to 1. Part 4, the whole
    // selection, is not in the cycle.
    QCOMPARE(delegate.partsTold, (QList<int>{2, 3, 1}));
    // No change, no message.
    slider->setSelectedPart(1);
    QCOMPARE(delegate.partsTold.size(), 3);
    // A disabled slider keeps its part.
    slider->setEnabled(false);
    slider->selectNextPart();
    QCOMPARE(slider->selectedPart(), 1);
}

void TLMovieControlsTimeSliderTest::chapterTicksShowWithOptionOnly()
{
    QWidget window;
    auto *slider = new TLMovieControlsTimeSlider(&window);
    slider->resize(200, 20);
    Delegate delegate;
    slider->setDelegate(&delegate);
    // Ticks at the ends are not drawn, and a chapter without a percentage counts as 0.
    delegate.chapterList = {QVariantMap{{QStringLiteral("percent"), 0.0}}, QVariantMap{{QStringLiteral("percent"), 0.5}},
                            QVariantMap{{QStringLiteral("percent"), 1.0}}, QVariantMap{{QStringLiteral("title"), QStringLiteral("x")}}};
    // Measured from the track's left edge rather than the slider's: 0.5 * 186 = 93, where
    // positionForFraction(0.5) gives 100.
    QCOMPARE(slider->chapterTickPositions(), (QList<double>{93}));

    // Not while the window is hidden.
    slider->handleFlagsChanged(Qt::AltModifier);
    QVERIFY(!slider->chapterTicksShown());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Showing the window does not bring up the ticks by itself in this test; the flags are sent
    // again once it is exposed.
    slider->handleFlagsChanged(Qt::AltModifier);
    QVERIFY(slider->chapterTicksShown());
    // Option has to be the only modifier held, so adding Control hides the ticks again.
    slider->handleFlagsChanged(Qt::AltModifier | Qt::ControlModifier);
    QVERIFY(!slider->chapterTicksShown());
    slider->handleFlagsChanged(Qt::AltModifier);
    slider->handleFlagsChanged(Qt::NoModifier);
    QVERIFY(!slider->chapterTicksShown());
}

void TLMovieControlsTimeSliderTest::bubblePlacement_data()
{
    QTest::addColumn<int>("part");
    QTest::addColumn<double>("now");
    QTest::addColumn<double>("start");
    QTest::addColumn<double>("end");
    // Names the check that bubblePlacement() makes. Its last branch takes any name it does not
    // know as "inside end", so a new name needs a branch of its own.
    QTest::addColumn<QString>("where");

    QTest::newRow("time, right of the playhead") << 1 << 0.25 << 0.0 << 0.0 << "right";
    QTest::newRow("time near the end, left of it") << 1 << 0.98 << 0.0 << 0.0 << "left";
    QTest::newRow("selection start, anchored at the playhead") << 2 << 0.5 << 0.5 << 0.9 << "right";
    // The middle of 0.4 and 0.6 is 0.5, the fraction that the check for "centred" uses; a row with
    // another middle would not fit it.
    QTest::newRow("whole selection, centred") << 4 << 0.0 << 0.4 << 0.6 << "centred";
    // The selection is empty and lies at the track's edge, so a centred bubble would stick out. It
    // is held 10 points inside the track instead, and likewise at the other end.
    QTest::newRow("whole selection at the start, kept inside") << 4 << 0.0 << 0.0 << 0.0 << "inside start";
    QTest::newRow("whole selection at the end, kept inside") << 4 << 0.0 << 1.0 << 1.0 << "inside end";
}

void TLMovieControlsTimeSliderTest::bubblePlacement()
{
    QFETCH(int, part);
    QFETCH(double, now);
    QFETCH(double, start);
    QFETCH(double, end);
    QFETCH(QString, where);

    auto slider = makeSlider();
    // A wider slider than in the other tests leaves the bubble room on either side of the
    // playhead.
    slider->resize(400, 20);
    Delegate delegate;
    delegate.now = now;
    delegate.start = start;
    delegate.end = end;
    slider->setDelegate(&delegate);
    slider->showTimeForPart(part);

    QVERIFY(slider->timeBubbleShown());
    // Showing the bubble also schedules its hiding, so it does not stay up for good.
    QVERIFY(slider->timeBubbleHidePending());
    QCOMPARE(slider->timeBubbleText(), part == 1 ? delegate.timeText : delegate.selectionText);
    const Rect bubble = slider->timeBubbleFrame();
    const Rect track = slider->sliderFrame();
    QCOMPARE(bubble.midY(), track.midY());
    const double playhead = slider->positionForFraction(now);
    if (where == QLatin1String("right"))
        QCOMPARE(bubble.minX(), playhead + 10);
    else if (where == QLatin1String("left"))
        QVERIFY(std::abs(bubble.maxX() - (playhead - 10)) <= 1); // both edges on whole points
    else if (where == QLatin1String("centred"))
        QVERIFY(std::abs(bubble.midX() - slider->positionForFraction(0.5)) <= 1);
    else if (where == QLatin1String("inside start"))
        QCOMPARE(bubble.minX(), track.minX() + 10);
    else
        QVERIFY(std::abs(bubble.maxX() - (track.maxX() - 10)) <= 1);

    // Part 5 is beyond the known parts. It hides the bubble that is showing and also cancels the
    // pending hide.
    slider->showTimeForPart(5);
    QVERIFY(!slider->timeBubbleShown());
    QVERIFY(!slider->timeBubbleHidePending());
}

void TLMovieControlsTimeSliderTest::bubbleWithoutDelegateOrTextStaysHidden()
{
    auto slider = makeSlider();
    slider->showTimeForPart(1);
    QVERIFY(!slider->timeBubbleShown());
    Delegate delegate;
    // Part 1 uses the time text, which is now null, so no bubble appears. Part 4 uses the
    // selection text, which is still set.
    delegate.timeText = QString();
    slider->setDelegate(&delegate);
    slider->showTimeForPart(1);
    QVERIFY(!slider->timeBubbleShown());
    slider->showTimeForPart(4);
    QVERIFY(slider->timeBubbleShown());
    slider->hideTime();
    QVERIFY(!slider->timeBubbleShown());
}

void TLMovieControlsTimeSliderTest::appearance_data()
{
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("frameless"); // a frameless window draws as active, and dark
    QTest::addColumn<bool>("selectionOnly");
    QTest::addColumn<double>("fill");
    QTest::addColumn<double>("selectionFill");
    QTest::addColumn<double>("frame");
    QTest::addColumn<double>("parts");

    // The frameless rows are dark, so their selection fill already has the 0.2 taken off: 0.3 here
    // comes from 0.5, and 0.4 in the next row from 0.6.
    QTest::newRow("enabled and active") << true << true << false << 0.25 << 0.3 << 0.75 << 1.0;
    QTest::newRow("playing the selection only") << true << true << true << 0.1 << 0.4 << 0.15 << 1.0;
    // This window is not dark, so its selection fill of 0.2 stands as it is. The playhead and
    // markers are dimmed to 0.75; in the disabled rows they vanish altogether.
    QTest::newRow("enabled in a background window") << true << false << false << 0.15 << 0.2 << 0.25 << 0.75;
    QTest::newRow("disabled but active") << false << true << false << 0.15 << 0.0 << 0.25 << 0.0;
    QTest::newRow("neither") << false << false << true << 0.1 << 0.1 << 0.15 << 0.0;
}

void TLMovieControlsTimeSliderTest::appearance()
{
    QFETCH(bool, enabled);
    QFETCH(bool, frameless);
    QFETCH(bool, selectionOnly);

    QWidget window(nullptr, frameless ? Qt::FramelessWindowHint : Qt::WindowFlags());
    QPalette light = window.palette();
    // With a white window background the palette gives no reason for a dark appearance, so the
    // frameless flag alone decides it.
    light.setColor(QPalette::Window, Qt::white);
    window.setPalette(light);
    auto *slider = new TLMovieControlsTimeSlider(&window);
    slider->setSelectionStart(0.25);
    slider->setSelectionEnd(0.75);
    slider->setEnabled(enabled);
    slider->setPlaysSelectionOnly(selectionOnly);

    QFETCH(double, fill);
    QFETCH(double, selectionFill);
    QFETCH(double, frame);
    QFETCH(double, parts);
    QCOMPARE(slider->wantsDarkAppearance(), frameless);
    const TLMovieControlsTimeSlider::Appearance &look = slider->appearance();
    QCOMPARE(look.fillOpacity, fill);
    // The dark appearance lowers the selection fill by 0.2, in floating point.
    QVERIFY(std::abs(look.selectionFillOpacity - selectionFill) < 1e-9);
    QCOMPARE(look.frameOpacity, frame);
    QCOMPARE(look.playheadOpacity, parts);
    QCOMPARE(look.markerOpacity, parts);
}

void TLMovieControlsTimeSliderTest::layoutGivesTheSliderTheRoomBetweenTheTimeFields()
{
    QWidget controls;
    auto *current = new QLabel(&controls);
    auto *slider = new TLMovieControlsTimeSlider(&controls);
    auto *remaining = new QLabel(&controls);
    // The three widgets fill x 10 to 370 without gaps. The layout has to keep those outer edges
    // and move the two inner borders.
    current->setGeometry(10, 0, 80, 20);
    slider->setGeometry(90, 0, 200, 20);
    remaining->setGeometry(290, 0, 80, 20);

    LayoutMovieTimeControls(nullptr, current, slider, remaining);
    const int width = current->width();
    // Room for "0:00" and a dash, whatever the font.
    QVERIFY(width > 10 && width < 80);
    QCOMPARE(current->x(), 10);
    QCOMPARE(remaining->width(), width);
    QCOMPARE(remaining->x() + remaining->width(), 370);
    // If the labels came out 35 wide, the slider would run from 45 to 335, 290 wide, and the
    // remaining time from 335 to 370.
    QCOMPARE(slider->x(), 10 + width);
    QCOMPARE(slider->x() + slider->width(), remaining->x());
    QCOMPARE(slider->height(), 20);
}
