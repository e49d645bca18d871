#include "Platform/Images/AnimatedGIFDestination.h"

#include "Platform/Images/ImageError.h"
#include "Platform/Images/ImageLibrary.h"
#include "Platform/Images/VipsObjects.h"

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

} // namespace

QByteArray AnimatedGIFDestination::data(const QList<Bitmap> &frames, int delayHundredths, int loopCount, Error *error)
{
    const auto fail = [&](const QString &message) {
        if (error)
            *error = ImageError::make(ImageError::EncodeFailed, message);
        return QByteArray();
    };
    if (frames.isEmpty())
        return fail(QStringLiteral("An animated GIF needs at least one frame."));
    if (delayHundredths < 1)
        return fail(QStringLiteral("The frames of an animated GIF are shown for at least a hundredth of a second."));
    ImageLibrary::ensureInitialised();
    std::vector<VipsImagePtr> strip;
    strip.reserve(size_t(frames.size()));
    for (const Bitmap &frame : frames) {
        if (frame.isNull() || frame.width() != frames.first().width() || frame.height() != frames.first().height())
            return fail(QStringLiteral("The frames of an animated GIF must all have one size."));
        VipsImagePtr rgb = opaqueRGB(frame);
        if (!rgb)
            return fail(ImageLibrary::takeError());
        strip.push_back(std::move(rgb));
    }
    // One tall image of the frames stacked, which the saver cuts into pages again.
    std::vector<VipsImage *> pages;
    for (const VipsImagePtr &page : strip)
        pages.push_back(page.get());
    VipsImage *joined = nullptr;
    if (vips_arrayjoin(pages.data(), &joined, int(pages.size()), "across", 1, nullptr) != 0)
        return fail(ImageLibrary::takeError());
    VipsImagePtr animation(joined);
    VipsImage *copied = nullptr;
    if (vips_copy(animation.get(), &copied, nullptr) != 0)
        return fail(ImageLibrary::takeError());
    animation.reset(copied);
    vips_image_set_int(animation.get(), "page-height", frames.first().height());
    std::vector<int> delays(size_t(frames.size()), delayHundredths * 10);
    vips_image_set_array_int(animation.get(), "delay", delays.data(), int(delays.size()));
    vips_image_set_int(animation.get(), "gif-delay", delayHundredths);
    vips_image_set_int(animation.get(), "loop", std::max(0, loopCount));
    void *buffer = nullptr;
    size_t length = 0;
    if (vips_gifsave_buffer(animation.get(), &buffer, &length, nullptr) != 0)
        return fail(ImageLibrary::takeError());
    QByteArray data(static_cast<const char *>(buffer), qsizetype(length));
    g_free(buffer);
    return data;
}

} // namespace platform
