/*
 * Draws a movie's timeline with a playhead, two selection markers, chapter ticks and a passing
 * text bubble, and turns mouse presses and drags into fractions from 0 to 1. The set methods for
 * time and selection store a value without an edited signal, while the update methods, which the
 * mouse code uses, also emit one, so an owner can follow the movie without hearing its own changes
 * back. updateAppearance() works out opacities, greys and stacking order ahead of time and
 * paintEvent() reads the result, so a change to what they depend on has to pass through it.
 * Geometry is in points with y upwards; mouse positions are flipped on the way in and shapes on
 * the way out.
 */
#include "Tessellaray/Source/Movie/TLMovieControlsTimeSlider.h"

#include "Platform/Actions/ModifierFlags.h"
#include "Platform/Movies/MoviePlayer.h"
#include "Shared/TLGeometry.h"
#include "Shared/TLPixelAlignment.h"
#include "Shared/TLString.h"
#include "Tessellaray/Source/Movie/TLDarkAppearance.h"
#include "Tessellaray/Source/Movie/TLMovieControlsDelegate.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QTimer>

#include <algorithm>
#include <cmath>

using platform::Point;
using platform::Rect;

namespace {

constexpr int kBubbleSeconds = 2;
constexpr double kMarkerWidth = 7;
constexpr double kPlayheadWidth = 12;
constexpr double kFlagHeight = 6;

double clampFraction(double value)
{
    // NaN counts as 0, like any other value out of range.
    return value >= 0 ? std::min(value, 1.0) : 0.0;
}

QColor grey(double level, double alpha = 1)
{
    return QColor::fromRgbF(float(level), float(level), float(level), float(alpha));
}

QFont bubbleFont()
{
    QFont font = QApplication::font();
    font.setPointSizeF(11);
    font.setBold(true);
    return font;
}

// Given ModifierCommand, it accepts Option alone but refuses Option with Command; given 0, it
// accepts Option with whatever else is held.
bool optionWithout(Qt::KeyboardModifiers modifiers, quint32 without)
{
    const quint32 mask = platform::modifierMaskFromQt(modifiers);
    return (mask & platform::ModifierOption) && !(mask & without);
}

} // namespace

TLMovieControlsTimeSlider::TLMovieControlsTimeSlider(QWidget *parent) : QWidget(parent)
{
    m_hideTimer = new QTimer(this);
    m_hideTimer->setSingleShot(true);
    m_hideTimer->setInterval(kBubbleSeconds * 1000);
    connect(m_hideTimer, &QTimer::timeout, this, &TLMovieControlsTimeSlider::hideTime);
    setMouseTracking(false);
    updateAppearance();
}

TLMovieControlsTimeSlider::~TLMovieControlsTimeSlider() = default;

void TLMovieControlsTimeSlider::setDelegate(TLMovieControlsDelegate *delegate)
{
    m_delegate = delegate;
    update();
}

// MARK: Values

void TLMovieControlsTimeSlider::setTime(double time)
{
    m_time = clampFraction(time);
    update();
}

void TLMovieControlsTimeSlider::setSelectionStart(double fraction)
{
    m_selectionStart = clampFraction(fraction);
    // A plain repaint is not enough here: the stored look depends on whether the selection is
    // empty.
    updateAppearance();
}

void TLMovieControlsTimeSlider::setSelectionEnd(double fraction)
{
    m_selectionEnd = clampFraction(fraction);
    updateAppearance();
}

// Tells the delegate only of a real change. The part is stored before updateAppearance() runs,
// because that method calls back here when no selection is allowed; the inner call then finds the
// playhead already selected and returns, which ends the recursion.
void TLMovieControlsTimeSlider::setSelectedPart(int part)
{
    if (!m_allowsSelection)
        part = PlayheadPart;
    if (part == m_selectedPart)
        return;
    m_selectedPart = part;
    if (m_delegate)
        m_delegate->movieControlsSelectedPartChanged(part);
    updateAppearance();
}

void TLMovieControlsTimeSlider::setAllowsSelection(bool flag)
{
    m_allowsSelection = flag;
    updateAppearance();
}

