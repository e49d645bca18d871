#pragma once

#include <QByteArray>
#include <QString>

struct _VipsImage;
struct _VipsSource;

namespace platform {

// The one place that sets libvips up and knows its loaders. Every function may run on any
// thread; the set-up happens once, on first use.
//
// Decoders are an allow-list: every libvips loader is blocked but the ones in the table
// (JPEG, PNG, GIF, TIFF, WebP, HEIF, JPEG 2000, JPEG XL, PDF, SVG). The ImageMagick loader
// in particular never sees our input; BMP is read through Qt instead.
class ImageLibrary
{
public:
    ImageLibrary() = delete;

    // Images with more pixels than this are refused before any pixel is decoded. The count is
    // of every pixel a decode holds at once (pixelsHeldWhileDecoding).
    static constexpr qint64 maximumPixels = 1'000'000'000;

    static constexpr const char *bmpType = "com.microsoft.bmp";

    // Initialises libvips (and the allow-list) once.
    static void ensureInitialised();
    // The same on a thread of the global pool, for callers that will decode soon and have
    // other work first (libvips loads its modules at set-up); ensureInitialised() on any
    // other thread waits for it.
    static void startInitialising();

    // How many of a file's first bytes identifierForHeader() looks at.
    static constexpr qsizetype headerLength = 1024;
    // The type of picture whose signature the first bytes of a file hold ("public.jpeg",
    // "public.png" ...); null when they begin none of the allowed types (BMP included, which
    // libvips does not read). We tell the type ourselves from these bytes rather than let
    // libvips guess it: its guess asks every loader it has, blocked ones too, and some of them
    // read the file up to its first line end, which in a huge file of zeros named .jpg is
    // never reached before the end of the file.
    static QString identifierForHeader(const QByteArray &head);

    // Opens an image of this type from the source with that type's loader alone, the options
    // given as text ("page=2,access=sequential"): its header is read, its pixels when they are
    // asked for. The caller owns the result. Null, with libvips' error pending (takeError()),
    // when the loader fails or the type is not an allowed one.
    static _VipsImage *load(const QString &identifier, _VipsSource *source, const QByteArray &options);

    // Whether the loader of this type takes a page index (its files may hold several images).
    static bool typeHasPages(const QString &identifier);

    // The pixels a decode of one width x height image of this type holds at once: the image
    // itself, and the full-size frames its decoder keeps beside it (the GIF decoder draws
    // every frame on a canvas of its own, so a GIF holds two).
    static qint64 pixelsHeldWhileDecoding(const QString &identifier, qint64 width, qint64 height);

    // libvips' pending error text, cleared as it is read. Call it right at the failing call.
    static QString takeError();
};

} // namespace platform
