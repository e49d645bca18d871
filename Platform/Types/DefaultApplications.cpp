/*
 * Answers questions about installed applications by scanning the desktop databases line by line,
 * and edits the user's list of defaults in memory before replacing the file as a whole. The
 * look-ups by MIME type take candidate ids from listInGroup() and pass them through
 * desktopFilePath(), so an id without a desktop file drops out. applicationFolders() sets the
 * folder order, and with it which of several files or entries wins.
 */
#include "Platform/Types/DefaultApplications.h"

#include "Platform/Types/DesktopEntry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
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
            // Each header turns reading on or off, so a group that appears twice in a file is
            // searched in both places.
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
        // The first line with the key settles the answer, even if its list is empty; later repeats
        // in the file are not merged.
        return entries;
    }
    return {};
}

QStringList applicationFolders()
{
    // standardLocations() puts the user's own folder first, and the callers rely on that order for
    // precedence.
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
    // All configuration folders come before the application folders, so a choice in the former
    // outranks one stored beside the desktop files.
    QStringList lists;
    for (const QString &config : QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation))
        lists.append(config + QStringLiteral("/mimeapps.list"));
    for (const QString &folder : applicationFolders())
        lists.append(folder + QStringLiteral("/mimeapps.list"));
    for (const QString &list : std::as_const(lists)) {
        for (const QString &id : listInGroup(list, QStringLiteral("Default Applications"), mimeType)) {
            // An entry whose application is gone is passed over instead of ending the search. With
            // "a.desktop;b.desktop" and only b installed, the result is b.desktop; if neither is,
            // the next list is tried.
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
            // The repeat test comes first because it is cheap, while desktopFilePath() looks at
            // the disk.
            if (!result.contains(id) && !desktopFilePath(id).isEmpty())
                result.append(id);
        }
    }
    return result;
}

bool DefaultApplications::setDefaultApplicationForMimeTypes(const QString &desktopId, const QStringList &mimeTypes,
                                                            bool isDefault, QString *error)
{
    // Lets each failing step report and return in one statement; callers may pass a null error.
    const auto fail = [error](const QString &reason) {
        if (error)
            *error = reason;
        return false;
    };
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (folder.isEmpty() || !QDir().mkpath(folder))
        return fail(QStringLiteral("The configuration folder cannot be made."));
    const QString path = folder + QStringLiteral("/mimeapps.list");

    QStringList lines;
    QFile file(path);
    if (file.exists()) {
        // A list of chosen applications is small; a huge file is not one we should rewrite.
        constexpr qint64 limit = 4 * 1024 * 1024;
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            return fail(file.errorString());
        if (file.size() > limit)
            return fail(QStringLiteral("%1 is too large.").arg(path));
        lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
        file.close();
        // Text ending in a newline splits into one extra empty string: "a\nb\n" gives "a", "b" and
        // "". It is dropped because saving adds the final newline again; otherwise each save would
        // lengthen the file by a blank line.
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
    }

    const QString header = QStringLiteral("[Default Applications]");
    qsizetype groupStart = -1;
    qsizetype groupEnd = lines.size();
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString line = lines.at(i).trimmed();
        if (!line.startsWith(QLatin1Char('[')))
            continue;
        if (groupStart < 0 && line == header) {
            groupStart = i;
        } else if (groupStart >= 0) {
            groupEnd = i;
            break;
        }
    }
    if (groupStart < 0) {
        // Without the group there is nothing to take the application out of, so this succeeds
        // without writing the file.
        if (!isDefault)
            return true;
        // Keeps a blank line between the previous group and the new header.
        if (!lines.isEmpty() && !lines.last().trimmed().isEmpty())
            lines.append(QString());
        lines.append(header);
        groupStart = lines.size() - 1;
        groupEnd = lines.size();
    }

    QStringList seen;
    for (const QString &mimeType : mimeTypes) {
        // MIME types are compared without regard to case, so a second spelling of one already
        // handled is skipped.
        if (mimeType.isEmpty() || seen.contains(mimeType, Qt::CaseInsensitive))
            continue;
        seen.append(mimeType);
        qsizetype found = -1;
        QStringList entries;
        // The search stays inside the group, since other groups can use the same MIME type as a
        // key. Lines added or removed below shift the group's end, so groupEnd has to be adjusted
        // with each of them for the next type.
        for (qsizetype i = groupStart + 1; i < groupEnd; ++i) {
            const QString line = lines.at(i).trimmed();
            const qsizetype equals = line.indexOf(QLatin1Char('='));
            if (equals > 0 && line.left(equals).trimmed().compare(mimeType, Qt::CaseInsensitive) == 0) {
                found = i;
                entries = line.mid(equals + 1).split(QLatin1Char(';'), Qt::SkipEmptyParts);
                break;
            }
        }
        // The id is taken out first in both cases, so choosing an application that is already
        // listed moves it to the front instead of repeating it. Choosing a.desktop with
        // "b.desktop;a.desktop;" gives "a.desktop;b.desktop;".
        QStringList kept;
        for (const QString &entry : std::as_const(entries)) {
            if (entry.trimmed().compare(desktopId, Qt::CaseInsensitive) != 0)
                kept.append(entry.trimmed());
        }
        if (isDefault)
            kept.prepend(desktopId);
        const QString line = mimeType + QLatin1Char('=') + kept.join(QLatin1Char(';')) + QLatin1Char(';');
        // When the last application goes, the whole line goes too, rather than leaving a key with
        // an empty list.
        if (found >= 0 && kept.isEmpty()) {
            lines.removeAt(found);
            --groupEnd;
        } else if (found >= 0) {
            // The line is written anew, so the key takes the caller's spelling and spaces around
            // the entries disappear.
            lines[found] = line;
        } else if (!kept.isEmpty() && isDefault) {
            // After the group's last entry, before the blank lines that end it.
            qsizetype at = groupEnd;
            while (at - 1 > groupStart && lines.at(at - 1).trimmed().isEmpty())
                --at;
            lines.insert(at, line);
            ++groupEnd;
        }
    }

    // QSaveFile writes to a temporary file and puts it in place of the old one only on commit(),
    // so a failure on the way leaves the existing list intact.
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Text))
        return fail(out.errorString());
    out.write((lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
    // commit() also fails if an earlier write did, which is why the result of write() is not
    // tested separately.
    if (!out.commit())
        return fail(out.errorString());
    return true;
}

QStringList DefaultApplications::installedApplications()
{
    QStringList ids;
    // Holds every id met, including rejected ones, whereas ids holds only those to offer. A user's
    // copy marked Hidden therefore also suppresses the system's entry of the same name.
    QStringList seen;
    for (const QString &folder : applicationFolders()) {
        // Names are sorted within each folder, not across folders, so the user's applications stay
        // ahead of the system's.
        const QStringList names = QDir(folder).entryList({QStringLiteral("*.desktop")}, QDir::Files, QDir::Name);
        for (const QString &id : names) {
            // The first folder that holds an id decides about it, also when it hides it.
            if (seen.contains(id))
                continue;
            seen.append(id);
            const QString path = folder + QLatin1Char('/') + id;
            const auto isTrue = [&path](const char *key) {
                // A missing key reads as an empty string and so counts as false.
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
    // The first folder holding the file wins, so a user's copy takes the place of the system's.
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
    // An unknown id gives an empty path, and the entry is then not read at all.
    return path.isEmpty() ? QString() : DesktopEntry::value(path, QStringLiteral("Name"));
}

} // namespace platform
