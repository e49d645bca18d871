// The movie window's control buttons, the time slider's binding, the volume controls and the
// controls pop-up of its controls bar.

#include "Platform/Menus/Menu.h"
#include "Platform/Menus/MenuItem.h"
#include "Tessellaray/Source/Core/TLBorderlessButton.h"
#include "Tessellaray/Source/Core/TLPlaybackRateTransformer.h"
#include "Tessellaray/Source/Core/TLPlaybackRates.h"
#include "Tessellaray/Source/Movie/TLMovieActionNames.h"
#include "Tessellaray/Source/Movie/TLMovieController.h"
#include "Tessellaray/Source/Movie/TLMovieControlsTimeSlider.h"
#include "Tessellaray/Source/Movie/TLMovieTransport.h"
#include "Tessellaray/Source/Movie/TLVolumeSliderCell.h"

#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>
#include <QWidgetAction>

#include <cmath>

namespace {

// The volume slider counts in per cent of the movie's own level, up to three times it.
constexpr int volumeSliderMaximum = 300;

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

// MARK: Volume

TLScalableImage TLMovieController::volumeControlImage(const QString &imageName)
{
    return controlImage(imageName == QLatin1String("VolumeMutedTemplate") ? QStyle::SP_MediaVolumeMuted
                                                                         : QStyle::SP_MediaVolume);
}

void TLMovieController::bindVolumeSlider(TLVolumeSliderCell *slider)
{
    slider->setRange(0, volumeSliderMaximum);
    slider->setFocusPolicy(Qt::NoFocus);
    slider->setValue(sliderValueForVolume(m_transport->volume()));
    connect(slider, &QSlider::sliderPressed, this, [this] { m_transport->setMuted(false); });
    connect(slider, &QSlider::valueChanged, this, [this](int value) {
        // Only a move of the slider itself: the volume it was set to follow is already there.
        if (movie() && sliderValueForVolume(m_transport->volume()) != value) {
            m_transport->setMuted(false);
            m_transport->setVolume(float(value) / 100.0f);
        }
    });
}

void TLMovieController::buildVolumeControls()
{
    m_volumeButton = makeControlButton(m_controls, QStringLiteral("volumeButton"), QStyle::SP_MediaVolume, this);
    m_volumeButton->setAction(TLMovieAction::toggleMute);
    m_volumeSlider = new TLVolumeSliderCell(Qt::Horizontal, m_controls);
    m_volumeSlider->setObjectName(QStringLiteral("volumeSlider"));
    m_volumeSlider->setControlSize(TLVolumeSliderCell::ControlSize::Small);
    m_volumeSlider->setFixedWidth(60);
    bindVolumeSlider(m_volumeSlider);
    m_controllerPopUpButton =
        makeControlButton(m_controls, QStringLiteral("controllerPopUpButton"), QStyle::SP_TitleBarUnshadeButton, this);
    m_controllerPopUpButton->setAction(TLMovieAction::showControllerPopUp);
    m_controllerPopUpButton->setToolTip(tr("Speed, Loop and More"));
    // Tab belongs to the movie; Shift-Tab, which the movie leaves alone, reaches this button, and
    // Space opens the pop-up.
    m_controllerPopUpButton->setFocusPolicy(Qt::TabFocus);
}

void TLMovieController::refreshVolumeAndRateControls(const QStringList &keys)
{
    if (m_volumeSlider && keys.contains(QStringLiteral("volume"))) {
        const QSignalBlocker quiet(m_volumeSlider);
        m_volumeSlider->setValue(sliderValueForVolume(m_transport->volume()));
    }
    if (m_volumeButton && keys.contains(QStringLiteral("volumeButtonImage")))
        m_volumeButton->setImage(volumeControlImage(m_transport->volumeButtonImage()));
    if (keys.contains(QStringLiteral("hasAudio"))) {
        // Without sound there is nothing to make louder or to mute.
        for (QWidget *control : {static_cast<QWidget *>(m_volumeButton), static_cast<QWidget *>(m_volumeSlider)}) {
            if (control)
                control->setEnabled(m_transport->hasAudio());
        }
    }
    if (keys.contains(QStringLiteral("preferredRate"))) {
        if (m_rateSlider) {
            const QSignalBlocker quiet(m_rateSlider);
            m_rateSlider->setValue(rateTransformer().transformedValue(m_transport->preferredRate()).toInt());
            m_rateSlider->setEnabled(hasDuration());
        }
        if (m_rateText)
            m_rateText->setText(rateText(m_transport->preferredRate()));
    }
}

// MARK: The controls pop-up

QSlider *TLMovieController::rateSlider()
{
    controllerPopUp();
    return m_rateSlider;
}

platform::Menu *TLMovieController::controllerPopUp()
{
    if (m_controllerPopUp)
        return m_controllerPopUp.get();
    m_controllerPopUp = std::make_unique<platform::Menu>();
    platform::Menu *popUp = m_controllerPopUp.get();
    popUp->setObjectName(QStringLiteral("controllerPopUp"));
    // The small controls' font, as beside the bar's other small controls.
    QFont small = QApplication::font();
    if (small.pointSizeF() > 4.0)
        small.setPointSizeF(small.pointSizeF() - 2.0);
    popUp->setFont(small);

    // The rate on the ladder's eleven positions, normal speed in the middle.
    auto *row = new QWidget(popUp);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(12, 4, 12, 4);
    auto *caption = new QLabel(tr("Speed:"), row);
    auto *slider = new QSlider(Qt::Horizontal, row);
    slider->setObjectName(QStringLiteral("rateSlider"));
    slider->setRange(TLPlaybackRateLadder.front().position, TLPlaybackRateLadder.back().position);
    slider->setPageStep(1);
    slider->setTickPosition(QSlider::TicksBelow);
    slider->setTickInterval(1);
    slider->setMinimumWidth(140);
    auto *text = new QLabel(row);
    text->setObjectName(QStringLiteral("rateText"));
    text->setMinimumWidth(QFontMetrics(popUp->font()).horizontalAdvance(QStringLiteral("1½×")) + 4);
    layout->addWidget(caption);
    layout->addWidget(slider, 1);
    layout->addWidget(text);
    connect(slider, &QSlider::valueChanged, this, [this](int position) {
        m_transport->setPreferredRate(rateTransformer().reverseTransformedValue(position).toFloat());
    });
    // Left and Right step the speed; Up and Down go on through the menu's items.
    slider->installEventFilter(this);
    m_rateSlider = slider;
    m_rateText = text;
    auto *rate = new QWidgetAction(popUp);
    rate->setDefaultWidget(row);
    popUp->addAction(rate);
    popUp->addItem(platform::MenuItem::separatorItem(popUp));

    const auto add = [this, popUp](const QString &title, const QString &action) {
        auto *item = new platform::MenuItem(title, action, popUp);
        item->setTarget(this);
        popUp->addItem(item);
    };
    add(tr("Loop"), TLMovieAction::toggleLoop);
    add(tr("Play Selection Only"), TLMovieAction::togglePlaySelectionOnly);
    add(tr("Mute"), TLMovieAction::toggleMute);
    popUp->addItem(platform::MenuItem::separatorItem(popUp));
    add(tr("Hide Controls"), TLMovieAction::toggleMovieController);
    // The slider shows the rate the movie has when the menu opens, whoever changed it last.
    connect(popUp, &QMenu::aboutToShow, this, [this, popUp, rate] {
        refreshVolumeAndRateControls({QStringLiteral("preferredRate")});
        // The speed takes the keys from the start: the pop-up is there for it.
        popUp->setActiveAction(rate);
        if (m_rateSlider)
            m_rateSlider->setFocus(Qt::PopupFocusReason);
    });
    refreshVolumeAndRateControls({QStringLiteral("preferredRate")});
    return popUp;
}

bool TLMovieController::rateSliderKey(QKeyEvent *event)
{
    QMenu *popUp = m_controllerPopUp.get();
    if (!m_rateSlider || !popUp)
        return false;
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
        m_rateSlider->triggerAction(event->key() == Qt::Key_Right ? QAbstractSlider::SliderSingleStepAdd
                                                                  : QAbstractSlider::SliderSingleStepSub);
        return true;
    case Qt::Key_Up:
    case Qt::Key_Down:
        m_rateSlider->clearFocus();
        QCoreApplication::sendEvent(popUp, event);
        return true;
    default:
        return false;
    }
}