// The flag is this class's own and hides QWidget's method: the widget stays enabled for Qt and
// mouse events still arrive, so the mouse code tests m_enabled itself. A call through a QWidget
// pointer would reach Qt's method and leave this flag alone.
void TLMovieControlsTimeSlider::setEnabled(bool flag)
{
    m_enabled = flag;
    updateAppearance();
}

void TLMovieControlsTimeSlider::setPlaysSelectionOnly(bool flag)
{
    m_playsSelectionOnly = flag;
    updateAppearance();
}

void TLMovieControlsTimeSlider::updateTime(double fraction)
{
    setTime(fraction);
    // Sends the clamped value, not the argument: a drag to 1.2 reports 1.
    Q_EMIT timeEdited(m_time);
}

void TLMovieControlsTimeSlider::updateSelectionStart(double fraction)
{
    setSelectionStart(fraction);
    setTime(fraction);
    // The marker and the time were just clamped from the same fraction, so m_time is also the
    // marker's new value.
    Q_EMIT selectionStartEdited(m_time);
}

void TLMovieControlsTimeSlider::updateSelectionEnd(double fraction)
{
    setSelectionEnd(fraction);
    setTime(fraction);
    Q_EMIT selectionEndEdited(m_time);
}

void TLMovieControlsTimeSlider::selectNextPart()
{
    if (!m_enabled || !m_allowsSelection)
        return;
    setSelectedPart(m_selectedPart >= SelectionEndPart ? PlayheadPart : m_selectedPart + 1);
}

// MARK: Geometry

double TLMovieControlsTimeSlider::backingScale() const
{
    return devicePixelRatioF();
}

Rect TLMovieControlsTimeSlider::alignedOutward(Rect rect) const
{
    return BackingAlignedRectOutward(rect, backingScale());
}

// The 7 points left free at each side are the width of a marker, which stands wholly outside the
// track when its fraction is 0 or 1. A widget 200 wide has a track of 186 before alignment.
Rect TLMovieControlsTimeSlider::sliderFrame() const
{
    const Rect bounds(0, 0, width(), height());
    return alignedOutward(CenterRect(Rect(7, 0, bounds.size.width - 14, 7), bounds));
}

// Rounds to whole points. With a track that starts at 7 and is 186 wide, 0.5 gives 93 + 7 = 100.
double TLMovieControlsTimeSlider::positionForFraction(double fraction) const
{
    const Rect track = sliderFrame();
    return std::round(fraction * track.size.width + track.minX());
}

// The result is not clamped: a point left of the track gives a negative fraction, which the set
// methods turn into 0. A track without width gives 0 instead of a division by zero.
double TLMovieControlsTimeSlider::fractionForPosition(double x) const
{
    const Rect track = sliderFrame();
    return track.size.width > 0 ? (x - track.minX()) / track.size.width : 0;
}

Rect TLMovieControlsTimeSlider::selectionRect() const
{
    const Rect track = sliderFrame();
    const double from = positionForFraction(m_selectionStart);
    const double to = positionForFraction(m_selectionEnd);
    return alignedOutward(Rect(from, track.minY(), to - from, track.size.height));
}

Rect TLMovieControlsTimeSlider::playheadFrame() const
{
    const Rect track = sliderFrame();
    // Stands on the track's bottom and reaches 4 points above its top.
    return Rect(positionForFraction(m_time) - kPlayheadWidth / 2, track.minY(), kPlayheadWidth, track.size.height + 4);
}

Rect TLMovieControlsTimeSlider::inSelectionMarkerFrame() const
{
    const Rect track = sliderFrame();
    const double height = track.size.height + 5;
    // Hangs from the track's top, its stem on its right edge at the marker's x.
    return Rect(positionForFraction(m_selectionStart) - kMarkerWidth, track.maxY() - height, kMarkerWidth, height);
}

Rect TLMovieControlsTimeSlider::outSelectionMarkerFrame() const
{
    const Rect track = sliderFrame();
    const double height = track.size.height + 5;
    return Rect(positionForFraction(m_selectionEnd), track.maxY() - height, kMarkerWidth, height);
}

