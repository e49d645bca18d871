#include "Platform/Types/DesktopEntry.h"

#include <QFile>
#include <QMimeDatabase>
#include <QProcess>
#include <QUrl>

namespace platform {

QString DesktopEntry::value(const QString &desktopFilePath, const QString &key)
{
    QFile file(desktopFilePath);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    bool inMainGroup = false;
    // Desktop files are small; a huge one is not a desktop file.
    for (int lines = 0; !file.atEnd() && lines < 10000; ++lines) {
        const QString line = QString::fromUtf8(file.readLine(64 * 1024)).trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            inMainGroup = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        if (!inMainGroup || !line.startsWith(key))
            continue;
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals < 0 || line.left(equals).trimmed() != key)
            continue;
        const QString raw = line.mid(equals + 1).trimmed();
        QString text;
        for (qsizetype i = 0; i < raw.size(); ++i) {
            if (raw[i] != QLatin1Char('\\') || i + 1 == raw.size()) {
                text += raw[i];
                continue;
            }
            const QChar escaped = raw[++i];
            if (escaped == QLatin1Char('s'))
                text += QLatin1Char(' ');
            else if (escaped == QLatin1Char('n'))
                text += QLatin1Char('\n');
            else if (escaped == QLatin1Char('t'))
                text += QLatin1Char('\t');
            else if (escaped == QLatin1Char('r'))
                text += QLatin1Char('\r');
            else if (escaped == QLatin1Char('\\'))
                text += QLatin1Char('\\');
            else
                // Not a general escape: it is the Exec line's own quoting, read later.
                text += QStringLiteral("\\") + escaped;
        }
        return text;
    }
    return {};
}

QStringList DesktopEntry::mimeTypes(const QString &desktopFilePath)
{
    QStringList result;
    const QString listed = value(desktopFilePath, QStringLiteral("MimeType"));
    for (const QString &entry : listed.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        result.append(entry.trimmed().toLower());
    return result;
}

bool DesktopEntry::acceptsMimeType(const QString &desktopFilePath, const QString &mimeType)
{
    const QStringList listed = mimeTypes(desktopFilePath);
    if (listed.isEmpty() || mimeType.isEmpty())
        return false;
    const QMimeDatabase database;
    const QMimeType type = database.mimeTypeForName(mimeType);
    QStringList names = {mimeType.toLower()};
    if (type.isValid())
        names << type.name() << type.aliases() << type.allAncestors();
    // Every type descends from generic data; an editor of any file does not view images.
    names.removeAll(QStringLiteral("application/octet-stream"));
    for (const QString &name : std::as_const(names)) {
        const QString lower = name.toLower();
        if (listed.contains(lower) || listed.contains(lower.section(QLatin1Char('/'), 0, 0) + QStringLiteral("/*")))
            return true;
    }
    return false;
}

namespace {

// Arguments split at unquoted spaces; inside double quotes a backslash takes the next
// character as it is. A quote left open makes the line unusable: nothing.
QStringList splitExecLine(const QString &line)
{
    QStringList arguments;
    QString current;
    bool quoted = false;
    bool started = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (quoted) {
            if (c == QLatin1Char('\\') && i + 1 < line.size())
                current += line[++i];
            else if (c == QLatin1Char('"'))
                quoted = false;
            else
                current += c;
        } else if (c == QLatin1Char('"')) {
            quoted = started = true;
        } else if (c.isSpace()) {
            if (started)
                arguments << current;
            current.clear();
            started = false;
        } else {
            current += c;
            started = true;
        }
    }
    if (quoted)
        return {};
    if (started)
        arguments << current;
    return arguments;
}

} // namespace

QStringList DesktopEntry::commandForFile(const QString &desktopFilePath, const QString &filePath)
{
    QStringList command;
    bool fileGiven = false;
    const QStringList arguments = splitExecLine(value(desktopFilePath, QStringLiteral("Exec")));
    // The program is named by the entry itself, never by a field code: "Exec=%f" would run
    // the file that was to be opened.
    if (arguments.isEmpty() || (arguments.first().startsWith(QLatin1Char('%')) && arguments.first() != QLatin1String("%%")))
        return {};
    for (const QString &argument : arguments) {
        if (argument == QLatin1String("%f") || argument == QLatin1String("%F")) {
            command << filePath;
            fileGiven = true;
        } else if (argument == QLatin1String("%u") || argument == QLatin1String("%U")) {
            command << QString::fromUtf8(QUrl::fromLocalFile(filePath).toEncoded());
            fileGiven = true;
        } else if (argument == QLatin1String("%c")) {
            command << value(desktopFilePath, QStringLiteral("Name"));
        } else if (argument == QLatin1String("%k")) {
            command << desktopFilePath;
        } else if (argument == QLatin1String("%i")) {
            const QString icon = value(desktopFilePath, QStringLiteral("Icon"));
            if (!icon.isEmpty())
                command << QStringLiteral("--icon") << icon;
        } else if (argument.size() == 2 && argument.startsWith(QLatin1Char('%')) && argument != QLatin1String("%%")) {
            // The deprecated codes give no argument.
        } else {
            // Codes are only expanded as whole arguments: inside a longer one (such as the
            // script of "sh -c") a file name would become part of a command line.
            QString plain;
            for (qsizetype i = 0; i < argument.size(); ++i) {
                if (argument[i] != QLatin1Char('%') || i + 1 == argument.size())
                    plain += argument[i];
                else if (argument[++i] == QLatin1Char('%'))
                    plain += QLatin1Char('%');
            }
            command << plain;
        }
    }
    if (command.isEmpty())
        return {};
    if (!fileGiven)
        command << filePath;
    return command;
}

bool DesktopEntry::openFile(const QString &desktopFilePath, const QString &filePath)
{
    QStringList command = commandForFile(desktopFilePath, filePath);
    if (command.isEmpty())
        return false;
    const QString program = command.takeFirst();
    return QProcess::startDetached(program, command);
}

} // namespace platform
