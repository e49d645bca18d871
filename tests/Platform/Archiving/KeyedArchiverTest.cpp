/*
 * Checks the writing of keyed archives from three sides: values have to come back equal after
 * writing and reading, the written property list has to have the expected layout, and unsuitable
 * values have to be refused with an error. The layout test reads the bytes as a plain property
 * list and follows the references itself, so a mistake that archiver and unarchiver share cannot
 * hide there.
 */
#include "tests/Platform/Archiving/KeyedArchiverTest.h"

#include "Platform/Archiving/KeyedArchiver.h"
#include "Platform/Archiving/KeyedUnarchiver.h"
#include "Platform/Collections/IndexSet.h"
#include "Platform/Values/PropertyList.h"

#include <QDateTime>
#include <QSize>
#include <QTest>

using platform::IndexSet;
using platform::KeyedArchiver;
using platform::KeyedUnarchiver;
using platform::PropertyListUid;

namespace {

// Decoding refuses classes that are not named by the caller, so this covers the containers, sets
// and dates in the rows below.
const QStringList everyClass{QStringLiteral("NSArray"), QStringLiteral("NSDictionary"), QStringLiteral("NSIndexSet"),
                             QStringLiteral("NSDate")};

// Each pair is a first index and a length, not an end: {5, 1000} stands for 5 to 1004.
IndexSet indexSet(std::initializer_list<std::pair<quint64, quint64>> ranges)
{
    IndexSet set;
    for (const auto &[first, length] : ranges)
        set.addIndexesInRange(first, length);
    return set;
}

// References between archived objects are UIDs, and the number is a position in "$objects".
quint64 uid(const QVariant &value)
{
    return value.value<PropertyListUid>().value;
}

} // namespace

void KeyedArchiverTest::roundTrip_data()
{
    QTest::addColumn<QVariant>("object");

    QTest::newRow("empty index set") << QVariant::fromValue(IndexSet());
    QTest::newRow("one index") << QVariant::fromValue(IndexSet(0));
    QTest::newRow("one range") << QVariant::fromValue(indexSet({{5, 1000}}));
    // Large indexes need every byte of the base-128 numbers.
    QTest::newRow("several ranges, up to the largest index")
        << QVariant::fromValue(indexSet({{0, 1}, {127, 2}, {16384, 300}, {IndexSet::notFound - 2, 2}}));
    // The byte array is given its length because its first byte is zero, where a C string would
    // end.
    QTest::newRow("nested containers")
        << QVariant(QVariantList{QStringLiteral("text"), qint64(-7), 2.5, true, QByteArray("\0\1", 2),
                                 QVariantMap{{QStringLiteral("set"), QVariant::fromValue(indexSet({{2, 3}, {9, 1}}))},
                                             {QStringLiteral("empty"), QVariantList()}}});
    // The first date lies 123 milliseconds before 1900 began, so both the sign and the fraction of
    // a second have to survive.
    QTest::newRow("dates before and after 2001")
        << QVariant(QVariantList{QDateTime::fromMSecsSinceEpoch(-2208988800123, Qt::UTC),
                                 QDateTime::fromMSecsSinceEpoch(1765779600500, Qt::UTC)});
    QTest::newRow("no object") << QVariant();
}

void KeyedArchiverTest::roundTrip()
{
    QFETCH(QVariant, object);
    QString error;
    const QByteArray data = KeyedArchiver::archivedData(object, &error);
    QVERIFY2(!data.isEmpty(), qPrintable(error));
    QVERIFY(data.startsWith("bplist00"));

    const QVariant decoded = KeyedUnarchiver::unarchivedObject(data, everyClass, &error);
    // For the "no object" row an invalid value is the right result, so success is read from the
    // error text and not from the value.
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(decoded, object);
}

void KeyedArchiverTest::writesThePlatformForm()
{
    // A set of one range is stored as a location and a length, one of several ranges as packed
    // bytes; one of each is needed to see both forms.
    const IndexSet single = indexSet({{4, 3}});
    const IndexSet several = indexSet({{1, 1}, {300, 100}});
    const QByteArray data = KeyedArchiver::archivedData(
        QVariantList{QVariant::fromValue(single), QVariant::fromValue(several)});
    const QVariantMap archive = platform::PropertyList::read(data).toMap();

    QCOMPARE(archive.value(QStringLiteral("$archiver")).toString(), QStringLiteral("NSKeyedArchiver"));
    QCOMPARE(archive.value(QStringLiteral("$version")).toLongLong(), 100000);
    const QVariantList objects = archive.value(QStringLiteral("$objects")).toList();
    // Entry 0 stands for no object, so real objects start at 1.
    QCOMPARE(objects.value(0).toString(), QStringLiteral("$null"));

    // Follows "$top", then "root", to a UID and looks that up in "$objects". A missing key or
    // position gives an empty value, so a wrong layout fails a comparison below.
    const QVariantMap root = objects.value(uid(archive.value(QStringLiteral("$top")).toMap().value(QStringLiteral("root")))).toMap();
    const QVariantMap rootClass = objects.value(uid(root.value(QStringLiteral("$class")))).toMap();
    QCOMPARE(rootClass.value(QStringLiteral("$classname")).toString(), QStringLiteral("NSArray"));
    QCOMPARE(rootClass.value(QStringLiteral("$classes")).toList(),
             (QVariantList{QStringLiteral("NSArray"), QStringLiteral("NSObject")}));

    const QVariantList elements = root.value(QStringLiteral("NS.objects")).toList();
    QCOMPARE(elements.size(), 2);
    const QVariantMap first = objects.value(uid(elements[0])).toMap();
    const QVariantMap second = objects.value(uid(elements[1])).toMap();
    QCOMPARE(first.value(QStringLiteral("NSRangeCount")), QVariant(qint64(1)));
    QCOMPARE(first.value(QStringLiteral("NSLocation")), QVariant(qint64(4)));
    QCOMPARE(first.value(QStringLiteral("NSLength")), QVariant(qint64(3)));
    QCOMPARE(second.value(QStringLiteral("NSRangeCount")), QVariant(qint64(2)));
    // 1, 1, then 300 and 100 in base 128, low bits first.
    QCOMPARE(second.value(QStringLiteral("NSRangeData")).toByteArray(), QByteArray::fromHex("0101ac0264"));
    // Both sets name one shared class entry.
    QCOMPARE(uid(first.value(QStringLiteral("$class"))), uid(second.value(QStringLiteral("$class"))));
}

void KeyedArchiverTest::refusesWhatItCannotArchive_data()
{
    QTest::addColumn<QVariant>("object");

    QTest::newRow("a value without a class") << QVariant(QSize(2, 3));
    // No object is accepted as the root, as the round trip shows, but not as an element of a
    // container.
    QTest::newRow("an array holding no object") << QVariant(QVariantList{qint64(1), QVariant()});
    QTest::newRow("a dictionary holding no object") << QVariant(QVariantMap{{QStringLiteral("k"), QVariant()}});
    // Starts as an empty list and is wrapped maximumDepth + 1 times, which makes maximumDepth + 2
    // lists inside one another.
    QVariant deep = QVariantList();
    for (int i = 0; i < platform::PropertyList::maximumDepth + 1; ++i)
        deep = QVariantList{deep};
    QTest::newRow("nesting too deep") << deep;
}

void KeyedArchiverTest::refusesWhatItCannotArchive()
{
    QFETCH(QVariant, object);
    QString error;
    QVERIFY(KeyedArchiver::archivedData(object, &error).isEmpty());
    QVERIFY(!error.isEmpty());
}
