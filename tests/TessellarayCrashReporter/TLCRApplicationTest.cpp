/*
 * Takes a TLCRApplication through its life: waiting for a backtrace file, moving it to the trash,
 * sending the report to a local server, and then thanking the user or offering another try. The
 * sending tests queue the server's answers, build a ReadyReporter, set an alert responder, send,
 * and then wait while the event loop runs. The backtrace path and the alert responder outlive a
 * single test, so init and cleanup reset them.
 */
#include "tests/TessellarayCrashReporter/TLCRApplicationTest.h"

#include "Platform/Geometry/Rect.h"
#include "Platform/Preferences/UserDefaults.h"
#include "Platform/Values/PropertyList.h"
#include "Platform/Volumes/Trash.h"
#include "Platform/Windows/Alert.h"
#include "Platform/Windows/Window.h"
#include "Shared/TLCrashBacktrace.h"
#include "TessellarayCrashReporter/TLCRApplication.h"
#include "TessellarayCrashReporter/TLCrashReport.h"
#include "tests/TessellarayCrashReporter/TestReportServer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSslCertificate>
#include <QTest>
#include <QTimer>

namespace {

// The answer that counts as delivery. The failure rows below change its case, spacing, tag order
// or encoding, and each change must make it count as a failure.
const QByteArray sent = "<?xml version=\"1.0\"?><crash_report:response>sent</crash_report:response>";

// Replaces any earlier file. Empty contents also succeed, since 0 bytes written equals a size of
// 0, which leaves an empty file behind. False means the file could not be opened or was written
// short.
bool plantBacktrace(const QByteArray &contents)
{
    QDir().mkpath(CrashBacktraceFolderPath());
    QFile file(CrashBacktracePath());
    return file.open(QIODevice::WriteOnly) && file.write(contents) == contents.size();
}

// A reporter that has its backtrace, set to send to the server.
struct ReadyReporter
{
    TLCRApplication reporter;
    int quits = 0;
    QElapsedTimer sinceLastQuit;

    explicit ReadyReporter(const QString &host)
    {
        // The handler captures this, so a ReadyReporter has to stay where it was built. It counts
        // quits in place of ending the test process.
        reporter.setQuitHandler([this] {
            ++quits;
            sinceLastQuit.start();
        });
        reporter.setReportHost(host);
        // The reports travel over HTTPS, so the test server's certificate must be accepted before
        // any answer can arrive.
        reporter.setExtraTrustedCertificates(QSslCertificate::fromPath(TestReportServer::certificatePath()));
        reporter.applicationDidFinishLaunching();
        if (plantBacktrace("0 tessellaray 0x0000 main + 12\n"))
            reporter.collectCrashLog();
    }
};

// Holds copies of the alert's texts, because the responder sees the alert only by reference while
// it is being answered.
struct AlertSeen
{
    QString message;
    QString informative;
    QStringList buttons;
};

} // namespace

// The path is the same for every test, so a file left by one would be collected by the next
// reporter.
void TLCRApplicationTest::init()
{
    QFile::remove(CrashBacktracePath());
}

// Some responders capture locals of their test by reference. Clearing the responder here, even
// after a failed check, keeps a later alert from reaching them.
void TLCRApplicationTest::cleanup()
{
    platform::Alert::setTestResponder(nullptr);
}

