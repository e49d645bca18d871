/*
 * Reads OpenStep text through PropertyList::read, relying on the reader to recognise the format
 * from the content. Accepted texts are compared in the form that describe() gives, where strings
 * appear as s"..." and data as hex; refused ones must give an invalid value and a non-empty error.
 * The last two checks go after robustness: nesting up to and beyond the limit, and mutated text.
 */
#include "tests/Platform/Values/OpenStepPropertyListReaderTest.h"

#include "Platform/Values/PropertyList.h"
#include "tests/Platform/Values/PropertyListTestSupport.h"

#include <QTest>

using platform::PropertyList;
using namespace tl::test;

void OpenStepPropertyListReaderTest::reads_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("expected");

    QTest::newRow("dictionary") << QByteArray("{ key = value; \"quoted key\" = \"quoted value\"; }")
                                << "{key=s\"value\"; quoted key=s\"quoted value\"}";
    // The format has no numbers or booleans, so 12 and YES stay text and nothing is converted.
    QTest::newRow("every scalar is a string")
        << QByteArray("{ n = 12; r = 1.5; y = YES; }") << "{n=s\"12\"; r=s\"1.5\"; y=s\"YES\"}";
    // The comma before the closing bracket adds no empty element.
    QTest::newRow("array with a trailing comma") << QByteArray("( a, b, )") << "[s\"a\", s\"b\"]";
    QTest::newRow("nested and empty")
        << QByteArray("{ list = ( { x = y; }, (), {} ); }") << "{list=[{x=s\"y\"}, [], {}]}";
    // The semicolon may be missing only before the closing brace; between two entries it is
    // required, as a refused row below shows.
    QTest::newRow("last semicolon left out") << QByteArray("{ a = b }") << "{a=s\"b\"}";
    QTest::newRow("data") << QByteArray("<0fbd 7773>") << "data:0fbd7773";
    // Blanks and line breaks may stand between hex digits, and capitals read like small letters.
    QTest::newRow("data in capitals, spaced") << QByteArray("< 0F BD\n77 >") << "data:0fbd77";
    QTest::newRow("empty data") << QByteArray("<>") << "data:";
    QTest::newRow("escapes") << QByteArray(R"("a\nb\t\"q\" \\ \'")") << "s\"a\nb\t\"q\" \\ '\"";
    // Up to four hex digits are taken, ending at the first character that isn't one: \U41x gives A
    // and then x. Without any digit the backslash is dropped and the U stays.
    QTest::newRow("hex escapes") << QByteArray(R"("\U263a \u00e9\U41x \Ux")")
                                 << QString::fromUtf8("s\"☺ éAx Ux\"");
    // Each escape gives one UTF-16 unit, and the two halves must join into a single character.
    QTest::newRow("surrogate pair escapes") << QByteArray(R"("\UD83D\UDE00")") << QString::fromUtf8("s\"😀\"");
    // At most three octal digits belong to an escape: \061 is the digit 1 and the 9 after it is
    // ordinary text. \12 shows that fewer will do and gives a line break.
    QTest::newRow("octal escapes") << QByteArray(R"("\101\0619\12")") << "s\"A19\n\"";
    // Inside single quotes a double quote needs no escape.
    QTest::newRow("single quotes") << QByteArray("'it is \"so\"'") << "s\"it is \"so\"\"";
    // A single slash is part of an unquoted word even though two of them would begin a comment.
    QTest::newRow("unquoted characters")
        << QByteArray("path/to:file.ext-1_$+") << "s\"path/to:file.ext-1_$+\"";
    QTest::newRow("comments") << QByteArray("// heading\n{ /* block\n */ a = b; // tail\n}\n/* end */")
                              << "{a=s\"b\"}";
    QTest::newRow("UTF-8 text") << QByteArray("{ \"Grüße\" = \"日本\"; }")
                                << QString::fromUtf8("{Grüße=s\"日本\"}");
    // The literal has 12 UTF-16 units, hence 24 bytes; change both together. The units are in the
    // host's byte order, which the mark ff fe declares as little-endian. Joining the two parts
    // copies the raw bytes, so nothing keeps pointing at the literal.
    QTest::newRow("UTF-16 with a byte-order mark")
        << QByteArray("\xff\xfe") +
               QByteArray::fromRawData(reinterpret_cast<const char *>(u"{ k = \"é\"; }"), 24)
        << QString::fromUtf8("{k=s\"é\"}");
}

