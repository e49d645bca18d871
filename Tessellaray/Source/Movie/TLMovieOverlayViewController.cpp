/*
 * Runs the plate of controls that floats over the movie: builds it, keeps it placed and filled,
 * and fades it out when the mouse stays away. m_shown says that the plate has been put up,
 * m_obscured that it has faded out while still up. m_obscureDate holds the time of the next fade
 * and is empty when none is due; the timer merely wakes the object to compare that date with the
 * clock. Mouse events come in through one event filter on both the plate and the movie view, and
 * the controller's value changes through refresh().
 */
#include "Tessellaray/Source/Movie/TLMovieOverlayViewController.h"

#include "Platform/Movies/MoviePlayer.h"
#include "Platform/Time/Clock.h"
#include "Platform/Windows/Window.h"
#include "Tessellaray/Source/Core/TLBorderlessButton.h"
#include "Tessellaray/Source/Core/TLPointerHider.h"
#include "Tessellaray/Source/Movie/TLMovieActionNames.h"
#include "Tessellaray/Source/Movie/TLMovieChaptersPopover.h"
#include "Tessellaray/Source/Movie/TLMovieController.h"
#include "Tessellaray/Source/Movie/TLMovieControlsBar.h"
#include "Tessellaray/Source/Movie/TLMovieTracks.h"
#include "Tessellaray/Source/Movie/TLMovieTransport.h"
#include "Tessellaray/Source/Movie/TLMovieControlsTimeSlider.h"
#include "Tessellaray/Source/Movie/TLMovieOverlayContentView.h"
#include "Tessellaray/Source/Movie/TLMovieView.h"
#include "Tessellaray/Source/Movie/TLVolumeSliderCell.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPropertyAnimation>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace {

constexpr int plateWidth = 520;
constexpr int plateHeight = 44;
constexpr int fadeMilliseconds = 250;

// Null for a missing view and for one whose effect is of another kind, so callers test the result
// before they use it.
QGraphicsOpacityEffect *opacityOf(QWidget *view)
{
    return view ? qobject_cast<QGraphicsOpacityEffect *>(view->graphicsEffect()) : nullptr;
}

// A sheet of ours, or a window-modal dialog shown on the window as one.
bool hasSheet(const platform::Window *window)
{
    if (window->attachedSheet())
        return true;
    const QList<QWidget *> children = window->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    return std::any_of(children.begin(), children.end(), [](const QWidget *child) {
        return child->isWindow() && child->isVisible() && child->windowModality() == Qt::WindowModal;
    });
}

} // namespace

TLMovieOverlayViewController::TLMovieOverlayViewController(TLMovieController *controller, const QVariantMap &state)
    : QObject(controller), m_controller(controller)
{
    QWidget *movieView = controller ? controller->view() : nullptr;
    // The plate becomes a sibling of the movie view, which is why reposition() can use the view's
    // geometry as it is. It has to be built before the lines below, which use the slider it
    // creates.
    buildView(movieView ? movieView->parentWidget() : nullptr);
    if (state.contains(QStringLiteral("selectedPart")))
        m_timeSlider->setSelectedPart(state.value(QStringLiteral("selectedPart")).toInt());
    // Missing from the state, this flag comes out as false, whereas a missing selected part leaves
    // the slider's own choice alone.
    m_timeSlider->setPlaysSelectionOnly(state.value(QStringLiteral("playSelectionOnly")).toBool());

    m_obscureTimer = new QTimer(this);
    m_obscureTimer->setSingleShot(true);
    connect(m_obscureTimer, &QTimer::timeout, this, &TLMovieOverlayViewController::obscureTimerFired);
    if (movieView) {
        // The plate follows the movie's size; a mouse moving over the movie brings it back.
        movieView->installEventFilter(this);
        // Without tracking, Qt reports moves only while a button is held down.
        movieView->setMouseTracking(true);
    }
    if (controller)
        connect(controller, &TLMovieController::valueChanged, this, &TLMovieOverlayViewController::refresh);
    layoutMovieControls();
}