Rect TLMovieControlsTimeSlider::playheadRect() const
{
    const Rect frame = playheadFrame();
    return Rect(frame.minX(), frame.maxY() - kFlagHeight, frame.size.width, kFlagHeight);
}

Rect TLMovieControlsTimeSlider::inSelectionMarkerRect() const
{
    const Rect frame = inSelectionMarkerFrame();
    return Rect(frame.minX(), frame.minY(), frame.size.width, kFlagHeight);
}

Rect TLMovieControlsTimeSlider::outSelectionMarkerRect() const
{
    const Rect frame = outSelectionMarkerFrame();
    return Rect(frame.minX(), frame.minY(), frame.size.width, kFlagHeight);
}

// Reaches from 2 points below the track to 6 above it, which takes in the playhead's flag, whose
// top is 4 above.
Rect TLMovieControlsTimeSlider::trackZone() const
{
    const Rect track = sliderFrame();
    return Rect(track.minX(), track.minY() - 2, track.size.width, track.size.height + 8);
}

// A strip from 6 to 2 points below the track, so it meets the track zone without overlapping it.
// It is 7 points wider at each side, for the flags that stand outside the track.
Rect TLMovieControlsTimeSlider::selectionZone() const
{
    const Rect track = sliderFrame();
    return Rect(track.minX() - 7, track.minY() - 6, track.size.width + 14, 4);
}

QList<double> TLMovieControlsTimeSlider::chapterTickPositions() const
{
    QList<double> positions;
    if (!m_delegate)
        return positions;
    const double trackWidth = sliderFrame().size.width;
    for (const QVariant &chapter : m_delegate->chapters()) {
        // A chapter without a percentage counts as 0, which draws no tick.
        const double percent = chapter.toMap().value(QStringLiteral("percent")).toDouble();
        // Positions count from the track's left edge. On a track 186 wide 0.5 gives 93, while
        // 0.002 rounds to 0 and is dropped, as is a tick that lands on the right end.
        const double x = std::round(percent * trackWidth);
        if (x > 0 && x < trackWidth)
            positions.append(x);
    }
    return positions;
}

// MARK: Mouse

Point TLMovieControlsTimeSlider::pointFromEvent(const QPointF &position) const
{
    // Qt counts y down from the top: in a widget 22 high a press at 5 becomes 17.
    return Point{position.x(), height() - position.y()};
}

