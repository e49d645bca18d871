/*
 * Checks the XML reader through PropertyList::read() with small hand-written documents. One table
 * lists input that must be read, with the expected describe() text, and another lists input that
 * must be refused with a message. Separate tests cover external entities, the nesting limit and
 * random damage to a fixture file. Most of the short cases pass through plist(), which adds the
 * declaration and the outer element.
 */
#include "tests/Platform/Values/XmlPropertyListReaderTest.h"

#include "Platform/Values/PropertyList.h"
#include "tests/Platform/Values/PropertyListTestSupport.h"
#include "tests/Support/TestEnvironment.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using platform::PropertyList;
using namespace tl::test;

namespace {

// The declaration names UTF-8, so non-ASCII text in a body has to be UTF-8 as well. The body is
// inserted as it is, without escaping, so that rows can hold broken markup.
QByteArray plist(const char *body)
{
    return QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">") + body +
           "</plist>\n";
}

} // namespace

void XmlPropertyListReaderTest::readsTolerantly_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<QString>("expected");

    // Comments and processing instructions may stand between elements and even inside a key, whose
    // text is still just "a". The spaces around 5 are ignored.
    QTest::newRow("comments and whitespace everywhere")
        << QByteArray("\n<?xml version=\"1.0\"?>\n<!-- a -->\n<!DOCTYPE plist SYSTEM \"x.dtd\">\n"
                      "<plist version=\"1.0\"> <!-- b --> <dict>\n\t<!-- c --><key>a<!-- d --></key>\n"
                      "<?pi x?>\n<integer> 5 </integer>\n</dict> </plist>\n<!-- e -->\n")
        << "{a=int:5}";
    QTest::newRow("no declaration, no plist element")
        << QByteArray("<array><true/><false/></array>") << "[true, false]";
    // Hexadecimal is accepted with a sign: 0x1F is 31 and -0x10 is -16. The last number is 2^64 -
    // 1, beyond the signed range, and so the only one to become unsigned.
    QTest::newRow("integers")
        << plist("<array><integer>0x1F</integer><integer>-0x10</integer><integer>-42</integer>"
                 "<integer>+7</integer><integer>-9223372036854775808</integer>"
                 "<integer>18446744073709551615</integer></array>")
        << "[int:31, int:-16, int:-42, int:7, int:-9223372036854775808, uint:18446744073709551615]";
    // The names for infinity and NaN are read in either case and with a sign. A real without a
    // fraction, such as 3, stays a double and does not turn into an integer.
    QTest::newRow("reals")
        << plist("<array><real>inf</real><real>-INF</real><real>nan</real><real>+infinity</real>"
                 "<real>-infinity</real><real> 2.5 </real><real>1e-3</real><real>-0</real>"
                 "<real>3</real></array>")
        << "[real:inf, real:-inf, real:nan, real:inf, real:-inf, real:2.5, real:0.001, real:-0, real:3]";
    // CDATA, a named reference and a numeric one reach the parser as separate pieces and must be
    // joined into one string.
    QTest::newRow("character data and references")
        << plist("<string><![CDATA[a<b]]>&amp;&#x263A;&lt;</string>") << QString::fromUtf8("s\"a<b&☺<\"");
    QTest::newRow("whitespace kept in strings")
        << plist("<string> two\n lines </string>") << "s\" two\n lines \"";
    QTest::newRow("empty elements") << plist("<array><string/><data/><dict/><array/></array>")
                                    << "[s\"\", data:, {}, []]";
    // Line breaks and tabs are skipped: AAEC decodes to 00 01 02, and Aw== to 03.
    QTest::newRow("data over several lines") << plist("<data>\n\tAAEC\n\tAw==\n</data>") << "data:00010203";
    // 2001-01-01 is 978307200 seconds after 1970, and the one second on top gives 978307201000
    // milliseconds.
    QTest::newRow("date with spaces") << plist("<date> 2001-01-01T00:00:01Z </date>") << "date:978307201000";
    // A dictionary becomes a reference only if CF$UID is its sole key and the value is an integer.
    // The next two rows each break one of these conditions.
    QTest::newRow("UID dictionary") << plist("<dict><key>CF$UID</key><integer>12</integer></dict>")
                                    << "uid:12";
    QTest::newRow("CF$UID among other keys stays a dictionary")
        << plist("<dict><key>CF$UID</key><integer>1</integer><key>x</key><true/></dict>")
        << "{CF$UID=int:1; x=true}";
    QTest::newRow("CF$UID with a string stays a dictionary")
        << plist("<dict><key>CF$UID</key><string>1</string></dict>") << "{CF$UID=s\"1\"}";
    // Entities declared inside the document are expanded, unlike the external ones in
    // doesNotLoadExternalEntities().
    QTest::newRow("internal entity")
        << QByteArray("<!DOCTYPE plist [<!ENTITY who \"world\">]><plist><string>hello &who;</string></plist>")
        << "s\"hello world\"";
    // The bytes ff fe mark little-endian order, and the literal has the order of the host, so the
    // two agree on a little-endian machine. The length is given because every ASCII character has
    // a zero byte, which would end a C string early: 33 characters of two bytes make 66.
    QTest::newRow("UTF-16 with a byte-order mark")
        << QByteArray("\xff\xfe") +
               QByteArray::fromRawData(reinterpret_cast<const char *>(u"<plist><string>é</string></plist>"),
                                       66)
        << QString::fromUtf8("s\"é\"");
}

