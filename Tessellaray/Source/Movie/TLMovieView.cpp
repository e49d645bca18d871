/*
 * Shows a movie on black and turns keys, mouse, wheel and swipes into calls on the player or, for
 * scanning, skipping and the menu, on the delegate. setMovie() makes a child widget, the layer,
 * that shows the picture. layoutMovie() computes the picture's frame from the delegate's content
 * size, and setMovieFrame() stores it and has updateMovieLayer() place or hide the layer. Frames
 * are kept with y pointing up and turned over only when the layer is placed. The scan keys are
 * shared by all views and read from the main menu when first needed.
 */
#include "Tessellaray/Source/Movie/TLMovieView.h"

#include "Platform/Actions/ModifierFlags.h"
#include "Platform/Application/Application.h"
#include "Platform/Menus/Menu.h"
#include "Platform/Menus/MenuItem.h"
#include "Platform/Movies/MovieFrameView.h"
#include "Platform/Movies/MoviePlayer.h"
#include "Platform/Movies/MoviePlayerView.h"
#include "Platform/Notifications/NotificationCenter.h"
#include "Shared/TLGeometry.h"
#include "Shared/TLPixelAlignment.h"
#include "Tessellaray/Source/Core/TLMenu.h"
#include "Tessellaray/Source/Movie/TLMovieActionNames.h"
#include "Tessellaray/Source/Movie/TLMovieViewDelegate.h"

#include <QContextMenuEvent>
#include <QCursor>
#include <QKeyEvent>
#include <QNativeGestureEvent>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <optional>

using platform::MediaTime;
using platform::MediaTimeRange;
using platform::MoviePlayer;
using platform::Rect;
using platform::Size;

namespace {

// The keys that scan, in lower case. Both strings can stay empty after a lookup, so `loaded` is
// what tells a finished lookup from one still due.
struct ScanKeys
{
    bool loaded = false;
    QString backward;
    QString forward;
};

ScanKeys &scanKeys()
{
    static ScanKeys keys;
    return keys;
}

// Gives an empty string alike for no menu, no such item and an item without a key. Lower case
// matches the lowered event text it is compared with.
QString lowerKeyOfSkipItem(platform::Menu *mainMenu, const QString &action)
{
    platform::MenuItem *item = mainMenu ? TLMenu::itemInMenu(mainMenu, action, 0) : nullptr;
    return item ? item->keyEquivalent().toLower() : QString();
}

void loadScanKeys()
{
    ScanKeys &keys = scanKeys();
    if (keys.loaded)
        return;
    // Set before the lookup, so one that finds nothing isn't repeated at each key press; only
    // keyboardShortcutsChanged() starts another.
    keys.loaded = true;
    platform::Application *app = platform::Application::shared();
    platform::Menu *mainMenu = app ? app->mainMenu() : nullptr;
    keys.backward = lowerKeyOfSkipItem(mainMenu, TLMovieAction::skipBackward);
    keys.forward = lowerKeyOfSkipItem(mainMenu, TLMovieAction::skipForward);
    static bool observing = false;
    // The observer's own call leads back into this function, so without the flag each change of
    // shortcuts would add further observers.
    if (!observing && app) {
        observing = true;
        // For the life of the process, like the keys themselves.
        platform::NotificationCenter::defaultCenter()->addObserver(
            app, QStringLiteral("TLKeyboardShortcutsChanged"), nullptr,
            [](const platform::Notification &) { TLMovieView::keyboardShortcutsChanged(); });
    }
}

// Both keys have to be there, or neither scans. This also keeps empty text from matching an empty
// key: an arrow key without text would otherwise equal a missing backward key and scan instead of
// doing its own work.
bool scanKeysKnown()
{
    loadScanKeys();
    return !scanKeys().backward.isEmpty() && !scanKeys().forward.isEmpty();
}

bool isModifierKey(int key)
{
    return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta
           || key == Qt::Key_AltGr || key == Qt::Key_CapsLock || key == Qt::Key_Super_L || key == Qt::Key_Super_R;
}

MediaTime zeroTime()
{
    return MediaTime{0, platform::MovieAsset::timeScale, 0};
}

} // namespace

