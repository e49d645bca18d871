/*
 * Builds the movie window's row of controls and its pop-up, and keeps what they show in step with
 * the transport. A user's edit goes from a slider's signal to the transport; a change comes back
 * when the owner names the property to refresh(), which blocks a slider's signal where it would
 * write the value back. Playing time takes another way: the idle timer emits ticked(), and
 * updateTimeFields() writes the labels when the time differs from the last one shown. The controls
 * are null until build() has run, and the rate slider until popUp() has, so refresh(), the time
 * methods and showChapters() test for that.
 */
#include "Tessellaray/Source/Movie/TLMovieControlsBar.h"

#include "Platform/Menus/Menu.h"
#include "Platform/Menus/MenuItem.h"
#include "Platform/Movies/MoviePlayer.h"
#include "Platform/Screens/Screen.h"
#include "Platform/Windows/WindowPlacement.h"
#include "Shared/TLString.h"
#include "Tessellaray/Source/Core/TLApplication.h"
#include "Tessellaray/Source/Core/TLBorderlessButton.h"
#include "Tessellaray/Source/Core/TLPlaybackRateTransformer.h"
#include "Tessellaray/Source/Core/TLPlaybackRates.h"
#include "Tessellaray/Source/Movie/TLMovieActionNames.h"
#include "Tessellaray/Source/Movie/TLMovieControlsTimeSlider.h"
#include "Tessellaray/Source/Movie/TLMovieControlsWellView.h"
#include "Tessellaray/Source/Movie/TLMovieGeometry.h"
#include "Tessellaray/Source/Movie/TLMovieTransport.h"
#include "Tessellaray/Source/Movie/TLVolumeSliderCell.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QSlider>
#include <QTimer>
#include <QWidgetAction>

#include <cmath>

using platform::MediaTime;
using platform::Rect;

namespace {

// The volume slider counts in per cent of the movie's own level, up to three times it.
constexpr int volumeSliderMaximum = 300;

// Idle ticks of every playing window together: the display's sleep is put off every
// sleepDelayTicks of them, however many windows play.
quint32 tickCounter = 0;

// Rounds rather than cuts off, so a volume set from a slider position gives that position back: 29
// becomes the float 0.29, which times 100 lies just under 29 and would be cut to 28. The volume
// slider's handler relies on this to tell a user's move from a followed volume.
int sliderValueForVolume(float volume)
{
    return int(std::lround(double(volume) * 100.0));
}

const TLPlaybackRateTransformer &rateTransformer()
{
    static const TLPlaybackRateTransformer transformer;
    return transformer;
}

QString rateText(float rate)
{
    return QStringLiteral("%1×").arg(PlaybackRateString(rate));
}

} // namespace

// Keeps references to the transport and the delegate, so both must outlive the bar. The target is
// a guarded pointer that turns null when its object goes. hasDuration is called without a test and
// so must hold a function.
TLMovieControlsBar::TLMovieControlsBar(TLMovieTransport &transport, TLMovieControlsDelegate &delegate, QObject *target,
                                       Condition hasDuration, QObject *parent)
    : QObject(parent)
    , m_transport(transport)
    , m_delegate(delegate)
    , m_target(target)
    , m_hasDuration(std::move(hasDuration))
{
}

// The menu is a member and goes only after this body has run, so its slider is still there to let
// go of. The guarded pointer is null if the pop-up was never made.
TLMovieControlsBar::~TLMovieControlsBar()
{
    // The pop-up's slider reports its keys here.
    if (m_rateSlider)
        m_rateSlider->removeEventFilter(this);
}

// MARK: The bar

