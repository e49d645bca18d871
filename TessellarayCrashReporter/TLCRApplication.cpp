/*
 * Waits for a crash's backtrace, lets the person read it and add a comment, then posts it and
 * judges the server's answer. A timer calls collectCrashLog until the backtrace file has text;
 * that text, the e-mail address and the comment are then kept in members, so a send needs neither
 * the file nor the widgets. sendCrashReport leads through replyFinished to processReply, and a
 * failure on the way ends in the retry sheet, which either sends again or quits. A successful send
 * shows its thanks in the progress sheet and quits by timer. The interface must be built before
 * the details view is set up or the window is collapsed.
 */
#include "TessellarayCrashReporter/TLCRApplication.h"

#include "Platform/Geometry/Rect.h"
#include "Platform/Preferences/UserDefaults.h"
#include "Platform/Text/MacTextEncoding.h"
#include "Platform/Values/PropertyList.h"
#include "Platform/Volumes/Trash.h"
#include "Platform/Windows/Alert.h"
#include "Platform/Windows/Window.h"
#include "Shared/TLCrashBacktrace.h"
#include "TessellarayCrashReporter/TLCrashReport.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QFontDatabase>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSslConfiguration>
#include <QStringDecoder>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// A backtrace is at most a few hundred lines; more than this is not one.
constexpr qint64 BacktraceReadLimit = 4 * 1024 * 1024;
constexpr int ThanksShownMs = 4000;
// Counted from the same moment as ThanksShownMs, not after it: the sheet goes at 4000 ms and the
// program ends 500 ms later. Keep this the larger of the two.
constexpr int QuitAfterThanksMs = 4500;

QString connectionFailureText(const QString &description)
{
    return QCoreApplication::translate("TLCRApplication",
                                       "An error (%1) occurred while trying to send the report. Try again?")
        .arg(description);
}

QString genericFailureText()
{
    return QCoreApplication::translate("TLCRApplication",
                                       "An error occurred while trying to send the report. Try again?");
}

// Closing the main window ends the reporter without sending anything.
class CloseWatcher : public QObject
{
public:
    CloseWatcher(QObject *parent, std::function<void()> onClose) : QObject(parent), m_onClose(std::move(onClose)) {}

protected:
    // The callback runs before the window sees the event. Passing the event on to QObject's filter
    // returns false, so the close itself still takes place.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Close)
            m_onClose();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_onClose;
};

} // namespace

TLCRApplication::TLCRApplication(QObject *parent)
    : QObject(parent)
    , m_backtracePath(CrashBacktracePath())
    , m_quit([] { QCoreApplication::quit(); })
{
    // The factory defaults come first, so that the report server is known before anything can ask
    // for it. setUpDetailsView comes last because it works on the view that buildInterface
    // creates.
    registerFactoryDefaults();
    m_network = new QNetworkAccessManager(this);
    m_pollTimer = new QTimer(this);
    m_pollTimer->setInterval(PollIntervalMs);
    connect(m_pollTimer, &QTimer::timeout, this, &TLCRApplication::collectCrashLog);
    buildInterface();
    setUpDetailsView();
}

TLCRApplication::~TLCRApplication()
{
    // The three windows are created without a parent, so nothing else here deletes them; the
    // sheets go before the window they are attached to. The timer and the network manager are
    // children of this object and go with it.
    delete m_detailsSheet;
    delete m_progressSheet;
    delete m_window;
}

