#include "Platform/Images/ImageLibrary.h"

#include <vips/vips.h>

#include <QLoggingCategory>
#include <QThreadPool>

#include <algorithm>
#include <mutex>

Q_LOGGING_CATEGORY(lcImages, "tl.platform.images")

namespace platform {

namespace {

bool startsWith(QByteArrayView head, QByteArrayView signature, qsizetype at = 0)
{
    return head.size() >= at + signature.size() && head.sliced(at, signature.size()) == signature;
}

bool isJpeg(QByteArrayView head)
{
    return startsWith(head, "\xff\xd8\xff");
}

bool isPng(QByteArrayView head)
{
    return startsWith(head, QByteArrayView("\x89PNG\r\n\x1a\n", 8));
}

bool isGif(QByteArrayView head)
{
    return startsWith(head, "GIF87a") || startsWith(head, "GIF89a");
}

bool isTiff(QByteArrayView head)
{
    // Classic and BigTIFF, in either byte order.
    for (const QByteArrayView signature : {QByteArrayView("II*\0", 4), QByteArrayView("MM\0*", 4), QByteArrayView("II+\0", 4),
                                           QByteArrayView("MM\0+", 4)}) {
        if (startsWith(head, signature))
            return true;
    }
    return false;
}

bool isWebp(QByteArrayView head)
{
    return startsWith(head, "RIFF") && startsWith(head, "WEBP", 8);
}

bool isHeif(QByteArrayView head)
{
    // An ISO media file whose first box names one of the still-image brands.
    if (!startsWith(head, "ftyp", 4))
        return false;
    for (const char *brand : {"heic", "heix", "hevc", "hevx", "heim", "heis", "hevm", "hevs", "mif1", "msf1", "avif", "avis"}) {
        if (startsWith(head, brand, 8))
            return true;
    }
    return false;
}

bool isJpeg2000(QByteArrayView head)
{
    // The JP2 signature box, or a bare codestream (SOC then SIZ).
    return startsWith(head, QByteArrayView("\0\0\0\x0cjP  \r\n\x87\n", 12)) || startsWith(head, "\xff\x4f\xff\x51");
}

bool isJpegXl(QByteArrayView head)
{
    // A bare codestream, or the container's signature box.
    return startsWith(head, "\xff\x0a") || startsWith(head, QByteArrayView("\0\0\0\x0cJXL \r\n\x87\n", 12));
}

bool isPdf(QByteArrayView head)
{
    return startsWith(head, "%PDF");
}

bool isSvg(QByteArrayView head)
{
    // Compressed SVG is told by its gzip signature; librsvg inflates it, and refuses what
    // inflates to anything else.
    if (startsWith(head, "\x1f\x8b"))
        return true;
    if (startsWith(head, "\xef\xbb\xbf"))
        head = head.sliced(3);
    // A text file (an XML declaration, a comment, a doctype) that opens an <svg> element near
    // its start.
    for (const char c : head.first(std::min<qsizetype>(head.size(), 24))) {
        if ((uchar(c) < 0x20 && c != '\t' && c != '\n' && c != '\r') || uchar(c) > 0x7e)
            return false;
    }
    return QByteArray::fromRawData(head.data(), head.size()).toLower().contains("<svg");
}

struct Loader
{
    const char *vipsType; // the loader's base class; its file, buffer and source forms derive from it
    const char *sourceLoader; // the operation that reads this type from a source
    const char *identifier;
    bool (*matches)(QByteArrayView head);
    bool pages;
    int canvases; // full-size frames the decoder keeps besides the image it hands over
};

// The decoders we let libvips use, the type each one reads, and how the type's files begin.
constexpr Loader loaders[] = {
    {"VipsForeignLoadJpeg", "jpegload_source", "public.jpeg", isJpeg, false, 0},
    {"VipsForeignLoadPng", "pngload_source", "public.png", isPng, false, 0},
    {"VipsForeignLoadNsgif", "gifload_source", "com.compuserve.gif", isGif, true, 1},
    {"VipsForeignLoadTiff", "tiffload_source", "public.tiff", isTiff, true, 0},
    {"VipsForeignLoadWebp", "webpload_source", "org.webmproject.webp", isWebp, true, 0},
    {"VipsForeignLoadHeif", "heifload_source", "public.heic", isHeif, true, 0},
    {"VipsForeignLoadJp2k", "jp2kload_source", "public.jpeg-2000", isJpeg2000, false, 0},
    {"VipsForeignLoadJxl", "jxlload_source", "public.jpeg-xl", isJpegXl, false, 0},
    {"VipsForeignLoadPdf", "pdfload_source", "com.adobe.pdf", isPdf, true, 0},
    {"VipsForeignLoadSvg", "svgload_source", "public.svg-image", isSvg, false, 0},
};

const Loader *loaderFor(const QString &identifier)
{
    for (const Loader &loader : loaders) {
        if (identifier == QLatin1String(loader.identifier))
            return &loader;
    }
    return nullptr;
}

} // namespace

void ImageLibrary::ensureInitialised()
{
    static std::once_flag once;
    std::call_once(once, [] {
        if (VIPS_INIT("tessellaray") != 0) {
            qCWarning(lcImages) << "libvips failed to start:" << takeError();
            return;
        }
        // Blocking a class blocks its subclasses; unblocking the allowed ones afterwards
        // leaves everything else blocked, whatever loaders the installed libvips has.
        vips_operation_block_set("VipsForeignLoad", TRUE);
        for (const Loader &loader : loaders)
            vips_operation_block_set(loader.vipsType, FALSE);
        vips_operation_block_set("VipsForeignSaveMagick", TRUE);
        // Damaged files make libvips warn on standard error; those warnings belong in our log.
        g_log_set_handler("VIPS", GLogLevelFlags(G_LOG_LEVEL_WARNING | G_LOG_LEVEL_MESSAGE),
                          [](const gchar *, GLogLevelFlags, const gchar *message, gpointer) {
                              qCDebug(lcImages) << "libvips:" << message;
                          },
                          nullptr);
        // libvips 8.14's thread pool can lose a decoder's error when several workers read one
        // damaged file (a truncated PNG then comes out as a picture), and once stalled on one
        // in our tests. Our decodes are mostly sequential decoders anyway; one worker keeps
        // every failure a failure.
        vips_concurrency_set(1);
        // Decoded results are copied out of libvips at once, so its operation cache would
        // only hold on to memory.
        vips_cache_set_max(0);
    });
}

void ImageLibrary::startInitialising()
{
    QThreadPool::globalInstance()->start([] { ensureInitialised(); });
}

QString ImageLibrary::identifierForHeader(const QByteArray &head)
{
    const QByteArrayView bytes = QByteArrayView(head).first(std::min(head.size(), headerLength));
    for (const Loader &loader : loaders) {
        if (loader.matches(bytes))
            return QString::fromLatin1(loader.identifier);
    }
    return {};
}

VipsImage *ImageLibrary::load(const QString &identifier, VipsSource *source, const QByteArray &options)
{
    const Loader *loader = loaderFor(identifier);
    if (!loader || !source)
        return nullptr;
    ensureInitialised();
    // What vips_image_new_from_source() does once it has guessed the loader, with ours.
    VipsOperation *operation = vips_operation_new(loader->sourceLoader);
    if (!operation)
        return nullptr;
    g_object_set(operation, "source", source, nullptr);
    if (!options.isEmpty() && vips_object_set_from_string(VIPS_OBJECT(operation), options.constData()) != 0) {
        vips_object_unref_outputs(VIPS_OBJECT(operation));
        g_object_unref(operation);
        return nullptr;
    }
    if (vips_cache_operation_buildp(&operation) != 0) {
        vips_object_unref_outputs(VIPS_OBJECT(operation));
        g_object_unref(operation);
        return nullptr;
    }
    VipsImage *image = nullptr;
    g_object_get(operation, "out", &image, nullptr);
    vips_object_unref_outputs(VIPS_OBJECT(operation));
    g_object_unref(operation);
    return image;
}

bool ImageLibrary::typeHasPages(const QString &identifier)
{
    const Loader *loader = loaderFor(identifier);
    return loader && loader->pages;
}

qint64 ImageLibrary::pixelsHeldWhileDecoding(const QString &identifier, qint64 width, qint64 height)
{
    // Sides come from headers of up to 32 bits each: their product fits, a further factor of
    // a few does too.
    const qint64 pixels = std::max<qint64>(width, 0) * std::max<qint64>(height, 0);
    const Loader *loader = loaderFor(identifier);
    return loader ? pixels * (1 + loader->canvases) : pixels;
}

QString ImageLibrary::takeError()
{
    QString message = QString::fromUtf8(vips_error_buffer()).trimmed();
    vips_error_clear();
    return message;
}

} // namespace platform
