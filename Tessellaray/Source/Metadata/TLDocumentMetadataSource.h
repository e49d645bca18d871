#pragma once

#include "Platform/Geometry/Size.h"
#include "Platform/Time/MediaTime.h"

#include <QVariantList>

namespace platform {
class Document;
}

// What a window that shows one document tells the metadata providers: the image window,
// the movie window and the slideshow answer it.
class TLDocumentMetadataSource
{
public:
    virtual ~TLDocumentMetadataSource() = default;

    // Null while the window has no document. File facts come from it (its file, type, display
    // name and, when it is a DocumentConforming, its file record).
    virtual const platform::Document *document() const = 0;
    // The ordered display rows of the document's metadata (TLDocumentProperties).
    virtual QVariantList documentProperties() const = 0;
    // The natural size and the size shown now, in points.
    virtual platform::Size contentSize() const = 0;
    virtual platform::Size currentSize() const = 0;
};

// The image window: the image document's badge and alpha channel as well.
class TLImageMetadataSource : public TLDocumentMetadataSource
{
public:
    // The Exif custom-rendered value of the document's image.
    virtual qint32 customRenderedType() const = 0;
    virtual bool hasAlpha() const = 0;
};

// The movie window, and the slideshow (whose current document may be a movie): the movie's
// length and frame rate.
class TLMovieMetadataSource : public TLDocumentMetadataSource
{
public:
    // Whether a movie is shown; without one the length and frame rate are unknown.
    virtual bool hasMovie() const = 0;
    virtual bool hasVideo() const = 0;
    virtual platform::MediaTime duration() const = 0;
    // Frames per second; 0 when the movie has no frame rate.
    virtual double frameRate() const = 0;
    // The length of one frame in the duration's time scale; 0 gives times without frames.
    virtual qint32 frameLength() const = 0;
};