TLMovieView::TLMovieView(QWidget *parent) : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setAcceptDrops(true);
    // Together with the black palette this paints whatever the picture leaves free, and the whole
    // view while the layer is hidden.
    setAutoFillBackground(true);
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);
    m_contentSize = Size{double(width()), double(height())};
    addEditActions();
}

TLMovieView::~TLMovieView() = default;

// MARK: The movie

MoviePlayer *TLMovieView::movie() const
{
    return m_movie;
}

namespace {

// The natural size of the first visual track, before any transform; an empty size for no player,
// one that isn't open yet, or a movie of sound alone.
Size movieSize(const MoviePlayer *movie)
{
    if (!movie || !movie->isOpen())
        return {};
    for (const platform::MovieTrack &track : movie->movie().tracks())
        if (track.isVisual())
            return track.naturalSize;
    return {};
}

} // namespace

void TLMovieView::setMovie(MoviePlayer *movie)
{
    // The same player given again keeps its layer; the size, frame and transform below are still
    // worked out anew, as its movie may have opened since.
    if (m_movie != movie) {
        delete m_movieLayer;
        m_movie = movie;
        makeMovieLayer();
    }
    const Rect bounds(0, 0, width(), height());
    const Size size = movieSize(movie);
    const Rect r = ScaleRectUp(Rect(platform::Point{}, size), bounds, true);
    m_contentSize = r.size;
    // Has to be set before setMovieFrame(), which shows or hides the layer by it.
    m_movieHasPictures = movie && movie->isOpen() && movie->movie().hasDuration();
    setMovieFrame(r);
    // Puts the picture back to no turn and no flip, and also queues a layout, which then takes the
    // delegate's content size in place of the track's.
    setTransform(TLTransform());
}

void TLMovieView::makeMovieLayer()
{
    if (!m_movie)
        return;
    if (m_movie->output() == MoviePlayer::Output::View) {
        auto *layer = new platform::MoviePlayerView(m_movie, this);
        // Lets clicks and the wheel through to this view, which would otherwise lose them wherever
        // the picture lies.
        layer->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_movieLayer = layer;
    } else {
        auto *layer = new platform::MovieFrameView(m_movie, this);
        layer->setAttribute(Qt::WA_TransparentForMouseEvents);
        // Only this kind of layer is connected to movieFrameShown; with the other output no such
        // signal is wired here.
        connect(layer, &platform::MovieFrameView::framePainted, this, &TLMovieView::movieFrameShown);
        m_movieLayer = layer;
    }
    // Focus given to the layer lands on this view, where the keys are handled.
    m_movieLayer->setFocusProxy(this);
    // A child made after its parent was shown stays hidden until it is shown itself.
    m_movieLayer->show();
}

bool TLMovieView::movieLayerHidden() const
{
    return !m_movieLayer || m_movieLayer->isHidden();
}

bool TLMovieView::playing() const
{
    return m_movie && m_movie->rate() != 0;
}

bool TLMovieView::hasSelection() const
{
    return m_movie && m_movie->isOpen() && m_movie->selection().duration.value != 0;
}

bool TLMovieView::mouseInMovie() const
{
    return rect().contains(mapFromGlobal(QCursor::pos()));
}

// MARK: Layout

Rect TLMovieView::movieFrame() const
{
    return m_movieFrame;
}

void TLMovieView::setMovieFrame(Rect frame)
{
    m_movieFrame = frame;
    updateMovieLayer();
}

void TLMovieView::updateMovieLayer()
{
    if (!m_movieLayer)
        return;
    // The frame's y runs up from the bottom edge and Qt's down from the top: in a view 600 high, a
    // frame from 50 to 450 gets its top at 150. toAlignedRect() rounds outward to whole pixels, so
    // no edge of the picture is cut.
    const QRect frame =
        QRectF(m_movieFrame.minX(), height() - m_movieFrame.maxY(), m_movieFrame.size.width, m_movieFrame.size.height)
            .toAlignedRect();
    // A frame of nothing (the player handed over before its movie is loaded, as after Save As
    // and Revert, or a movie without pictures) hides the layer at the size it has. An OpenGL
    // layer sized to nothing and back to the size it had makes itself a new framebuffer, but
    // its window goes on drawing the old one's texture: the picture would stay black for good.
    if (!frame.isEmpty())
        m_movieLayer->setGeometry(frame);
    m_movieLayer->setVisible(m_movieHasPictures && !frame.isEmpty());
}

