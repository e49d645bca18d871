#include "Platform/Files/TrailingZeros.h"

#include "Platform/Files/RegularFile.h"

#include <algorithm>
#include <cerrno>
#include <vector>

#include <unistd.h>

namespace platform {

namespace {

// Where the data that the file stores below `end` ends: past it, up to `end`, lie only holes.
// `end` where the file system cannot tell holes, or the file is in too many pieces to ask.
qint64 endOfStoredData(int descriptor, qint64 end)
{
    // A file holds a few extents; one in thousands of pieces is read instead.
    constexpr int mostExtents = 4096;
    qint64 stored = 0;
    qint64 from = 0;
    for (int extent = 0; extent < mostExtents && from < end; ++extent) {
        const off_t data = ::lseek(descriptor, off_t(from), SEEK_DATA);
        if (data < 0)
            return errno == ENXIO ? std::min(stored, end) : end;
        if (data >= end)
            return std::min(stored, end);
        const off_t hole = ::lseek(descriptor, data, SEEK_HOLE);
        if (hole < 0)
            return end;
        stored = hole;
        from = hole;
    }
    return from < end ? end : std::min(stored, end);
}

} // namespace

qint64 TrailingZeros::start(int descriptor, qint64 end)
{
    const off_t position = ::lseek(descriptor, 0, SEEK_CUR);
    if (position < 0 || end <= 0)
        return std::max<qint64>(end, 0);
    qint64 at = endOfStoredData(descriptor, end);
    ::lseek(descriptor, position, SEEK_SET);
    constexpr qint64 blockSize = 64 * 1024;
    std::vector<unsigned char> block(blockSize);
    while (at > 0) {
        const qint64 from = std::max<qint64>(0, at - blockSize);
        const qint64 got = RegularFile::readAt(descriptor, block.data(), at - from, from);
        if (got != at - from)
            return end;
        const auto last = std::find_if(block.rbegin() + (blockSize - got), block.rend(),
                                       [](unsigned char byte) { return byte != 0; });
        if (last != block.rend())
            return from + (block.rend() - last);
        at = from;
    }
    return 0;
}

} // namespace platform
