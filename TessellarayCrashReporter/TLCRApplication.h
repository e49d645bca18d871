#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSslCertificate>
#include <QString>

#include <functional>

class QLabel;
class QLineEdit;
class QNetworkAccessManager;
class QNetworkReply;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTimer;
class QWidget;

namespace platform {
class Window;
}

// The crash reporter: one window that waits for the crashed program's backtrace, shows it on
// request, and sends it with the user's e-mail address and comment to the report server.
//
// It starts collapsed and polls the backtrace file every second; when the file has text, the
// window grows (top edge fixed) to show the form, and the file goes to the Trash so the same
// crash is never reported twice. Everything runs on the main thread.
class TLCRApplication : public QObject
{
    Q_OBJECT

public:
    // How much the window grows when the backtrace arrives.
    static constexpr int ExpansionHeight = 160;
    static constexpr int PollIntervalMs = 1000;
    static constexpr int RequestTimeoutMs = 30000;

    explicit TLCRApplication(QObject *parent = nullptr);
    ~TLCRApplication() override;

    // Shows the window and starts waiting for the backtrace.
    void applicationDidFinishLaunching();

    bool isCollapsed() const { return m_collapsed; }
    void setCollapsed(bool collapsed);

    QString details() const { return m_details; }
    QString email() const { return m_email; }
    void setEmail(const QString &email);
    QString info() const { return m_info; }
    void setInfo(const QString &info);

    platform::Window *window() const { return m_window; }
    platform::Window *detailsSheet() const { return m_detailsSheet; }
    platform::Window *progressSheet() const { return m_progressSheet; }
    QPlainTextEdit *detailsView() const { return m_detailsView; }
    QLabel *progressMessage() const { return m_progressMessage; }
    QProgressBar *progressIndicator() const { return m_progressIndicator; }
    QPushButton *sendButton() const { return m_sendButton; }
    bool isPolling() const;

    // The backtrace file (CrashBacktracePath() unless a test points elsewhere).
    QString backtracePath() const { return m_backtracePath; }
    void setBacktracePath(const QString &path) { m_backtracePath = path; }
    // Where the report goes: the preference "CrashReportHost" unless a test sets a host.
    void setReportHost(const QString &host)
    {
        m_reportHost = host;
        m_reportHostSet = true;
    }
    // Registers the program's factory preferences (the report server among them); the
    // constructor does so.
    static void registerFactoryDefaults();
    // The server the report goes to.
    QString reportHost() const;
    void setRequestTimeout(int milliseconds) { m_requestTimeoutMs = milliseconds; }
    // Authorities trusted besides the system's, for a test server's own certificate. Set only
    // in code: nothing a user's environment holds makes the reporter trust another server.
    void setExtraTrustedCertificates(const QList<QSslCertificate> &certificates)
    {
        m_extraTrustedCertificates = certificates;
    }
    // What ends the reporter (the application's quit unless a test watches it).
    void setQuitHandler(std::function<void()> quit) { m_quit = std::move(quit); }

public Q_SLOTS:
    void collectCrashLog();
    void showDetails();
    void hideDetails();
    void sendCrashReport();

private:
    void buildInterface();
    void setUpDetailsView();
    void showProgress();
    void hideProgress();
    void replyFinished(QNetworkReply *reply);
    void processReply(int status);
    void showRetrySheetWithInfo(const QString &text);
    void quit();

    platform::Window *m_window = nullptr;
    platform::Window *m_detailsSheet = nullptr;
    platform::Window *m_progressSheet = nullptr;
    QPlainTextEdit *m_detailsView = nullptr;
    QProgressBar *m_progressIndicator = nullptr;
    QLabel *m_progressMessage = nullptr;
    QWidget *m_expansion = nullptr;
    QLabel *m_waitingLabel = nullptr;
    QLineEdit *m_emailField = nullptr;
    QPlainTextEdit *m_infoField = nullptr;
    QPushButton *m_sendButton = nullptr;
    QTimer *m_pollTimer = nullptr;
    QNetworkAccessManager *m_network = nullptr;
    QPointer<QNetworkReply> m_connection;
    QByteArray m_data;

    bool m_collapsed = false;
    QString m_details;
    QString m_email;
    QString m_info;
    QString m_backtracePath;
    QString m_reportHost;
    bool m_reportHostSet = false;
    int m_requestTimeoutMs = RequestTimeoutMs;
    QList<QSslCertificate> m_extraTrustedCertificates;
    std::function<void()> m_quit;
};