void TLMovieController::showControllerPopUp(QObject *sender)
{
    const auto *control = qobject_cast<const QWidget *>(sender);
    QWidget *bar = control ? control->parentWidget() : nullptr;
    if (!bar)
        return;
    platform::Menu *popUp = controllerPopUp();
    const QRect b = bar->rect();
    const int h = popUp->sizeHint().height();
    // Qt's y grows downwards: the menu's bottom edge lies 2 points below the bar's top edge.
    popUp->popup(bar->mapToGlobal(QPoint(b.left(), b.top() - h + 2)));
}

// MARK: Control buttons and the time slider

TLScalableImage TLMovieController::controlImage(QStyle::StandardPixmap pixmap)
{
    TLScalableImage image;
    image.size = QSizeF(16, 16);
    image.vector = QApplication::style()->standardIcon(pixmap);
    image.isTemplate = true;
    return image;
}

TLBorderlessButton *TLMovieController::makeControlButton(QWidget *parent, const QString &name,
                                                         QStyle::StandardPixmap pixmap, QObject *target)
{
    auto *made = new TLBorderlessButton(parent);
    made->setObjectName(name);
    made->setImage(controlImage(pixmap));
    made->setTarget(target);
    made->setFocusPolicy(Qt::NoFocus);
    return made;
}

void TLMovieController::bindTimeSlider(TLMovieControlsTimeSlider *slider)
{
    slider->setDelegate(this);
    connect(slider, &TLMovieControlsTimeSlider::timeEdited, m_transport, &TLMovieTransport::setCurrentTimePercent);
    connect(slider, &TLMovieControlsTimeSlider::selectionStartEdited, m_transport,
            &TLMovieTransport::setSelectionStartPercent);
    connect(slider, &TLMovieControlsTimeSlider::selectionEndEdited, m_transport,
            &TLMovieTransport::setSelectionEndPercent);
}
