/*
 * Feeds hand-built binary property lists to PropertyList::read and checks what comes back: the
 * value in its described form, or an invalid value with a fitting error. Objects are written as
 * hex and wrapped by binaryPropertyList with header, offset table and trailer; references are
 * indexes into that object list. Beyond single malformed objects, the cases cover nesting depth,
 * cycles, and sharing that makes a tiny file unfold into a huge value. Mutated files close the
 * set.
 */
#include "tests/Platform/Values/BinaryPropertyListReaderTest.h"

#include "Platform/Values/PropertyList.h"
#include "tests/Platform/Values/PropertyListTestSupport.h"
#include "tests/Support/TestEnvironment.h"

#include <QFile>
#include <QTest>

using platform::PropertyList;
using namespace tl::test;

namespace {

// A two-byte object reference.
QByteArray reference(int index)
{
    // High byte first, as the format stores its numbers: 300 becomes 01 2c.
    return QByteArray(1, char(index >> 8)) + QByteArray(1, char(index));
}

// A chain of `length` arrays from object firstIndex on, each holding the next; the last one is
// empty. Two-byte references.
QList<QByteArray> arrayChain(int length, int firstIndex = 0)
{
    // For length 3 from index 0 the objects are a1 0001, a1 0002 and a0. The closing empty array
    // is appended in any case, so a length of 0 also gives one object.
    QList<QByteArray> objects;
    for (int i = 0; i < length - 1; ++i)
        objects.append(hex("a1") + reference(firstIndex + i + 1));
    objects.append(hex("a0"));
    return objects;
}

} // namespace

// Encodings that the writer never produces but other writers may.
void BinaryPropertyListReaderTest::readsEncodings_data()
{
    QTest::addColumn<QList<QByteArray>>("objects");
    QTest::addColumn<QString>("expected");

    // The low half of the marker is a power of two: 14 means 2^4 = 16 bytes. The upper eight are
    // pure sign extension here, so the value fits a qint64.
    QTest::newRow("16-byte negative integer")
        << QList{hex("14 ffffffffffffffff fffffffffffffffe")} << "int:-2";
    // The upper half is zero and the lower half is 2^63, one more than a qint64 can hold, so the
    // value must come back unsigned.
    QTest::newRow("16-byte integer above INT64_MAX")
        << QList{hex("14 0000000000000000 8000000000000000")} << "uint:9223372036854775808";
    QTest::newRow("16-byte integer within qint64")
        << QList{hex("14 0000000000000000 0000000000000005")} << "int:5";
    QTest::newRow("4-byte real") << QList{hex("22 3fc00000")} << "real:1.5";
    QTest::newRow("set reads as a list")
        << QList{hex("c2 01 02"), hex("10 01"), hex("10 02")} << "[int:1, int:2]";
    // The count is in UTF-16 units, not characters: é takes one and the emoji two, which makes 3.
    QTest::newRow("UTF-16 string with a surrogate pair")
        << QList{hex("63 00e9 d83d de00")} << QString::fromUtf8("s\"é😀\"");
    // A low half of f says that the count follows as an integer object: 10 10 is a one-byte
    // integer holding 16.
    QTest::newRow("count in a following integer")
        << QList{hex("4f 10 10") + QByteArray(16, 'x')}
        << "data:" + QString::fromLatin1(QByteArray(16, 'x').toHex());
    // For a UID the low half is the length less one, so 88 announces nine bytes. The extra byte is
    // harmless as long as it is zero: 0x0102 = 258.
    QTest::newRow("9-byte UID with a zero high byte") << QList{hex("88 00 0000000000000102")} << "uid:258";
    // Byte e9 is taken as Latin-1 é instead of being refused or replaced.
    QTest::newRow("non-ASCII byte in an ASCII string")
        << QList{hex("52 41e9")} << QString::fromUtf8("s\"Aé\"");
    // Objects 1 and 3 are the dictionaries, and both name object 2 as their key. Meeting an object
    // a second time is legal as long as it isn't inside itself.
    QTest::newRow("one key object shared by two dictionaries")
        << QList{hex("a2 01 03"), hex("d1 02 04"), hex("51 6b"), hex("d1 02 05"), hex("09"), hex("08")}
        << "[{k=true}, {k=false}]";
}

