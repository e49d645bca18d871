#pragma once

class QIODevice;

namespace platform {

// What the end of a PDF file says about reading it, found without reading the rest. Any thread
// may call this.
class PdfStructure
{
public:
    PdfStructure() = delete;

    // Whether the PDF's last kilobyte, where PDF readers look, tells where its list of objects
    // (its cross-reference table) starts: "startxref", an offset inside the file where a table
    // ("xref") or a cross-reference stream ("12 0 obj") begins, and "%%EOF". A reader that finds
    // none rebuilds the list by reading the whole file, however long, through a hole or zeros
    // that a file cut short and padded holds: such a file is no PDF anyone can wait for. Bytes
    // after the "%%EOF" within that kilobyte are passed over, as readers pass them over.
    static bool hasCrossReferenceAtEnd(QIODevice &device);
};

} // namespace platform