QWidget *TLMovieControlsBar::build(QWidget *parent)
{
    // A second call returns the first bar and ignores its parent argument.
    if (m_bar)
        return m_bar;
    m_bar = new TLMovieControlsWellView(parent);
    m_bar->setObjectName(QStringLiteral("controls"));
    m_bar->setFixedHeight(int(TLMovieGeometry::controlsHeight));
    auto *row = new QHBoxLayout(m_bar);
    row->setContentsMargins(6, 0, 6, 0);
    row->setSpacing(4);
    const auto button = [this](const char *name, QStyle::StandardPixmap pixmap) {
        return makeControlButton(m_bar, QString::fromLatin1(name), pixmap, m_target);
    };
    m_scanBackwardButton = button("scanBackwardButton", QStyle::SP_MediaSeekBackward);
    m_playButton = button("playButton", QStyle::SP_MediaPlay);
    m_playButton->setAction(TLMovieAction::togglePlay);
    m_scanForwardButton = button("scanForwardButton", QStyle::SP_MediaSeekForward);
    // A click skips, holding scans until the button is let go.
    m_scanBackwardButton->setClickAction(TLMovieAction::skipBackward, TLMovieAction::scanBackward,
                                         TLMovieAction::stopScanning);
    m_scanForwardButton->setClickAction(TLMovieAction::skipForward, TLMovieAction::scanForward,
                                        TLMovieAction::stopScanning);
    m_currentTimeText = new QLabel(m_bar);
    m_currentTimeText->setObjectName(QStringLiteral("currentTimeText"));
    m_timeSlider = new TLMovieControlsTimeSlider(m_bar);
    m_timeSlider->setObjectName(QStringLiteral("movieTimeSlider"));
    m_timeSlider->setFocusPolicy(Qt::NoFocus);
    m_timeRemainingText = new QLabel(m_bar);
    m_timeRemainingText->setObjectName(QStringLiteral("timeRemainingText"));
    m_chaptersButton = button("chaptersButton", QStyle::SP_FileDialogListView);
    m_chaptersButton->setAction(TLMovieAction::showChaptersPopover);
    m_chaptersButton->hide();
    // Has to run before the loop below, which adds the volume button, the volume slider and the
    // pop-up button; until this call those three pointers are null.
    buildVolumeControls();
    // The order of the list is the order along the row. Only the time slider has a stretch factor,
    // so it takes the width the others leave.
    for (QWidget *control : std::initializer_list<QWidget *>{
             m_scanBackwardButton, m_playButton, m_scanForwardButton, m_currentTimeText, m_timeSlider,
             m_timeRemainingText, m_chaptersButton, m_volumeButton, m_volumeSlider, m_popUpButton})
        row->addWidget(control, control == m_timeSlider ? 1 : 0);
    bindTimeSlider(m_timeSlider);
    return m_bar;
}

void TLMovieControlsBar::buildVolumeControls()
{
    m_volumeButton = makeControlButton(m_bar, QStringLiteral("volumeButton"), QStyle::SP_MediaVolume, m_target);
    m_volumeButton->setAction(TLMovieAction::toggleMute);
    m_volumeSlider = new TLVolumeSliderCell(Qt::Horizontal, m_bar);
    m_volumeSlider->setObjectName(QStringLiteral("volumeSlider"));
    m_volumeSlider->setControlSize(TLVolumeSliderCell::ControlSize::Small);
    m_volumeSlider->setFixedWidth(60);
    bindVolumeSlider(m_volumeSlider);
    m_popUpButton =
        makeControlButton(m_bar, QStringLiteral("controllerPopUpButton"), QStyle::SP_TitleBarUnshadeButton, m_target);
    m_popUpButton->setAction(TLMovieAction::showControllerPopUp);
    m_popUpButton->setToolTip(tr("Speed, Loop and More"));
    // Tab belongs to the movie; Shift-Tab, which the movie leaves alone, reaches this button, and
    // Space opens the pop-up.
    m_popUpButton->setFocusPolicy(Qt::TabFocus);
}

