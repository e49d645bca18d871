#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace platform {

// The single-byte text encodings of the classic Mac system, which Qt has no codec for. Older
// files and the crash backtrace use them. Icelandic and Turkish differ from Roman in a few
// letters; Greek and Cyrillic replace most of the upper half. Each maps every byte to one character, so decoding
// never fails; encoding fails on characters the encoding has no byte for.
class MacTextEncoding
{
public:
    enum Encoding { Roman, Greek, Cyrillic, Turkish, Icelandic };

    MacTextEncoding() = delete;

    static QString decode(QByteArrayView bytes, Encoding encoding = Roman);
    // The bytes, or a null array when a character has no byte in the encoding.
    static QByteArray encode(QStringView text, Encoding encoding = Roman);

    // UTF-8 when the bytes are valid UTF-8 (a byte-order mark is dropped), else the encoding.
    static QString decodeUtf8Or(QByteArrayView bytes, Encoding encoding = Roman);
};

} // namespace platform
