/*
 * Turns single-byte text into a QString one byte at a time, taking 0x80-0x9F from a table and any
 * other byte as the code point of the same number.
 */
#include "Platform/Text/Windows1252.h"

namespace platform {

namespace {

// 0x80-0x9F; 0 for the unassigned bytes, which stay as they are.
constexpr char16_t upperControls[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

} // namespace

QString Windows1252::decode(QByteArrayView bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    QChar *out = text.data();
    for (const char byte : bytes) {
        const auto code = static_cast<unsigned char>(byte);
        // Byte 0x80 gives U+20AC, while 0x81 finds 0 in the table and stays U+0081.
        const char16_t mapped = code >= 0x80 && code <= 0x9F ? upperControls[code - 0x80] : 0;
        *out++ = QChar(mapped != 0 ? mapped : char16_t(code));
    }
    return text;
}

} // namespace platform