// Keys that match nothing here are passed over. Each control is tested first, so a refresh may
// come before build() or popUp() has made it.
void TLMovieControlsBar::refresh(const QStringList &keys)
{
    const auto has = [&keys](const char *key) { return keys.contains(QLatin1String(key)); };
    if (m_timeSlider) {
        if (has("currentTimePercent"))
            m_timeSlider->setTime(m_transport.currentTimePercent());
        if (has("selectionStartPercent"))
            m_timeSlider->setSelectionStart(m_transport.selectionStartPercent());
        if (has("selectionEndPercent"))
            m_timeSlider->setSelectionEnd(m_transport.selectionEndPercent());
        if (has("hasDuration"))
            m_timeSlider->setEnabled(m_hasDuration());
    }
    if (m_playButton && has("playing"))
        m_playButton->setImage(controlImage(m_transport.playing() ? QStyle::SP_MediaPause : QStyle::SP_MediaPlay));
    if (m_volumeSlider && has("volume")) {
        // setValue() emits the same valueChanged as a user's move; with it blocked, the slider
        // follows the volume without running its handler.
        const QSignalBlocker quiet(m_volumeSlider);
        m_volumeSlider->setValue(sliderValueForVolume(m_transport.volume()));
    }
    if (m_volumeButton && has("volumeButtonImage"))
        m_volumeButton->setImage(volumeControlImage(m_transport.volumeButtonImage()));
    if (has("hasAudio")) {
        // Without sound there is nothing to make louder or to mute.
        for (QWidget *control : {static_cast<QWidget *>(m_volumeButton), static_cast<QWidget *>(m_volumeSlider)}) {
            if (control)
                control->setEnabled(m_transport.hasAudio());
        }
    }
    if (has("preferredRate")) {
        if (m_rateSlider) {
            // Without the block, showing the rate would run the handler that sets it, and a rate
            // between two of the slider's whole positions could be replaced by the rate of one of
            // them.
            const QSignalBlocker quiet(m_rateSlider);
            m_rateSlider->setValue(rateTransformer().transformedValue(m_transport.preferredRate()).toInt());
            m_rateSlider->setEnabled(m_hasDuration());
        }
        if (m_rateText)
            m_rateText->setText(rateText(m_transport.preferredRate()));
    }
}

bool TLMovieControlsBar::updateTimeFields()
{
    return updateTimeFields(m_transport.player(), m_currentTimeText, m_timeRemainingText, m_shownTime);
}

// The last time shown belongs to the caller, so each pair of fields has its own memory. Only the
// current time is compared: a change of the movie's length alone writes nothing until that memory
// is reset.
bool TLMovieControlsBar::updateTimeFields(const platform::MoviePlayer *player, QLabel *currentTimeText,
                                          QLabel *timeRemainingText, std::optional<MediaTime> &shown)
{
    if (!currentTimeText || !timeRemainingText)
        return false;
    const MediaTime time = player ? player->currentTime() : MediaTime();
    // Ten times a second while playing: the fields change only when the time did.
    if (shown && MediaTime::compare(*shown, time) == 0)
        return false;
    currentTimeText->setText(TLString::stringWithAbbreviatedMovieTime(time, 0));
    shown = time;
    const MediaTime duration = player ? player->duration() : MediaTime();
    // For a 90-second movie at 30 seconds this is a minus sign and the short text for 60 seconds.
    timeRemainingText->setText(QStringLiteral("-") + TLString::stringWithAbbreviatedMovieTime(duration - time, 0));
    return true;
}

void TLMovieControlsBar::layoutTimeControls()
{
    if (m_timeSlider)
        LayoutMovieTimeControls(m_transport.player(), m_currentTimeText, m_timeSlider, m_timeRemainingText);
}

void TLMovieControlsBar::showChapters(bool any)
{
    if (!m_chaptersButton)
        return;
    // isHidden() tells whether the button itself was hidden; isVisible() would also be false while
    // its window is not on screen.
    if (any != !m_chaptersButton->isHidden())
        m_chaptersButton->setVisible(any);
    if (m_timeSlider)
        m_timeSlider->update();
}

// MARK: The idle tick

void TLMovieControlsBar::setTicking(bool playing)
{
    // The timer's existence is the state: a repeated true keeps the running timer and its rhythm,
    // and a repeated false does nothing.
    if (playing && !m_idleTimer) {
        m_idleTimer = new QTimer(this);
        m_idleTimer->setInterval(idleIntervalMilliseconds);
        connect(m_idleTimer, &QTimer::timeout, this, &TLMovieControlsBar::tick);
        m_idleTimer->start();
    } else if (!playing && m_idleTimer) {
        m_idleTimer->stop();
        // Deleted later because a slot of ticked() may call this while the timer is still inside
        // its own timeout. The pointer is cleared at once, so the next start makes a new timer.
        m_idleTimer->deleteLater();
        m_idleTimer = nullptr;
    }
}

void TLMovieControlsBar::tick()
{
    Q_EMIT ticked();
    // One playing window ticks ten times a second and reaches 300 in 30 seconds; two together
    // reach it in 15.
    if (++tickCounter % sleepDelayTicks == 0) {
        if (TLApplication *app = TLApplication::sharedApplication())
            app->delaySleep();
    }
}

quint32 TLMovieControlsBar::idleTicks()
{
    return tickCounter;
}

// MARK: The controls pop-up