void TLCRApplicationTest::backtraceIsPickedUpAndTrashed()
{
    TLCRApplication reporter;
    reporter.setQuitHandler([] {});
    reporter.applicationDidFinishLaunching();
    QVERIFY(reporter.isCollapsed());
    QVERIFY(reporter.isPolling());
    const platform::Rect collapsed = reporter.window()->frame();

    // Written a moment after launch, as the crashed program does; 0xA5 is no UTF-8, so the
    // file is read as Mac Roman, where it is a bullet.
    QTimer::singleShot(300, [] { QVERIFY(plantBacktrace("0 tessellaray \xA5 crash\n1 libc start\n")); });
    // The wait runs the event loop, which lets both the 300 ms timer above and the reporter's own
    // polling fire; nothing here calls collectCrashLog.
    QTRY_COMPARE_WITH_TIMEOUT(reporter.details(), QStringLiteral("0 tessellaray \u2022 crash\n1 libc start\n"), 3000);
    QVERIFY(!reporter.isCollapsed());
    QVERIFY(!reporter.isPolling());
    const platform::Rect expanded = reporter.window()->frame();
    QCOMPARE(expanded.size.height, collapsed.size.height + TLCRApplication::ExpansionHeight);
    // The window grows on its minY side only. With a minY of 300, a height of 200 and an expansion
    // of 150, the height becomes 350 and minY 150, while maxY stays 500.
    QCOMPARE(expanded.maxY(), collapsed.maxY());
    QCOMPARE(expanded.minX(), collapsed.minX());
    // The file must be moved, not copied: gone from its old place and present among the trashed
    // files.
    QVERIFY(!QFile::exists(CrashBacktracePath()));
    QVERIFY(QFile::exists(platform::Trash::homeTrashPath() + QStringLiteral("/files/")
                          + QFileInfo(CrashBacktracePath()).fileName()));

    reporter.showDetails();
    QVERIFY(reporter.detailsSheet()->isVisible());
    QCOMPARE(reporter.detailsView()->toPlainText(), reporter.details());
    reporter.hideDetails();
    QVERIFY(!reporter.detailsSheet()->isVisible());
}

void TLCRApplicationTest::emptyOrMissingBacktracesAreWaitedFor()
{
    TLCRApplication reporter;
    reporter.setQuitHandler([] {});
    reporter.applicationDidFinishLaunching();
    const platform::Rect collapsed = reporter.window()->frame();
    reporter.collectCrashLog();
    QVERIFY(reporter.isCollapsed());

    // An empty file is treated like a missing one: the reporter stays collapsed, keeps polling and
    // leaves the file in place for a later look.
    QVERIFY(plantBacktrace(QByteArray()));
    reporter.collectCrashLog();
    QVERIFY(reporter.isCollapsed());
    QVERIFY(reporter.isPolling());
    QVERIFY(QFile::exists(CrashBacktracePath()));

    // The window is already collapsed, so this must change nothing; taking the expansion height
    // off a second time would shrink and shift the frame.
    reporter.setCollapsed(true);
    const platform::Rect again = reporter.window()->frame();
    QCOMPARE(again.size.height, collapsed.size.height);
    QCOMPARE(again.minY(), collapsed.minY());
}

void TLCRApplicationTest::closingTheWindowStopsPollingAndQuits()
{
    TLCRApplication reporter;
    int quits = 0;
    reporter.setQuitHandler([&quits] { ++quits; });
    reporter.applicationDidFinishLaunching();
    reporter.window()->close();
    // Checked without a wait, so the quit handler has to run inside close itself.
    QCOMPARE(quits, 1);
    QVERIFY(!reporter.isPolling());
}

void TLCRApplicationTest::factoryReportHostIsRegistered()
{
    // A packager names the server among the program's factory values; the reporter must see
    // it while the user's preferences hold none.
    TLCRApplication reporter;
    const QVariantMap factory = platform::PropertyList::readFile(QStringLiteral(":/Defaults.plist")).toMap();
    // Without this check, a missing key would read as an empty string below and could match a host
    // that was never set.
    QVERIFY(factory.contains(QStringLiteral("CrashReportHost")));
    QVERIFY(platform::UserDefaults::standard().objectForKey(QStringLiteral("CrashReportHost")).isValid());
    // The reporter was only constructed, not launched, so the host must be known by then.
    QCOMPARE(reporter.reportHost(), factory.value(QStringLiteral("CrashReportHost")).toString());
}