TLMovieOverlayViewController::~TLMovieOverlayViewController()
{
    delete m_pointerHider.data();
    if (m_controller && m_controller->view())
        m_controller->view()->removeEventFilter(this);
    // The slider lives until the plate is deleted below, so its delegate is taken away first.
    if (m_timeSlider)
        m_timeSlider->setDelegate(nullptr);
    // The plate is a child of the movie view's parent and not of this object, so it has to be
    // deleted by hand.
    delete m_view.data();
}

void TLMovieOverlayViewController::buildView(QWidget *parent)
{
    m_view = new TLMovieOverlayContentView(parent);
    m_view->setObjectName(QStringLiteral("movieOverlay"));
    m_view->resize(plateWidth, plateHeight);
    m_view->hide();
    m_view->installEventFilter(this);
    // The fades run on this effect, and a running animation is its child: that is where show(),
    // obscure(), setObscured() and targetOpacity() look for one.
    m_view->setGraphicsEffect(new QGraphicsOpacityEffect(m_view));
    auto *row = new QHBoxLayout(m_view);
    row->setContentsMargins(10, 4, 10, 4);
    row->setSpacing(4);
    TLMovieController *target = m_controller;
    const auto button = [this, target](const char *name, QStyle::StandardPixmap pixmap) {
        TLBorderlessButton *made = TLMovieControlsBar::makeControlButton(m_view, QString::fromLatin1(name), pixmap, target);
        // The plate is dark whatever the window around it: every button draws its light
        // pictures, as on a heads-up panel.
        made->cell().setBackgroundStyle(TLBorderlessButtonCell::BackgroundStyle::Dark);
        return made;
    };
    m_scanBackwardButton = button("scanBackwardButton", QStyle::SP_MediaSeekBackward);
    m_scanForwardButton = button("scanForwardButton", QStyle::SP_MediaSeekForward);
    m_scanBackwardButton->setClickAction(TLMovieAction::skipBackward, TLMovieAction::scanBackward,
                                         TLMovieAction::stopScanning);
    m_scanForwardButton->setClickAction(TLMovieAction::skipForward, TLMovieAction::scanForward,
                                        TLMovieAction::stopScanning);
    m_currentTimeText = new QLabel(m_view);
    m_currentTimeText->setObjectName(QStringLiteral("currentTimeText"));
    m_timeRemainingText = new QLabel(m_view);
    m_timeRemainingText->setObjectName(QStringLiteral("timeRemainingText"));
    // Light text on the dark plate.
    for (QLabel *field : {m_currentTimeText, m_timeRemainingText}) {
        QPalette palette = field->palette();
        palette.setColor(QPalette::WindowText, Qt::white);
        field->setPalette(palette);
    }
    m_timeSlider = new TLMovieControlsTimeSlider(m_view);
    m_timeSlider->setObjectName(QStringLiteral("timeSlider"));
    m_timeSlider->setFocusPolicy(Qt::NoFocus);
    m_chaptersButton = button("chaptersButton", QStyle::SP_FileDialogListView);
    m_chaptersButton->setAction(TLMovieAction::showChaptersPopover);
    // Stays hidden until updateChapterList() finds a chapter.
    m_chaptersButton->hide();
    m_volumeButton = button("volumeButton", QStyle::SP_MediaVolume);
    m_volumeButton->setAction(TLMovieAction::toggleMute);
    m_volumeSlider = new TLVolumeSliderCell(Qt::Horizontal, m_view);
    m_volumeSlider->setObjectName(QStringLiteral("volumeSlider"));
    m_volumeSlider->setControlSize(TLVolumeSliderCell::ControlSize::Small);
    m_volumeSlider->setFixedWidth(60);
    row->addWidget(m_scanBackwardButton);
    row->addWidget(m_scanForwardButton);
    row->addWidget(m_currentTimeText);
    row->addWidget(m_timeSlider, 1);
    row->addWidget(m_timeRemainingText);
    row->addWidget(m_chaptersButton);
    row->addWidget(m_volumeButton);
    row->addWidget(m_volumeSlider);
    if (m_controller) {
        m_controller->controlsBar()->bindTimeSlider(m_timeSlider);
        m_controller->controlsBar()->bindVolumeSlider(m_volumeSlider);
    }
    // Names every key that refresh() knows, because the new controls have had no value from the
    // controller yet.
    refresh({QStringLiteral("currentTimePercent"), QStringLiteral("selectionStartPercent"),
             QStringLiteral("selectionEndPercent"), QStringLiteral("hasDuration"), QStringLiteral("volume"),
             QStringLiteral("volumeButtonImage")});
}

