#include "tests/Platform/Text/MacTextEncodingTest.h"

#include "Platform/Text/MacTextEncoding.h"

#include <QSet>
#include <QTest>

using platform::MacTextEncoding;

void MacTextEncodingTest::romanCharacters_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("ascii") << QByteArray("frame #0: main\n") << QStringLiteral("frame #0: main\n");
    QTest::newRow("first") << QByteArray("\x80") << QStringLiteral("\u00C4");
    QTest::newRow("euro") << QByteArray("\xDB") << QStringLiteral("\u20AC");
    QTest::newRow("no-break space") << QByteArray("\xCA") << QStringLiteral("\u00A0");
    QTest::newRow("apple") << QByteArray("\xF0") << QStringLiteral("\uF8FF");
    QTest::newRow("last") << QByteArray("\xFF") << QStringLiteral("\u02C7");
    QTest::newRow("ligatures") << QByteArray("\xDE\xDF") << QStringLiteral("\uFB01\uFB02");
    QTest::newRow("nul kept") << QByteArray("a\0b", 3) << QString(QStringLiteral("a") + QChar(0) + u'b');
}

void MacTextEncodingTest::romanCharacters()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(MacTextEncoding::decode(bytes), text);
    QCOMPARE(MacTextEncoding::encode(text), bytes);
}

void MacTextEncodingTest::everyByteRoundTrips()
{
    QByteArray all;
    for (int byte = 0; byte < 256; ++byte)
        all.append(static_cast<char>(byte));
    const QString text = MacTextEncoding::decode(all);
    QCOMPARE(text.size(), 256);
    // One character per byte and no two bytes alike: a slip in the table shows up here.
    QSet<QChar> distinct(text.begin(), text.end());
    QCOMPARE(distinct.size(), 256);
    QCOMPARE(MacTextEncoding::encode(text), all);
}

void MacTextEncodingTest::charactersWithoutAByteDoNotEncode()
{
    QVERIFY(MacTextEncoding::encode(QStringLiteral("caf\u00E9 \u4E2D")).isNull());
    QVERIFY(MacTextEncoding::encode(QStringLiteral("\U0001F600")).isNull());
    const QByteArray empty = MacTextEncoding::encode(QString());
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
    QTest::newRow("cut sequence") << QByteArray("ab\xE2\x82") << QStringLiteral("ab\u201A\u00C7");
    QTest::newRow("empty") << QByteArray() << QString();
}

void MacTextEncodingTest::utf8IsPreferredWhenValid()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(MacTextEncoding::decodeUtf8Or(bytes), text);
}