void BinaryPropertyListReaderTest::readsEncodings()
{
    QFETCH(QList<QByteArray>, objects);
    QFETCH(QString, expected);
    QString error;
    const QVariant value = PropertyList::read(binaryPropertyList(objects), &error);
    QVERIFY2(value.isValid(), qPrintable(error));
    QCOMPARE(describe(value), expected);
}

void BinaryPropertyListReaderTest::refusesBadInput_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("message"); // a part of the expected error

    // The layout the edits below rely on: header in bytes 0 to 7, the array at 8, the integer at
    // 10, a table of two one-byte offsets at 12, then the 32-byte trailer, 46 bytes in all.
    const QByteArray valid = binaryPropertyList({hex("a1 01"), hex("10 07")});
    const quint64 all = ~quint64(0);

    QTest::newRow("header only") << QByteArray("bplist00") << "not a binary property list";
    QTest::newRow("other version") << QByteArray(valid).replace(0, 8, "bplist01")
                                   << "not a binary property list";
    QTest::newRow("cut into the trailer") << valid.left(valid.size() - 1) << "";
    QTest::newRow("offset size 0") << withTrailerField(valid, OffsetSizeField, 0) << "size out of range";
    QTest::newRow("reference size 9")
        << withTrailerField(valid, ReferenceSizeField, 9) << "size out of range";
    QTest::newRow("no objects") << withTrailerField(valid, ObjectCountField, 0) << "object count";
    // The table has room for two offsets; a third would be read from the trailer.
    QTest::newRow("object count past the table")
        << withTrailerField(valid, ObjectCountField, 3) << "object count";
    // In 64 bits, table offset 12 plus this count wraps round to 11. A check that adds first and
    // compares afterwards would let it pass.
    QTest::newRow("object count that overflows")
        << withTrailerField(valid, ObjectCountField, all) << "object count";
    // With two objects the valid indexes are 0 and 1.
    QTest::newRow("top object out of range") << withTrailerField(valid, TopObjectField, 2) << "top object";
    QTest::newRow("table offset past the end")
        << withTrailerField(valid, TableOffsetField, all) << "offset table";
    QTest::newRow("table offset in the header")
        << withTrailerField(valid, TableOffsetField, 4) << "offset table";
    // Byte 46 - 34 = 12 is the first offset; 2 points it into the header.
    QTest::newRow("object offset in the header")
        << QByteArray(valid).replace(valid.size() - 34, 1, "\x02") << "outside";
    // Byte 13 is the second offset. The table itself starts at 12 (0c), so the last valid object
    // offset is 11.
    QTest::newRow("object offset at the table")
        << QByteArray(valid).replace(valid.size() - 33, 1, "\x0c") << "outside";

    QTest::newRow("string longer than the file") << binaryPropertyList({hex("5f 10 ff 6162")}) << "runs past";
    // Adding such a count to a position would wrap, so it has to be compared with the bytes that
    // remain.
    QTest::newRow("8-byte count near 2^64")
        << binaryPropertyList({hex("4f 13 ffffffffffffffff")}) << "runs past";
    // One UTF-16 unit needs two bytes. The next byte in the file belongs to the offset table, so
    // objects must be bounded by the table and not by the end of the file.
    QTest::newRow("UTF-16 string cut in a character") << binaryPropertyList({hex("61 00")}) << "runs past";
    QTest::newRow("count that is not an integer") << binaryPropertyList({hex("5f 50")}) << "count";
    // Even with the value zero, an integer of this width isn't accepted as a count.
    QTest::newRow("16-byte count") << binaryPropertyList({hex("5f 14") + QByteArray(16, '\0')}) << "count";
    QTest::newRow("array references past the end") << binaryPropertyList({hex("a5 00")}) << "runs past";
    QTest::newRow("dictionary references past the end")
        << binaryPropertyList({hex("d2 00 00 00")}) << "runs past";
    QTest::newRow("reference to no object") << binaryPropertyList({hex("a1 05")}) << "points to no object";
    QTest::newRow("array holding itself") << binaryPropertyList({hex("a1 00")}) << "contains itself";
    // Object 0 holds dictionary 1, whose value is object 0 again. The check must cover the whole
    // path from the top, not just the direct parent.
    QTest::newRow("cycle through a dictionary")
        << binaryPropertyList({hex("a1 01"), hex("d1 02 00"), hex("51 6b")}) << "contains itself";
    // Object 1 serves as key and value; as a value the integer would be fine.
    QTest::newRow("number as a dictionary key")
        << binaryPropertyList({hex("d1 01 01"), hex("10 05")}) << "not a string";
    QTest::newRow("null object") << binaryPropertyList({hex("a1 01"), hex("00")}) << "not a value";
    QTest::newRow("fill object") << binaryPropertyList({hex("0f")}) << "not a value";
    QTest::newRow("UTF-8 string type") << binaryPropertyList({hex("71 41")}) << "unknown type";
    QTest::newRow("type 0x9") << binaryPropertyList({hex("90")}) << "unknown type";
    QTest::newRow("32-byte integer") << binaryPropertyList({hex("15") + QByteArray(32, '\0')})
                                     << "malformed integer";
    QTest::newRow("integer cut short") << binaryPropertyList({hex("13 0102")}) << "malformed integer";
    // The upper half is 1, so the value is 2^64, which neither qint64 nor quint64 can hold.
    QTest::newRow("16-byte integer beyond 64 bits")
        << binaryPropertyList({hex("14 0000000000000001 0000000000000000")}) << "out of range";
    QTest::newRow("2-byte real") << binaryPropertyList({hex("21 0000")}) << "malformed real";
    QTest::newRow("real cut short") << binaryPropertyList({hex("23 3ff0")}) << "malformed real";
    // Only 33, the eight-byte form, counts as a date; other widths aren't read as shorter dates.
    QTest::newRow("4-byte date") << binaryPropertyList({hex("32 00000000")}) << "unknown type";
    QTest::newRow("date cut short") << binaryPropertyList({hex("33 0000")}) << "cut short";
    // NaN makes ordinary range comparisons false, so a check written as "too small or too large"
    // would miss it.
    QTest::newRow("NaN date") << binaryPropertyList({hex("33 7ff8000000000000")}) << "date out of range";
    QTest::newRow("date 10^300 seconds away")
        << binaryPropertyList({hex("33 7e37e43c8800759c")}) << "date out of range";
    // Nine bytes again, but with a high byte of 1 the value is 2^64, unlike the accepted UID with
    // a zero there.
    QTest::newRow("UID beyond 64 bits")
        << binaryPropertyList({hex("88 01 0000000000000000")}) << "out of range";
    QTest::newRow("UID cut short") << binaryPropertyList({hex("83 0001")}) << "runs past";
}