void TLMovieView::setTransform(const TLTransform &transform)
{
    TLTransform copy = transform;
    // The layer turns the other way round: the window's quarter turn to the right is a
    // counterclockwise turn of -90 in the layer's y-up terms.
    if (copy.rotation() == 90)
        copy.setRotation(-90);
    else if (copy.rotation() == -90)
        copy.setRotation(90);
    // Kept with the quarter turns swapped, so m_layerTransform isn't the transform that was passed
    // in.
    m_layerTransform = copy;
    // The minus sign turns the swap round again: 90 was stored as -90 and is handed over as 90,
    // while 180 goes out as -180. A frame view takes the transform itself; with View output it
    // goes to the player.
    if (auto *frameLayer = qobject_cast<platform::MovieFrameView *>(m_movieLayer.data()))
        frameLayer->setPictureTransform(-copy.rotation(), copy.flippedHorizontal(), copy.flippedVertical());
    else if (m_movie && m_movie->output() == MoviePlayer::Output::View)
        m_movie->setPictureTransform(-copy.rotation(), copy.flippedHorizontal(), copy.flippedVertical());
    setNeedsLayout();
}

void TLMovieView::setNeedsLayout()
{
    // One pass for any number of changes, once the caller is done.
    if (m_layoutPending)
        return;
    m_layoutPending = true;
    // Having this view as its context, the queued call is dropped if the view is destroyed first.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before the layout runs, so that a change made during it, such as by an
            // observer of the size notification, queues another pass instead of being lost.
            m_layoutPending = false;
            layoutMovie();
        },
        Qt::QueuedConnection);
}

void TLMovieView::layoutMovie()
{
    // A pass that falls into a suspension is dropped, not put off; after it ends the layout has to
    // be asked for again.
    if (m_suspendLayout)
        return;
    Rect r(0, 0, width(), height());
    const Size content = m_delegate ? m_delegate->contentSize() : Size{};
    // A content size with a zero side gives no proportions to keep, so the picture then fills the
    // view.
    if (content.width != 0 && content.height != 0)
        r = ScaleRectUp(Rect(platform::Point{}, content), r, true);
    r = BackingAlignedRectOutward(r, devicePixelRatioF());
    setMovieFrame(r);
    m_contentSize = r.size;
    // Posted last, so observers find the new frame and content size in place.
    platform::NotificationCenter::defaultCenter()->post(TLMovieSizeChanged, this);
}

void TLMovieView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Done at once rather than queued, so the picture keeps up with the window's edge while it is
    // dragged.
    layoutMovie();
}

// MARK: Playback and selection

void TLMovieView::play(QObject *)
{
    if (m_movie)
        m_movie->play();
}

void TLMovieView::pause(QObject *)
{
    if (m_movie)
        m_movie->pause();
}

void TLMovieView::gotoBeginning(QObject *)
{
    if (m_movie)
        m_movie->goToBeginning();
}

void TLMovieView::gotoEnd(QObject *)
{
    if (m_movie)
        m_movie->goToEnd();
}

void TLMovieView::nudgeTimeBackward()
{
    if (m_movie)
        m_movie->stepBackward();
}

void TLMovieView::nudgeTimeForward()
{
    if (m_movie)
        m_movie->stepForward();
}

void TLMovieView::setSelection(const MediaTime &start, const MediaTime &end)
{
    if (!m_movie)
        return;
    // The player takes a range the right way round; hand it one, so a range never depends on
    // how the player reads a negative length.
    m_movie->setSelection(MediaTimeRange::between(start, end));
}