QSlider *TLMovieControlsBar::rateSlider()
{
    popUp();
    return m_rateSlider;
}

platform::Menu *TLMovieControlsBar::popUp()
{
    if (m_popUp)
        return m_popUp.get();
    m_popUp = std::make_unique<platform::Menu>();
    platform::Menu *menu = m_popUp.get();
    menu->setObjectName(QStringLiteral("controllerPopUp"));
    // The small controls' font, as beside the bar's other small controls.
    QFont small = QApplication::font();
    if (small.pointSizeF() > 4.0)
        small.setPointSizeF(small.pointSizeF() - 2.0);
    menu->setFont(small);

    // The rate on the ladder's eleven positions, normal speed in the middle.
    auto *row = new QWidget(menu);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(12, 4, 12, 4);
    auto *caption = new QLabel(tr("Speed:"), row);
    auto *slider = new QSlider(Qt::Horizontal, row);
    slider->setObjectName(QStringLiteral("rateSlider"));
    slider->setRange(TLPlaybackRateLadder.front().position, TLPlaybackRateLadder.back().position);
    // The positions run from -5 to 5, so Qt's default page step of 10 would cross the whole ladder
    // at once.
    slider->setPageStep(1);
    slider->setTickPosition(QSlider::TicksBelow);
    slider->setTickInterval(1);
    slider->setMinimumWidth(140);
    auto *text = new QLabel(row);
    text->setObjectName(QStringLiteral("rateText"));
    text->setMinimumWidth(QFontMetrics(menu->font()).horizontalAdvance(QStringLiteral("1½×")) + 4);
    layout->addWidget(caption);
    layout->addWidget(slider, 1);
    layout->addWidget(text);
    // Connected after the range is set, so setting up the slider sends no rate to the movie. From
    // here each change of position is turned into a rate and handed to the transport.
    connect(slider, &QSlider::valueChanged, this, [this](int position) {
        m_transport.setPreferredRate(rateTransformer().reverseTransformedValue(position).toFloat());
    });
    // Left and Right step the speed; Up and Down go on through the menu's items.
    slider->installEventFilter(this);
    m_rateSlider = slider;
    m_rateText = text;
    auto *rate = new QWidgetAction(menu);
    // The action takes over the row and deletes it with itself; m_rateSlider and m_rateText are
    // guarded pointers and turn null then.
    rate->setDefaultWidget(row);
    menu->addAction(rate);
    menu->addItem(platform::MenuItem::separatorItem(menu));

    const auto add = [this, menu](const QString &title, const QString &action) {
        auto *item = new platform::MenuItem(title, action, menu);
        item->setTarget(m_target);
        menu->addItem(item);
    };
    add(tr("Loop"), TLMovieAction::toggleLoop);
    add(tr("Play Selection Only"), TLMovieAction::togglePlaySelectionOnly);
    add(tr("Mute"), TLMovieAction::toggleMute);
    menu->addItem(platform::MenuItem::separatorItem(menu));
    add(tr("Hide Controls"), TLMovieAction::toggleMovieController);
    // The slider shows the rate the movie has when the menu opens, whoever changed it last.
    connect(menu, &QMenu::aboutToShow, this, [this, menu, rate] {
        refresh({QStringLiteral("preferredRate")});
        // The speed takes the keys from the start: the pop-up is there for it.
        menu->setActiveAction(rate);
        if (m_rateSlider)
            m_rateSlider->setFocus(Qt::PopupFocusReason);
    });
    // The row needs its values before the menu first opens: showPopUp() measures the menu ahead of
    // aboutToShow, and rateSlider() hands the slider out with the menu closed.
    refresh({QStringLiteral("preferredRate")});
    return menu;
}

bool TLMovieControlsBar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_rateSlider && event->type() == QEvent::KeyPress && rateSliderKey(static_cast<QKeyEvent *>(event)))
        return true;
    return QObject::eventFilter(watched, event);
}

