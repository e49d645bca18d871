/*
 * Builds the progress panel and drives it from the task's own loop. A step goes through
 * showProgress(), which updates text and bar, records a time sample and, once the start time has
 * passed, opens the modal session; idleWithPercentCompleted() then runs that session once and
 * reports whether it was stopped. cancel() stops the session, and end() hides the panel and closes
 * the session. No step may follow end(), as showProgress() would open a new session.
 */
#include "Tessellaray/Source/Core/TLProgressPanelController.h"

#include "Platform/Application/ModalSession.h"
#include "Platform/Windows/CancelButton.h"
#include "Platform/Time/Clock.h"
#include "Platform/Windows/Panel.h"
#include "Shared/TLString.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

const QString TimeKey = QStringLiteral("time");
const QString PercentKey = QStringLiteral("percent");

constexpr int BarSteps = 10000;
// A sliding window: the oldest sample goes when a 31st is added, so the rate follows recent speed.
constexpr int MaxSamples = 30;
constexpr int MinCountedPairs = 15;
// The code the Cancel button stops the session with.
constexpr int StopCode = -1000;

QVariantMap sample(double time, double fraction)
{
    return {{TimeKey, time}, {PercentKey, fraction}};
}

} // namespace

std::unique_ptr<TLProgressPanelController>
TLProgressPanelController::progressPanelControllerWithTitle(const QString &title, bool indeterminate, double threshold)
{
    return std::make_unique<TLProgressPanelController>(title, indeterminate, threshold);
}

TLProgressPanelController::TLProgressPanelController()
    : TLProgressPanelController(QString(""), true, 0)
{
}

TLProgressPanelController::TLProgressPanelController(const QString &title, bool indeterminate, double threshold)
{
    auto *panel = new platform::Panel;
    panel->setObjectName(QStringLiteral("ProgressPanel"));
    panel->setExcludedFromWindowsMenu(true);
    panel->setHasCloseButton(false);

    auto *content = new QWidget;
    auto *layout = new QVBoxLayout(content);
    m_mainText = new QLabel;
    m_mainText->setObjectName(QStringLiteral("mainText"));
    m_mainText->setWordWrap(true);
    QFont bold = m_mainText->font();
    bold.setBold(true);
    m_mainText->setFont(bold);
    layout->addWidget(m_mainText);

    m_progressBar = new QProgressBar;
    m_progressBar->setObjectName(QStringLiteral("progressBar"));
    m_progressBar->setTextVisible(false);
    m_progressBar->setMinimumWidth(360);
    layout->addWidget(m_progressBar);

    auto *bottom = new QHBoxLayout;
    m_progressTextField = new QLabel;
    m_progressTextField->setObjectName(QStringLiteral("progressTextField"));
    bottom->addWidget(m_progressTextField, 1);
    auto *cancelButton = new QPushButton(tr("Cancel"));
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    // Escape and the window manager's close button cancel, as the button does.
    platform::CancelButton::set(panel, cancelButton);
    connect(cancelButton, &QPushButton::clicked, this, [this] { cancel(this); });
    bottom->addWidget(cancelButton);
    layout->addLayout(bottom);
    panel->setCentralWidget(content);
    setWindow(panel);

    const double now = platform::Clock::now();
    // With a threshold of 0 the first step can already show the panel.
    m_start = now + threshold;
    m_mainText->setText(title);
    m_progressTextField->setText(QString(""));
    if (indeterminate) {
        // A bar without range runs its busy animation.
        m_progressBar->setRange(0, 0);
    } else {
        m_progressBar->setRange(0, BarSteps);
        m_progressBar->setValue(0);
        // This starting point makes the first timed sample wait a second; averageRateWithSamples()
        // skips the pair that begins with it, its fraction being 0.
        m_samples.append(sample(now, 0));
    }
}

// ModalSession is only declared in the header, so the destructor must be defined here, where the
// type is complete.
TLProgressPanelController::~TLProgressPanelController()
{
    m_session.reset();
}

QLabel *TLProgressPanelController::mainText() const
{
    return m_mainText;
}

QProgressBar *TLProgressPanelController::progressBar() const
{
    return m_progressBar;
}

QLabel *TLProgressPanelController::progressTextField() const
{
    return m_progressTextField;
}