void TLMovieView::setSelectionStart(const MediaTime &time)
{
    if (!m_movie || !m_movie->isOpen())
        return;
    MediaTime end = m_movie->selection().end();
    // A start past the end takes the end along: with 2 to 5 seconds selected, a start at 7 gives
    // an empty selection at 7. An end set at 9 afterwards makes it 7 to 9, so a new stretch can be
    // marked without clearing the old one.
    if (MediaTime::compare(time, end) > 0)
        end = time;
    setSelection(time, end);
}

void TLMovieView::setSelectionEnd(const MediaTime &time)
{
    if (!m_movie || !m_movie->isOpen())
        return;
    MediaTime start = m_movie->selection().start;
    // The mirror case: with 2 to 5 seconds selected, an end at 1 moves the start to 1 as well.
    if (MediaTime::compare(time, start) < 0)
        start = time;
    setSelection(start, time);
}

void TLMovieView::extendSelectionEndForward(bool forward)
{
    if (!m_movie || !m_movie->isOpen())
        return;
    const MediaTimeRange selection = m_movie->selection();
    // The player itself measures the step: it goes to the selection's end, steps once, and the
    // time it reaches is the new end. The current time therefore stays at the moved edge, and the
    // window shows the picture there.
    m_movie->setCurrentTime(selection.end());
    forward ? m_movie->stepForward() : m_movie->stepBackward();
    MediaTime end = m_movie->currentTime();
    // The end stops at the start: the selection becomes empty rather than backwards.
    if (MediaTime::compare(end, selection.start) < 0) {
        end = selection.start;
        // The player has already stepped past the start, so it is brought back for the picture to
        // match the edge.
        m_movie->setCurrentTime(end);
    }
    setSelection(selection.start, end);
}

void TLMovieView::extendSelectionStartForward(bool forward)
{
    if (!m_movie || !m_movie->isOpen())
        return;
    const MediaTimeRange selection = m_movie->selection();
    const MediaTime end = selection.end();
    // The same way of measuring, from the start. The end was taken beforehand and stays fixed.
    m_movie->setCurrentTime(selection.start);
    forward ? m_movie->stepForward() : m_movie->stepBackward();
    MediaTime start = m_movie->currentTime();
    // Likewise the start stops at the end.
    if (MediaTime::compare(start, end) > 0) {
        start = end;
        m_movie->setCurrentTime(start);
    }
    setSelection(start, end);
}

void TLMovieView::selectAll(QObject *)
{
    if (m_movie && m_movie->isOpen())
        m_movie->setSelection(MediaTimeRange{zeroTime(), m_movie->duration()});
}

void TLMovieView::selectNone(QObject *)
{
    if (m_movie)
        m_movie->setSelection(MediaTimeRange{zeroTime(), zeroTime()});
}

// MARK: Scan keys

QString TLMovieView::scanBackwardKey()
{
    // Loaded on demand, so the answer is right also before any key was pressed in a view.
    loadScanKeys();
    return scanKeys().backward;
}

QString TLMovieView::scanForwardKey()
{
    loadScanKeys();
    return scanKeys().forward;
}

void TLMovieView::keyboardShortcutsChanged()
{
    // Without this reset loadScanKeys() would return at once and the old keys would stay.
    scanKeys().loaded = false;
    loadScanKeys();
}

// MARK: Keys

void TLMovieView::changeVolumeBy(float delta, bool unmute)
{
    if (!m_movie || !m_movie->hasAudio())
        return;
    // Single precision, as the volume is kept.
    const float volume = std::clamp(float(m_movie->volume()) + delta, 0.0f, 3.0f);
    // Happens also when the volume is already at its limit, so pressing Up at 3 still brings the
    // sound back.
    if (unmute)
        m_movie->setMuted(false);
    m_movie->setVolume(volume);
}

