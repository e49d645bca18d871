#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <optional>

// The report the crash reporter sends, and the small rules of its exchange with the report
// server: an URL-encoded form posted over HTTPS, answered with a short tagged text.
struct TLCrashReport
{
    // The longest e-mail address, comment and backtrace sent, in UTF-16 units.
    static constexpr qsizetype EmailLimit = 255;
    static constexpr qsizetype InfoLimit = 5120;
    static constexpr qsizetype LogLimit = 10240;

    QString machine;
    QString osVersion;
    QString tlVersion;
    QString email;
    QString info;
    QString log;

    // What this machine, system and program report (machine, osVersion, tlVersion).
    static TLCrashReport forThisMachine();

    // "machine=…&os_version=…&tl_version=…" followed by the e-mail address, comment and
    // backtrace where they are not empty, each cut to its limit and then percent-encoded:
    // every character but the unreserved ones is escaped, so "+", "&" and "=" arrive as typed.
    QByteArray body() const;

    // The first `limit` UTF-16 units of the text, one fewer where the cut would split a pair.
    static QString truncated(const QString &text, qsizetype limit);
};

// The text between the first "<tag>" and the first "</tag>" after it; nothing when either is
// missing.
std::optional<QString> StringBetweenTags(const QString &text, const QString &tag);

// "1.0 (v1234)": the version of the program the reporter came with.
QString MainApplicationVersionString();
// "TLCrashReporter/1234 (Linux)".
QString CrashReporterUserAgent();

// https://<host>/cgi-bin/reportcrash.cgi, where host is the preference "CrashReportHost" (a
// host name with an optional port). An empty URL when the host is empty or is more than a host
// and a port (a path, a user, another scheme): the report only ever goes to the fixed path over
// HTTPS.
QUrl CrashReportURL(const QString &host);

// The standard phrase of an HTTP status ("not found"), or that of its class.
QString HTTPStatusPhrase(int status);