// Builds the window and both sheets once, up front. The sheets stay unattached until showDetails
// or showProgress begins them, and are used again on later calls. The form starts out visible;
// applicationDidFinishLaunching collapses it.
void TLCRApplication::buildInterface()
{
    m_window = new platform::Window;
    m_window->setTitle(tr("Tessellaray Crash Reporter"));
    auto *content = new QWidget;
    auto *layout = new QVBoxLayout(content);
    auto *headline = new QLabel(tr("Tessellaray quit unexpectedly."));
    QFont bold = headline->font();
    bold.setBold(true);
    headline->setFont(bold);
    layout->addWidget(headline);
    auto *explanation = new QLabel(tr("A report helps us find and fix the problem. It holds the program's "
                                      "backtrace, the model of your computer, the versions of the system and "
                                      "of Tessellaray, and what you write below."));
    explanation->setWordWrap(true);
    layout->addWidget(explanation);
    m_waitingLabel = new QLabel(tr("Collecting the details of the crash…"));
    layout->addWidget(m_waitingLabel);

    // What the window shows once the backtrace is there.
    m_expansion = new QWidget;
    // The same constant by which setCollapsed changes the window's height, so the form's room and
    // the window's growth stay equal.
    m_expansion->setFixedHeight(ExpansionHeight);
    auto *form = new QFormLayout(m_expansion);
    form->setContentsMargins(0, 0, 0, 0);
    m_emailField = new QLineEdit;
    m_emailField->setPlaceholderText(tr("optional"));
    // Each edit goes straight into m_email, and likewise m_info below, so sendCrashReport reads
    // the members and never the fields.
    connect(m_emailField, &QLineEdit::textChanged, this, &TLCRApplication::setEmail);
    form->addRow(tr("E-mail address:"), m_emailField);
    m_infoField = new QPlainTextEdit;
    m_infoField->setPlaceholderText(tr("What were you doing when Tessellaray quit? (optional)"));
    connect(m_infoField, &QPlainTextEdit::textChanged, this, [this] { setInfo(m_infoField->toPlainText()); });
    form->addRow(tr("Comment:"), m_infoField);
    auto *buttons = new QHBoxLayout;
    auto *detailsButton = new QPushButton(tr("Show Details…"));
    connect(detailsButton, &QPushButton::clicked, this, &TLCRApplication::showDetails);
    m_sendButton = new QPushButton(tr("Send Report"));
    m_sendButton->setDefault(true);
    connect(m_sendButton, &QPushButton::clicked, this, &TLCRApplication::sendCrashReport);
    buttons->addWidget(detailsButton);
    buttons->addStretch();
    buttons->addWidget(m_sendButton);
    form->addRow(buttons);
    layout->addWidget(m_expansion);
    m_window->setCentralWidget(content);
    m_window->setFixedWidth(540);
    // Polling stops before quitting, so that no later tick takes the backtrace file away after the
    // person has closed the window.
    m_window->installEventFilter(new CloseWatcher(this, [this] {
        m_pollTimer->stop();
        quit();
    }));

    m_detailsSheet = new platform::Window;
    auto *detailsContent = new QWidget;
    auto *detailsLayout = new QVBoxLayout(detailsContent);
    m_detailsView = new QPlainTextEdit;
    detailsLayout->addWidget(m_detailsView);
    auto *closeDetails = new QPushButton(tr("Close"));
    connect(closeDetails, &QPushButton::clicked, this, &TLCRApplication::hideDetails);
    detailsLayout->addWidget(closeDetails, 0, Qt::AlignRight);
    m_detailsSheet->setCentralWidget(detailsContent);
    m_detailsSheet->resize(640, 320);

    m_progressSheet = new platform::Window;
    auto *progressContent = new QWidget;
    auto *progressLayout = new QVBoxLayout(progressContent);
    m_progressMessage = new QLabel(tr("Sending the report…"));
    progressLayout->addWidget(m_progressMessage);
    m_progressIndicator = new QProgressBar;
    // An empty range makes QProgressBar show a busy indicator, as no share of the upload is
    // measured.
    m_progressIndicator->setRange(0, 0);
    progressLayout->addWidget(m_progressIndicator);
    m_progressSheet->setCentralWidget(progressContent);
    m_progressSheet->resize(360, 90);
}

void TLCRApplication::setUpDetailsView()
{
    // Menlo is used only when it is installed; otherwise the system's own fixed-width font keeps
    // the columns of the backtrace aligned.
    QFont font = QFontDatabase::families().contains(QStringLiteral("Menlo"))
                     ? QFont(QStringLiteral("Menlo"))
                     : QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSize(10);
    m_detailsView->setFont(font);
    m_detailsView->setReadOnly(true);
    // Frames are long lines; they are read across, not wrapped.
    m_detailsView->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_detailsView->document()->setDocumentMargin(4);
}

void TLCRApplication::applicationDidFinishLaunching()
{
    m_email.clear();
    m_details.clear();
    m_info.clear();
    // The size is taken while the form is still visible, and collapsing then removes the form's
    // 160. A window that fits at 400 therefore waits at 240 and returns to 400 when the backtrace
    // arrives.
    m_window->adjustSize();
    setCollapsed(true);
    // Centred only after collapsing, so it is the small window that sits in the middle. The
    // available geometry leaves out panels and docks; without a screen the window stays where it
    // is.
    if (QScreen *screen = m_window->QWidget::screen()) {
        QRect placed = m_window->frameGeometry();
        placed.moveCenter(screen->availableGeometry().center());
        m_window->move(placed.topLeft());
    }
    m_window->makeKeyAndOrderFront();
    // The first tick comes a full interval after the start, so the waiting text shows for about a
    // second even when the file is already there.
    m_pollTimer->start();
    m_window->activateWindow();
}