bool TLProgressPanelController::idleWithPercentCompleted(double fraction)
{
    return idleWithPercentCompleted(fraction, QString());
}

bool TLProgressPanelController::idleWithPercentCompleted(double fraction, const QString &progressText)
{
    showProgress(fraction, progressText);
    // Before the threshold there is no session, so the task goes on without any event being
    // handled here.
    if (!m_session)
        return false;
    return m_session->run() != platform::ModalSession::Continue;
}

void TLProgressPanelController::showProgress(double fraction, const QString &progressText)
{
    // An indeterminate bar has the range 0 to 0, so a maximum of 0 skips text, samples and
    // fraction and goes straight to the session.
    if (m_progressBar && m_progressBar->maximum() != 0) {
        QString text = progressText;
        // An empty text that is not null is the caller's and is kept. The percentage stays at 100
        // for fractions above 1.
        if (text.isNull()) {
            // lrint rounds ties to even under the default rounding mode: 12.5 shows 12.
            const long percent = std::min(std::lrint(100.0 * fraction), 100L);
            text = tr("%1% complete").arg(percent);
        }
        bool sampled = false;
        if (m_showTimeRemaining) {
            const double now = platform::Clock::now();
            const double last = m_samples.isEmpty() ? 0 : m_samples.constLast().toMap().value(TimeKey).toDouble();
            // At most one sample a second. With the estimate on, the text changes only together
            // with a sample, while the bar is set on each call.
            if (now - last >= 1.0) {
                const double rate = averageRateWithSamples(m_samples);
                // At fraction 0.4 and a rate of 0.02 a second, (1 - 0.4) / 0.02 leaves 30 seconds;
                // without a rate it is 0.
                const double remaining = rate != 0 ? (1.0 - fraction) / rate : 0;
                const QString remainingText = TLString::stringWithTimeRemaining(remaining);
                if (!remainingText.isEmpty())
                    text = QStringLiteral("%1 \u2014 %2").arg(text, remainingText);
                m_samples.append(sample(now, fraction));
                if (m_samples.size() > MaxSamples)
                    m_samples.removeFirst();
                sampled = true;
            }
        }
        if ((!m_showTimeRemaining || sampled) && m_progressTextField)
            m_progressTextField->setText(text);
        m_fraction = fraction;
        // The bar cannot show more than full; the fraction itself is kept as given.
        m_progressBar->setValue(int(std::lround(std::clamp(fraction, 0.0, 1.0) * BarSteps)));
    }

    if (!m_session && window() && platform::Clock::now() >= m_start)
        m_session = std::make_unique<platform::ModalSession>(window());
}

// Takes the plain mean of the rates between neighbouring samples: a rise of 0.02 in 1 second and
// one of 0.01 in 2 seconds average (0.02 + 0.005) / 2 = 0.0125. Pairs that begin at fraction or
// time 0, or span no time, are left out. If only the first sample is at 0, it takes 17 samples to
// make 15 counted pairs, and the last fraction must have reached 0.01.
double TLProgressPanelController::averageRateWithSamples(const QVariantList &samples)
{
    double previousTime = 0;
    double previousFraction = 0;
    double sum = 0;
    int count = 0;
    double lastFraction = 0;
    for (const QVariant &value : samples) {
        const QVariantMap s = value.toMap();
        const double time = s.value(TimeKey).toDouble();
        const double fraction = s.value(PercentKey).toDouble();
        if (previousFraction != 0 && previousTime != 0 && time != previousTime) {
            sum += (fraction - previousFraction) / (time - previousTime);
            ++count;
        }
        previousTime = time;
        previousFraction = fraction;
        lastFraction = fraction;
    }
    if (count >= MinCountedPairs && lastFraction >= 0.01)
        return sum / count;
    return 0;
}

void TLProgressPanelController::cancel(QObject *)
{
    const bool first = !m_cancelled;
    // Set before the signal goes out, so a slot sees cancelled() true and a nested cancel() emits
    // nothing more.
    m_cancelled = true;
    if (first)
        Q_EMIT cancelRequested();
    // Our own session, not merely the innermost one: a nested panel must not swallow it.
    if (m_session)
        m_session->stop(StopCode);
}

void TLProgressPanelController::end()
{
    // Out of sight first, so giving back the modality does not show the panel again.
    if (platform::Window *panel = window())
        panel->orderOut();
    m_session.reset();
}
