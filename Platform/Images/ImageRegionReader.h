#pragma once

#include "Platform/Errors/Error.h"
#include "Platform/Geometry/Rect.h"
#include "Platform/Images/Bitmap.h"

#include <QByteArray>
#include <QString>

#include <memory>

struct _VipsImage;

namespace platform {

class OperationQueue;

// One image of a source opened for reading parts of it at full size, as stored (orientation
// not applied). Made by ImageSource::regionReader().
//
// Most formats can only be read from their start (JPEG, PNG, GIF ...): for those prepare()
// decodes the whole image once, and libvips keeps that decode in memory while it is small and
// in a temporary file of its own once it passes its disc threshold (100 MB unless
// VIPS_DISC_THRESHOLD says otherwise), so a picture of a gigapixel costs disk, not memory.
// Tiled files are read where asked. Each region read afterwards copies only its own pixels.
// The file stays open while a reader (or a copy of it) lives.
//
// Copies share the decode. Any thread may use a reader, several at once; prepare() can take
// seconds for hundreds of megapixels, so the main thread leaves it to a worker. Letting go of a
// large decode takes long too: its temporary file is removed, and the file system frees its
// gigabytes meanwhile. So a decode whose last reader goes on the main thread is let go of on
// releaseQueue() instead.
class ImageRegionReader
{
public:
    ImageRegionReader() = default;

    // Where decodes are let go of when the main thread drops the last reader: one at a time,
    // each holding the disk. The application's end waits for them, so that no temporary file
    // outlives the program.
    static OperationQueue &releaseQueue();

    bool isNull() const { return !m_decode; }
    int width() const;
    int height() const;

    // Decodes what reading regions needs, once: later calls return at once with the first
    // answer. False, with the reason in error, when the pixels cannot be decoded.
    bool prepare(Error *error = nullptr) const;
    bool isPrepared() const;
    // prepare() ran and failed: every later read fails at once.
    bool prepareFailed() const;

    // The whole pixels inside a y-up pixel rectangle, clipped to the image; prepares first when
    // needed. Null, with the reason in error, when nothing is left or decoding fails.
    Bitmap region(const Rect &imageRect, Error *error = nullptr) const;

private:
    friend class ImageSource;
    struct Decode;
    // The end of the last reader of a decode (see releaseQueue()).
    static void release(Decode *decode);
    // Takes over the image; `data` holds the bytes a source made from memory reads from.
    ImageRegionReader(_VipsImage *image, const QString &path, const QByteArray &data, bool prepared);

    std::shared_ptr<Decode> m_decode;
};

} // namespace platform
