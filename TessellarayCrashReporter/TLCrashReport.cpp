/*
 * Turns a crash report into the form-encoded body that is posted, and supplies what the exchange
 * with the server needs around it. forThisMachine fills in the machine and version fields, the
 * caller adds the address, comment and log, and body() then encodes them, cutting the three added
 * texts to their limits. The free functions build the server's address and the user agent, find
 * the answer in the response and put a status into words. Bad input yields an empty URL or no
 * value, which the caller must check.
 */
#include "TessellarayCrashReporter/TLCrashReport.h"

#include "Platform/Bundle/Bundle.h"
#include "Shared/TLSystemInfo.h"

#include <QHash>

namespace {

// The name is passed with its equals sign and goes in as it is; only the value is encoded. A
// comment "a b&c" becomes "info=a%20b%26c", so its ampersand cannot start another field.
void appendField(QByteArray &body, const char *name, const QString &value)
{
    if (!body.isEmpty())
        body.append('&');
    body.append(name);
    body.append(value.toUtf8().toPercentEncoding());
}

} // namespace

TLCrashReport TLCrashReport::forThisMachine()
{
    TLCrashReport report;
    report.machine = MachineString();
    report.osVersion = OperatingSystemVersionString();
    report.tlVersion = MainApplicationVersionString();
    return report;
}

QByteArray TLCrashReport::body() const
{
    // The machine and version fields are sent even when empty, the other three only when they hold
    // text. Limits count UTF-16 units before encoding, so the body can be longer: "é" is one unit
    // but six bytes as "%C3%A9".
    QByteArray body;
    appendField(body, "machine=", machine);
    appendField(body, "os_version=", osVersion);
    appendField(body, "tl_version=", tlVersion);
    if (!email.isEmpty())
        appendField(body, "email=", truncated(email, EmailLimit));
    if (!info.isEmpty())
        appendField(body, "info=", truncated(info, InfoLimit));
    if (!log.isEmpty())
        appendField(body, "log=", truncated(log, LogLimit));
    return body;
}

QString TLCrashReport::truncated(const QString &text, qsizetype limit)
{
    if (text.size() <= limit)
        return text;
    // With a limit of 5, four letters followed by an emoji have size 6; the unit at index 4 is the
    // first half of the pair, so only the four letters are kept. The length check guards a limit
    // of 0.
    qsizetype length = limit;
    // Half a surrogate pair would be sent as a replacement character.
    if (length > 0 && text.at(length - 1).isHighSurrogate())
        --length;
    return text.left(length);
}

std::optional<QString> StringBetweenTags(const QString &text, const QString &tag)
{
    const QString opening = u'<' + tag + u'>';
    const QString closing = QStringLiteral("</") + tag + u'>';
    const qsizetype start = text.indexOf(opening);
    if (start < 0)
        return std::nullopt;
    const qsizetype contentStart = start + opening.size();
    // The search starts behind the opening tag, so a closing tag before it is ignored. Tags next
    // to each other give an empty string, which is not the same as no value.
    const qsizetype end = text.indexOf(closing, contentStart);
    if (end < 0)
        return std::nullopt;
    return text.mid(contentStart, end - contentStart);
}

QString MainApplicationVersionString()
{
    // The reporter is built and installed with the program, so their versions are one.
    return QStringLiteral("%1 (v%2)").arg(platform::Bundle::shortVersion()).arg(platform::Bundle::buildNumber());
}

QString CrashReporterUserAgent()
{
    return QStringLiteral("TLCrashReporter/%1 (Linux)").arg(platform::Bundle::buildNumber());
}

QUrl CrashReportURL(const QString &host)
{
    // Surrounding blanks are forgiven, and a host of nothing but blanks gives the empty URL that
    // makes sendCrashReport fail without connecting. The scheme is fixed, so the report is not
    // sent over plain HTTP.
    const QString trimmed = host.trimmed();
    if (trimmed.isEmpty())
        return QUrl();
    QUrl url;
    url.setScheme(QStringLiteral("https"));
    // Strict mode rejects a malformed authority instead of repairing it. QUrl lowercases the host,
    // hence the lowercase comparison below; a port written as "0443" reads back as "443" and is
    // refused.
    url.setAuthority(trimmed, QUrl::StrictMode);
    url.setPath(QStringLiteral("/cgi-bin/reportcrash.cgi"));
    // Anything beyond a host and a port (a user, a path, a query) makes another address.
    if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty()
        || url.authority() != trimmed.toLower() || url.path() != QLatin1String("/cgi-bin/reportcrash.cgi"))
        return QUrl();
    return url;
}

QString HTTPStatusPhrase(int status)
{
    static const QHash<int, QString> phrases = {
        {300, QStringLiteral("multiple choices")},
        {301, QStringLiteral("moved permanently")},
        {302, QStringLiteral("found")},
        {303, QStringLiteral("see other")},
        {304, QStringLiteral("not modified")},
        {305, QStringLiteral("use proxy")},
        {307, QStringLiteral("temporary redirect")},
        {308, QStringLiteral("permanent redirect")},
        {400, QStringLiteral("bad request")},
        {401, QStringLiteral("unauthorized")},
        {402, QStringLiteral("payment required")},
        {403, QStringLiteral("forbidden")},
        {404, QStringLiteral("not found")},
        {405, QStringLiteral("method not allowed")},
        {406, QStringLiteral("unacceptable")},
        {407, QStringLiteral("proxy authentication required")},
        {408, QStringLiteral("request timed out")},
        {409, QStringLiteral("conflict")},
        {410, QStringLiteral("no longer exists")},
        {411, QStringLiteral("length required")},
        {412, QStringLiteral("precondition failed")},
        {413, QStringLiteral("request too large")},
        {414, QStringLiteral("requested URL too long")},
        {415, QStringLiteral("unsupported media type")},
        {429, QStringLiteral("too many requests")},
        {500, QStringLiteral("internal server error")},
        {501, QStringLiteral("unimplemented")},
        {502, QStringLiteral("bad gateway")},
        {503, QStringLiteral("service unavailable")},
        {504, QStringLiteral("gateway timed out")},
        {505, QStringLiteral("unsupported version")},
    };
    // A listed code gets its own phrase, any other that of its class, tested from the highest
    // down: 418 is not listed, fails the test for 500 and gives "client error".
    if (const auto found = phrases.constFind(status); found != phrases.constEnd())
        return *found;
    if (status >= 500)
        return QStringLiteral("server error");
    if (status >= 400)
        return QStringLiteral("client error");
    if (status >= 300)
        return QStringLiteral("redirected");
    if (status >= 200)
        return QStringLiteral("success");
    // Whatever is below 200 ends here, 0 included; processReply asks only about 300 and above.
    return QStringLiteral("informational");
}