void TLCRApplicationTest::deliveredReportThanksAndQuits()
{
    TestReportServer server;
    QVERIFY(server.listen());
    // The values are the status, its reason phrase, the body, a redirect target and whether the
    // server leaves the request hanging.
    server.addAnswer({200, "OK", sent, {}, false});
    ReadyReporter ready(server.host());
    TLCRApplication &reporter = ready.reporter;
    QVERIFY(!reporter.details().isEmpty());
    // These characters have a meaning in form data, so they show whether the fields are escaped.
    reporter.setEmail(QStringLiteral("a+b@x"));
    reporter.setInfo(QStringLiteral("a&b=c"));
    platform::Alert::setTestResponder([](platform::Alert &alert) -> int {
        qWarning() << "unexpected alert:" << alert.informativeText;
        // Picks the second button, not Try Again, so an unexpected failure ends here instead of
        // sending once more.
        return platform::Alert::FirstButtonReturn + 1;
    });

    QElapsedTimer sinceSend;
    sinceSend.start();
    reporter.sendCrashReport();
    QVERIFY(reporter.progressSheet()->isVisible());
    QTRY_COMPARE_WITH_TIMEOUT(reporter.progressMessage()->text(), QStringLiteral("Report sent. Thank you!"), 10000);
    QCOMPARE(server.requests().size(), 1);
    const TestReportServer::Request request = server.requests().first();
    QCOMPARE(request.method, QByteArray("POST"));
    QCOMPARE(request.path, QByteArray("/cgi-bin/reportcrash.cgi"));
    QCOMPARE(QString::fromUtf8(request.headers.value("user-agent")), CrashReporterUserAgent());
    TLCrashReport expected = TLCrashReport::forThisMachine();
    expected.email = QStringLiteral("a+b@x");
    expected.info = QStringLiteral("a&b=c");
    expected.log = reporter.details();
    QCOMPARE(request.body, expected.body());
    // The comparison above uses the same body code on both sides, so the escaping is also spelled
    // out: a+b@x becomes a%2Bb%40x and a&b=c becomes a%26b%3Dc. A bare & would split info into two
    // fields.
    QVERIFY(request.body.contains("&email=a%2Bb%40x&info=a%26b%3Dc&log="));

    // The thanks stay on screen for a while before the reporter quits. The lower limit below is
    // counted from the send, so it includes the exchange itself.
    QCOMPARE(ready.quits, 0);
    QTRY_COMPARE_WITH_TIMEOUT(ready.quits, 1, 8000);
    QVERIFY(sinceSend.elapsed() >= 4500);
    QVERIFY(!reporter.progressSheet()->isVisible());
}

void TLCRApplicationTest::failedExchangesOfferToTryAgain_data()
{
    // Serves only as a switch: any text means the running server's host, which is known only once
    // it listens, and an empty one means no host.
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("hang");
    QTest::addColumn<QString>("expected");

    const QString generic = QStringLiteral("An error occurred while trying to send the report. Try again?");
    const QString server = QStringLiteral("server");
    QTest::newRow("capitals") << server << 200 << QByteArray("<crash_report:response>SENT</crash_report:response>")
                              << false << generic;
    QTest::newRow("trailing blank") << server << 200
                                    << QByteArray("<crash_report:response>sent </crash_report:response>") << false
                                    << generic;
    // Both tags and the word are there, so finding them is not enough; their order counts.
    QTest::newRow("closing tag first") << server << 200
                                       << QByteArray("</crash_report:response>sent<crash_report:response>") << false
                                       << generic;
    // The response element is intact, but the byte 0xFF cannot occur in UTF-8, and that spoils the
    // whole answer.
    QTest::newRow("not UTF-8") << server << 200 << QByteArray(sent + "\xFF") << false << generic;
    // The body would count as delivery, so the status has to be judged first. The server's reason
    // phrase is "Whatever", so "not found" must come from the code 404.
    QTest::newRow("status 404") << server << 404 << sent << false
                                << QStringLiteral("An error (HTTP 404: not found) occurred while trying to send the "
                                                  "report. Try again?");
    // Only the start of the text is given, as the test compares prefixes.
    QTest::newRow("no answer in time") << server << 200 << QByteArray() << true << QStringLiteral("An error (");
    QTest::newRow("no server set") << QString() << 0 << QByteArray() << false
                                   << QStringLiteral("An error (no crash report server is set up) occurred");
}

