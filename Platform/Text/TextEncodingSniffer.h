#pragma once

#include "Platform/Text/MacTextEncoding.h"

#include <QByteArrayView>
#include <QString>

#include <optional>

namespace platform {

// Guesses the encoding of a text that came without one, as the strings of older catalog files
// did: UTF-8, UTF-16 (with or without a byte-order mark) or one of the single-byte Mac
// encodings. Among the Mac encodings the one whose letters sit together in words of one
// script wins; on a tie the earlier one of Roman, Greek, Cyrillic, Turkish, Icelandic.
class TextEncodingSniffer
{
public:
    enum class Kind { Utf8, Utf16BigEndian, Utf16LittleEndian, Mac };
    struct Guess
    {
        Kind kind = Kind::Utf8;
        MacTextEncoding::Encoding mac = MacTextEncoding::Roman;
        friend bool operator==(const Guess &, const Guess &) = default;
    };

    TextEncodingSniffer() = delete;

    // UTF-8 for empty bytes.
    static Guess sniff(QByteArrayView bytes);
    // The bytes in the guessed encoding; nothing when they do not decode in it.
    static std::optional<QString> decode(QByteArrayView bytes);

private:
    static std::optional<Kind> utf16Order(QByteArrayView bytes);
    static int macScore(const QString &text);
};

} // namespace platform
