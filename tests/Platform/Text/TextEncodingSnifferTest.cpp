/*
 * Checks that the encoding of unlabelled bytes is guessed well enough to give back the original
 * text. Samples in several languages are encoded as UTF-8, UTF-16 or a Mac encoding, and the
 * sniffer gets the bytes alone. The Mac samples are made with MacTextEncoding::encode(), so these
 * tests depend on that class working. A last test looks at the guess itself, not at the decoded
 * text.
 */
#include "tests/Platform/Text/TextEncodingSnifferTest.h"

#include "Platform/Text/TextEncodingSniffer.h"

#include <QStringEncoder>
#include <QTest>

using platform::MacTextEncoding;
using platform::TextEncodingSniffer;

namespace {

// Encodes in the byte order asked for; without the mark, the bytes themselves are the only hint of
// that order.
QByteArray utf16(const QString &text, bool bigEndian, bool mark)
{
    QStringEncoder encoder(bigEndian ? QStringEncoder::Utf16BE : QStringEncoder::Utf16LE,
                           mark ? QStringEncoder::Flag::WriteBom : QStringEncoder::Flag::Default);
    return encoder.encode(text);
}

} // namespace

void TextEncodingSnifferTest::guesses_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    const QString russian = QStringLiteral("\u041F\u0440\u0438\u0432\u0435\u0442 \u043C\u0438\u0440");
    const QString greek = QStringLiteral("\u039A\u03B1\u03BB\u03B7\u03BC\u03AD\u03C1\u03B1");
    const QString turkish = QStringLiteral("I\u011Fd\u0131r \u015Fehri");
    const QString icelandic = QStringLiteral("\u00DDmir \u00FEorir \u00FEa\u00F0");
    const QString french = QStringLiteral("Caf\u00E9 cr\u00E8me \u00E0 No\u00EBl");
    QTest::newRow("empty") << QByteArray() << QString();
    QTest::newRow("ascii") << QByteArray("Holiday 1998") << QStringLiteral("Holiday 1998");
    QTest::newRow("utf-8") << russian.toUtf8() << russian;
    QTest::newRow("utf-16 big-endian with mark") << utf16(greek, true, true) << greek;
    QTest::newRow("utf-16 little-endian with mark") << utf16(russian, false, true) << russian;
    // Every character here is below U+0100, so each pair has a zero byte: first in big-endian,
    // where C is 00 43, and second in little-endian, where it is 43 00.
    QTest::newRow("utf-16 big-endian without mark") << utf16(french, true, false) << french;
    QTest::newRow("utf-16 little-endian without mark") << utf16(french, false, false) << french;
    QTest::newRow("mac roman") << MacTextEncoding::encode(french, MacTextEncoding::Roman) << french;
    // The Russian sample also serves as UTF-8 and UTF-16, so one text is recognised from three
    // different byte forms.
    QTest::newRow("mac cyrillic") << MacTextEncoding::encode(russian, MacTextEncoding::Cyrillic) << russian;
    QTest::newRow("mac greek") << MacTextEncoding::encode(greek, MacTextEncoding::Greek) << greek;
    QTest::newRow("mac turkish") << MacTextEncoding::encode(turkish, MacTextEncoding::Turkish) << turkish;
    QTest::newRow("mac icelandic") << MacTextEncoding::encode(icelandic, MacTextEncoding::Icelandic) << icelandic;
}

void TextEncodingSnifferTest::guesses()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    // Null bytes mean that encode() found a character its encoding lacks. This catches a bad
    // sample before it looks like a wrong guess; only the empty row may be null.
    QVERIFY(!bytes.isNull() || text.isEmpty());
    const std::optional<QString> decoded = TextEncodingSniffer::decode(bytes);
    // A failed check leaves the function here, so the optional is not read without a value.
    QVERIFY(decoded);
    QCOMPARE(*decoded, text);
}

void TextEncodingSnifferTest::oddUtf16IsNotTakenForIt()
{
    // Mac Roman bytes with zeros in them, but an odd count: no UTF-16 reading of them.
    const QByteArray bytes("a\0b\0\xE9", 5);
    // The explicit length of 5 keeps the bytes after the first zero.
    const TextEncodingSniffer::Guess guess = TextEncodingSniffer::sniff(bytes);
    // Both the kind and the Mac encoding are compared, as int values that a failure message can
    // print.
    QCOMPARE(int(guess.kind), int(TextEncodingSniffer::Kind::Mac));
    QCOMPARE(int(guess.mac), int(MacTextEncoding::Roman));
}