void TLMovieControlsTimeSlider::mousePressEvent(QMouseEvent *event)
{
    // A press on a disabled slider starts nothing, so the drag that may follow moves nothing.
    m_dragging = false;
    if (!m_enabled || event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    event->accept();
    // Set ahead of the early returns below, so a press that only selects a part can go on as a
    // drag of that part.
    m_dragging = true;
    const Point p = pointFromEvent(event->position());
    m_mouseDownOffset = 0;
    if (!m_allowsSelection)
        setSelectedPart(PlayheadPart);

    // A click on a part that is not selected only selects it.
    if (m_allowsSelection) {
        // The negative inset widens the flag by 2 points on each side. Where flags overlap, the
        // playhead is tried first, then the start marker.
        if (m_selectedPart != PlayheadPart && playheadRect().insetBy(-2, -2).contains(p)) {
            setSelectedPart(PlayheadPart);
            return;
        }
        if (m_selectedPart != SelectionStartPart && inSelectionMarkerRect().insetBy(-2, -2).contains(p)) {
            setSelectedPart(SelectionStartPart);
            return;
        }
        if (m_selectedPart != SelectionEndPart && outSelectionMarkerRect().insetBy(-2, -2).contains(p)) {
            setSelectedPart(SelectionEndPart);
            return;
        }
    }

    const double fraction = fractionForPosition(p.x);
    if (trackZone().contains(p)) {
        const Rect head = playheadRect();
        if (head.contains(p)) {
            // Notes how far from its middle the flag was caught and leaves the time alone, so the
            // playhead does not jump. Caught at 103 with its middle at 100, it goes to 110 when
            // the pointer moves to 113.
            m_mouseDownOffset = p.x - head.midX();
        } else if (optionWithout(event->modifiers(), 0)) {
            if (m_delegate)
                m_delegate->movieControlsTimeSliderOptionClicked(fraction);
        } else {
            updateTime(fraction);
        }
        setSelectedPart(PlayheadPart);
        return;
    }

    const Rect zone = selectionZone();
    if (!m_allowsSelection || !zone.contains(p))
        return;
    const Rect inFlag = inSelectionMarkerRect();
    const Rect outFlag = outSelectionMarkerRect();
    // Each flag keeps its width but takes the zone's height, so a press in the strip just below a
    // flag still catches it.
    const Rect inStretched(inFlag.minX(), zone.minY(), inFlag.size.width, zone.size.height);
    const Rect outStretched(outFlag.minX(), zone.minY(), outFlag.size.width, zone.size.height);
    if (inStretched.contains(p)) {
        m_mouseDownOffset = p.x - inFlag.midX();
        setSelectedPart(SelectionStartPart);
    } else if (outStretched.contains(p)) {
        m_mouseDownOffset = p.x - outFlag.midX();
        setSelectedPart(SelectionEndPart);
    } else if (std::abs(p.x - inFlag.midX()) < std::abs(p.x - outFlag.midX())) {
        // The nearer marker jumps to the click; a tie goes to the out marker.
        setSelectedPart(SelectionStartPart);
        // With the markers at 100 and 200 the middles of their flags are at 96.5 and 203.5, so a
        // click at 140 moves the start marker and one at 150 the end marker. The dividing line is
        // the midpoint between the markers, so a start that is not after the end cannot jump past
        // it, and no limit like the one in a drag is needed.
        updateTime(fraction);
        updateSelectionStart(fraction);
    } else {
        setSelectedPart(SelectionEndPart);
        updateTime(fraction);
        updateSelectionEnd(fraction);
    }
}

void TLMovieControlsTimeSlider::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_dragging || !(event->buttons() & Qt::LeftButton)) {
        event->ignore();
        return;
    }
    event->accept();
    const Point p = pointFromEvent(event->position());
    const Rect track = sliderFrame();
    double fraction = track.size.width > 0 ? (p.x - m_mouseDownOffset - track.minX()) / track.size.width : 0;
    if (!m_allowsSelection)
        setSelectedPart(PlayheadPart);
    // While Option is held the drag is accepted but moves nothing; once it is let go, the next
    // move picks up at the pointer's position.
    if (optionWithout(event->modifiers(), 0))
        return;
    switch (m_selectedPart) {
    case PlayheadPart:
        updateTime(fraction);
        break;
    case SelectionStartPart:
        // The markers may meet but never cross; the playhead follows the dragged one.
        fraction = std::min(fraction, m_selectionEnd);
        // With the end marker at 0.6, a drag to 0.8 leaves the start marker at 0.6.
        updateSelectionStart(fraction);
        updateTime(fraction);
        break;
    case SelectionEndPart:
        fraction = std::max(fraction, m_selectionStart);
        updateSelectionEnd(fraction);
        updateTime(fraction);
        break;
    default:
        break;
    }
}

void TLMovieControlsTimeSlider::mouseReleaseEvent(QMouseEvent *event)
{
    m_dragging = false;
    QWidget::mouseReleaseEvent(event);
}

// MARK: Bubble and chapter ticks