void BinaryPropertyListReaderTest::refusesBadInput()
{
    QFETCH(QByteArray, data);
    QFETCH(QString, message);
    QString error;
    // Starts from a wrong format, so the comparison below proves that the reader reports Binary
    // even when it fails.
    PropertyList::Format format = PropertyList::Format::OpenStep;
    QVERIFY(!PropertyList::read(data, &error, &format).isValid());
    if (data.startsWith("bplist"))
        QCOMPARE(format, PropertyList::Format::Binary);
    QVERIFY(!error.isEmpty());
    QVERIFY2(error.contains(message), qPrintable(error));
}

void BinaryPropertyListReaderTest::refusesNestingBeyondTheLimit()
{
    const int limit = PropertyList::maximumDepth;
    QString error;
    // The outermost array counts as level 1, so a chain of exactly the limit is still read. The
    // final 2 is the reference size that arrayChain uses.
    QVERIFY2(PropertyList::read(binaryPropertyList(arrayChain(limit), 0, 2), &error).isValid(),
             qPrintable(error));
    QVERIFY(!PropertyList::read(binaryPropertyList(arrayChain(limit + 1), 0, 2), &error).isValid());
    QVERIFY2(error.contains(QLatin1String("deep")), qPrintable(error));

    // An object decoded once near the top and referenced again far down must count its depth
    // from the deeper place: [chain of 300, chain of 250 that ends in the first chain].
    const int first = 300;
    // The path through both chains is 1 + 250 + 300 = 551 arrays deep, while the first chain alone
    // reaches 301. The case is only meaningful for a limit from 301 to 550, so adjust these
    // lengths if maximumDepth changes.
    const int second = 250;
    QList<QByteArray> objects{hex("a2") + reference(1) + reference(first + 1)};
    objects += arrayChain(first, 1);
    QList<QByteArray> secondChain = arrayChain(second, first + 1);
    // Replaces the closing empty array, tying the end of the second chain to object 1, the start
    // of the first.
    secondChain.last() = hex("a1") + reference(1);
    objects += secondChain;
    // The earlier refusal left "deep" in the text, which would satisfy the check below by itself.
    error.clear();
    QVERIFY(!PropertyList::read(binaryPropertyList(objects, 0, 2), &error).isValid());
    QVERIFY2(error.contains(QLatin1String("deep")), qPrintable(error));
}

