/*
 * Checks the exact text that PropertyList::write() produces for XML. One test compares a whole
 * document byte for byte, another looks only at how doubles are spelled, and the last lists values
 * that XML has no way to hold. That last test also writes each value in binary, to show that the
 * refusal belongs to the format and not to the value.
 */
#include "tests/Platform/Values/XmlPropertyListWriterTest.h"

#include "Platform/Values/PropertyList.h"

#include <QDateTime>
#include <QTest>

#include <limits>

using platform::PropertyList;
using platform::PropertyListUid;

void XmlPropertyListWriterTest::writesTheUsualLayout()
{
    // The keys are in alphabetical order, as QVariantMap will hand them over. The 61 data bytes
    // encode to 84 base64 characters, which is too long for one line: 68 go on the first and 16 on
    // the second.
    const QVariantMap value{
        {QStringLiteral("bool"), true},
        {QStringLiteral("data"), QByteArray(61, '\xff')},
        {QStringLiteral("date"), QDateTime(QDate(1904, 1, 1), QTime(12, 30, 15, 999), Qt::UTC)},
        {QStringLiteral("empty"), QVariantList{}},
        {QStringLiteral("int"), qint64(-5)},
        {QStringLiteral("list"), QVariantList{QVariantMap{{QStringLiteral("a&b"), false}}, QString()}},
        {QStringLiteral("real"), 0.1},
        {QStringLiteral("text"), QStringLiteral("x < y\r\n")},
        {QStringLiteral("uid"), QVariant::fromValue(PropertyListUid{3})},
    };
    // Some details are easy to break. The 999 milliseconds are dropped and not rounded up to
    // second 16. The carriage return becomes &#13;, because an XML parser would turn a raw CR LF
    // into a single LF. An empty string keeps both tags, while an empty array shrinks to one. The
    // reference turns into a CF$UID dictionary, the form that the reader converts back.
    const QByteArray expected = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                                "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                                "<plist version=\"1.0\">\n"
                                "<dict>\n"
                                "\t<key>bool</key>\n"
                                "\t<true/>\n"
                                "\t<key>data</key>\n"
                                "\t<data>\n"
                                "\t////////////////////////////////////////////////////////////////////\n"
                                "\t/////////////w==\n"
                                "\t</data>\n"
                                "\t<key>date</key>\n"
                                "\t<date>1904-01-01T12:30:15Z</date>\n"
                                "\t<key>empty</key>\n"
                                "\t<array/>\n"
                                "\t<key>int</key>\n"
                                "\t<integer>-5</integer>\n"
                                "\t<key>list</key>\n"
                                "\t<array>\n"
                                "\t\t<dict>\n"
                                "\t\t\t<key>a&amp;b</key>\n"
                                "\t\t\t<false/>\n"
                                "\t\t</dict>\n"
                                "\t\t<string></string>\n"
                                "\t</array>\n"
                                "\t<key>real</key>\n"
                                "\t<real>0.1</real>\n"
                                "\t<key>text</key>\n"
                                "\t<string>x &lt; y&#13;\n</string>\n"
                                "\t<key>uid</key>\n"
                                "\t<dict>\n"
                                "\t\t<key>CF$UID</key>\n"
                                "\t\t<integer>3</integer>\n"
                                "\t</dict>\n"
                                "</dict>\n"
                                "</plist>\n";
    QCOMPARE(PropertyList::write(value, PropertyList::Format::Xml), expected);
}

void XmlPropertyListWriterTest::writesRealsInShortestForm_data()
{
    QTest::addColumn<double>("real");
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("0.1") << 0.1 << QByteArray("0.1");
    QTest::newRow("one third") << 1.0 / 3 << QByteArray("0.3333333333333333");
    QTest::newRow("smallest subnormal") << 5e-324 << QByteArray("5e-324");
    QTest::newRow("negative zero") << -0.0 << QByteArray("-0");
    QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << QByteArray("+infinity");
    QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN() << QByteArray("nan");
}

void XmlPropertyListWriterTest::writesRealsInShortestForm()
{
    QFETCH(double, real);
    QFETCH(QByteArray, text);
    // With the tags included, the match covers the whole number, so extra digits would fail it.
    QVERIFY(PropertyList::write(real, PropertyList::Format::Xml).contains("<real>" + text + "</real>"));
}

// XML 1.0 excludes most control characters, U+FFFE and unpaired surrogates, and a character
// reference cannot bring them in either.
void XmlPropertyListWriterTest::refusesWhatXmlCannotCarry_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::newRow("control character") << QVariant(QStringLiteral("bell\a"));
    QTest::newRow("U+FFFE") << QVariant(QString(QChar(0xfffe)));
    // A high surrogate with nothing after it; the next row has a low one with nothing before it. A
    // writer that looks at the following or preceding character must cope with the ends of the
    // string.
    QTest::newRow("lone high surrogate") << QVariant(QStringLiteral("a") + QChar(0xd83d));
    QTest::newRow("lone low surrogate") << QVariant(QString(QChar(0xde00)) + QStringLiteral("a"));
    // The value 1 can be written, so the refusal shows that keys are checked as well as strings.
    QTest::newRow("control character in a key") << QVariant(QVariantMap{{QStringLiteral("\x01"), 1}});
    // The date text has a four-digit year without a sign, which leaves no room for year 10000.
    // QDate has no year 0, so -1 in the next row means 1 BC.
    QTest::newRow("year 10000") << QVariant(QDateTime(QDate(10000, 1, 1), QTime(0, 0), Qt::UTC));
    QTest::newRow("year 1 BC") << QVariant(QDateTime(QDate(-1, 12, 31), QTime(0, 0), Qt::UTC));
}

void XmlPropertyListWriterTest::refusesWhatXmlCannotCarry()
{
    QFETCH(QVariant, value);
    QString error;
    QVERIFY(PropertyList::write(value, PropertyList::Format::Xml, &error).isEmpty());
    QVERIFY(!error.isEmpty());
    // The binary form carries all of them.
    QVERIFY(!PropertyList::write(value, PropertyList::Format::Binary).isEmpty());
}