void TLMovieView::arrowKey(bool forward, bool flash)
{
    if (flash && m_delegate)
        m_delegate->flashControls();
    // The parts count from 0 here and from 1 at the delegate: 0 moves the time and shows part 1, 1
    // moves the selection's start and shows 2, 2 moves its end and shows 3. With another value the
    // arrows move nothing.
    switch (m_arrowKeysExtendPart) {
    case 0:
        forward ? nudgeTimeForward() : nudgeTimeBackward();
        if (m_delegate)
            m_delegate->showTimeForMovieControlsPart(1);
        break;
    case 1:
        extendSelectionStartForward(forward);
        if (m_delegate)
            m_delegate->showTimeForMovieControlsPart(2);
        break;
    case 2:
        extendSelectionEndForward(forward);
        if (m_delegate)
            m_delegate->showTimeForMovieControlsPart(3);
        break;
    default:
        break;
    }
}

bool TLMovieView::handleKey(QKeyEvent *event)
{
    // Letters are compared by text, other keys by code. The fixed letters are tested first, so a
    // scan key set to i, o, s or t doesn't scan.
    const QString lowered = event->text().toLower();
    const int key = event->key();
    const auto flash = [this] {
        if (m_delegate)
            m_delegate->flashControls();
    };
    const auto showPart = [this](int part) {
        if (m_delegate)
            m_delegate->showTimeForMovieControlsPart(part);
    };
    const MediaTime now = m_movie ? m_movie->currentTime() : zeroTime();
    // Modifiers play no part: Shift-I marks the start like i.
    if (lowered == QLatin1String("i")) {
        flash();
        setSelectionStart(now);
        showPart(2);
    } else if (lowered == QLatin1String("o")) {
        flash();
        setSelectionEnd(now);
        showPart(3);
    } else if (lowered == QLatin1String("s")) {
        flash();
        showPart(4);
    } else if (lowered == QLatin1String("t")) {
        flash();
        showPart(1);
    } else if (scanKeysKnown() && lowered == scanKeys().backward) {
        if (m_delegate)
            m_delegate->scanBackward(nullptr);
    } else if (scanKeysKnown() && lowered == scanKeys().forward) {
        if (m_delegate)
            m_delegate->scanForward(nullptr);
    } else if (key == Qt::Key_Up) {
        flash();
        changeVolumeBy(0.25f, true);
    } else if (key == Qt::Key_Down) {
        flash();
        changeVolumeBy(-0.25f, true);
    } else if (key == Qt::Key_Left) {
        // arrowKey() flashes the controls itself, hence no flash() here or for the right arrow.
        arrowKey(false, true);
    } else if (key == Qt::Key_Right) {
        arrowKey(true, true);
    } else if (key == Qt::Key_Space) {
        playing() ? pause() : play();
    } else if (key == Qt::Key_Tab) {
        flash();
        if (m_delegate)
            m_delegate->cycleMovieControlsSelectedPart();
    } else {
        // Only a key unknown to this view goes on to QWidget, which leaves it to the parent. A
        // known one counts as handled even when no movie or delegate is there to act on it.
        return false;
    }
    return true;
}

void TLMovieView::keyPressEvent(QKeyEvent *event)
{
    if (isModifierKey(event->key())) {
        modifiersChanged(event->modifiers());
        QWidget::keyPressEvent(event);
        return;
    }
    if (handleKey(event))
        event->accept();
    else
        QWidget::keyPressEvent(event);
}

void TLMovieView::keyReleaseEvent(QKeyEvent *event)
{
    if (isModifierKey(event->key())) {
        modifiersChanged(event->modifiers());
        QWidget::keyReleaseEvent(event);
        return;
    }
    // A held key repeats as releases and presses; only the real release ends a scan.
    const QString lowered = event->text().toLower();
    if (scanKeysKnown() && !lowered.isEmpty() && (lowered == scanKeys().backward || lowered == scanKeys().forward)) {
        if (!event->isAutoRepeat() && m_delegate)
            m_delegate->stopScanning(nullptr);
        // Repeats are accepted as well, though they end nothing, so the parent doesn't see stray
        // releases of a held scan key.
        event->accept();
        return;
    }
    QWidget::keyReleaseEvent(event);
}

