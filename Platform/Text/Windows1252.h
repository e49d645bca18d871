#pragma once

#include <QByteArrayView>
#include <QString>

namespace platform {

// The single-byte encoding that Windows programs write where they say nothing about the
// encoding: Latin-1 with typographic characters (dashes, quotes, the euro sign) in 0x80-0x9F,
// where Latin-1 has only control characters that no text means. The five bytes that the
// encoding leaves unassigned keep their Latin-1 meaning, so decoding never fails.
class Windows1252
{
public:
    Windows1252() = delete;

    static QString decode(QByteArrayView bytes);
};

} // namespace platform