void TLMovieControlsTimeSlider::showTimeForPart(int part)
{
    if (part < PlayheadPart || part > WholeSelectionPart) {
        hideTime();
        return;
    }
    const QString text = !m_delegate ? QString()
                         : part == PlayheadPart ? m_delegate->stringForTime()
                                                : m_delegate->stringForSelection();
    // A missing delegate gives a null text and ends here, so the calls on m_delegate below need no
    // test. An empty text that is not null still shows a bubble.
    if (text.isNull()) {
        hideTime();
        return;
    }
    const QFontMetricsF metrics(bubbleFont());
    const double width = metrics.horizontalAdvance(text) + 8;
    const double bubbleHeight = metrics.height() - 3;
    const Rect track = sliderFrame();
    double left = 0;
    if (part != WholeSelectionPart) {
        const double playhead = positionForFraction(m_delegate->currentTimePercent());
        // Stands 10 points right of the playhead, or left of it where the track ends too soon.
        // With a track ending at 193 and a bubble 60 wide, a playhead at 150 gives 160, which
        // would reach 220, so the left edge becomes 80.
        left = playhead + 10;
        if (left + width > track.maxX())
            left = playhead - (width + 10);
    } else {
        const double start = m_delegate->selectionStartPercent();
        const double end = m_delegate->selectionEndPercent();
        // Centred on the middle of the selection: 0.2 to 0.6 centres on 0.4. A bubble that would
        // pass an end of the track is set 10 points inside that end.
        left = positionForFraction(start + (end - start) / 2) - width / 2;
        if (left < track.minX())
            left = track.minX() + 10;
        if (left + width > track.maxX())
            left = track.maxX() - (width + 10);
    }
    const double scale = backingScale();
    const double alignedWidth = std::round(width * scale) / scale;
    const double alignedHeight = std::round(bubbleHeight * scale) / scale;
    m_bubbleText = text;
    m_bubbleFrame = Rect(std::round(left), track.midY() - alignedHeight / 2, alignedWidth, alignedHeight);
    m_bubbleShown = true;
    update();
    // Starting a running timer begins its interval again, so the bubble goes two seconds after the
    // last call, not the first.
    m_hideTimer->start();
}

void TLMovieControlsTimeSlider::hideTime()
{
    m_hideTimer->stop();
    if (!m_bubbleShown)
        return;
    m_bubbleShown = false;
    m_bubbleText.clear();
    update();
}

bool TLMovieControlsTimeSlider::timeBubbleShown() const
{
    return m_bubbleShown;
}

bool TLMovieControlsTimeSlider::timeBubbleHidePending() const
{
    return m_hideTimer->isActive();
}

void TLMovieControlsTimeSlider::handleFlagsChanged(Qt::KeyboardModifiers modifiers)
{
    if (!window() || !window()->isVisible())
        return;
    // Option without Command brings up the ticks; any other combination takes them away.
    m_chapterTicksOpacity = optionWithout(modifiers, platform::ModifierCommand) ? 0.75 : 0;
    update();
}

// MARK: Appearance

bool TLMovieControlsTimeSlider::wantsDarkAppearance() const
{
    return WantsDarkAppearance(this);
}

bool TLMovieControlsTimeSlider::windowIsActive() const
{
    // A slider in a frameless window counts as active even while another window has the focus.
    return isActiveWindow() || IsInFramelessWindow(this);
}