void TLMovieOverlayViewController::refresh(const QStringList &keys)
{
    if (!m_controller || !m_timeSlider)
        return;
    if (keys.contains(QStringLiteral("currentTimePercent")))
        m_timeSlider->setTime(m_controller->playback()->currentTimePercent());
    if (keys.contains(QStringLiteral("selectionStartPercent")))
        m_timeSlider->setSelectionStart(m_controller->playback()->selectionStartPercent());
    if (keys.contains(QStringLiteral("selectionEndPercent")))
        m_timeSlider->setSelectionEnd(m_controller->playback()->selectionEndPercent());
    if (keys.contains(QStringLiteral("hasDuration")))
        m_timeSlider->setEnabled(m_controller->hasDuration());
    if (keys.contains(QStringLiteral("volume"))) {
        // The slider's signals are held back so that a volume read from the transport is not taken
        // for a change made by the user.
        const QSignalBlocker quiet(m_volumeSlider);
        // The slider counts in whole hundredths: a volume of 0.347 becomes 35.
        m_volumeSlider->setValue(int(std::lround(m_controller->transport()->volume() * 100)));
    }
    if (keys.contains(QStringLiteral("volumeButtonImage")))
        m_volumeButton->setImage(TLMovieControlsBar::volumeControlImage(m_controller->transport()->volumeButtonImage()));
}

// MARK: Showing and hiding

void TLMovieOverlayViewController::show()
{
    if (!m_view || !m_controller || !m_controller->isWindowLoaded())
        return;
    if (hasSheet(m_controller->window()))
        return;
    if (QGraphicsOpacityEffect *effect = opacityOf(m_view)) {
        // A fade still running would go on writing its own values over the full opacity set here.
        delete effect->findChild<QPropertyAnimation *>();
        effect->setOpacity(1.0);
    }
    reposition();
    m_currentTime.reset();
    update();
    updateChapterList();
    m_view->show();
    m_view->raise();
    // Set before the mouse test, as mouseInView() gives false for a plate that is not shown, and
    // the fade count would start even under the pointer.
    m_shown = true;
    if (!mouseInView() && !m_obscureDate)
        startObscureTimer();
    // reposition() worked out the inset while m_shown could still be false, so it is done again.
    keepSubtitlesClear();
}

void TLMovieOverlayViewController::hide()
{
    m_obscureTimer->stop();
    m_obscureDate.reset();
    if (m_view)
        m_view->hide();
    m_shown = false;
    keepSubtitlesClear();
}

bool TLMovieOverlayViewController::isShown() const
{
    // isHidden() tells of the plate itself, so hiding the whole window does not change the answer.
    // A plate that has faded out still counts as shown, which lets a mouse move over the movie
    // reach flashControls().
    return m_shown && m_view && !m_view->isHidden();
}

// The abrupt way out: no fade, no hidden pointer, and a running fade count is left alone.
void TLMovieOverlayViewController::obscure()
{
    if (QGraphicsOpacityEffect *effect = opacityOf(m_view)) {
        delete effect->findChild<QPropertyAnimation *>();
        effect->setOpacity(0.0);
    }
    m_obscured = true;
    keepSubtitlesClear();
}

