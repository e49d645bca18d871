#pragma once

#include <QString>
#include <QStringList>

namespace platform {

// Type identifiers ("public.jpeg", "com.compuserve.gif", "public.movie" ...) with their
// conformance, filename extensions, MIME types and four-character codes. The table holds the
// abstract types, every type our image and movie readers accept, and the browser document;
// nothing else is declared, so an unknown extension has no identifier.
//
// The table is built once, on first use, from any thread; every function may run on any thread.
class TypeRegistry
{
public:
    TypeRegistry() = delete;

    static const QString itemType;        // "public.item"
    static const QString dataType;        // "public.data"
    static const QString folderType;      // "public.folder"
    static const QString imageType;       // "public.image"
    static const QString audiovisualType; // "public.audiovisual-content"
    static const QString movieType;       // "public.movie"
    static const QString audioType;       // "public.audio"
    static const QString pdfType;         // "com.adobe.pdf"
    static const QString gifType;         // "com.compuserve.gif"
    static const QString jpegType;        // "public.jpeg"
    static const QString jpeg2000Type;    // "public.jpeg-2000"
    static const QString pngType;         // "public.png"
    static const QString tiffType;        // "public.tiff"
    static const QString browserType;     // "com.tessellaray.tessellaray.browser"

    static bool isDeclared(const QString &identifier);

    // Exact match on the identifier; otherwise its parents, transitively.
    static bool conformsTo(const QString &identifier, const QString &parent);

    // Null when no declared type claims the tag. Extensions and MIME types compare without
    // case; a code is the four characters alone, without apostrophes.
    static QString identifierForExtension(const QString &extension);
    static QString identifierForMimeType(const QString &mimeType);
    static QString identifierForOSType(const QString &code);

    // The first of each list, in lower case for extensions; null when there is none.
    static QString preferredExtension(const QString &identifier);
    static QString preferredMimeType(const QString &identifier);
    static QString preferredOSType(const QString &identifier);
    static QStringList extensions(const QString &identifier);
    // Every extension whose type (as identifierForExtension() tells it) conforms to the
    // identifier, in the table's order: what an abstract type such as "public.movie" takes in.
    static QStringList extensionsConformingTo(const QString &identifier);
    // Every MIME type of the identifier, the preferred first.
    static QStringList mimeTypes(const QString &identifier);
    // Translated description ("JPEG image"); null for an undeclared identifier.
    static QString description(const QString &identifier);

    // The type of a file: a file with an extension by its extension (our table, then the
    // shared MIME database's globs); a file without one by what QMimeDatabase recognises in
    // its first bytes. "public.data" for a file we cannot tell, "public.folder" for a folder;
    // null when nothing exists at the path.
    static QString identifierForFile(const QString &path);

    // The identifiers our image reader decodes.
    static QStringList readableImageTypes();
    // The filename extensions our movie reader opens (local files only: playlists and
    // other references to further files are not listed), in a fixed order.
    static QStringList readableMovieExtensions();
    // What the movie document opens: readableMovieExtensions() without Speex ("spx") and
    // without the extensions of presentations, playlists and stream redirectors.
    static QStringList readableMovieTypes();
};

} // namespace platform
