#include "Platform/Types/DesktopEntry.h"

#include <QFile>
#include <QMimeDatabase>

namespace platform {

QStringList DesktopEntry::mimeTypes(const QString &desktopFilePath)
{
    QFile file(desktopFilePath);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QStringList result;
    bool inMainGroup = false;
    // Desktop files are small; a huge one is not a desktop file.
    for (int lines = 0; !file.atEnd() && lines < 10000; ++lines) {
        const QString line = QString::fromUtf8(file.readLine(64 * 1024)).trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            inMainGroup = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        if (!inMainGroup || !line.startsWith(QLatin1String("MimeType")))
            continue;
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals < 0 || line.left(equals).trimmed() != QLatin1String("MimeType"))
            continue;
        for (const QString &entry : line.mid(equals + 1).split(QLatin1Char(';'), Qt::SkipEmptyParts))
            result.append(entry.trimmed().toLower());
    }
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

} // namespace platform
