/*
 * Builds a small modal form of two spin boxes, a checkbox and OK/Cancel buttons, and mirrors its
 * values in plain members that can still be read after the run. Data goes both ways: a setter
 * writes its member and then the widget, and a change in the widget comes back through the same
 * setter. Callers seed the values, call run(), and read them back when it returns true. OK is
 * enabled only while some time is chosen.
 */
#include "Tessellaray/Source/Slideshow/TLSlideshowTimerPanelController.h"

#include "Platform/Application/Application.h"
#include "Platform/Windows/CancelButton.h"
#include "Platform/Windows/Panel.h"
#include "Tessellaray/Source/Core/TLPanelButtons.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSpinBox>

#include <algorithm>
#include <cmath>

// Each call makes a new controller, so the time starts at zero and sleep off until the caller
// seeds them.
TLSlideshowTimerPanelController *TLSlideshowTimerPanelController::slideshowTimerPanelController()
{
    return new TLSlideshowTimerPanelController;
}

TLSlideshowTimerPanelController::TLSlideshowTimerPanelController()
    : platform::WindowController(new platform::Panel)
{
    platform::Window *panel = window();
    panel->setObjectName(QStringLiteral("SlideshowTimerPanel"));
    panel->setTitle(tr("Play For"));
    panel->setExcludedFromWindowsMenu(true);

    auto *content = new QWidget;
    auto *layout = new QFormLayout(content);
    auto *time = new QHBoxLayout;
    m_hoursField = new QSpinBox;
    m_hoursField->setObjectName(QStringLiteral("hours"));
    m_hoursField->setRange(0, maximumHours);
    m_hoursField->setSuffix(tr(" h"));
    m_minutesField = new QSpinBox;
    m_minutesField->setObjectName(QStringLiteral("minutes"));
    m_minutesField->setRange(0, 59);
    m_minutesField->setSuffix(tr(" min"));
    time->addWidget(m_hoursField);
    time->addWidget(m_minutesField);
    layout->addRow(tr("Play for:"), time);
    m_sleepCheckBox = new QCheckBox(tr("Put the computer to sleep afterwards"));
    m_sleepCheckBox->setObjectName(QStringLiteral("sleep"));
    layout->addRow(m_sleepCheckBox);
    // The handlers run on a click and read m_okButton through this, so it may be assigned after
    // they are made.
    QDialogButtonBox *buttons = TLPanelButtons::okCancel(
        this, [this] { ok(m_okButton); }, [this] { cancel(this); });
    m_okButton = buttons->button(QDialogButtonBox::Ok);
    // Escape and the window manager's close button cancel: the show goes on untimed.
    platform::CancelButton::set(panel, buttons->button(QDialogButtonBox::Cancel));
    layout->addRow(buttons);
    panel->setCentralWidget(content);

    connect(m_hoursField, &QSpinBox::valueChanged, this, &TLSlideshowTimerPanelController::setHours);
    connect(m_minutesField, &QSpinBox::valueChanged, this, &TLSlideshowTimerPanelController::setMinutes);
    connect(m_sleepCheckBox, &QCheckBox::toggled, this, &TLSlideshowTimerPanelController::setSleep);
    connect(this, &TLSlideshowTimerPanelController::minimumTimeSelectedChanged, m_okButton,
            [this] { m_okButton->setEnabled(minimumTimeSelected()); });
    // No change signal has come yet, so the state is set by hand; at 0 h and 0 min the button
    // starts disabled.
    m_okButton->setEnabled(minimumTimeSelected());
}

TLSlideshowTimerPanelController::~TLSlideshowTimerPanelController() = default;

bool TLSlideshowTimerPanelController::run()
{
    // Only ok() stops the run with 1; cancel() stops it with 0, and the panel is ordered out
    // either way.
    const int code = platform::Application::runModalPanel(window());
    window()->orderOut();
    return code == 1;
}

void TLSlideshowTimerPanelController::ok(QObject *)
{
    if (platform::Application *app = platform::Application::shared())
        app->stopModalWithCode(1);
}

void TLSlideshowTimerPanelController::cancel(QObject *)
{
    if (platform::Application *app = platform::Application::shared())
        app->stopModalWithCode(0);
}

void TLSlideshowTimerPanelController::setSleep(bool sleep)
{
    m_sleep = sleep;
    // Setting the checkbox emits toggled, which calls this setter again; by then both sides agree
    // and it ends there.
    if (m_sleepCheckBox && m_sleepCheckBox->isChecked() != sleep)
        m_sleepCheckBox->setChecked(sleep);
}

void TLSlideshowTimerPanelController::setHours(qint32 hours)
{
    if (hours == m_hours)
        return;
    // Stored before the field is set: setValue() emits valueChanged, which re-enters this setter,
    // and the equal value returns at once.
    m_hours = hours;
    if (m_hoursField && m_hoursField->value() != hours)
        m_hoursField->setValue(hours);
    Q_EMIT minimumTimeSelectedChanged();
}

void TLSlideshowTimerPanelController::setMinutes(qint32 minutes)
{
    if (minutes == m_minutes)
        return;
    m_minutes = minutes;
    if (m_minutesField && m_minutesField->value() != minutes)
        m_minutesField->setValue(minutes);
    Q_EMIT minimumTimeSelectedChanged();
}

void TLSlideshowTimerPanelController::setPlayTime(double seconds)
{
    // 5430 s gives 1 h and, from the 1830 s left, 30 min; the last 30 s are dropped, so playTime()
    // then gives 5400.
    const double hours = std::floor(seconds / 3600.0);
    setHours(qint32(hours));
    setMinutes(qint32(std::floor((seconds - hours * 3600.0) / 60.0)));
}

QString TLSlideshowTimerPanelController::timedPlayTitle(double playTime, bool sleep)
{
    const double hours = std::floor(playTime / 3600.0);
    // Rounded up, unlike setPlayTime(): 5430 s leaves 30.5 min after the hour and reads 01:31.
    const double minutes = std::ceil((playTime - hours * 3600.0) / 60.0);
    return tr("Play For %1%2:%3\u2026")
        .arg(sleep ? QStringLiteral("\u26A1") : QString())
        .arg(qint64(std::max(hours, 0.0)), 2, 10, QLatin1Char('0'))
        .arg(qint64(std::max(minutes, 0.0)), 2, 10, QLatin1Char('0'));
}
