#pragma once

#include <QString>
#include <QtGlobal>

namespace platform {

// Sizes of files as people read them: decimal units (1 KB = 1,000 bytes), whole kilobytes,
// one decimal for megabytes and two beyond, trailing zeros dropped ("500 KB", "1.5 MB",
// "2.25 GB"). Sizes under a kilobyte are counted in bytes; no size is "Zero KB".
class ByteCountFormatter
{
public:
    ByteCountFormatter() = delete;

    static QString stringFromByteCount(quint64 byteCount);
};

} // namespace platform
