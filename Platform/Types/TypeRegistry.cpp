/*
 * Answers questions about type identifiers from one constant table of rows. The rows are unpacked
 * once into hashes keyed by identifier, extension, MIME type and four-character code, and the
 * lookups read those hashes without locking, since nothing changes them afterwards. Conformance
 * climbs from a type through its parents. A file's type comes from its extension first, then from
 * the shared MIME database, whose answer is turned back into an identifier through the same table.
 */
#include "Platform/Types/TypeRegistry.h"

#include "Platform/Files/RegularFile.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QHash>
#include <QMimeDatabase>

namespace platform {

// Each spells a row's identifier in the table below letter for letter; identifiers are compared
// exactly, so a change on one side must be made on the other too.
const QString TypeRegistry::itemType = QStringLiteral("public.item");
const QString TypeRegistry::dataType = QStringLiteral("public.data");
const QString TypeRegistry::folderType = QStringLiteral("public.folder");
const QString TypeRegistry::imageType = QStringLiteral("public.image");
const QString TypeRegistry::audiovisualType = QStringLiteral("public.audiovisual-content");
const QString TypeRegistry::movieType = QStringLiteral("public.movie");
const QString TypeRegistry::audioType = QStringLiteral("public.audio");
const QString TypeRegistry::pdfType = QStringLiteral("com.adobe.pdf");
const QString TypeRegistry::gifType = QStringLiteral("com.compuserve.gif");
const QString TypeRegistry::jpegType = QStringLiteral("public.jpeg");
const QString TypeRegistry::jpeg2000Type = QStringLiteral("public.jpeg-2000");
const QString TypeRegistry::pngType = QStringLiteral("public.png");
const QString TypeRegistry::tiffType = QStringLiteral("public.tiff");
const QString TypeRegistry::browserType = QStringLiteral("com.tessellaray.tessellaray.browser");

namespace {

// Bit flags, so that one row can carry both: GIF has Image | Movie, which is 3, and each bit is
// tested on its own with &.
enum Reader { None = 0, Image = 1, Movie = 2 };

struct Declaration
{
    const char *identifier;
    const char *parents;    // space separated
    // In lower case, as the lookup lowers the extension it is asked for and would never find a key
    // with a capital; the same holds for the MIME types.
    const char *extensions; // space separated, preferred first
    const char *mimeTypes;  // space separated, preferred first
    // Kept whole and never split, because a trailing space belongs to the code, as in "PDF ".
    const char *osType;     // four characters or empty
    const char *description;
    int readers;
};

// Image readers: the loaders libvips is allowed to use, and BMP through Qt. Movie readers: the
// FFmpeg demuxers of local media files. GIF is both, as an animated GIF plays as a movie.
// Speex is listed because FFmpeg reads it; the movie document leaves it out.
constexpr Declaration declarations[] = {
    {"public.item", "", "", "", "", QT_TRANSLATE_NOOP("TypeRegistry", "Item"), None},
    {"public.content", "", "", "", "", QT_TRANSLATE_NOOP("TypeRegistry", "Content"), None},
    {"public.data", "public.item", "", "application/octet-stream", "", QT_TRANSLATE_NOOP("TypeRegistry", "Data"), None},
    {"public.folder", "public.item", "", "inode/directory", "", QT_TRANSLATE_NOOP("TypeRegistry", "Folder"), None},
    {"public.text", "public.data public.content", "", "", "", QT_TRANSLATE_NOOP("TypeRegistry", "Text"), None},
    {"public.plain-text", "public.text", "txt text", "text/plain", "TEXT", QT_TRANSLATE_NOOP("TypeRegistry", "Plain text"), None},
    {"public.image", "public.data public.content", "", "", "", QT_TRANSLATE_NOOP("TypeRegistry", "Image"), None},
    {"public.composite-content", "public.content", "", "", "", QT_TRANSLATE_NOOP("TypeRegistry", "Composite content"), None},
    {"public.audiovisual-content", "public.data public.content", "", "", "", QT_TRANSLATE_NOOP("TypeRegistry", "Audiovisual content"), None},
    {"public.movie", "public.audiovisual-content", "", "", "", QT_TRANSLATE_NOOP("TypeRegistry", "Movie"), None},
    {"public.video", "public.movie", "", "", "", QT_TRANSLATE_NOOP("TypeRegistry", "Video"), None},
    {"public.audio", "public.audiovisual-content", "", "", "", QT_TRANSLATE_NOOP("TypeRegistry", "Audio"), None},
    {"public.playlist", "public.data", "", "", "", QT_TRANSLATE_NOOP("TypeRegistry", "Playlist"), None},
    {"public.m3u-playlist", "public.playlist public.text", "m3u m3u8", "audio/x-mpegurl", "", QT_TRANSLATE_NOOP("TypeRegistry", "M3U playlist"), None},
    {"public.pls-playlist", "public.playlist public.text", "pls", "audio/x-scpls", "", QT_TRANSLATE_NOOP("TypeRegistry", "PLS playlist"), None},

    {"com.tessellaray.tessellaray.browser", "public.data public.content", "brsr sshw", "application/x-tessellaray-browser", "sNAP", QT_TRANSLATE_NOOP("TypeRegistry", "Tessellaray browser"), None},

    {"public.jpeg", "public.image", "jpg jpeg jpe jfif", "image/jpeg", "JPEG", QT_TRANSLATE_NOOP("TypeRegistry", "JPEG image"), Image},
    {"public.png", "public.image", "png", "image/png", "PNGf", QT_TRANSLATE_NOOP("TypeRegistry", "PNG image"), Image},
    {"com.compuserve.gif", "public.image", "gif", "image/gif", "GIFf", QT_TRANSLATE_NOOP("TypeRegistry", "GIF image"), Image | Movie},
    {"public.tiff", "public.image", "tiff tif", "image/tiff", "TIFF", QT_TRANSLATE_NOOP("TypeRegistry", "TIFF image"), Image},
    {"org.webmproject.webp", "public.image", "webp", "image/webp", "", QT_TRANSLATE_NOOP("TypeRegistry", "WebP image"), Image},
    {"public.heif-standard", "public.image", "", "", "", QT_TRANSLATE_NOOP("TypeRegistry", "HEIF image"), None},
    {"public.heif", "public.heif-standard", "heif hif", "image/heif", "", QT_TRANSLATE_NOOP("TypeRegistry", "HEIF image"), Image},
    {"public.heic", "public.heif-standard", "heic", "image/heic", "", QT_TRANSLATE_NOOP("TypeRegistry", "HEIC image"), Image},
    {"public.avif", "public.heif-standard", "avif", "image/avif", "", QT_TRANSLATE_NOOP("TypeRegistry", "AVIF image"), Image},
    {"public.jpeg-2000", "public.image", "jp2 j2k jpf jpx", "image/jp2", "jp2 ", QT_TRANSLATE_NOOP("TypeRegistry", "JPEG 2000 image"), Image},
    {"com.adobe.pdf", "public.data public.composite-content", "pdf", "application/pdf", "PDF ", QT_TRANSLATE_NOOP("TypeRegistry", "PDF document"), Image},
    {"public.svg-image", "public.image public.text", "svg svgz", "image/svg+xml image/svg+xml-compressed", "", QT_TRANSLATE_NOOP("TypeRegistry", "SVG image"), Image},
    {"com.microsoft.bmp", "public.image", "bmp dib", "image/bmp", "BMPf", QT_TRANSLATE_NOOP("TypeRegistry", "BMP image"), Image},

    {"com.apple.quicktime-movie", "public.movie", "mov qt", "video/quicktime", "MooV", QT_TRANSLATE_NOOP("TypeRegistry", "QuickTime movie"), Movie},
    {"public.mpeg-4", "public.movie", "mp4", "video/mp4", "mpg4", QT_TRANSLATE_NOOP("TypeRegistry", "MPEG-4 movie"), Movie},
    {"com.apple.m4v-video", "public.movie", "m4v", "video/x-m4v", "M4V ", QT_TRANSLATE_NOOP("TypeRegistry", "MPEG-4 video"), Movie},
    {"public.avi", "public.movie", "avi", "video/x-msvideo", "", QT_TRANSLATE_NOOP("TypeRegistry", "AVI movie"), Movie},
    {"public.mpeg", "public.movie", "mpg mpeg mpe m1v", "video/mpeg", "MPG ", QT_TRANSLATE_NOOP("TypeRegistry", "MPEG movie"), Movie},
    {"public.mpeg-2-video", "public.movie", "m2v", "video/mpeg-system", "", QT_TRANSLATE_NOOP("TypeRegistry", "MPEG-2 video"), Movie},
    {"public.mpeg-2-transport-stream", "public.movie", "ts mts m2ts", "video/mp2t", "", QT_TRANSLATE_NOOP("TypeRegistry", "MPEG-2 transport stream"), Movie},
    {"public.3gpp", "public.movie", "3gp 3gpp", "video/3gpp", "", QT_TRANSLATE_NOOP("TypeRegistry", "3GPP movie"), Movie},
    {"public.3gpp2", "public.movie", "3g2 3gp2", "video/3gpp2", "", QT_TRANSLATE_NOOP("TypeRegistry", "3GPP2 movie"), Movie},
    {"public.dv-movie", "public.movie", "dv", "video/dv", "dvc!", QT_TRANSLATE_NOOP("TypeRegistry", "DV movie"), Movie},
    {"org.matroska.mkv", "public.movie", "mkv", "video/x-matroska", "", QT_TRANSLATE_NOOP("TypeRegistry", "Matroska movie"), Movie},
    {"org.webmproject.webm", "public.movie", "webm", "video/webm", "", QT_TRANSLATE_NOOP("TypeRegistry", "WebM movie"), Movie},
    {"org.xiph.ogv", "public.movie", "ogv", "video/ogg", "", QT_TRANSLATE_NOOP("TypeRegistry", "Ogg video"), Movie},
    {"com.adobe.flash.video", "public.movie", "flv", "video/x-flv", "", QT_TRANSLATE_NOOP("TypeRegistry", "Flash video"), Movie},
    {"com.microsoft.advanced-systems-format", "public.movie", "asf", "application/vnd.ms-asf", "", QT_TRANSLATE_NOOP("TypeRegistry", "Windows Media file"), Movie},
    {"com.microsoft.advanced-stream-redirector", "public.movie", "asx", "audio/x-ms-asx", "", QT_TRANSLATE_NOOP("TypeRegistry", "Windows Media playlist"), Movie},
    {"com.microsoft.windows-media-wmv", "public.movie", "wmv", "video/x-ms-wmv", "", QT_TRANSLATE_NOOP("TypeRegistry", "Windows Media video"), Movie},
    {"com.microsoft.windows-media-wma", "public.audio", "wma", "audio/x-ms-wma", "", QT_TRANSLATE_NOOP("TypeRegistry", "Windows Media audio"), Movie},
    {"public.mp3", "public.audio", "mp3", "audio/mpeg", "Mp3 ", QT_TRANSLATE_NOOP("TypeRegistry", "MP3 audio"), Movie},
    {"public.mpeg-4-audio", "public.mpeg-4 public.audio", "m4a", "audio/mp4", "M4A ", QT_TRANSLATE_NOOP("TypeRegistry", "MPEG-4 audio"), Movie},
    {"public.aac-audio", "public.audio", "aac adts", "audio/aac", "", QT_TRANSLATE_NOOP("TypeRegistry", "AAC audio"), Movie},
    {"public.aiff-audio", "public.audio", "aiff aif aifc", "audio/x-aiff", "AIFF", QT_TRANSLATE_NOOP("TypeRegistry", "AIFF audio"), Movie},
    {"com.microsoft.waveform-audio", "public.audio", "wav wave", "audio/x-wav audio/vnd.wave", "WAVE", QT_TRANSLATE_NOOP("TypeRegistry", "WAVE audio"), Movie},
    {"public.au-audio", "public.audio", "au snd", "audio/basic", "ULAW", QT_TRANSLATE_NOOP("TypeRegistry", "AU audio"), Movie},
    {"com.apple.coreaudio-format", "public.audio", "caf", "audio/x-caf", "caff", QT_TRANSLATE_NOOP("TypeRegistry", "Core Audio file"), Movie},
    {"org.xiph.flac", "public.audio", "flac", "audio/flac", "", QT_TRANSLATE_NOOP("TypeRegistry", "FLAC audio"), Movie},
    {"org.xiph.ogg-audio", "public.audio", "ogg oga", "audio/ogg", "", QT_TRANSLATE_NOOP("TypeRegistry", "Ogg audio"), Movie},
    {"org.xiph.opus", "public.audio", "opus", "audio/x-opus+ogg", "", QT_TRANSLATE_NOOP("TypeRegistry", "Opus audio"), Movie},
    {"org.xiph.speex", "public.audio", "spx", "audio/x-speex+ogg", "", QT_TRANSLATE_NOOP("TypeRegistry", "Speex audio"), Movie},
    {"public.ac3-audio", "public.audio", "ac3", "audio/ac3", "", QT_TRANSLATE_NOOP("TypeRegistry", "AC-3 audio"), Movie},
};

// Splits a table cell and keeps its order, so the first word stays the preferred one. Skipping
// empty parts makes an empty cell an empty list; otherwise it would yield one empty word, and an
// empty extension would find a type.
QStringList words(const char *text)
{
    return QString::fromLatin1(text).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

struct Entry
{
    QStringList parents;
    QStringList extensions;
    QStringList mimeTypes;
    QString osType;
    const char *description = nullptr;
};

// The lookup side of the table, complete once the constructor returns. The three tag hashes lead
// from a tag to an identifier, and entries leads from there to the rest of the row.
struct Tables
{
    QHash<QString, Entry> entries;
    QHash<QString, QString> byExtension;
    QHash<QString, QString> byMimeType;
    QHash<QString, QString> byOSType;
    QStringList imageTypes;
    QStringList movieExtensions;

    Tables()
    {
        // Rows are taken in table order, which gives imageTypes and movieExtensions their fixed
        // order; a QHash has none to offer.
        for (const Declaration &declaration : declarations) {
            const QString identifier = QString::fromLatin1(declaration.identifier);
            Entry entry{words(declaration.parents), words(declaration.extensions),
                        words(declaration.mimeTypes), QString::fromLatin1(declaration.osType),
                        declaration.description};
            // insert() replaces, so if two rows claimed the same extension the later one would own
            // it, although the earlier would still list it in its own entry. MIME types and codes
            // behave alike.
            for (const QString &extension : entry.extensions)
                byExtension.insert(extension, identifier);
            for (const QString &mimeType : entry.mimeTypes)
                byMimeType.insert(mimeType, identifier);
            // Without this test the empty code would become a key and lead to the last row that
            // has no code.
            if (!entry.osType.isEmpty())
                byOSType.insert(entry.osType, identifier);
            // Image types are collected as identifiers, movie types as extensions. An abstract row
            // such as public.heif-standard has no flag, so only its children for heif, heic and
            // avif are listed.
            if (declaration.readers & Image)
                imageTypes.append(identifier);
            if (declaration.readers & Movie)
                movieExtensions.append(entry.extensions);
            entries.insert(identifier, entry);
        }
    }
};

// Built on the first call; C++ makes other threads wait until the constructor of a function's
// static has finished, which is what lets the lookups run on any thread.
const Tables &tables()
{
    static const Tables instance;
    return instance;
}

// The pointer leads into the shared hash and stays good because the hash is not changed after it
// is built. Null for an undeclared identifier, so callers test it before use.
const Entry *entryFor(const QString &identifier)
{
    const auto &entries = tables().entries;
    const auto found = entries.constFind(identifier);
    return found == entries.cend() ? nullptr : &found.value();
}

// Depth-first climb over the parents in their listed order. For public.mpeg-4-audio and
// public.audio it first follows public.mpeg-4 up to public.item and public.content without a
// match, then takes the second parent, public.audio, and succeeds.
bool conforms(const QString &identifier, const QString &parent, int depth)
{
    if (identifier == parent)
        return true;
    const Entry *entry = entryFor(identifier);
    // The limit ends the climb if parents ever formed a loop. The longest chain in the table,
    // public.mpeg-4-audio, public.mpeg-4, public.movie, public.audiovisual-content, public.data,
    // public.item, takes five steps, so 16 leaves ample room.
    if (!entry || depth > 16)
        return false;
    for (const QString &next : entry->parents) {
        if (conforms(next, parent, depth + 1))
            return true;
    }
    return false;
}

QString firstOf(const QStringList &list)
{
    return list.isEmpty() ? QString() : list.first();
}

// The MIME database may report a type under another name than the table uses, so its canonical
// name is tried first and then its aliases in turn until one is declared. Null when none is or
// when the type is invalid.
QString identifierForMime(const QMimeType &mime)
{
    if (!mime.isValid())
        return {};
    QString identifier = TypeRegistry::identifierForMimeType(mime.name());
    for (int i = 0; identifier.isNull() && i < mime.aliases().size(); ++i)
        identifier = TypeRegistry::identifierForMimeType(mime.aliases().at(i));
    return identifier;
}

} // namespace

bool TypeRegistry::isDeclared(const QString &identifier)
{
    return entryFor(identifier) != nullptr;
}

// An undeclared identifier conforms to itself alone, since conforms() compares before it looks for
// a row. Empty arguments are turned away first, or two empty strings would count as a match.
bool TypeRegistry::conformsTo(const QString &identifier, const QString &parent)
{
    if (identifier.isEmpty() || parent.isEmpty())
        return false;
    return conforms(identifier, parent, 0);
}

// Takes the extension without its dot: "JPG" gives public.jpeg, ".jpg" gives null.
QString TypeRegistry::identifierForExtension(const QString &extension)
{
    return tables().byExtension.value(extension.toLower());
}

QString TypeRegistry::identifierForMimeType(const QString &mimeType)
{
    return tables().byMimeType.value(mimeType.toLower());
}

// Case and spaces count here: "TIFF" is found and "tiff" is not, and "jp2 " needs its trailing
// space.
QString TypeRegistry::identifierForOSType(const QString &code)
{
    return tables().byOSType.value(code);
}

QString TypeRegistry::preferredExtension(const QString &identifier)
{
    const Entry *entry = entryFor(identifier);
    return entry ? firstOf(entry->extensions) : QString();
}

QString TypeRegistry::preferredMimeType(const QString &identifier)
{
    const Entry *entry = entryFor(identifier);
    return entry ? firstOf(entry->mimeTypes) : QString();
}

QStringList TypeRegistry::mimeTypes(const QString &identifier)
{
    const Entry *entry = entryFor(identifier);
    return entry ? entry->mimeTypes : QStringList();
}

QString TypeRegistry::preferredOSType(const QString &identifier)
{
    const Entry *entry = entryFor(identifier);
    // A row without a code holds an empty string that is not null, so it is turned into the null
    // the caller is promised.
    return entry && !entry->osType.isEmpty() ? entry->osType : QString();
}

QStringList TypeRegistry::extensions(const QString &identifier)
{
    const Entry *entry = entryFor(identifier);
    return entry ? entry->extensions : QStringList();
}

// Walks the rows rather than the hash to keep the table's order. Each extension is judged by the
// type that owns it: for public.movie the list starts with mov, qt and mp4 and takes in m4a
// through public.mpeg-4, but leaves out gif, whose parent is public.image, although the movie
// reader opens it.
QStringList TypeRegistry::extensionsConformingTo(const QString &identifier)
{
    QStringList found;
    for (const Declaration &declaration : declarations) {
        for (const QString &extension : words(declaration.extensions)) {
            if (!found.contains(extension) && conformsTo(identifierForExtension(extension), identifier))
                found.append(extension);
        }
    }
    return found;
}

QString TypeRegistry::description(const QString &identifier)
{
    const Entry *entry = entryFor(identifier);
    // The context must be the one given to QT_TRANSLATE_NOOP in the table, or no translation is
    // found. Translating on each call lets a change of language show on the next one.
    return entry ? QCoreApplication::translate("TypeRegistry", entry->description) : QString();
}

// Goes from cheap to costly: existence, folder, extension, and the content only for a name without
// an extension. So a PNG file named photo.txt is public.plain-text.
QString TypeRegistry::identifierForFile(const QString &path)
{
    const QFileInfo info(path);
    // QFileInfo follows symbolic links: a dangling link counts as nothing there, and a link to a
    // folder as a folder.
    if (path.isEmpty() || !info.exists())
        return {};
    if (info.isDir())
        return folderType;
    static const QMimeDatabase database;
    // A name like ".profile" has no extension.
    const QString extension = info.completeBaseName().isEmpty() ? QString() : info.suffix();
    if (!extension.isEmpty()) {
        QString identifier = identifierForExtension(extension);
        // MatchExtension looks at the name alone and opens nothing. It helps with extensions that
        // the table does not spell but the database maps to a MIME type the table declares.
        if (identifier.isNull())
            identifier = identifierForMime(database.mimeTypeForFile(info, QMimeDatabase::MatchExtension));
        return identifier.isNull() ? dataType : identifier;
    }
    // Only a regular file's content is read: a pipe would hold the caller.
    if (!RegularFile::check(path).isNull())
        return dataType;
    const QString byContent = identifierForMime(database.mimeTypeForFile(info, QMimeDatabase::MatchContent));
    return byContent.isNull() ? dataType : byContent;
}

QStringList TypeRegistry::readableImageTypes()
{
    return tables().imageTypes;
}

QStringList TypeRegistry::readableMovieExtensions()
{
    return tables().movieExtensions;
}

// Built once, on the first call, by filtering the movie extensions through their identifiers;
// excluding a type therefore drops all its extensions together. Speex is recognised by its first
// extension, so its row must keep spx in front.
QStringList TypeRegistry::readableMovieTypes()
{
    static const QStringList types = [] {
        static const QStringList excludedIdentifiers = {
            QStringLiteral("org.openoffice.presentation"),
            QStringLiteral("com.microsoft.windows-media-wax"),
            QStringLiteral("com.microsoft.windows-media-wvx"),
            QStringLiteral("com.real.smil"),
            QStringLiteral("public.m3u-playlist"),
            QStringLiteral("public.pls-playlist")};
        QStringList result;
        for (const QString &extension : readableMovieExtensions()) {
            const QString identifier = identifierForExtension(extension);
            if (preferredExtension(identifier) != QLatin1String("spx") && !excludedIdentifiers.contains(identifier))
                result.append(extension);
        }
        return result;
    }();
    return types;
}

} // namespace platform