bool TLCRApplication::isPolling() const
{
    return m_pollTimer->isActive();
}

void TLCRApplication::setEmail(const QString &email)
{
    m_email = email;
    // Typing arrives here through textChanged with equal text and stops. A call from code changes
    // the field, whose signal calls back once with equal text, so the two never chase each other.
    if (m_emailField->text() != email)
        m_emailField->setText(email);
}

void TLCRApplication::setInfo(const QString &info)
{
    m_info = info;
    // Beyond ending the signal loop, the comparison protects typing: setPlainText resets the
    // cursor and the undo history, which must not happen at each keystroke.
    if (m_infoField->toPlainText() != info)
        m_infoField->setPlainText(info);
}

void TLCRApplication::setCollapsed(bool collapsed)
{
    // The height changes by a fixed step, not to a fixed value, so a repeated call without this
    // check would shrink or grow the window again.
    if (collapsed == m_collapsed)
        return;
    platform::Rect frame = m_window->frame();
    const double height = frame.size.height + (collapsed ? -ExpansionHeight : ExpansionHeight);
    // The top edge stays where it is (y grows upwards).
    frame.origin.y -= height - frame.size.height;
    // Collapsing a frame with y 300 and height 400 gives height 240 and y 300 + 160 = 460; the top
    // edge is at 700 both before and after.
    frame.size.height = height;
    m_expansion->setVisible(!collapsed);
    m_waitingLabel->setVisible(collapsed);
    m_window->setFrame(frame, true);
    m_collapsed = collapsed;
}

void TLCRApplication::collectCrashLog()
{
    QFile file(m_backtracePath);
    // A file that is missing or cannot be opened is no error here: the timer is still running and
    // the next tick tries again. The same holds for a file without text below, which is left in
    // place.
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QString text = platform::MacTextEncoding::decodeUtf8Or(file.read(BacktraceReadLimit));
    file.close();
    if (text.isEmpty())
        return;
    // From here on the details sheet and the report use this copy, since the file is removed
    // below. It must therefore be taken before the file goes.
    m_details = text;
    m_detailsView->setPlainText(text);
    setCollapsed(false);
    m_pollTimer->stop();
    // The same crash must never be offered twice: what cannot go to the Trash is deleted.
    if (platform::Trash::moveToTrash(m_backtracePath).isNull())
        QFile::remove(m_backtracePath);
}

void TLCRApplication::showDetails()
{
    // The sheet is reused, so the cursor and both scroll bars are put back to the start; otherwise
    // it would reopen where the person last left it.
    m_detailsView->moveCursor(QTextCursor::Start);
    m_detailsView->verticalScrollBar()->setValue(0);
    m_detailsView->horizontalScrollBar()->setValue(0);
    m_window->beginSheet(m_detailsSheet, nullptr);
}

void TLCRApplication::hideDetails()
{
    m_window->endSheet(m_detailsSheet, 0);
}

void TLCRApplication::showProgress()
{
    // processReply replaces this text with the thanks and hides the indicator, so both are
    // restored for each attempt.
    m_progressMessage->setText(tr("Sending the report…"));
    m_progressIndicator->show();
    m_window->beginSheet(m_progressSheet, nullptr);
}

void TLCRApplication::hideProgress()
{
    // Reached from the retry path and from the thanks timer; the check keeps a sheet that is not
    // showing from being ended.
    if (m_progressSheet->isVisible())
        m_window->endSheet(m_progressSheet, 0);
}

void TLCRApplication::registerFactoryDefaults()
{
    // The program's factory values, compiled in here too: a packager sets the report server
    // there, and the reporter must see it while the user's preferences say nothing.
    QString error;
    const QVariantMap defaults = platform::PropertyList::readFile(QStringLiteral(":/Defaults.plist"), &error).toMap();
    // A failed read is only logged. The reporter still runs, and without a host from elsewhere a
    // send ends in the retry sheet.
    if (defaults.isEmpty())
        qWarning("The factory defaults could not be read: %s", qUtf8Printable(error));
    platform::UserDefaults::standard().registerDefaults(defaults);
}

QString TLCRApplication::reportHost() const
{
    // A separate flag, because an empty host that was set on purpose must count as set; it then
    // leads to the failure for a missing server instead of falling back to the preference.
    if (m_reportHostSet)
        return m_reportHost;
    return platform::UserDefaults::standard().stringForKey(QStringLiteral("CrashReportHost"));
}

