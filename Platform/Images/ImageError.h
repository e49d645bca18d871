#pragma once

#include "Platform/Errors/Error.h"

namespace platform {

// Failures of the image source and destination.
class ImageError
{
public:
    ImageError() = delete;

    static const QString domain; // "tl.platform.images"

    enum Code : qint64 {
        Unreadable = 1,   // no such file, an empty file, or bytes no allowed decoder accepts
        TooLarge = 2,     // more pixels than maximumPixels
        DecodeFailed = 3, // a decoder accepted the file but could not produce the pixels
        NoSuchImage = 4,  // an index at or beyond the file's image count
        EncodeFailed = 5,
        UnsupportedType = 6,
        WriteFailed = 7,
        Cancelled = 8,    // the caller stopped the work
    };

    // An error of this domain; the message becomes its description.
    static Error make(Code code, const QString &message, const QString &path = {});
};

} // namespace platform
