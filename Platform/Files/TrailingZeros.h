#pragma once

#include <QtGlobal>

namespace platform {

// The run of zero bytes a file's data ends with: what a file cut short and padded to its
// length holds (a failed download, a copy to a full disk), and what a hole at its end reads as.
// Any thread may call this.
class TrailingZeros
{
public:
    TrailingZeros() = delete;

    // Where the zeros that the descriptor's first `end` bytes end with begin: `end` itself when
    // the last of them is not zero, 0 when all are zeros. Holes are passed over without reading
    // them; zeros the file stores are read, from the end backwards. The descriptor's position
    // is left alone. `end` when the file cannot be read.
    static qint64 start(int descriptor, qint64 end);
};

} // namespace platform