void TLCRApplication::sendCrashReport()
{
    showProgress();
    // The report is put together anew on every attempt, so changes made to the address or comment
    // before a retry are included.
    TLCrashReport report = TLCrashReport::forThisMachine();
    report.email = m_email;
    report.info = m_info;
    report.log = m_details;

    const QUrl url = CrashReportURL(reportHost());
    if (url.isEmpty()) {
        // Without a server the report fails as it would against one that cannot be reached.
        QTimer::singleShot(0, this, [this] {
            showRetrySheetWithInfo(connectionFailureText(tr("no crash report server is set up")));
        });
        return;
    }
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::UserAgentHeader, CrashReporterUserAgent());
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
    // The report is neither answered from a cache nor is its answer stored in one.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setTransferTimeout(m_requestTimeoutMs);
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    // Added to the default authorities, not put in their place; with an empty list the default
    // configuration is used unchanged.
    if (!m_extraTrustedCertificates.isEmpty())
        tls.addCaCertificates(m_extraTrustedCertificates);
    request.setSslConfiguration(tls);
    // Each redirect is looked at: the report goes only to the server that was set up.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);

    m_data.clear();
    QNetworkReply *reply = m_network->post(request, report.body());
    m_connection = reply;
    connect(reply, &QNetworkReply::redirected, this, [reply, url](const QUrl &target) {
        // The backtrace, e-mail address and comment must never reach a host nobody chose: a
        // redirect to another scheme, host or port ends the request, which then fails.
        const QUrl resolved = url.resolved(target);
        // Compared with the first address, not the previous hop, so a chain of redirects cannot
        // drift away. The default of 443 makes an address without a port equal to one that names
        // port 443. The request waits until redirectAllowed is emitted.
        if (resolved.scheme() == url.scheme() && resolved.host().compare(url.host(), Qt::CaseInsensitive) == 0
            && resolved.port(443) == url.port(443))
            Q_EMIT reply->redirectAllowed();
        else
            reply->abort();
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply] { replyFinished(reply); });
}

void TLCRApplication::replyFinished(QNetworkReply *reply)
{
    // Deleted later because this runs inside the reply's own signal, and its attributes, error
    // text and body are still read below.
    reply->deleteLater();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Without an HTTP response the attribute is missing and converts to 0, as when the host cannot
    // be reached. A 404 has a status and goes on to processReply, although Qt reports it as an
    // error too.
    if (status == 0) {
        showRetrySheetWithInfo(connectionFailureText(reply->errorString()));
        return;
    }
    // After redirects the reply holds only the last response's body.
    m_data = reply->readAll();
    processReply(status);
}

void TLCRApplication::processReply(int status)
{
    // Success needs more than a status below 300: the body must also carry the expected answer. A
    // 404 gives "An error (HTTP 404: not found) occurred".
    if (status >= 300) {
        showRetrySheetWithInfo(
            tr("An error (HTTP %1: %2) occurred while trying to send the report. Try again?")
                .arg(status)
                .arg(HTTPStatusPhrase(status)));
        return;
    }
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(m_data);
    const std::optional<QString> answer =
        utf8.hasError() ? std::nullopt : StringBetweenTags(text, QStringLiteral("crash_report:response"));
    // The match is exact, so "Sent" or "sent" with a space fails. Invalid UTF-8 and missing tags
    // give no value, which also differs from "sent".
    if (answer != QStringLiteral("sent")) {
        showRetrySheetWithInfo(genericFailureText());
        return;
    }
    m_progressMessage->setText(tr("Report sent. Thank you!"));
    m_progressIndicator->hide();
    // Precise: a coarse timer may end the thanks early by up to a twentieth.
    QTimer::singleShot(ThanksShownMs, Qt::PreciseTimer, this, &TLCRApplication::hideProgress);
    QTimer::singleShot(QuitAfterThanksMs, Qt::PreciseTimer, this, &TLCRApplication::quit);
}

void TLCRApplication::showRetrySheetWithInfo(const QString &text)
{
    // The progress sheet is ended before the alert is attached to the same window.
    hideProgress();
    platform::Alert alert;
    alert.messageText = tr("Unable to send report");
    alert.informativeText = text;
    alert.addButton(tr("Try Again"));
    alert.addButton(tr("Close"));
    // "Try Again" counts as the first button because it was added first; any other answer quits.
    // The new attempt is queued, so it opens the progress sheet only after this handler has
    // returned.
    alert.beginSheetModalForWindow(m_window, [this](int answer) {
        if (answer == platform::Alert::FirstButtonReturn)
            QMetaObject::invokeMethod(this, &TLCRApplication::sendCrashReport, Qt::QueuedConnection);
        else
            quit();
    });
}

void TLCRApplication::quit()
{
    // An empty handler is allowed and makes quitting do nothing.
    if (m_quit)
        m_quit();
}
