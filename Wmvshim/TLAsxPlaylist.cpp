/*
 * Finds the first usable local file in a playlist. The overload taking a path reads the file
 * within the size limit and passes the bytes on with the playlist's folder; the other walks the
 * XML once and returns at the first address that resolves to a file. A refused playlist and one
 * without a local entry both give an empty string, so callers cannot tell them apart.
 */
#include "Wmvshim/TLAsxPlaylist.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <QXmlStreamReader>

namespace {

// The local file an entry's address names, or empty.
QString localFileOf(const QString &href, const QString &folder)
{
    const QString address = href.trimmed();
    if (address.isEmpty())
        return {};
    QString path;
    const QUrl url(address);
    // One letter before the colon is a drive, not a scheme; it names nothing here either.
    if (url.scheme().size() > 1) {
        if (url.scheme().compare(QLatin1String("file"), Qt::CaseInsensitive) != 0 || !url.host().isEmpty())
            return {};
        path = url.toLocalFile();
    } else {
        // The address is used as written, without percent-decoding: "clips/a.wmv" in /m becomes
        // /m/clips/a.wmv, and an absolute path stays as it is.
        path = QDir(folder).absoluteFilePath(address);
    }
    const QFileInfo info(QDir::cleanPath(path));
    if (!info.isFile() || info.suffix().compare(QLatin1String("asx"), Qt::CaseInsensitive) == 0)
        return {};
    return info.absoluteFilePath();
}

} // namespace

QString TLAsxPlaylist::firstLocalEntry(const QString &playlistPath)
{
    QFile file(playlistPath);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // The one byte beyond the limit reveals a larger file, which would otherwise be cut off and
    // parsed as if it were whole.
    const QByteArray content = file.read(maximumBytes + 1);
    if (content.size() > maximumBytes)
        return {};
    return firstLocalEntry(content, QFileInfo(playlistPath).absolutePath());
}

QString TLAsxPlaylist::firstLocalEntry(const QByteArray &content, const QString &folder)
{
    if (content.size() > maximumBytes)
        return {};
    QXmlStreamReader reader(content);
    // Nothing is expanded: a declaration refuses the file before any entity could be used.
    reader.setEntityExpansionLimit(0);
    int depth = 0;
    int entryDepth = 0; // the depth of the <entry> we are in; 0 outside one
    // A syntax error also ends the loop, but an entry found before it has already been returned.
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::DTD:
        case QXmlStreamReader::EntityReference:
            return {};
        case QXmlStreamReader::StartElement: {
            if (++depth > maximumDepth)
                return {};
            const QString name = reader.name().toString().toLower();
            if (depth == 1) {
                if (name != QLatin1String("asx"))
                    return {};
            } else if (name == QLatin1String("entry") && depth == 2) {
                entryDepth = depth;
            } else if (name == QLatin1String("ref") && entryDepth > 0 && depth == entryDepth + 1) {
                for (const QXmlStreamAttribute &attribute : reader.attributes()) {
                    // XML names are case-sensitive, so one element may carry both href and HREF;
                    // they are tried in order.
                    if (attribute.name().toString().toLower() != QLatin1String("href"))
                        continue;
                    const QString path = localFileOf(attribute.value().toString(), folder);
                    if (!path.isEmpty())
                        return path;
                }
            }
            break;
        }
        case QXmlStreamReader::EndElement:
            // Tested before depth goes down, so that only the entry's own end tag, at depth 2,
            // clears it, and not that of a ref at depth 3.
            if (depth == entryDepth)
                entryDepth = 0;
            --depth;
            break;
        default:
            break;
        }
    }
    return {};
}
