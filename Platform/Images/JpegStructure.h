#pragma once

#include <QVariantMap>

#include <optional>

class QIODevice;

namespace platform {

// What the markers of a JPEG file say about decoding it, found without decoding: one pass over
// the bytes, reading a block at a time. Any thread may call this.
class JpegStructure
{
public:
    JpegStructure() = delete;

    // Whether the JPEG read from the device's start is a sequential (baseline or extended)
    // Huffman-coded picture of a single scan whose data runs up to the end-of-image marker.
    // Once its header reads, libjpeg decodes such a file to the end: damage inside the scan
    // only garbles pixels, and nothing after the scan is left to fail. False for every other
    // file (progressive, several scans, markers between the scan and the end, a file that
    // ends early, no JPEG at all): only a decode can tell whether those decode.
    static bool isCompleteSingleScan(QIODevice &device);

    // How many bytes of the JPEG read from the device's start a decoder may need: its header
    // up to the first scan, then more than the coded data of any picture of its frame's size
    // takes. A decoder that meets no marker where it expects one reads on, byte by byte, until
    // it finds one: past this length the file holds no more of a picture, and reading stops.
    // Null when the header is no JPEG's: more than a little stray data between its segments
    // (a header followed by nothing but zeros, which libjpeg would read through to the end
    // of the file, however long), no frame before the scan, or a file that ends first.
    static std::optional<qint64> readableLength(QIODevice &device);

    // The "{JFIF}" dictionary of the JFIF header segment before the scan (ImageProperties.h
    // has its shape); empty when the file has none or it is cut short.
    static QVariantMap jfifProperties(QIODevice &device);
};

} // namespace platform