void TLMovieView::modifiersChanged(Qt::KeyboardModifiers modifiers)
{
    const quint32 mask = platform::modifierMaskFromQt(modifiers);
    // Shift alone flashes the controls, but not with the command key, so that shortcuts using both
    // don't. Called for presses and releases alike, this also answers another modifier let go
    // while shift is still down.
    if ((mask & platform::ModifierShift) && !(mask & platform::ModifierCommand) && m_delegate)
        m_delegate->flashControls();
}

bool TLMovieView::event(QEvent *event)
{
    // Tab belongs to the movie here, not to moving the focus on.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Tab) {
        // QWidget::event() would move the focus before keyPressEvent() saw the key. Shift-Tab
        // arrives as Key_Backtab and still moves the focus.
        keyPressEvent(static_cast<QKeyEvent *>(event));
        return true;
    }
    if (event->type() == QEvent::NativeGesture) {
        auto *gesture = static_cast<QNativeGestureEvent *>(event);
        // Other native gestures, such as a pinch, go on to QWidget.
        if (gesture->gestureType() == Qt::SwipeNativeGesture) {
            swipe(gesture->delta().x());
            return true;
        }
    }
    return QWidget::event(event);
}

// MARK: Mouse, wheel and swipes

void TLMovieView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && playing())
        pause();
    QWidget::mousePressEvent(event);
}

void TLMovieView::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The first click of the two paused a playing movie; the second plays it again.
    if (event->button() == Qt::LeftButton && !playing())
        play();
    QWidget::mouseDoubleClickEvent(event);
}

void TLMovieView::wheelEvent(QWheelEvent *event)
{
    // In lines of a wheel: 120 eighths of a degree each.
    float dx = float(event->angleDelta().x()) / 120.0f;
    float dy = float(event->angleDelta().y()) / 120.0f;
    // Undoes the system's reversed scrolling, so the signs below follow the movement of the wheel
    // or fingers whatever the setting.
    if (event->inverted()) {
        dx = -dx;
        dy = -dy;
    }
    // Accepted before any test, so a scroll over a silent movie doesn't reach the parent either.
    event->accept();
    // The larger movement decides, and a tie goes to the volume, so one event never changes both.
    if (std::abs(dx) > std::abs(dy)) {
        // One step per event; a scroll to the left goes back.
        arrowKey(!(dx > 0), false);
        return;
    }
    if (!m_movie || !m_movie->hasAudio())
        return;
    // One notch of the wheel changes the volume by 0.1, and a finer movement of 30 units by 0.025.
    // Unlike the arrow keys, the wheel leaves muting as it is.
    m_movie->setVolume(std::clamp(float(m_movie->volume()) + 0.1f * dy, 0.0f, 3.0f));
}

void TLMovieView::swipe(double horizontalDelta)
{
    if (!m_delegate)
        return;
    // A delta of 0, as from a purely vertical swipe, skips neither way.
    if (horizontalDelta > 0)
        m_delegate->skipBackward(nullptr);
    else if (horizontalDelta < 0)
        m_delegate->skipForward(nullptr);
}

void TLMovieView::contextMenuEvent(QContextMenuEvent *event)
{
    // Without a delegate or a menu the request goes on to QWidget, which leaves it to the parent.
    platform::Menu *menu = m_delegate ? m_delegate->menu() : nullptr;
    if (!menu) {
        QWidget::contextMenuEvent(event);
        return;
    }
    menu->popup(event->globalPos());
    event->accept();
}

// MARK: Dropped files

void TLMovieView::dragEnterEvent(QDragEnterEvent *event)
{
    // The four drag handlers pass everything to m_fileDrop; they are called only because the
    // constructor turns on accepting drops.
    m_fileDrop.dragEnterEvent(this, event);
}

void TLMovieView::dragMoveEvent(QDragMoveEvent *event)
{
    m_fileDrop.dragMoveEvent(this, event);
}

void TLMovieView::dragLeaveEvent(QDragLeaveEvent *event)
{
    m_fileDrop.dragLeaveEvent(event);
}

void TLMovieView::dropEvent(QDropEvent *event)
{
    m_fileDrop.dropEvent(this, event);
}
