#pragma once

#include "Platform/Documents/WindowController.h"

#include <QPointer>
#include <QString>
#include <QVariantList>

#include <memory>

class QLabel;
class QProgressBar;

namespace platform {
class ModalSession;
}

// The panel of one long task on the main thread. It stays hidden until `threshold` seconds
// after its creation, so short tasks never flash a window; from then on it is application-modal
// and the task keeps it alive by calling idleWithPercentCompleted() after every step, which
// also updates the bar, the progress text and the time-remaining estimate, and answers true
// once the user pressed Cancel. Finally the task calls end(). A panel serves one task.
//
// Progress is a fraction from 0 to 1. A sample is {"time": seconds since the reference date,
// "percent": fraction}; times come from platform::Clock. Main thread only.
class TLProgressPanelController : public platform::WindowController
{
    Q_OBJECT

public:
    static std::unique_ptr<TLProgressPanelController> progressPanelControllerWithTitle(const QString &title,
                                                                                       bool indeterminate,
                                                                                       double threshold);

    // An indeterminate panel without title, shown on the first idle call.
    TLProgressPanelController();
    TLProgressPanelController(const QString &title, bool indeterminate, double threshold);
    // Ends a session still running.
    ~TLProgressPanelController() override;

    bool idleWithPercentCompleted(double fraction);
    // A null text means none: the percentage text is used.
    bool idleWithPercentCompleted(double fraction, const QString &progressText);
    // The same for work that runs off the main thread while the main thread's own event loop
    // goes on: shows the progress (and, from the threshold on, the panel) without handling any
    // event here. Cancel is told through cancelRequested().
    void showProgress(double fraction, const QString &progressText = QString());

    // Average progress per second over the samples; 0 while there is no trustworthy estimate.
    static double averageRateWithSamples(const QVariantList &samples);

    // The Cancel button's action.
    void cancel(QObject *sender = nullptr);
    void end();

Q_SIGNALS:
    // The Cancel button, Escape or the window's close button, once.
    void cancelRequested();

public:
    bool cancelled() const { return m_cancelled; }
    void setCancelled(bool cancelled) { m_cancelled = cancelled; }
    bool showTimeRemaining() const { return m_showTimeRemaining; }
    void setShowTimeRemaining(bool show) { m_showTimeRemaining = show; }

    QLabel *mainText() const;
    // The bar shows 0 to 1 in steps of 1/10000; fractionShown() is the fraction last given,
    // above 1 too.
    QProgressBar *progressBar() const;
    double fractionShown() const { return m_fraction; }
    QLabel *progressTextField() const;
    QVariantList samples() const { return m_samples; }
    platform::ModalSession *session() const { return m_session.get(); }
    // Seconds since the reference date from which the panel may be shown.
    double start() const { return m_start; }

private:
    bool m_cancelled = false;
    bool m_showTimeRemaining = true;
    QPointer<QLabel> m_mainText;
    QPointer<QProgressBar> m_progressBar;
    QPointer<QLabel> m_progressTextField;
    QVariantList m_samples;
    std::unique_ptr<platform::ModalSession> m_session;
    double m_start = 0;
    double m_fraction = 0;
};