double TLMovieOverlayViewController::targetOpacity() const
{
    QGraphicsOpacityEffect *effect = opacityOf(m_view);
    if (!effect)
        return 0.0;
    // During a fade the end value counts and not the opacity of the moment: halfway through a
    // fade-out this gives 0.0, not 0.5.
    if (const auto *fade = effect->findChild<QPropertyAnimation *>())
        return fade->endValue().toDouble();
    return effect->opacity();
}

// Fades the plate out or back in. Asking for the state it already has starts no fade, but a
// request to be visible still renews a count that is under way.
void TLMovieOverlayViewController::setObscured(bool obscured)
{
    if (!obscured && !isShown()) {
        // Shown at full opacity: below, that counts as coming back from hidden.
        m_obscured = true;
        show();
    }
    if (obscured != m_obscured) {
        if (!obscured) {
            reposition();
            update();
        }
        if (QGraphicsOpacityEffect *effect = opacityOf(m_view)) {
            delete effect->findChild<QPropertyAnimation *>();
            auto *fade = new QPropertyAnimation(effect, "opacity", effect);
            fade->setDuration(fadeMilliseconds);
            // Starts from the opacity of the moment, so a change of direction does not jump:
            // caught at 0.4 on its way out, the plate goes from 0.4 to 1.0 in the full 250 ms.
            fade->setStartValue(effect->opacity());
            fade->setEndValue(obscured ? 0.0 : 1.0);
            connect(fade, &QPropertyAnimation::finished, fade, &QObject::deleteLater);
            fade->start();
        }
        if (obscured) {
            // The pointer would stand alone over the movie: it goes until the mouse moves.
            const TLMovieView *movieView = m_controller ? m_controller->view() : nullptr;
            if (movieView && movieView->mouseInMovie() && QGuiApplication::applicationState() == Qt::ApplicationActive &&
                !m_pointerHider)
                m_pointerHider = new TLPointerHider(this);
        } else if (!mouseInView() && !m_obscureDate) {
            startObscureTimer();
        }
        m_obscured = obscured;
    }
    // Moves the date a full delay ahead. mouseEntered() clears the date before it calls this
    // method, so no count starts here while the pointer rests on the plate.
    if (!obscured && m_obscureDate)
        startObscureTimer();
    keepSubtitlesClear();
}

void TLMovieOverlayViewController::keepSubtitlesClear()
{
    platform::MoviePlayer *player = m_controller ? m_controller->movie() : nullptr;
    const QWidget *movieView = m_controller ? m_controller->view() : nullptr;
    if (!player)
        return;
    const bool covering = m_shown && !m_obscured && m_view && movieView && movieView->height() > 0;
    // The inset is a share of the view's height, which must not be zero: with a margin of 5 the
    // plate takes 44 + 10 = 54 points, or 0.1 of a view 540 high. With nothing covered it goes
    // back to 0.
    player->setSubtitleBottomInset(covering ? double(plateHeight + 2 * bottomMargin) / movieView->height() : 0.0);
}

// MARK: The fade-out count

void TLMovieOverlayViewController::startObscureTimer()
{
    m_obscureDate = platform::Clock::now() + obscureDelay;
    scheduleObscureTimer();
}

void TLMovieOverlayViewController::scheduleObscureTimer()
{
    if (!m_obscureDate)
        return;
    const double remaining = std::max(0.0, *m_obscureDate - platform::Clock::now());
    // Rounded up, since rounding down could wake the timer before the date: 0.0004 s left becomes
    // 1 ms, not 0. Starting a running timer replaces its count, so at most one wake-up is pending.
    m_obscureTimer->start(std::chrono::milliseconds(qint64(std::ceil(remaining * 1000))));
}

