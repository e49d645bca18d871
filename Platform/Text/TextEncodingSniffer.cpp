#include "Platform/Text/TextEncodingSniffer.h"

#include <QStringDecoder>

#include <array>

namespace platform {

namespace {

constexpr std::array<MacTextEncoding::Encoding, 5> macCandidates{
    MacTextEncoding::Roman, MacTextEncoding::Greek, MacTextEncoding::Cyrillic, MacTextEncoding::Turkish,
    MacTextEncoding::Icelandic};

std::optional<QString> decodeStrictly(QByteArrayView bytes, QStringDecoder::Encoding encoding)
{
    QStringDecoder decoder(encoding, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

// Latin, Greek, Cyrillic and the like; punctuation, digits and marks belong to none.
bool hasOwnScript(QChar character)
{
    const QChar::Script script = character.script();
    return character.isLetter() && script != QChar::Script_Common && script != QChar::Script_Inherited;
}

} // namespace

std::optional<TextEncodingSniffer::Kind> TextEncodingSniffer::utf16Order(QByteArrayView bytes)
{
    if (bytes.size() >= 2) {
        const auto first = quint8(bytes[0]), second = quint8(bytes[1]);
        if (first == 0xFE && second == 0xFF)
            return Kind::Utf16BigEndian;
        if (first == 0xFF && second == 0xFE)
            return Kind::Utf16LittleEndian;
    }
    if (bytes.size() < 2 || bytes.size() % 2 != 0)
        return std::nullopt;
    // Text in a Latin, Greek or Cyrillic script written as UTF-16 without a mark: the high
    // byte of most characters is 0 (or 3 or 4). Count zero bytes on each side.
    qsizetype evenZeros = 0, oddZeros = 0;
    for (qsizetype i = 0; i < bytes.size(); i += 2) {
        evenZeros += bytes[i] == 0;
        oddZeros += bytes[i + 1] == 0;
    }
    const qsizetype units = bytes.size() / 2;
    if (evenZeros * 2 > units && oddZeros == 0)
        return Kind::Utf16BigEndian;
    if (oddZeros * 2 > units && evenZeros == 0)
        return Kind::Utf16LittleEndian;
    return std::nullopt;
}

int TextEncodingSniffer::macScore(const QString &text)
{
    // Letters of the upper half count when a neighbour is a letter of the same script; a
    // neighbour of another script, or a symbol between two letters, counts against.
    int score = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar character = text.at(i);
        if (character.unicode() < 0x80)
            continue;
        const QChar before = i > 0 ? text.at(i - 1) : QChar();
        const QChar after = i + 1 < text.size() ? text.at(i + 1) : QChar();
        if (!hasOwnScript(character)) {
            if (before.isLetter() && after.isLetter() && !character.isSpace())
                score -= 2;
            continue;
        }
        for (const QChar neighbour : {before, after}) {
            if (!hasOwnScript(neighbour))
                continue;
            score += neighbour.script() == character.script() ? 1 : -2;
        }
    }
    return score;
}

TextEncodingSniffer::Guess TextEncodingSniffer::sniff(QByteArrayView bytes)
{
    if (bytes.isEmpty())
        return {};
    if (const std::optional<Kind> order = utf16Order(bytes)) {
        const auto encoding =
            *order == Kind::Utf16BigEndian ? QStringDecoder::Utf16BE : QStringDecoder::Utf16LE;
        if (decodeStrictly(bytes, encoding))
            return {*order, MacTextEncoding::Roman};
    }
    if (decodeStrictly(bytes, QStringDecoder::Utf8))
        return {};
    Guess best{Kind::Mac, MacTextEncoding::Roman};
    int bestScore = 0;
    bool first = true;
    for (const MacTextEncoding::Encoding candidate : macCandidates) {
        const int score = macScore(MacTextEncoding::decode(bytes, candidate));
        if (first || score > bestScore) {
            best.mac = candidate;
            bestScore = score;
            first = false;
        }
    }
    return best;
}

std::optional<QString> TextEncodingSniffer::decode(QByteArrayView bytes)
{
    const Guess guess = sniff(bytes);
    if (guess.kind == Kind::Mac)
        return MacTextEncoding::decode(bytes, guess.mac);
    const QStringDecoder::Encoding encoding = guess.kind == Kind::Utf8             ? QStringDecoder::Utf8
                                              : guess.kind == Kind::Utf16BigEndian ? QStringDecoder::Utf16BE
                                                                                   : QStringDecoder::Utf16LE;
    std::optional<QString> text = decodeStrictly(bytes, encoding);
    // A byte-order mark is no part of the text.
    if (text && text->startsWith(QChar(0xFEFF)))
        text->remove(0, 1);
    return text;
}

} // namespace platform