void TLMovieControlsTimeSlider::updateAppearance()
{
    const bool active = windowIsActive();
    const bool enabled = m_enabled;
    const bool selectionOnly = m_playsSelectionOnly && m_selectionStart != m_selectionEnd;
    const bool dark = wantsDarkAppearance();
    // Has to come before the switch below, which reads the selected part for the stacking order.
    if (!m_allowsSelection)
        setSelectedPart(PlayheadPart);

    Appearance look;
    // There are three levels: enabled in an active window, only one of the two, and neither. At
    // the first, playing only the selection weakens the track's fill from 0.25 to 0.1 and
    // strengthens the selection's from 0.5 to 0.6.
    if (enabled && active) {
        look.fillOpacity = selectionOnly ? 0.1 : 0.25;
        look.selectionFillOpacity = selectionOnly ? 0.6 : 0.5;
        look.frameOpacity = selectionOnly ? 0.15 : 0.75;
    } else if (enabled || active) {
        look.fillOpacity = 0.15;
        look.selectionFillOpacity = 0.2;
        look.frameOpacity = 0.25;
    } else {
        look.fillOpacity = 0.1;
        look.selectionFillOpacity = 0.1;
        look.frameOpacity = 0.15;
    }
    // Takes 0.2 off in the dark: 0.5 becomes 0.3, and 0.1 stops at 0 instead of going negative.
    if (dark)
        look.selectionFillOpacity = std::max(0.0, look.selectionFillOpacity - 0.2);
    look.chapterTickGrey = dark ? 0.65 : 0.45;
    const double selectedGrey = dark ? 0.75 : 0.25;
    look.plainGrey = dark ? 0.5 : 0.45;
    look.selectedGrey = active ? selectedGrey : look.plainGrey;
    // A disabled slider has no playhead, whether its window is active or not, and the markers go
    // with it.
    look.playheadOpacity = enabled && active ? 1.0 : enabled ? 0.75 : 0.0;
    look.markerOpacity = m_allowsSelection ? look.playheadOpacity : 0.0;
    look.bubbleOpacity = active ? 1.0 : 0.5;
    // paintEvent() draws from the first entry to the last, so the selected playhead or marker lies
    // on top where they overlap.
    switch (m_selectedPart) {
    case SelectionEndPart:
        look.stacking[0] = SelectionStartPart;
        look.stacking[1] = PlayheadPart;
        look.stacking[2] = SelectionEndPart;
        break;
    case SelectionStartPart:
        look.stacking[0] = SelectionEndPart;
        look.stacking[1] = PlayheadPart;
        look.stacking[2] = SelectionStartPart;
        break;
    default:
        look.stacking[0] = SelectionEndPart;
        look.stacking[1] = SelectionStartPart;
        look.stacking[2] = PlayheadPart;
        break;
    }
    m_appearance = look;
    update();
}

bool TLMovieControlsTimeSlider::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::ParentAboutToChange:
        hideTime();
        break;
    // Activation, palette and parent all feed the stored look. Painting does not ask for them
    // again, so each change has to renew it here.
    case QEvent::WindowActivate:
    case QEvent::WindowDeactivate:
    case QEvent::ParentChange:
    case QEvent::PaletteChange:
    case QEvent::Show:
        updateAppearance();
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

// MARK: Drawing

