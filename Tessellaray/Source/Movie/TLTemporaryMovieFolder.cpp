#include "Tessellaray/Source/Movie/TLTemporaryMovieFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <optional>

#include <unistd.h>

Q_LOGGING_CATEGORY(lcMovieFolder, "tl.movie.folder")

namespace {

const QString prefix = QStringLiteral("tessellaray-windows-media-");

QString baseOrTemporary(const QString &base)
{
    return base.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::TempLocation) : base;
}

// When the process started, in clock ticks since boot: with the id, it tells a process from a
// later one that was given the same id.
std::optional<quint64> startTimeOfProcess(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray line = stat.readAll();
    // The command name in parentheses may hold spaces and parentheses of its own.
    const qsizetype close = line.lastIndexOf(')');
    if (close < 0)
        return std::nullopt;
    const QList<QByteArray> fields = line.mid(close + 2).split(' ');
    // Those fields begin with the third, the state; the start time is the twenty-second.
    constexpr qsizetype startTimeField = 22 - 3;
    if (fields.size() <= startTimeField)
        return std::nullopt;
    bool ok = false;
    const quint64 ticks = fields.at(startTimeField).toULongLong(&ok);
    return ok ? std::optional<quint64>(ticks) : std::nullopt;
}

} // namespace

std::unique_ptr<QTemporaryDir> TLTemporaryMovieFolder::make(const QString &base)
{
    const qint64 pid = QCoreApplication::applicationPid();
    const QString name = QStringLiteral("%1%2-%3-XXXXXX").arg(prefix).arg(pid).arg(startTimeOfProcess(pid).value_or(0));
    return std::make_unique<QTemporaryDir>(QDir(baseOrTemporary(base)).filePath(name));
}

int TLTemporaryMovieFolder::removeLeftovers(const QString &base)
{
    static const QRegularExpression pattern(QStringLiteral("^%1(\\d+)-(\\d+)-[^-/]+$").arg(QRegularExpression::escape(prefix)));
    const QDir folder(baseOrTemporary(base));
    int removed = 0;
    const QFileInfoList entries = folder.entryInfoList({prefix + u'*'}, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::NoSymLinks);
    for (const QFileInfo &entry : entries) {
        const QRegularExpressionMatch match = pattern.match(entry.fileName());
        // Another user's folders in a shared temporary folder are none of our business.
        if (!match.hasMatch() || entry.isSymLink() || entry.ownerId() != ::getuid())
            continue;
        const qint64 pid = match.captured(1).toLongLong();
        const quint64 started = match.captured(2).toULongLong();
        const std::optional<quint64> running = startTimeOfProcess(pid);
        // A folder whose maker could not tell its start time goes only once its id is free.
        if (running && (started == 0 || *running == started))
            continue;
        if (QDir(entry.absoluteFilePath()).removeRecursively())
            ++removed;
        else
            qCWarning(lcMovieFolder, "The leftover folder “%s” could not be removed.", qUtf8Printable(entry.absoluteFilePath()));
    }
    return removed;
}