void OpenStepPropertyListReaderTest::reads()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, expected);
    QString error;
    // Starts from a wrong format, so the comparison below shows that the reader really set it.
    PropertyList::Format format = PropertyList::Format::Binary;
    const QVariant value = PropertyList::read(text, &error, &format);
    QCOMPARE(format, PropertyList::Format::OpenStep);
    QVERIFY2(value.isValid(), qPrintable(error));
    QCOMPARE(describe(value), expected);
}

void OpenStepPropertyListReaderTest::refusesBadInput_data()
{
    QTest::addColumn<QByteArray>("text");

    QTest::newRow("empty") << QByteArray();
    // Blanks and comments are skipped, but a document without a value is an error, not an empty
    // value.
    QTest::newRow("only a comment") << QByteArray("  // nothing\n");
    QTest::newRow("open string") << QByteArray("\"abc");
    // The input ends where the escaped character should be, so the reader must check for the end
    // again after a backslash.
    QTest::newRow("open string ending in a backslash") << QByteArray("\"abc\\");
    QTest::newRow("open dictionary") << QByteArray("{ a = b;");
    QTest::newRow("open array") << QByteArray("( a,");
    QTest::newRow("key without '='") << QByteArray("{ a b; }");
    QTest::newRow("missing value") << QByteArray("{ a = ; }");
    QTest::newRow("missing ';'") << QByteArray("{ a = b c = d; }");
    QTest::newRow("dictionary as a key") << QByteArray("{ {} = b; }");
    QTest::newRow("missing ','") << QByteArray("( a b )");
    // A trailing comma is allowed only after an element.
    QTest::newRow("lone comma") << QByteArray("( , )");
    // Three digits leave half a byte, which is refused instead of being padded.
    QTest::newRow("odd hex digits") << QByteArray("<0fb>");
    QTest::newRow("not a hex digit") << QByteArray("<0g>");
    QTest::newRow("open data") << QByteArray("<0f");
    // The value is complete at this point, yet the rest is still scanned, so the unclosed comment
    // is found.
    QTest::newRow("open comment") << QByteArray("( a ) /* x");
    QTest::newRow("text after the value") << QByteArray("( a ) b");
    QTest::newRow("closing bracket first") << QByteArray(")");
    // c3 opens a two-byte sequence, but 28 can't continue one.
    QTest::newRow("invalid UTF-8") << QByteArray("\"\xc3\x28\"");
}

void OpenStepPropertyListReaderTest::refusesBadInput()
{
    QFETCH(QByteArray, text);
    QString error;
    QVERIFY(!PropertyList::read(text, &error).isValid());
    QVERIFY(!error.isEmpty());
}

void OpenStepPropertyListReaderTest::refusesDeepNestingWithoutOverflowingTheStack()
{
    const int limit = PropertyList::maximumDepth;
    QString error;
    // The limit itself is still allowed; the next step adds one level and has to fail.
    QVERIFY2(PropertyList::read(QByteArray("(").repeated(limit) + QByteArray(")").repeated(limit), &error)
                 .isValid(),
             qPrintable(error));
    QVERIFY(
        !PropertyList::read(QByteArray("(").repeated(limit + 1) + QByteArray(")").repeated(limit + 1), &error)
             .isValid());
    QVERIFY2(error.contains(QLatin1String("deep")), qPrintable(error));

    // Removes the earlier "deep" message, which would otherwise satisfy the last check.
    error.clear();
    // 100,000 dictionaries are opened and never closed. The error must be about depth, so the
    // limit has to act on the way down, before the reader reaches the end of the text.
    QVERIFY(!PropertyList::read(QByteArray("{a=").repeated(100000), &error).isValid());
    QVERIFY2(error.contains(QLatin1String("deep")), qPrintable(error));
}

void OpenStepPropertyListReaderTest::survivesMutations()
{
    // Brings together comments, both kinds of quotes, an escape, data, and nested and empty
    // containers, so that mutations reach many branches of the reader.
    const QByteArray text =
        "// settings\n{ name = \"Tess\\nellaray\"; sizes = ( 1, 2, 3 ); icon = <0fbd 7773>;"
        " nested = { 'a b' = ( {}, () ); }; /* done */ }\n";
    const QString failure = checkMutations(text, 1, 3000);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
}