void TLCRApplicationTest::failedExchangesOfferToTryAgain()
{
    QFETCH(QString, host);
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(bool, hang);
    QFETCH(QString, expected);

    TestReportServer server;
    QVERIFY(server.listen());
    server.addAnswer({status, "Whatever", body, {}, hang});
    ReadyReporter ready(host.isEmpty() ? QString() : server.host());
    // Keeps the hanging row short: it fails after half a second, well inside the ten second wait.
    ready.reporter.setRequestTimeout(500);
    QList<AlertSeen> alerts;
    platform::Alert::setTestResponder([&alerts](platform::Alert &alert) {
        alerts.append({alert.messageText, alert.informativeText, alert.buttons()});
        return platform::Alert::FirstButtonReturn + 1; // Close
    });

    ready.reporter.sendCrashReport();
    QTRY_COMPARE_WITH_TIMEOUT(alerts.size(), 1, 10000);
    QCOMPARE(alerts.first().message, QStringLiteral("Unable to send report"));
    QCOMPARE(alerts.first().buttons, QStringList({QStringLiteral("Try Again"), QStringLiteral("Close")}));
    QVERIFY2(alerts.first().informative.startsWith(expected), qPrintable(alerts.first().informative));
    // A timeout brings no HTTP status, so the message must not name one.
    if (hang)
        QVERIFY(!alerts.first().informative.contains(QLatin1String("HTTP")));
    QVERIFY(!ready.reporter.progressSheet()->isVisible());
    // Close quits at once, without the pause that follows a delivered report.
    QCOMPARE(ready.quits, 1);
}

void TLCRApplicationTest::onlyTheLastResponseOfARedirectCounts()
{
    TestReportServer server;
    QVERIFY(server.listen());
    const QByteArray elsewhere = "https://" + server.host().toUtf8() + "/cgi-bin/reportcrash.cgi?moved";
    // Its body says failed, so reading this answer instead of the one after the redirect would
    // raise an alert. The target has the same host and differs only in its query.
    server.addAnswer({302, "Found", "<crash_report:response>failed</crash_report:response>", elsewhere, false});
    server.addAnswer({200, "OK", sent, {}, false});
    ReadyReporter ready(server.host());
    platform::Alert::setTestResponder([](platform::Alert &alert) -> int {
        qWarning() << "unexpected alert:" << alert.informativeText;
        return platform::Alert::FirstButtonReturn + 1;
    });
    ready.reporter.sendCrashReport();
    QTRY_COMPARE_WITH_TIMEOUT(ready.reporter.progressMessage()->text(), QStringLiteral("Report sent. Thank you!"), 10000);
    QCOMPARE(server.requests().size(), 2);
    QCOMPARE(ready.quits, 0);
}

void TLCRApplicationTest::redirectToAnotherHostIsNotFollowed()
{
    TestReportServer server;
    TestReportServer elsewhere;
    QVERIFY(server.listen());
    QVERIFY(elsewhere.listen());
    const QByteArray target = "https://" + elsewhere.host().toUtf8() + "/cgi-bin/reportcrash.cgi";
    // A 307 asks for the same POST with its body again, so following it would hand the report to
    // the other host. That host would answer with a delivery, which makes a followed redirect show
    // up in the checks below.
    server.addAnswer({307, "Temporary Redirect", QByteArray(), target, false});
    elsewhere.addAnswer({200, "OK", sent, {}, false});
    ReadyReporter ready(server.host());
    QStringList informative;
    platform::Alert::setTestResponder([&informative](platform::Alert &alert) {
        informative.append(alert.informativeText);
        return platform::Alert::FirstButtonReturn + 1; // Close
    });
    ready.reporter.sendCrashReport();
    QTRY_COMPARE_WITH_TIMEOUT(informative.size(), 1, 10000);
    QCOMPARE(server.requests().size(), 1);
    QVERIFY(elsewhere.requests().isEmpty());
    QVERIFY(ready.reporter.progressMessage()->text() != QStringLiteral("Report sent. Thank you!"));
}

void TLCRApplicationTest::tryAgainSendsAFreshRequest()
{
    TestReportServer server;
    QVERIFY(server.listen());
    // Answers are used in the order added: the first attempt gets the 500, the second the 200.
    server.addAnswer({500, "Internal Server Error", QByteArray(), {}, false});
    server.addAnswer({200, "OK", sent, {}, false});
    ReadyReporter ready(server.host());
    int alerts = 0;
    platform::Alert::setTestResponder([&alerts](platform::Alert &) {
        ++alerts;
        return platform::Alert::FirstButtonReturn; // Try Again
    });
    ready.reporter.sendCrashReport();
    QTRY_COMPARE_WITH_TIMEOUT(ready.reporter.progressMessage()->text(), QStringLiteral("Report sent. Thank you!"), 10000);
    QCOMPARE(alerts, 1);
    QCOMPARE(server.requests().size(), 2);
    // The retry is a new request, but it must carry the same report, so the log and fields have to
    // survive the failed attempt.
    QCOMPARE(server.requests().at(1).body, server.requests().at(0).body);
}
