/*
 * Checks the form body of a crash report, the search for text between tags, the report URL and the
 * version and status phrases. Each _data() function fills a table, and Qt Test calls its namesake
 * once per row, where QFETCH reads the columns by name. The body rows share one fixed set of
 * machine fields and differ only in e-mail, comment and backtrace.
 */
#include "tests/TessellarayCrashReporter/TLCrashReportTest.h"

#include "TessellarayCrashReporter/TLCrashReport.h"

#include <QRegularExpression>
#include <QTest>

namespace {

// The fixed values hold spaces, a comma and parentheses, so every body also shows how these are
// escaped. Change them together with fixedFields.
TLCrashReport report(const QString &email, const QString &info, const QString &log)
{
    TLCrashReport report;
    report.machine = QStringLiteral("LENOVO 20KH");
    report.osVersion = QStringLiteral("Debian 12, Linux 6.1");
    report.tlVersion = QStringLiteral("1.0 (v1042)");
    report.email = email;
    report.info = info;
    report.log = log;
    return report;
}

// The values from report() in encoded form: a space becomes %20, not '+', a comma %2C and
// parentheses %28 and %29. Each expected body starts with this text.
const QByteArray fixedFields = "machine=LENOVO%2020KH&os_version=Debian%2012%2C%20Linux%206.1&tl_version=1.0%20%28v1042%29";

} // namespace

void TLCrashReportTest::body_data()
{
    QTest::addColumn<QString>("email");
    QTest::addColumn<QString>("info");
    QTest::addColumn<QString>("log");
    QTest::addColumn<QByteArray>("expected");

    // This character lies outside the 16-bit range: it takes two units in a QString and four
    // bytes, F0 9F 98 80, in UTF-8.
    const QString smile = QStringLiteral("\U0001F600");
    // An empty field is left out altogether, not sent as "email=": here "&log=" follows the
    // version directly.
    QTest::newRow("no e-mail or comment") << "" << "" << "frame 0" << fixedFields + "&log=frame%200";
    QTest::newRow("every field") << "me@x.org" << "it broke" << "f"
                                 << fixedFields + "&email=me%40x.org&info=it%20broke&log=f";
    // Sent raw, '&' and '=' would split a value into further fields and '+' would read as a space,
    // so "a&b=c" must arrive as a%26b%3Dc.
    QTest::newRow("form characters escaped") << "a+b@x" << "a&b=c" << ""
                                             << fixedFields + "&email=a%2Bb%40x&info=a%26b%3Dc";
    QTest::newRow("unreserved kept, UTF-8 escaped") << "" << "A-z_0.9~ é" << ""
                                                    << fixedFields + "&info=A-z_0.9~%20%C3%A9";
    // This row and the next fix the limit from both sides: 300 characters are cut to 255, while
    // exactly 255 pass whole.
    QTest::newRow("e-mail of 300 gives 255") << QString(300, u'e') << "" << ""
                                             << fixedFields + "&email=" + QByteArray(255, 'e');
    QTest::newRow("e-mail of 255 whole") << QString(255, u'e') << "" << ""
                                         << fixedFields + "&email=" + QByteArray(255, 'e');
    QTest::newRow("comment of 5120 whole") << "" << QString(5120, u'i') << ""
                                           << fixedFields + "&info=" + QByteArray(5120, 'i');
    // One character over the limit loses just that character, which catches a limit that is off by
    // one.
    QTest::newRow("comment of 5121 cut") << "" << QString(5121, u'i') << ""
                                         << fixedFields + "&info=" + QByteArray(5120, 'i');
    QTest::newRow("backtrace cut at 10240") << "" << "" << QString(10300, u'l')
                                            << fixedFields + "&log=" + QByteArray(10240, 'l');
    // The 255th and 256th units are one character: it is left out whole.
    QTest::newRow("no half characters") << QString(254, u'e') + smile << "" << ""
                                        << fixedFields + "&email=" + QByteArray(254, 'e');
    // 253 units plus the pair make 255, so the pair just fits. Its escaped form adds 12
    // characters, which shows that the limit counts QString units before encoding.
    QTest::newRow("a whole pair within the limit") << QString(253, u'e') + smile << "" << ""
                                                   << fixedFields + "&email=" + QByteArray(253, 'e')
                                                          + "%F0%9F%98%80";
}