void TLMovieControlsTimeSlider::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double viewHeight = height();
    // y-up rectangles and points into the painter's y-down coordinates.
    const auto toQt = [viewHeight](const Rect &rect) {
        // The painter's top edge comes from maxY: in a view 22 high, a rectangle from 5 to 9
        // upwards is painted from 13 to 17.
        return QRectF(rect.minX(), viewHeight - rect.maxY(), rect.size.width, rect.size.height);
    };
    const auto polygonIn = [viewHeight](const Rect &frame, std::initializer_list<QPointF> points) {
        QPolygonF polygon;
        for (const QPointF &point : points)
            polygon << QPointF(frame.minX() + point.x(), viewHeight - (frame.minY() + point.y()));
        return polygon;
    };
    // Leaves the painter's opacity changed, so each later step sets its own.
    const auto gradientFill = [&](const Rect &rect, double opacity) {
        if (rect.isEmpty() || opacity <= 0)
            return;
        const QRectF area = toQt(rect);
        QLinearGradient gradient(area.bottomLeft(), area.topLeft());
        gradient.setColorAt(0, grey(0.5));
        gradient.setColorAt(0.75, grey(0.65));
        gradient.setColorAt(1, grey(0.45));
        painter.setOpacity(opacity);
        painter.fillRect(area, gradient);
    };

    const Rect track = sliderFrame();
    const Appearance &look = m_appearance;
    gradientFill(track, look.fillOpacity);
    gradientFill(selectionRect(), look.selectionFillOpacity);

    painter.setPen(Qt::NoPen);
    if (m_chapterTicksOpacity > 0) {
        painter.setOpacity(m_chapterTicksOpacity);
        for (double x : chapterTickPositions())
            painter.fillRect(toQt(Rect(track.minX() + x, track.minY() + 1, 1, track.size.height - 2)), grey(look.chapterTickGrey));
    }

    // The 1-point outline: the track widened by 1 to the right, less its inside.
    if (look.frameOpacity > 0 && !track.isEmpty()) {
        QPainterPath outline;
        outline.setFillRule(Qt::OddEvenFill);
        // The added column is where a stem stands at fraction 1, since a stem fills the point just
        // right of its position.
        const Rect outer(track.minX(), track.minY(), track.size.width + 1, track.size.height);
        outline.addRect(toQt(outer));
        outline.addRect(toQt(outer.insetBy(1, 1)));
        painter.setOpacity(look.frameOpacity);
        painter.fillPath(outline, grey(0.45));
    }

    for (int part : look.stacking) {
        const double opacity = part == PlayheadPart ? look.playheadOpacity : look.markerOpacity;
        if (opacity <= 0)
            continue;
        const QColor colour = grey(part == m_selectedPart ? look.selectedGrey : look.plainGrey);
        QPolygonF polygon;
        if (part == PlayheadPart) {
            const Rect f = playheadFrame();
            const double h = f.size.height;
            // Points count from the frame's lower left corner, y upwards. The frame starts 6
            // points left of the time's position and the stem runs from 6 to 7, so it fills the
            // point just right of that position. The numbers for the two markers put their stems
            // in the same column, so all three line up at the same fraction.
            polygon = polygonIn(f, {{6, h - 6}, {0.5, h}, {12.5, h}, {7, h - 6}, {7, 0}, {6, 0}});
        } else if (part == SelectionStartPart) {
            const Rect f = inSelectionMarkerFrame();
            const double h = f.size.height;
            polygon = polygonIn(f, {{8, h}, {8, 0}, {1, 0}, {7, 6}, {7, h}});
        } else {
            const Rect f = outSelectionMarkerFrame();
            const double h = f.size.height;
            polygon = polygonIn(f, {{0, h}, {0, 0}, {7, 0}, {1, 6}, {1, h}});
        }
        painter.setOpacity(opacity);
        painter.setBrush(colour);
        painter.drawPolygon(polygon);
    }

    if (m_bubbleShown) {
        const QRectF bubble = toQt(m_bubbleFrame);
        painter.setOpacity(look.bubbleOpacity);
        painter.setPen(QPen(grey(0.25, 0.25), 1));
        painter.setBrush(QColor(187, 186, 187));
        painter.drawRoundedRect(bubble.adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
        painter.setPen(grey(0.3));
        painter.setFont(bubbleFont());
        painter.drawText(bubble, Qt::AlignCenter, m_bubbleText);
    }
}

// MARK: Laying out a set of controls

void LayoutMovieTimeControls(const platform::MoviePlayer *movie, QWidget *currentTimeField,
                             TLMovieControlsTimeSlider *slider, QWidget *remainingTimeField)
{
    if (!currentTimeField || !slider || !remainingTimeField)
        return;
    platform::MediaTime duration{0, platform::MediaTime::defaultScale, 0};
    // Without an open movie that has a length, the fields are laid out for a length of zero.
    if (movie && movie->isOpen() && movie->movie().hasDuration())
        duration = movie->duration();
    const QString longest = TLString::stringWithAbbreviatedMovieTime(duration, 0);
    const QFontMetricsF metrics(currentTimeField->font());
    // Both fields get the width of the longest text plus the minus sign, so one layout serves the
    // whole movie. A text 40 wide and a sign 5 wide give 47.
    const int width = int(std::ceil(metrics.horizontalAdvance(longest)) + std::ceil(metrics.horizontalAdvance(QStringLiteral("-"))) + 2);

    QRect current = currentTimeField->geometry();
    current.setWidth(width);
    QRect remaining = remainingTimeField->geometry();
    // Taken before the rectangle changes, because this edge is what stays in place. QRect::right()
    // would be one less.
    const int right = remaining.x() + remaining.width();
    remaining.setX(right - width);
    remaining.setWidth(width);
    QRect sliderFrame = slider->geometry();
    // The slider fills the gap: with fields 47 wide in a row from 0 to 300, it starts at 47 and is
    // 206 wide.
    sliderFrame.moveLeft(current.x() + width);
    sliderFrame.setWidth(remaining.x() - sliderFrame.x());
    currentTimeField->setGeometry(current);
    slider->setGeometry(sliderFrame);
    remainingTimeField->setGeometry(remaining);
}
