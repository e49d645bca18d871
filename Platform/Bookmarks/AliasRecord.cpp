#include "Platform/Bookmarks/AliasRecord.h"

#include "Platform/Bookmarks/FileBookmark.h"
#include "Platform/Text/MacTextEncoding.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <QtEndian>

namespace platform {

namespace {

// Offsets of the version-2 head; version 3 has a shorter head without names.
constexpr qsizetype version2HeadSize = 150;
constexpr qsizetype version3HeadSize = 58;
constexpr qsizetype kindOffset = 8;
constexpr qsizetype version2LevelsOffset = 130;
constexpr qsizetype version3LevelsOffset = 44;

// Tags of the parts behind the head.
constexpr qint16 absolutePathTag = 2;    // "Volume:Folder:File", in the system's Mac encoding
constexpr qint16 posixPathTag = 18;      // the path from the volume's top, UTF-8
constexpr qint16 volumeMountPointTag = 19; // UTF-8
constexpr qint16 endTag = -1;

// Out of line: inlined at constant offsets, GCC cannot tell that the callers' size checks rule
// out the shared empty array and warns of reads past it.
[[gnu::noinline]] quint16 bigEndian16(const QByteArray &data, qsizetype offset)
{
    return qFromBigEndian<quint16>(data.constData() + offset);
}

struct Parts
{
    QString posixPath;
    QString mountPoint;
    QString absolutePath;
};

// The tagged parts from offset to the end marker; nothing when a part runs past the record.
std::optional<Parts> readParts(const QByteArray &data, qsizetype offset)
{
    Parts parts;
    while (offset + 4 <= data.size()) {
        const auto tag = qint16(bigEndian16(data, offset));
        const qsizetype length = bigEndian16(data, offset + 2);
        offset += 4;
        if (tag == endTag)
            return parts;
        if (offset + length > data.size())
            return std::nullopt;
        const QByteArray value = data.mid(offset, length);
        if (tag == posixPathTag)
            parts.posixPath = MacTextEncoding::decodeUtf8Or(value);
        else if (tag == volumeMountPointTag)
            parts.mountPoint = MacTextEncoding::decodeUtf8Or(value);
        else if (tag == absolutePathTag)
            parts.absolutePath = MacTextEncoding::decode(value);
        offset += length + (length & 1);
    }
    // Records of some writers stop without the end marker.
    return offset == data.size() ? std::optional<Parts>(parts) : std::nullopt;
}

// "Volume:Folder:File" as seen from the top of the file system; a "/" in a name was shown as
// ":" and the other way round.
QString pathFromColonPath(const QString &colonPath)
{
    QStringList names = colonPath.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    if (names.size() < 2)
        return QString();
    names.removeFirst();
    for (QString &name : names)
        name.replace(QLatin1Char('/'), QLatin1Char(':'));
    return QLatin1Char('/') + names.join(QLatin1Char('/'));
}

} // namespace

std::optional<AliasRecord> AliasRecord::fromData(const QByteArray &data)
{
    if (data.size() < version3HeadSize)
        return std::nullopt;
    const quint16 recordSize = bigEndian16(data, 4);
    const quint16 version = bigEndian16(data, 6);
    // The record may say it is shorter than the data it came in; never longer.
    const QByteArray record = recordSize >= version3HeadSize && recordSize <= data.size() ? data.left(recordSize) : data;
    qsizetype headSize = 0;
    qsizetype levelsOffset = 0;
    if (version == 2) {
        headSize = version2HeadSize;
        levelsOffset = version2LevelsOffset;
    } else if (version == 3) {
        headSize = version3HeadSize;
        levelsOffset = version3LevelsOffset;
    } else {
        return std::nullopt;
    }
    if (record.size() < headSize)
        return std::nullopt;
    const std::optional<Parts> parts = readParts(record, headSize);
    if (!parts)
        return std::nullopt;

    AliasRecord alias;
    if (parts->posixPath.startsWith(QLatin1Char('/'))) {
        const QString mount = parts->mountPoint.isEmpty() ? QStringLiteral("/") : parts->mountPoint;
        alias.m_recordedPath = QDir::cleanPath(mount + QLatin1Char('/') + parts->posixPath);
    } else if (!parts->absolutePath.isEmpty()) {
        alias.m_recordedPath = pathFromColonPath(parts->absolutePath);
    }
    if (alias.m_recordedPath.isEmpty())
        return std::nullopt;
    alias.m_folder = bigEndian16(record, kindOffset) == 1;
    alias.m_levelsFrom = qint16(bigEndian16(record, levelsOffset));
    alias.m_levelsTo = qint16(bigEndian16(record, levelsOffset + 2));
    return alias;
}

QString AliasRecord::relativePath(const QString &relativeToPath) const
{
    // Both counts include the files themselves: 2 and 2 put the target in a sibling folder of
    // the one that holds the alias.
    if (m_levelsFrom < 1 || m_levelsTo < 1 || relativeToPath.isEmpty())
        return QString();
    const QStringList names = m_recordedPath.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (names.size() < m_levelsTo)
        return QString();
    QString ancestor = QFileInfo(relativeToPath).absoluteFilePath();
    for (int level = 0; level < m_levelsFrom; ++level) {
        if (ancestor == QLatin1String("/"))
            return QString();
        ancestor = QFileInfo(ancestor).absolutePath();
    }
    return QDir::cleanPath(ancestor + QLatin1Char('/') + names.mid(names.size() - m_levelsTo).join(QLatin1Char('/')));
}

QByteArray AliasRecord::bookmarkWithAliasData(const QByteArray &data, const QString &relativeToPath,
                                              QString *storedPath)
{
    const std::optional<AliasRecord> alias = fromData(data);
    if (!alias)
        return QByteArray();
    for (const QString &candidate : {alias->recordedPath(), alias->relativePath(relativeToPath)}) {
        if (candidate.isEmpty() || !QFileInfo::exists(candidate))
            continue;
        if (const std::optional<FileBookmark> bookmark = FileBookmark::fromFile(candidate))
            return bookmark->data();
    }
    const std::optional<FileBookmark> recorded = FileBookmark::fromRecordedPath(alias->recordedPath());
    if (!recorded)
        return QByteArray();
    if (storedPath)
        *storedPath = alias->recordedPath();
    return recorded->data();
}

} // namespace platform
