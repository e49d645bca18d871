#pragma once

#include "Platform/Errors/Error.h"
#include "Platform/Geometry/AffineTransform.h"
#include "Platform/Geometry/Rect.h"
#include "Platform/Images/Bitmap.h"

#include <QByteArray>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>

struct _VipsImage;
struct _VipsTarget;

namespace platform {

class ImageSource;

// Encodes one bitmap as a file of a given type: "public.jpeg" (quality, progressive),
// "public.png", "public.tiff" (compression none, LZW or PackBits), "com.compuserve.gif",
// "public.jpeg-2000" (quality), "com.microsoft.bmp" and "com.adobe.pdf" (one page the size of
// the image at its resolution). Properties in the shape of ImageProperties.h give the
// resolution ("DPIWidth", "DPIHeight"; 72 when absent) and, for JPEG, TIFF, PNG and JPEG 2000,
// the Exif, TIFF, GPS and IPTC metadata written into the file; the other types have no place
// for it. Nothing of the bitmap's source travels along but its ICC profile.
//
// CMYK bitmaps stay CMYK in JPEG and TIFF; grey stays grey where the type has grey. Types
// without alpha (JPEG, BMP, PDF) get the image on white.
//
// Any thread may encode; one destination is not meant for two threads at once.
class ImageDestination
{
public:
    enum TiffCompression { TiffNone = 1, TiffLZW = 5, TiffPackBits = 32773 };

    explicit ImageDestination(const QString &type);

    static QStringList supportedTypes();
    // JPEG, TIFF, PNG and JPEG 2000.
    static bool canStoreMetadata(const QString &type);

    QString type() const { return m_type; }
    bool isSupported() const { return supportedTypes().contains(m_type); }

    // 0 (smallest) to 1 (best), for JPEG and JPEG 2000; 0.85 at first.
    void setQuality(double quality);
    void setProgressive(bool progressive) { m_progressive = progressive; }
    // A TIFF compression code; codes other than the three above mean none.
    void setCompression(int code);
    int compression() const { return m_compression; }
    void setProperties(const QVariantMap &properties) { m_properties = properties; }

    // The encoded file; empty, with the reason in error, when encoding fails.
    QByteArray data(const Bitmap &bitmap, Error *error = nullptr) const;
    // Encodes and writes to the path through a temporary file, so that a failure leaves any
    // earlier file in place.
    [[nodiscard]] bool writeToFile(const QString &path, const Bitmap &bitmap, Error *error = nullptr) const;

    // What happens to a source's pixels on their way into a file written straight from it.
    struct SourceEdit
    {
        Rect crop;                 // y-up pixels of the image; empty: all of it
        AffineTransform transform; // quarter turns and mirror images, with any positive scale
        QSize size;                // the size written; empty: the size the edits leave
        bool alpha = true;         // false: the picture on white
    };
    // Whether writeEdited() writes this type with that transform: JPEG, PNG and TIFF, and
    // transforms that only turn by quarter turns, mirror and scale.
    static bool canWriteEdited(const QString &type, const AffineTransform &transform);
    // Writes image `index` of the source, edited, to the file at path (made anew), decoding
    // its pixels only as the encoder asks for them: the whole picture is never in memory,
    // and a picture that must be turned is decoded once, into libvips' temporary file when
    // it is large. shouldContinue hears the fraction written from time to time, on this
    // thread; when it answers false the writing stops with ImageError::Cancelled. A failed
    // or stopped write leaves a partial file at path for the caller to remove.
    [[nodiscard]] bool writeEdited(const QString &path, const ImageSource &source, int index, const SourceEdit &edit,
                     const std::function<bool(double)> &shouldContinue, Error *error = nullptr) const;

private:
    // The resolution, the colours the type takes, then the type's encoder into the target.
    bool encodeToTarget(_VipsImage *image, bool cmyk, _VipsTarget *target, QString *message) const;
    QByteArray encodeWithVips(const Bitmap &bitmap, QString *message) const;
    QByteArray encodeWithQt(const Bitmap &bitmap, QString *message) const;

    QString m_type;
    double m_quality = 0.85;
    bool m_progressive = false;
    int m_compression = TiffNone;
    QVariantMap m_properties;
};

} // namespace platform
