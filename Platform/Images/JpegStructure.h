#pragma once

#include <QVariantMap>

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

    // The "{JFIF}" dictionary of the JFIF header segment before the scan (ImageProperties.h
    // has its shape); empty when the file has none or it is cut short.
    static QVariantMap jfifProperties(QIODevice &device);
};

} // namespace platform