void BinaryPropertyListReaderTest::refusesSharingThatUnfoldsBeyondTheFile_data()
{
    QTest::addColumn<QList<QByteArray>>("objects");
    QTest::addColumn<bool>("readable");

    // Object i is an array holding object i + 1 twice, down to one integer: 2^levels values
    // from levels + 1 objects, about 3 bytes each.
    const auto doubling = [](int levels, const QByteArray &leaf) {
        QList<QByteArray> objects;
        // Both one-byte references name the next object, so each level doubles the number of
        // values below it.
        for (int i = 0; i < levels; ++i)
            objects.append(hex("a2") + QByteArray(2, char(i + 1)));
        objects.append(leaf);
        return objects;
    };
    QTest::newRow("8 levels: 256 values in 70 bytes") << doubling(8, hex("10 07")) << true;
    QTest::newRow("24 levels: 16 million values in 120 bytes") << doubling(24, hex("10 07")) << false;
    // 2^60 values could never be built, so the refusal has to come from counting, not from running
    // out of memory.
    QTest::newRow("60 levels") << doubling(60, hex("10 07")) << false;
    // Few values, but a long text copied often: 1024 times a string of 1000 characters.
    QTest::newRow("a long string shared 1024 times")
        << doubling(10, hex("5f 11 03 e8") + QByteArray(1000, 'x')) << false;
    // The allowance is relative to the file: 16,000 characters stay within 64 times roughly 1,000
    // bytes, whereas the 1,024,000 of the row above do not.
    QTest::newRow("a long string shared 16 times")
        << doubling(4, hex("5f 11 03 e8") + QByteArray(1000, 'x')) << true;
    // Writers that keep one object per distinct string share it wherever it occurs: a
    // dictionary of 14 one-letter keys (objects 1 to 14) whose values are all object 15.
    QList<QByteArray> dictionary{hex("de 01 02 03 04 05 06 07 08 09 0a 0b 0c 0d 0e") + QByteArray(14, '\x0f')};
    // The keys run from b to o and must differ, or entries would overwrite one another.
    for (int i = 1; i <= 14; ++i)
        dictionary.append(hex("51") + char('a' + i));
    dictionary.append(hex("5a") + "the value!");
    QTest::newRow("one string as every value of a dictionary") << dictionary << true;
}

void BinaryPropertyListReaderTest::refusesSharingThatUnfoldsBeyondTheFile()
{
    QFETCH(QList<QByteArray>, objects);
    QFETCH(bool, readable);
    QString error;
    const QVariant value = PropertyList::read(binaryPropertyList(objects), &error);
    QCOMPARE(value.isValid(), readable);
    // A refusal must name the unfolding as its cause. An accepted value must also survive being
    // written as XML, which spells out shared objects in full.
    if (!readable)
        QVERIFY2(error.contains(QLatin1String("unfold to more than 64 times the size")), qPrintable(error));
    else
        QVERIFY2(!PropertyList::write(value, PropertyList::Format::Xml).isEmpty(), qPrintable(error));
}

void BinaryPropertyListReaderTest::survivesMutations()
{
    QFile file(sourceDir() + QStringLiteral("/data/python-plistlib.bplist"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray fixture = file.readAll();
    // checkMutations returns a description of what went wrong; an empty string means that the
    // mutated inputs were handled.
    const QString failure = checkMutations(fixture, 20240601, 3000);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));

    // A small file, where a mutation is more likely to hit the trailer and the offsets.
    const QByteArray small =
        PropertyList::write(QVariantMap{{QStringLiteral("k"), QVariantList{1, 2.5, QByteArray("x")}}},
                            PropertyList::Format::Binary);
    const QString smallFailure = checkMutations(small, 7, 3000);
    QVERIFY2(smallFailure.isEmpty(), qPrintable(smallFailure));
}
