#pragma once

#include <QByteArray>
#include <QString>
#include <QVariantMap>

namespace platform {

// The one boundary to exiv2: nothing outside this class sees its types or its exceptions.
// It reads and writes the "{Exif}", "{TIFF}", "{GPS}" and "{IPTC}" dictionaries whose shape
// ImageProperties.h writes down. A picture's keywords are also read from, and written to, its
// XMP subject, where many programs keep them; the rest of XMP is neither read nor kept. Every
// function may run on any thread.
class ExifMetadata
{
public:
    ExifMetadata() = delete;

    // The non-empty dictionaries under their keys; empty when the file has no such metadata,
    // is of a type exiv2 does not know, or cannot be read.
    static QVariantMap readFile(const QString &path);
    static QVariantMap readData(const QByteArray &data);

    // Replaces the Exif, IPTC and GPS metadata of encoded JPEG, TIFF, PNG or JPEG 2000 bytes with
    // the dictionaries found in properties (keys that have no place in these blocks are left
    // out), and with the resolution of "DPIWidth" and "DPIHeight" when both are given. False,
    // with the reason, when exiv2 cannot write them; the bytes are then unchanged.
    [[nodiscard]] static bool write(QByteArray &encoded, const QVariantMap &properties, QString *message);
    // The same for a file of those types, written in place; a PNG's or JPEG's image data is
    // copied in blocks, never held in memory.
    [[nodiscard]] static bool writeFile(const QString &path, const QVariantMap &properties, QString *message);
};

} // namespace platform