void TLCrashReportTest::body()
{
    QFETCH(QString, email);
    QFETCH(QString, info);
    QFETCH(QString, log);
    QFETCH(QByteArray, expected);
    QCOMPARE(report(email, info, log).body(), expected);
}

void TLCrashReportTest::stringBetweenTags_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QString>("expected");

    // The tags may sit inside other elements; only the text between them is returned.
    QTest::newRow("answer") << "<x><crash_report:response>sent</crash_report:response></x>" << true << "sent";
    QTest::newRow("first of two") << "<crash_report:response>a</crash_report:response><crash_report:response>b"
                                     "</crash_report:response>"
                                  << true << "a";
    // An empty answer still counts as found, which is why the result is an optional: an empty
    // string and no value mean different things.
    QTest::newRow("empty") << "<crash_report:response></crash_report:response>" << true << "";
    QTest::newRow("blank kept") << "<crash_report:response>sent </crash_report:response>" << true << "sent ";
    // Both tags are present, but a closing tag counts only after an opening one.
    QTest::newRow("closing before opening") << "</crash_report:response>sent<crash_report:response>" << false << "";
    QTest::newRow("no closing") << "<crash_report:response>sent" << false << "";
    QTest::newRow("nothing") << "sent" << false << "";
}

void TLCrashReportTest::stringBetweenTags()
{
    QFETCH(QString, text);
    QFETCH(bool, found);
    QFETCH(QString, expected);
    const std::optional<QString> answer = StringBetweenTags(text, QStringLiteral("crash_report:response"));
    // QCOMPARE leaves the function on failure, so the dereference below is reached only when there
    // is a value.
    QCOMPARE(answer.has_value(), found);
    if (found)
        QCOMPARE(*answer, expected);
}

void TLCrashReportTest::reportURL_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("expected");

    // An empty host gives an empty URL, the same result as for the refused hosts further down.
    QTest::newRow("factory value") << "" << "";
    QTest::newRow("host") << "reports.example.org" << "https://reports.example.org/cgi-bin/reportcrash.cgi";
    // The host comes back in lower case and the port is kept.
    QTest::newRow("host and port") << "Reports.Example.org:8443"
                                   << "https://reports.example.org:8443/cgi-bin/reportcrash.cgi";
    QTest::newRow("address and port") << "127.0.0.1:4433" << "https://127.0.0.1:4433/cgi-bin/reportcrash.cgi";
    // From here on the rows hold more than a host and port, or a malformed host. Each gives an
    // empty URL, not one built from the usable part.
    QTest::newRow("a path") << "example.org/upload" << "";
    QTest::newRow("a user") << "me@example.org" << "";
    QTest::newRow("another scheme") << "http://example.org" << "";
    QTest::newRow("a query") << "example.org?x=1" << "";
    QTest::newRow("a space") << "example .org" << "";
}

void TLCrashReportTest::reportURL()
{
    QFETCH(QString, host);
    QFETCH(QString, expected);
    QCOMPARE(CrashReportURL(host).toString(), expected);
}

void TLCrashReportTest::versionsAndPhrases()
{
    // The anchors demand that the whole string fits, while \d+ leaves the number open, so a new
    // build number doesn't break the test.
    QVERIFY(QRegularExpression(QStringLiteral("^TLCrashReporter/\\d+ \\(Linux\\)$"))
                .match(CrashReporterUserAgent())
                .hasMatch());
    QVERIFY(QRegularExpression(QStringLiteral("^\\d+\\.\\d+ \\(v\\d+\\)$"))
                .match(MainApplicationVersionString())
                .hasMatch());
    // 404 and 503 have phrases of their own; 599 and 418 fall back to the phrase for their class,
    // 5xx or 4xx.
    QCOMPARE(HTTPStatusPhrase(404), QStringLiteral("not found"));
    QCOMPARE(HTTPStatusPhrase(503), QStringLiteral("service unavailable"));
    QCOMPARE(HTTPStatusPhrase(599), QStringLiteral("server error"));
    QCOMPARE(HTTPStatusPhrase(418), QStringLiteral("client error"));
}