void XmlPropertyListReaderTest::readsTolerantly()
{
    QFETCH(QByteArray, xml);
    QFETCH(QString, expected);
    QString error;
    // Starts as Binary, so the check below proves that the input was recognised as XML, even
    // without a declaration or in UTF-16.
    PropertyList::Format format = PropertyList::Format::Binary;
    const QVariant value = PropertyList::read(xml, &error, &format);
    QCOMPARE(format, PropertyList::Format::Xml);
    QVERIFY2(value.isValid(), qPrintable(error));
    QCOMPARE(describe(value), expected);
}

void XmlPropertyListReaderTest::refusesBadInput_data()
{
    QTest::addColumn<QByteArray>("xml");

    QTest::newRow("not well-formed") << plist("<string>x</array>");
    QTest::newRow("cut short") << QByteArray("<plist><dict><key>a</key>");
    QTest::newRow("declaration only") << QByteArray("<?xml version=\"1.0\"?>");
    QTest::newRow("unknown element") << plist("<integr>1</integr>");
    QTest::newRow("empty plist") << QByteArray("<plist version=\"1.0\"/>");
    QTest::newRow("two values") << plist("<true/><false/>");
    QTest::newRow("key without a value") << plist("<dict><key>a</key></dict>");
    QTest::newRow("value without a key") << plist("<dict><string>a</string></dict>");
    QTest::newRow("key outside a dictionary") << plist("<key>a</key>");
    QTest::newRow("text between elements") << plist("<array>x<true/></array>");
    QTest::newRow("text in a boolean") << plist("<true>yes</true>");
    QTest::newRow("element in a string") << plist("<string>a<b/></string>");
    QTest::newRow("element in a key") << plist("<dict><key><string/></key><true/></dict>");
    QTest::newRow("integer with letters") << plist("<integer>12abc</integer>");
    QTest::newRow("empty integer") << plist("<integer/>");
    // This is 2^64, one more than the largest quint64. The next row is one less than the smallest
    // qint64.
    QTest::newRow("integer beyond 64 bits") << plist("<integer>18446744073709551616</integer>");
    QTest::newRow("integer below INT64_MIN") << plist("<integer>-9223372036854775809</integer>");
    QTest::newRow("hex without digits") << plist("<integer>0x</integer>");
    QTest::newRow("malformed real") << plist("<real>1.2.3</real>");
    // The largest double is about 1.8e308. Overflow is refused and not turned into infinity, which
    // a file has to spell out.
    QTest::newRow("real beyond double") << plist("<real>1e400</real>");
    QTest::newRow("month 13") << plist("<date>2001-13-01T00:00:00Z</date>");
    QTest::newRow("date without time") << plist("<date>2001-01-01</date>");
    QTest::newRow("date without Z") << plist("<date>2001-01-01T00:00:00</date>");
    // These are Arabic-Indic digits. Unicode counts them as decimal digits, so a test such as
    // QChar::isDigit would let them through.
    QTest::newRow("date with other digits") << plist("<date>٢٠٠١-01-01T00:00:00Z</date>");
    QTest::newRow("bad base64") << plist("<data>@@@@</data>");
    QTest::newRow("undeclared entity") << plist("<string>&nothing;</string>");
    // Each entity repeats the one before it ten times, so e stands for 10000 copies of a, and the
    // string for 100000. A few hundred bytes of input would grow into megabytes.
    QTest::newRow("entity expansion bomb") << QByteArray(
        "<!DOCTYPE plist [<!ENTITY a \"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\">"
        "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\"><!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">"
        "<!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\"><!ENTITY e \"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\">]>"
        "<plist><string>&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;</string></plist>");
}

