/*
 * Checks the conversion between bytes and text in five Mac encodings, and the reading of text as
 * UTF-8 with Mac Roman as fallback. Picked characters are compared in both directions, then all
 * 256 bytes of each encoding go through a full round trip. The remaining tests fix how failure is
 * told from empty text and when the fallback takes over. The _data slots fill the rows that their
 * namesakes fetch one at a time.
 */
#include "tests/Platform/Text/MacTextEncodingTest.h"

#include "Platform/Text/MacTextEncoding.h"

#include <QSet>
#include <QTest>

using platform::MacTextEncoding;

void MacTextEncodingTest::characters_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    // The encoding travels as a plain int and is cast back to the enum in characters().
    QTest::addColumn<int>("encoding");
    QTest::newRow("ascii") << QByteArray("frame #0: main\n") << QStringLiteral("frame #0: main\n") << int(MacTextEncoding::Roman);
    QTest::newRow("first") << QByteArray("\x80") << QStringLiteral("\u00C4") << int(MacTextEncoding::Roman);
    QTest::newRow("euro") << QByteArray("\xDB") << QStringLiteral("\u20AC") << int(MacTextEncoding::Roman);
    // The no-break space has a byte of its own and must not turn into an ordinary space, or the
    // way back would give 0x20.
    QTest::newRow("no-break space") << QByteArray("\xCA") << QStringLiteral("\u00A0") << int(MacTextEncoding::Roman);
    QTest::newRow("apple") << QByteArray("\xF0") << QStringLiteral("\uF8FF") << int(MacTextEncoding::Roman);
    QTest::newRow("last") << QByteArray("\xFF") << QStringLiteral("\u02C7") << int(MacTextEncoding::Roman);
    // Each ligature stays a single character; spelled out as letters it would not encode to its
    // one byte again.
    QTest::newRow("ligatures") << QByteArray("\xDE\xDF") << QStringLiteral("\uFB01\uFB02") << int(MacTextEncoding::Roman);
    // The last byte is the euro sign, which Greek has at 0x9C and Roman at 0xDB.
    QTest::newRow("greek") << QByteArray("\xA1\xE1\xF7\x9C") << QStringLiteral("\u0393\u03B1\u03C2\u20AC") << int(MacTextEncoding::Greek);
    // The small letters start at 0xE0, but the last one, U+044F, sits before them at 0xDF, so
    // plain offset arithmetic would miss it.
    QTest::newRow("cyrillic") << QByteArray("\x80\x9F\xE0\xDF\xDD") << QStringLiteral("\u0410\u042F\u0430\u044F\u0401") << int(MacTextEncoding::Cyrillic);
    QTest::newRow("turkish") << QByteArray("\xDA\xDD\xDF") << QStringLiteral("\u011E\u0131\u015F") << int(MacTextEncoding::Turkish);
    QTest::newRow("icelandic") << QByteArray("\xA0\xDC\xDF\xE0") << QStringLiteral("\u00DD\u00D0\u00FE\u00FD") << int(MacTextEncoding::Icelandic);
    // The length is given because a QByteArray made from a C string alone would end at the zero
    // byte.
    QTest::newRow("nul kept") << QByteArray("a\0b", 3) << QString(QStringLiteral("a") + QChar(0) + u'b') << int(MacTextEncoding::Roman);
}

void MacTextEncodingTest::characters()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QFETCH(int, encoding);
    QCOMPARE(MacTextEncoding::decode(bytes, MacTextEncoding::Encoding(encoding)), text);
    // The same row is used backwards, so a row may hold only text that encodes to exactly these
    // bytes.
    QCOMPARE(MacTextEncoding::encode(text, MacTextEncoding::Encoding(encoding)), bytes);
}

void MacTextEncodingTest::everyByteRoundTrips_data()
{
    QTest::addColumn<int>("encoding");
    QTest::newRow("roman") << int(MacTextEncoding::Roman);
    QTest::newRow("greek") << int(MacTextEncoding::Greek);
    QTest::newRow("cyrillic") << int(MacTextEncoding::Cyrillic);
    QTest::newRow("turkish") << int(MacTextEncoding::Turkish);
    QTest::newRow("icelandic") << int(MacTextEncoding::Icelandic);
}

void MacTextEncodingTest::everyByteRoundTrips()
{
    QFETCH(int, encoding);
    const auto mac = MacTextEncoding::Encoding(encoding);
    QByteArray all;
    for (int byte = 0; byte < 256; ++byte)
        all.append(static_cast<char>(byte));
    const QString text = MacTextEncoding::decode(all, mac);
    // The size counts UTF-16 units, so this also rules out a byte that decodes to a surrogate
    // pair.
    QCOMPARE(text.size(), 256);
    // One character per byte and no two bytes alike: a slip in the table shows up here.
    QSet<QChar> distinct(text.begin(), text.end());
    // The set merges equal characters: two bytes sharing one character would leave 255, and
    // encode() could not tell them apart.
    QCOMPARE(distinct.size(), 256);
    QCOMPARE(MacTextEncoding::encode(text, mac), all);
}

void MacTextEncodingTest::charactersWithoutAByteDoNotEncode()
{
    // One character without a byte makes the whole result null, though the rest of the text, é
    // included, could be encoded.
    QVERIFY(MacTextEncoding::encode(QStringLiteral("caf\u00E9 \u4E2D")).isNull());
    QVERIFY(MacTextEncoding::encode(QStringLiteral("\U0001F600")).isNull());
    const QByteArray empty = MacTextEncoding::encode(QString());
    // Null is the sign of failure, so even a null QString has to give an array that is empty but
    // not null.
    QVERIFY(!empty.isNull());
    QVERIFY(empty.isEmpty());
}

void MacTextEncodingTest::utf8IsPreferredWhenValid_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("utf-8") << QByteArray("Caf\xC3\xA9") << QStringLiteral("Caf\u00E9");
    QTest::newRow("byte-order mark dropped") << QByteArray("\xEF\xBB\xBFok") << QStringLiteral("ok");
    // A lone 0xE9 is not UTF-8, so the whole text is read as Mac Roman.
    QTest::newRow("mac roman") << QByteArray("Caf\xC3\xA9 \xE9") << QStringLiteral("Caf\u221A\u00A9 \u00C8");
    // E2 82 begins a three-byte UTF-8 sequence that never ends. The text is not cut short there;
    // both bytes are read as Mac Roman.
    QTest::newRow("cut sequence") << QByteArray("ab\xE2\x82") << QStringLiteral("ab\u201A\u00C7");
    QTest::newRow("empty") << QByteArray() << QString();
}

void MacTextEncodingTest::utf8IsPreferredWhenValid()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    // No fallback encoding is passed, so the rows rely on the default one being Mac Roman.
    QCOMPARE(MacTextEncoding::decodeUtf8Or(bytes), text);
}