void TLMovieOverlayViewController::obscureTimerFired()
{
    if (!m_obscureDate)
        return;
    // A Qt timer can fire a little early; what is left of the delay is then counted again.
    if (platform::Clock::now() < *m_obscureDate) {
        scheduleObscureTimer();
        return;
    }
    m_obscureTimer->stop();
    // Cleared even if the pointer or the chapters popover keeps the plate up, because
    // mouseExited() starts a new count only when no date is set.
    m_obscureDate.reset();
    if (!mouseInView() && !(m_controller && m_controller->chaptersPopover()->popover()))
        setObscured(true);
}

void TLMovieOverlayViewController::mouseEntered()
{
    m_obscureTimer->stop();
    m_obscureDate.reset();
    setObscured(false);
}

void TLMovieOverlayViewController::mouseExited()
{
    if (!m_obscureDate)
        startObscureTimer();
}

bool TLMovieOverlayViewController::mouseInView() const
{
    return isShown() && m_view->rect().contains(m_view->mapFromGlobal(QCursor::pos()));
}

bool TLMovieOverlayViewController::eventFilter(QObject *watched, QEvent *event)
{
    if (m_view && watched == m_view) {
        if (event->type() == QEvent::Enter)
            mouseEntered();
        else if (event->type() == QEvent::Leave)
            mouseExited();
    } else if (m_controller && watched == m_controller->view()) {
        if (event->type() == QEvent::Resize || event->type() == QEvent::Move)
            reposition();
        else if (event->type() == QEvent::MouseMove && isShown())
            m_controller->flashControls();
    }
    // The base class answers false, so the watched widgets still get their events.
    return QObject::eventFilter(watched, event);
}

// MARK: Place and contents

void TLMovieOverlayViewController::reposition()
{
    const QWidget *movieView = m_controller ? m_controller->view() : nullptr;
    if (!m_view || !movieView)
        return;
    const QRect movie = movieView->geometry();
    // At most 520 wide and at least 200: with a margin of 5, a movie 1000 wide gives 520, one of
    // 400 gives 390, and one of 150 gives 200, which then juts out by 25 on either side.
    const int width = std::min(plateWidth, std::max(movie.width() - 2 * bottomMargin, 200));
    m_view->resize(width, plateHeight);
    // Qt's y grows downwards: the plate's bottom edge 5 points above the movie's.
    m_view->move(movie.left() + (movie.width() - width) / 2, movie.top() + movie.height() - bottomMargin - plateHeight);
    m_view->raise();
    keepSubtitlesClear();
}

void TLMovieOverlayViewController::update()
{
    if (!m_controller)
        return;
    if (TLMovieControlsBar::updateTimeFields(m_controller->movie(), m_currentTimeText, m_timeRemainingText, m_currentTime))
        refresh({QStringLiteral("currentTimePercent")});
}

void TLMovieOverlayViewController::updateChapterList()
{
    if (!m_controller || !m_chaptersButton)
        return;
    m_chaptersButton->setVisible(m_controller->tracks()->chapterCount() > 0);
    m_timeSlider->update();
}

void TLMovieOverlayViewController::layoutMovieControls()
{
    if (m_controller)
        LayoutMovieTimeControls(m_controller->movie(), m_currentTimeText, m_timeSlider, m_timeRemainingText);
}

void TLMovieOverlayViewController::cycleMovieControlsSelectedPart()
{
    m_timeSlider->selectNextPart();
}

void TLMovieOverlayViewController::showTimeForMovieControlsPart(int part)
{
    m_timeSlider->showTimeForPart(part);
}

void TLMovieOverlayViewController::handleFlagsChanged(Qt::KeyboardModifiers modifiers)
{
    m_timeSlider->handleFlagsChanged(modifiers);
}

bool TLMovieOverlayViewController::playsSelectionOnly() const
{
    // Read straight from the slider, where the constructor and the setter put it.
    return m_timeSlider->playsSelectionOnly();
}

void TLMovieOverlayViewController::setPlaysSelectionOnly(bool only)
{
    m_timeSlider->setPlaysSelectionOnly(only);
    m_timeSlider->update();
}
