#include "Platform/Images/AnimatedGIFDestination.h"

#include "Platform/Images/ImageError.h"
#include "Platform/Images/ImageLibrary.h"
#include "Platform/Images/VipsObjects.h"

#include <QThread>

#include <algorithm>
#include <cmath>
#include <future>
#include <memory>
#include <vector>

namespace platform {

namespace {

// The frame as three bands of sRGB, which every frame of the strip must share.
VipsImagePtr opaqueRGB(const Bitmap &frame)
{
    VipsImagePtr image(static_cast<VipsImage *>(frame.newVipsReference()));
    if (!image)
        return {};
    if (vips_image_hasalpha(image.get())) {
        VipsArrayDouble *white = vips_array_double_newv(1, 255.0);
        VipsImage *flat = nullptr;
        const int result = vips_flatten(image.get(), &flat, "background", white, nullptr);
        vips_area_unref(VIPS_AREA(white));
        if (result != 0)
            return {};
        image.reset(flat);
    }
    if (image->Bands != 3 || image->BandFmt != VIPS_FORMAT_UCHAR) {
        VipsImage *rgb = nullptr;
        if (vips_colourspace(image.get(), &rgb, VIPS_INTERPRETATION_sRGB, nullptr) != 0)
            return {};
        image.reset(rgb);
        VipsImage *bytes = nullptr;
        if (vips_cast_uchar(image.get(), &bytes, nullptr) != 0)
            return {};
        image.reset(bytes);
    }
    return image;
}

// Enough pixels for a palette that serves every frame; more only make the palette slower
// to find (its search grows with the sample), without colours any closer to the frames. A
// 10-second 480-pixel clip at 10 frames a second is about 25 times this.
constexpr double paletteSamplePixels = 0.5 * 1024 * 1024;
// Finding the palette once from a sample is cheap enough to afford more care than the
// saver's own per-frame search at its default.
constexpr int paletteEffort = 4;

// One palette for all the frames, from an even spread of their pixels: a palette of each
// frame's own costs a search per frame and makes colours flicker between frames. libvips
// finds palettes only while saving, so a still GIF of the sample is saved and read back for
// its colour table. Empty, with the libvips error pending, on failure.
std::vector<int> sharedPalette(const std::vector<VipsImage *> &pages)
{
    const double pixels = double(pages.front()->Xsize) * double(pages.front()->Ysize) * double(pages.size());
    const int step = std::max(1, int(std::ceil(std::sqrt(pixels / paletteSamplePixels))));
    const int across = std::max(1, int(std::ceil(std::sqrt(double(pages.size())))));
    VipsImage *joined = nullptr;
    if (vips_arrayjoin(const_cast<VipsImage **>(pages.data()), &joined, int(pages.size()), "across", across,
                       nullptr) != 0)
        return {};
    VipsImagePtr sample(joined);
    if (step > 1) {
        VipsImage *sparse = nullptr;
        if (vips_subsample(sample.get(), &sparse, step, step, nullptr) != 0)
            return {};
        sample.reset(sparse);
    }
    void *buffer = nullptr;
    size_t length = 0;
    if (vips_gifsave_buffer(sample.get(), &buffer, &length, "effort", paletteEffort, "dither", 0.0,
                            nullptr) != 0)
        return {};
    std::unique_ptr<void, decltype(&g_free)> still(buffer, &g_free);
    VipsImage *loaded = nullptr;
    if (vips_gifload_buffer(buffer, length, &loaded, nullptr) != 0)
        return {};
    VipsImagePtr readBack(loaded);
    int *colours = nullptr;
    int count = 0;
    if (vips_image_get_array_int(readBack.get(), "gif-palette", &colours, &count) != 0 || count < 1) {
        vips_error("gifsave", "%s", "no palette was found for the frames");
        return {};
    }
    return std::vector<int>(colours, colours + count);
}

// Below this many frames a thread of its own costs more than it saves.
constexpr int minimumFramesPerPart = 12;
// Beyond this the threads mostly wait for one another on a loaded machine.
constexpr int maximumParts = 4;

// The frames as an animated GIF of their own, on the palette given. Empty, with the libvips
// error pending, on failure.
QByteArray encodedRun(const std::vector<VipsImage *> &pages, const std::vector<int> &palette,
                      int delayHundredths, int loopCount)
{
    // One tall image of the frames stacked, which the saver cuts into pages again.
    VipsImage *joined = nullptr;
    if (vips_arrayjoin(const_cast<VipsImage **>(pages.data()), &joined, int(pages.size()), "across", 1,
                       nullptr) != 0)
        return {};
    VipsImagePtr animation(joined);
    VipsImage *copied = nullptr;
    if (vips_copy(animation.get(), &copied, nullptr) != 0)
        return {};
    animation.reset(copied);
    vips_image_set_int(animation.get(), "page-height", pages.front()->Ysize);
    std::vector<int> delays(pages.size(), delayHundredths * 10);
    vips_image_set_array_int(animation.get(), "delay", delays.data(), int(delays.size()));
    vips_image_set_int(animation.get(), "gif-delay", delayHundredths);
    vips_image_set_int(animation.get(), "loop", std::max(0, loopCount));
    vips_image_set_array_int(animation.get(), "gif-palette", palette.data(), int(palette.size()));
    void *buffer = nullptr;
    size_t length = 0;
    if (vips_gifsave_buffer(animation.get(), &buffer, &length, "reuse", TRUE, nullptr) != 0)
        return {};
    QByteArray data(static_cast<const char *>(buffer), qsizetype(length));
    g_free(buffer);
    return data;
}

// Where the frames of a GIF begin: past the header, the global colour table and the
// extensions of the whole file (such as the loop count), at the first frame's control
// extension or image. 0 when the data ends first.
qsizetype firstFrameOffset(const QByteArray &gif)
{
    constexpr qsizetype headerLength = 13;
    if (gif.size() < headerLength)
        return 0;
    const auto byte = [&gif](qsizetype at) { return at < gif.size() ? quint8(gif[at]) : quint8(0x3b); };
    qsizetype at = headerLength;
    if (byte(10) & 0x80)
        at += 3 * (2 << (byte(10) & 0x07));
    while (at + 1 < gif.size() && byte(at) == 0x21 && byte(at + 1) != 0xf9) {
        at += 2;
        while (at < gif.size() && byte(at) != 0)
            at += byte(at) + 1;
        ++at;
    }
    return at < gif.size() && (byte(at) == 0x21 || byte(at) == 0x2c) ? at : 0;
}

// The first GIF with the frames of the others after its own. They must share the screen and
// the colour table, as runs encoded on one palette do; empty otherwise.
QByteArray joinedRuns(const std::vector<QByteArray> &runs)
{
    const QByteArray &first = runs.front();
    const qsizetype framesAt = firstFrameOffset(first);
    if (framesAt == 0 || !first.endsWith(char(0x3b)))
        return {};
    // The header and the global colour table, which come before any extension.
    const qsizetype tableEnd = (quint8(first[10]) & 0x80) ? 13 + 3 * (2 << (quint8(first[10]) & 0x07)) : 13;
    QByteArray joined = first.first(first.size() - 1);
    for (size_t k = 1; k < runs.size(); ++k) {
        const QByteArray &run = runs[k];
        const qsizetype at = firstFrameOffset(run);
        if (at == 0 || !run.endsWith(char(0x3b)) ||
            run.first(std::min(tableEnd, run.size())) != first.first(tableEnd))
            return {};
        joined += run.mid(at, run.size() - 1 - at);
    }
    joined += char(0x3b);
    return joined;
}

} // namespace

QByteArray AnimatedGIFDestination::data(const QList<Bitmap> &frames, int delayHundredths, int loopCount,
                                        Error *error)
{
    const auto fail = [&](const QString &message) {
        if (error)
            *error = ImageError::make(ImageError::EncodeFailed, message);
        return QByteArray();
    };
    if (frames.isEmpty())
        return fail(QStringLiteral("An animated GIF needs at least one frame."));
    if (delayHundredths < 1)
        return fail(
            QStringLiteral("The frames of an animated GIF are shown for at least a hundredth of a second."));
    ImageLibrary::ensureInitialised();
    std::vector<VipsImagePtr> strip;
    strip.reserve(size_t(frames.size()));
    for (const Bitmap &frame : frames) {
        if (frame.isNull() || frame.width() != frames.first().width() ||
            frame.height() != frames.first().height())
            return fail(QStringLiteral("The frames of an animated GIF must all have one size."));
        VipsImagePtr rgb = opaqueRGB(frame);
        if (!rgb)
            return fail(ImageLibrary::takeError());
        strip.push_back(std::move(rgb));
    }
    std::vector<VipsImage *> pages;
    for (const VipsImagePtr &page : strip)
        pages.push_back(page.get());
    const std::vector<int> palette = sharedPalette(pages);
    if (palette.empty())
        return fail(ImageLibrary::takeError());
    // With the palette fixed, runs of frames encode independently: each becomes a GIF of its
    // own on its own thread, and their frames are put one after the other in the first.
    const int parts = int(std::clamp<qsizetype>(frames.size() / minimumFramesPerPart, 1,
                                                std::clamp(QThread::idealThreadCount(), 1, maximumParts)));
    std::vector<std::future<QByteArray>> encodings;
    for (int part = 0; part < parts; ++part) {
        const size_t first = pages.size() * size_t(part) / size_t(parts);
        const size_t end = pages.size() * size_t(part + 1) / size_t(parts);
        std::vector<VipsImage *> run(pages.begin() + qsizetype(first), pages.begin() + qsizetype(end));
        encodings.push_back(std::async(part == 0 ? std::launch::deferred : std::launch::async,
                                       [run = std::move(run), &palette, delayHundredths, loopCount] {
                                           return encodedRun(run, palette, delayHundredths, loopCount);
                                       }));
    }
    std::vector<QByteArray> encoded;
    for (std::future<QByteArray> &encoding : encodings)
        encoded.push_back(encoding.get());
    for (const QByteArray &part : encoded) {
        if (part.isEmpty())
            return fail(ImageLibrary::takeError());
    }
    QByteArray data = joinedRuns(encoded);
    if (data.isEmpty())
        return fail(QStringLiteral("The parts of the animated GIF could not be joined."));
    return data;
}

} // namespace platform
