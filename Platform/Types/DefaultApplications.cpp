#include "Platform/Types/DefaultApplications.h"

#include "Platform/Types/DesktopEntry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace platform {

namespace {

// The semicolon-separated value of the key in one group of an ini-style file. Keys hold "/"
// (MIME types), so QSettings, which makes groups of them, cannot read these files.
QStringList listInGroup(const QString &path, const QString &group, const QString &key)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    const QString header = QLatin1Char('[') + group + QLatin1Char(']');
    bool inGroup = false;
    // The databases of a whole system stay well below this; a bigger file is not one of them.
    for (int lines = 0; !file.atEnd() && lines < 200000; ++lines) {
        const QString line = QString::fromUtf8(file.readLine(64 * 1024)).trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            inGroup = line == header;
            continue;
        }
        if (!inGroup)
            continue;
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals < 0 || line.left(equals).trimmed().compare(key, Qt::CaseInsensitive) != 0)
            continue;
        QStringList entries;
        for (const QString &entry : line.mid(equals + 1).split(QLatin1Char(';'), Qt::SkipEmptyParts))
            entries.append(entry.trimmed());
        return entries;
    }
    return {};
}

QStringList applicationFolders()
{
    QStringList folders;
    for (const QString &data : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation))
        folders.append(data + QStringLiteral("/applications"));
    return folders;
}

} // namespace

QString DefaultApplications::defaultApplicationForMimeType(const QString &mimeType)
{
    if (mimeType.isEmpty())
        return {};
    QStringList lists;
    for (const QString &config : QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation))
        lists.append(config + QStringLiteral("/mimeapps.list"));
    for (const QString &folder : applicationFolders())
        lists.append(folder + QStringLiteral("/mimeapps.list"));
    for (const QString &list : std::as_const(lists)) {
        for (const QString &id : listInGroup(list, QStringLiteral("Default Applications"), mimeType)) {
            if (!desktopFilePath(id).isEmpty())
                return id;
        }
    }
    return {};
}

QStringList DefaultApplications::applicationsForMimeType(const QString &mimeType)
{
    QStringList result;
    if (mimeType.isEmpty())
        return result;
    for (const QString &folder : applicationFolders()) {
        for (const QString &id : listInGroup(folder + QStringLiteral("/mimeinfo.cache"), QStringLiteral("MIME Cache"),
                                             mimeType)) {
            if (!result.contains(id) && !desktopFilePath(id).isEmpty())
                result.append(id);
        }
    }
    return result;
}

QStringList DefaultApplications::installedApplications()
{
    QStringList ids;
    QStringList seen;
    for (const QString &folder : applicationFolders()) {
        const QStringList names = QDir(folder).entryList({QStringLiteral("*.desktop")}, QDir::Files, QDir::Name);
        for (const QString &id : names) {
            // The first folder that holds an id decides about it, also when it hides it.
            if (seen.contains(id))
                continue;
            seen.append(id);
            const QString path = folder + QLatin1Char('/') + id;
            const auto isTrue = [&path](const char *key) {
                return DesktopEntry::value(path, QString::fromLatin1(key)).compare(QLatin1String("true"),
                                                                                    Qt::CaseInsensitive) == 0;
            };
            if (DesktopEntry::value(path, QStringLiteral("Type")) == QLatin1String("Application") && !isTrue("Hidden") &&
                !isTrue("NoDisplay") && !DesktopEntry::value(path, QStringLiteral("Exec")).isEmpty())
                ids.append(id);
        }
    }
    return ids;
}

QString DefaultApplications::desktopFilePath(const QString &desktopId)
{
    // An id names a file directly in an applications folder.
    if (!desktopId.endsWith(QLatin1String(".desktop")) || desktopId.contains(QLatin1Char('/'))
        || desktopId.startsWith(QLatin1Char('.')))
        return {};
    for (const QString &folder : applicationFolders()) {
        const QString path = folder + QLatin1Char('/') + desktopId;
        if (QFileInfo(path).isFile())
            return path;
    }
    return {};
}

QString DefaultApplications::displayName(const QString &desktopId)
{
    const QString path = desktopFilePath(desktopId);
    return path.isEmpty() ? QString() : DesktopEntry::value(path, QStringLiteral("Name"));
}

} // namespace platform
