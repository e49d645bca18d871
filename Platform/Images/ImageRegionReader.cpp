#include "Platform/Images/ImageRegionReader.h"

#include "Platform/Images/ImageError.h"
#include "Platform/Images/ImageLibrary.h"
#include "Platform/Images/PixelRect.h"
#include "Platform/Images/VipsObjects.h"
#include "Platform/Operations/MainThread.h"
#include "Platform/Operations/OperationQueue.h"

#include <QCoreApplication>

#include <algorithm>
#include <atomic>
#include <mutex>

namespace platform {

struct ImageRegionReader::Decode
{
    enum class State { Unprepared, Prepared, Failed };

    VipsImagePtr image;
    QString path;
    QByteArray data;
    // Held while preparing; the state is read without it, so that asking never waits for a
    // decode under way.
    std::mutex lock;
    std::atomic<State> state{State::Unprepared};
    Error failure;
};

namespace {

void setError(Error *error, const Error &value)
{
    if (error)
        *error = value;
}

} // namespace

OperationQueue &ImageRegionReader::releaseQueue()
{
    static auto *queue = [] {
        auto *made = OperationQueue::makeLastingSerial();
        // A decode kept on disk removes its temporary file only as it is let go of.
        qAddPostRoutine([] { releaseQueue().waitUntilAllOperationsAreFinished(); });
        return made;
    }();
    return *queue;
}

void ImageRegionReader::release(Decode *decode)
{
    // Only a decode holds its pixels; a reader never prepared holds the file's header.
    if (!MainThread::isCurrent() || decode->state != Decode::State::Prepared) {
        delete decode;
        return;
    }
    // Let go of in the body, not with the operation, which the main thread may hold last.
    const auto held = std::make_shared<std::unique_ptr<Decode>>(decode);
    releaseQueue().addOperation(std::make_shared<Operation>([held](Operation &) { held->reset(); }));
}

ImageRegionReader::ImageRegionReader(_VipsImage *image, const QString &path, const QByteArray &data, bool prepared)
    : m_decode(new Decode, &ImageRegionReader::release)
{
    m_decode->image.reset(image);
    m_decode->path = path;
    m_decode->data = data;
    if (prepared)
        m_decode->state = Decode::State::Prepared;
}

int ImageRegionReader::width() const
{
    return m_decode ? m_decode->image->Xsize : 0;
}

int ImageRegionReader::height() const
{
    return m_decode ? m_decode->image->Ysize : 0;
}

bool ImageRegionReader::isPrepared() const
{
    return m_decode && m_decode->state == Decode::State::Prepared;
}

bool ImageRegionReader::prepareFailed() const
{
    return m_decode && m_decode->state == Decode::State::Failed;
}

bool ImageRegionReader::prepare(Error *error) const
{
    if (!m_decode) {
        setError(error, ImageError::make(ImageError::NoSuchImage, QStringLiteral("There is no image to read.")));
        return false;
    }
    if (m_decode->state == Decode::State::Prepared)
        return true;
    const std::lock_guard<std::mutex> guard(m_decode->lock);
    if (m_decode->state == Decode::State::Unprepared) {
        const char *loader = nullptr;
        const bool jpeg2000 = vips_image_get_typeof(m_decode->image.get(), VIPS_META_LOADER)
            && vips_image_get_string(m_decode->image.get(), VIPS_META_LOADER, &loader) == 0 && loader
            && g_str_has_prefix(loader, "jp2k");
        bool decoded = false;
        if (jpeg2000) {
            // libvips' JPEG 2000 loader reads its tiles where asked but loses its place in the
            // file once a read has ended, so its pixels are decoded whole, into memory, once.
            VipsImage *memory = vips_image_copy_memory(m_decode->image.get());
            if ((decoded = memory != nullptr))
                m_decode->image.reset(memory);
        } else {
            // The first pixel asked of an image opened for random access makes libvips decode
            // it whole, into memory or its temporary file; every later read comes from there.
            double *values = nullptr;
            int count = 0;
            decoded = vips_getpoint(m_decode->image.get(), &values, &count, 0, 0, nullptr) == 0;
            g_free(values);
        }
        if (decoded) {
            m_decode->state = Decode::State::Prepared;
        } else {
            m_decode->state = Decode::State::Failed;
            m_decode->failure = ImageError::make(ImageError::DecodeFailed, ImageLibrary::takeError(), m_decode->path);
        }
    }
    if (m_decode->state == Decode::State::Failed)
        setError(error, m_decode->failure);
    return m_decode->state == Decode::State::Prepared;
}

Bitmap ImageRegionReader::region(const Rect &imageRect, Error *error) const
{
    if (!prepare(error))
        return {};
    const QRect rows = rowOrderPixelRect(imageRect, QSize(width(), height()));
    if (rows.isEmpty()) {
        setError(error, ImageError::make(ImageError::NoSuchImage, QStringLiteral("The region is outside the image."),
                                         m_decode->path));
        return {};
    }
    VipsImage *area = nullptr;
    QString message;
    const Bitmap bitmap =
        vips_extract_area(m_decode->image.get(), &area, rows.x(), rows.y(), rows.width(), rows.height(), nullptr) == 0
        ? Bitmap::adoptVipsImage(area, &message)
        : Bitmap();
    if (bitmap.isNull())
        setError(error, ImageError::make(ImageError::DecodeFailed, message.isEmpty() ? ImageLibrary::takeError() : message,
                                         m_decode->path));
    return bitmap;
}

} // namespace platform
