#include "Platform/Images/ImageLibrary.h"

#include <vips/vips.h>

#include <QLoggingCategory>
#include <QThreadPool>

#include <algorithm>
#include <mutex>

Q_LOGGING_CATEGORY(lcImages, "tl.platform.images")

namespace platform {

namespace {

struct Loader
{
    const char *vipsType; // the loader's base class; its file, buffer and source forms derive from it
    const char *identifier;
    bool pages;
    int canvases; // full-size frames the decoder keeps besides the image it hands over
};

// The decoders we let libvips use, and the type each one reports.
constexpr Loader loaders[] = {
    {"VipsForeignLoadJpeg", "public.jpeg", false, 0},
    {"VipsForeignLoadPng", "public.png", false, 0},
    {"VipsForeignLoadNsgif", "com.compuserve.gif", true, 1},
    {"VipsForeignLoadTiff", "public.tiff", true, 0},
    {"VipsForeignLoadWebp", "org.webmproject.webp", true, 0},
    {"VipsForeignLoadHeif", "public.heic", true, 0},
    {"VipsForeignLoadJp2k", "public.jpeg-2000", false, 0},
    {"VipsForeignLoadJxl", "public.jpeg-xl", false, 0},
    {"VipsForeignLoadPdf", "com.adobe.pdf", true, 0},
    {"VipsForeignLoadSvg", "public.svg-image", false, 0},
};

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

QString ImageLibrary::identifierForLoader(const char *loaderType)
{
    if (!loaderType)
        return {};
    const QLatin1String name(loaderType);
    for (const Loader &loader : loaders) {
        const QLatin1String base(loader.vipsType);
        if (!name.startsWith(base))
            continue;
        const QLatin1String form = name.mid(base.size());
        if (form.isEmpty() || form == QLatin1String("File") || form == QLatin1String("Buffer")
            || form == QLatin1String("Source"))
            return QString::fromLatin1(loader.identifier);
    }
    return {};
}

bool ImageLibrary::typeHasPages(const QString &identifier)
{
    for (const Loader &loader : loaders) {
        if (identifier == QLatin1String(loader.identifier))
            return loader.pages;
    }
    return false;
}

qint64 ImageLibrary::pixelsHeldWhileDecoding(const QString &identifier, qint64 width, qint64 height)
{
    // Sides come from headers of up to 32 bits each: their product fits, a further factor of
    // a few does too.
    const qint64 pixels = std::max<qint64>(width, 0) * std::max<qint64>(height, 0);
    for (const Loader &loader : loaders) {
        if (identifier == QLatin1String(loader.identifier))
            return pixels * (1 + loader.canvases);
    }
    return pixels;
}

QString ImageLibrary::takeError()
{
    QString message = QString::fromUtf8(vips_error_buffer()).trimmed();
    vips_error_clear();
    return message;
}

} // namespace platform