void XmlPropertyListReaderTest::refusesBadInput()
{
    QFETCH(QByteArray, xml);
    QString error;
    QVERIFY(!PropertyList::read(xml, &error).isValid());
    QVERIFY(!error.isEmpty());
}

// Points an entity at a file that exists and can be read, so the refusal cannot be put down to a
// missing file.
void XmlPropertyListReaderTest::doesNotLoadExternalEntities()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString secretPath = folder.filePath(QStringLiteral("secret"));
    QFile secret(secretPath);
    QVERIFY(secret.open(QIODevice::WriteOnly));
    secret.write("the secret");
    // Closing flushes the text to disk before the reader runs.
    secret.close();

    const QByteArray xml = "<?xml version=\"1.0\"?><!DOCTYPE plist [<!ENTITY leak SYSTEM \"file://" +
                           secretPath.toUtf8() + "\">]><plist><string>before &leak; after</string></plist>";
    QString error;
    const QVariant value = PropertyList::read(xml, &error);
    QVERIFY(!value.isValid());
    // The message has to name the entity; a refusal over some other parse error would prove
    // nothing about it.
    QVERIFY2(error.contains(QLatin1String("external entity")), qPrintable(error));
}

void XmlPropertyListReaderTest::refusesNestingBeyondTheLimit()
{
    const int limit = PropertyList::maximumDepth;
    // Opens and closes the given number of arrays, so the document is well-formed at any depth and
    // only the limit can cause a refusal.
    const auto document = [](int depth) {
        return "<plist>" + QByteArray("<array>").repeated(depth) + QByteArray("</array>").repeated(depth) +
               "</plist>";
    };
    QString error;
    QVERIFY2(PropertyList::read(document(limit), &error).isValid(), qPrintable(error));
    QVERIFY(!PropertyList::read(document(limit + 1), &error).isValid());
    QVERIFY2(error.contains(QLatin1String("deep")), qPrintable(error));

    // Far deeper, and never closed.
    error.clear();
    // The error must speak of depth and not of the missing end tags, which shows that the reader
    // stops at the limit instead of going through all 100000 levels. Recursion that deep could
    // exhaust the stack.
    QVERIFY(
        !PropertyList::read(QByteArray("<plist>") + QByteArray("<dict><key>k</key>").repeated(100000), &error)
             .isValid());
    QVERIFY2(error.contains(QLatin1String("deep")), qPrintable(error));
}

void XmlPropertyListReaderTest::survivesMutations()
{
    QFile file(sourceDir() + QStringLiteral("/data/python-plistlib.xml"));
    // checkMutations() needs at least one byte to work on, so a missing fixture has to stop the
    // test here.
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString failure = checkMutations(file.readAll(), 1904, 3000);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
}