bool TLMovieControlsBar::rateSliderKey(QKeyEvent *event)
{
    QMenu *menu = m_popUp.get();
    if (!m_rateSlider || !menu)
        return false;
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
        // The step goes through valueChanged like a drag, so the rate follows at once. At either
        // end of the ladder the key is still taken, though the value stays.
        m_rateSlider->triggerAction(event->key() == Qt::Key_Right ? QAbstractSlider::SliderSingleStepAdd
                                                                  : QAbstractSlider::SliderSingleStepSub);
        return true;
    case Qt::Key_Up:
    case Qt::Key_Down:
        // The focus has to leave the slider first, or the slider would go on getting the keys that
        // follow. The same event then goes to the menu, which moves its highlight on from the
        // speed row.
        m_rateSlider->clearFocus();
        QCoreApplication::sendEvent(menu, event);
        return true;
    default:
        return false;
    }
}

void TLMovieControlsBar::showPopUp(QObject *sender)
{
    const auto *control = qobject_cast<const QWidget *>(sender);
    if (!control || !control->parentWidget())
        return;
    platform::Menu *menu = popUp();
    // Under the button that opened it (above it by the screen's bottom edge), inside the part of
    // the screen the desktop's panels leave free.
    const Rect anchor =
        platform::Screen::fromQtGlobal(QRect(control->mapToGlobal(QPoint(0, 0)), control->size()));
    const QSize size = menu->sizeHint();
    // In these coordinates y runs upwards: with the button's lower edge at 500 and a menu 180
    // high, the frame runs from 320 to 500. It is used as it stands only when no screen is found
    // for the button.
    Rect frame(anchor.minX(), anchor.minY() - size.height(), size.width(), size.height());
    if (const std::optional<platform::Screen> screen = platform::WindowPlacement::screenHolding(anchor))
        frame = platform::WindowPlacement::underAnchor(frame.size, anchor, screen->visibleFrame());
    menu->popup(platform::Screen::toQtGlobal(frame).topLeft());
}

// MARK: Control buttons and sliders

TLScalableImage TLMovieControlsBar::controlImage(QStyle::StandardPixmap pixmap)
{
    TLScalableImage image;
    image.size = QSizeF(16, 16);
    image.vector = QApplication::style()->standardIcon(pixmap);
    image.isTemplate = true;
    return image;
}

TLScalableImage TLMovieControlsBar::volumeControlImage(const QString &imageName)
{
    return controlImage(imageName == QLatin1String("VolumeMutedTemplate") ? QStyle::SP_MediaVolumeMuted
                                                                         : QStyle::SP_MediaVolume);
}

TLBorderlessButton *TLMovieControlsBar::makeControlButton(QWidget *parent, const QString &name,
                                                          QStyle::StandardPixmap pixmap, QObject *target)
{
    auto *made = new TLBorderlessButton(parent);
    made->setObjectName(name);
    made->setImage(controlImage(pixmap));
    made->setTarget(target);
    // Neither a click nor Tab gives the button the keyboard focus; one that wants it, like the
    // pop-up button, sets another policy afterwards.
    made->setFocusPolicy(Qt::NoFocus);
    return made;
}

void TLMovieControlsBar::bindTimeSlider(TLMovieControlsTimeSlider *slider)
{
    slider->setDelegate(&m_delegate);
    connect(slider, &TLMovieControlsTimeSlider::timeEdited, &m_transport, &TLMovieTransport::setCurrentTimePercent);
    connect(slider, &TLMovieControlsTimeSlider::selectionStartEdited, &m_transport,
            &TLMovieTransport::setSelectionStartPercent);
    connect(slider, &TLMovieControlsTimeSlider::selectionEndEdited, &m_transport,
            &TLMovieTransport::setSelectionEndPercent);
}

void TLMovieControlsBar::bindVolumeSlider(TLVolumeSliderCell *slider)
{
    slider->setRange(0, volumeSliderMaximum);
    slider->setFocusPolicy(Qt::NoFocus);
    // A slider holds its value within its range, and Qt's default maximum is 99, so a volume of
    // 1.5, position 150, needs the range set first. The handlers are connected afterwards, so this
    // first value does not come back as an edit.
    slider->setValue(sliderValueForVolume(m_transport.volume()));
    // Pressing the knob unmutes even when it is not moved.
    connect(slider, &QSlider::sliderPressed, this, [this] { m_transport.setMuted(false); });
    connect(slider, &QSlider::valueChanged, this, [this](int value) {
        // Only a move of the slider itself: the volume it was set to follow is already there.
        if (m_transport.player() && sliderValueForVolume(m_transport.volume()) != value) {
            m_transport.setMuted(false);
            m_transport.setVolume(float(value) / 100.0f);
        }
    });
}
