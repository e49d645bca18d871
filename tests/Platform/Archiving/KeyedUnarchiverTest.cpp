/*
 * Checks the reading of keyed archives, mostly of ones put together by hand. The helpers wrap a
 * list of objects into a complete binary archive, where an object's number is its position after
 * "$null"; that lets a test lay out cycles, references to nowhere and wrong types directly. A
 * refusal has to show as an invalid value together with an error text that names the cause. The
 * later tests pass a table with a decoder of the caller's own, which has to meet the same checks
 * as the built-in classes.
 */
#include "tests/Platform/Archiving/KeyedUnarchiverTest.h"

#include "Platform/Archiving/KeyedArchiver.h"
#include "Platform/Archiving/KeyedUnarchiver.h"
#include "Platform/Collections/IndexSet.h"
#include "Platform/Values/PropertyList.h"
#include "tests/Support/TestEnvironment.h"

#include <QDateTime>
#include <QFile>
#include <QRandomGenerator>
#include <QSizeF>
#include <QTest>

using platform::IndexSet;
using platform::KeyedArchiver;
using platform::KeyedUnarchiver;
using platform::PropertyListUid;

namespace {

// The class names that most tests allow; an archive that uses another class is refused.
const QStringList everyClass{QStringLiteral("NSArray"), QStringLiteral("NSDictionary"), QStringLiteral("NSIndexSet"),
                             QStringLiteral("NSDate")};

// ref(0) points at "$null" and so means no object; ref(1) is the first object handed to archive().
QVariant ref(quint64 value)
{
    return QVariant::fromValue(PropertyListUid{value});
}

// The "$classes" list names just the class itself, so these archives do without an NSObject entry.
QVariantMap classEntry(const QString &name)
{
    return {{QStringLiteral("$classname"), name}, {QStringLiteral("$classes"), QVariantList{name}}};
}

// An archive around the given objects (after "$null"), its root being object 1.
QByteArray archive(const QVariantList &objects, const QVariant &root = ref(1))
{
    // "$null" takes position 0, which is why the objects passed in count from 1.
    QVariantList all{QStringLiteral("$null")};
    all.append(objects);
    const QVariantMap top{{QStringLiteral("$archiver"), QStringLiteral("NSKeyedArchiver")},
                          {QStringLiteral("$version"), qint64(100000)},
                          {QStringLiteral("$top"), QVariantMap{{QStringLiteral("root"), root}}},
                          {QStringLiteral("$objects"), all}};
    return platform::PropertyList::write(top, platform::PropertyList::Format::Binary);
}

// Object 1 is an index set with these fields; its class is object 2.
QByteArray indexSetArchive(QVariantMap fields)
{
    fields.insert(QStringLiteral("$class"), ref(2));
    return archive({fields, classEntry(QStringLiteral("NSIndexSet"))});
}

// The caller has to place the class entry at position classUid; nothing here checks that it is
// there.
QVariantMap arrayOf(const QVariantList &references, quint64 classUid)
{
    return {{QStringLiteral("$class"), ref(classUid)}, {QStringLiteral("NS.objects"), references}};
}

// Objects 1 to levels are arrays that each hold the next object twice; the last is a string:
// 2^levels strings from levels + 2 objects.
QByteArray doublingArchive(int levels)
{
    QVariantList objects;
    // With 2 levels, objects 1 and 2 are arrays, 3 is the string and 4 = 2 + 2 is the class entry.
    // Array 1 holds object 2 twice, and array 2 holds the string twice.
    const quint64 arrayClass = quint64(levels) + 2;
    for (int i = 1; i <= levels; ++i)
        objects.append(arrayOf({ref(quint64(i) + 1), ref(quint64(i) + 1)}, arrayClass));
    objects.append(QStringLiteral("leaf"));
    objects.append(classEntry(QStringLiteral("NSArray")));
    return archive(objects);
}

// A class of the caller's own: a name (an object), a count and a size.
std::optional<QVariant> decodeThing(KeyedUnarchiver &unarchiver)
{
    // An empty optional means that decoding failed. An optional holding an invalid value is a
    // success: the name was a reference to no object.
    const std::optional<QVariant> name = unarchiver.decodeObject(QStringLiteral("Name"));
    // Each field is read only if the one before it succeeded, so decoding stops at the first
    // failure, and a size in hand implies a name and a count.
    const std::optional<qint64> count = name ? unarchiver.decodeInteger(QStringLiteral("Count")) : std::nullopt;
    const std::optional<platform::Size> size = count ? unarchiver.decodeSize(QStringLiteral("Size")) : std::nullopt;
    if (!size)
        return std::nullopt;
    return QVariantMap{{QStringLiteral("name"), *name},
                       {QStringLiteral("count"), *count},
                       {QStringLiteral("size"), QSizeF(size->width, size->height)}};
}

// Maps "Thing", and the older name "OldThing", to decodeThing.
const QList<platform::ArchivedClass> ownClasses{
    {QStringLiteral("Thing"), {}, {QStringLiteral("OldThing")}, nullptr, nullptr, decodeThing}};

// Name and size are taken as plain variants so that a row can pass a reference, a value in place
// or a wrong type. The count is fixed at 3.
QVariantMap thing(const QVariant &name, const QVariant &size, quint64 classUid)
{
    return {{QStringLiteral("$class"), ref(classUid)},
            {QStringLiteral("Name"), name},
            {QStringLiteral("Count"), qint64(3)},
            {QStringLiteral("Size"), size}};
}

} // namespace

void KeyedUnarchiverTest::readsArchivesWrittenElsewhere()
{
    QFile file(tl::test::sourceDir() + QStringLiteral("/data/python-index-sets.bplist"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QString error;
    const QVariantList root = KeyedUnarchiver::unarchivedObject(file.readAll(), everyClass, &error).toList();
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(root.size(), 4);

    // The expected sets are {1, 3 to 5, 300 to 399} and {7 to 9}.
    IndexSet several(1);
    several.addIndexesInRange(3, 3);
    several.addIndexesInRange(300, 100);
    IndexSet one;
    one.addIndexesInRange(7, 3);
    QCOMPARE(root[0].value<IndexSet>(), several);
    QCOMPARE(root[1].value<IndexSet>(), one);
    // An unsuitable value would also convert to an empty set, so the type is checked before the
    // emptiness.
    QVERIFY(root[2].canConvert<IndexSet>() && root[2].value<IndexSet>().isEmpty());
    QCOMPARE(root[3].toMap(), (QVariantMap{{QStringLiteral("name"), qint64(42)}}));

    // A date as the platform archives it: seconds since 2001 in "NS.time".
    const QVariantMap date{{QStringLiteral("$class"), ref(2)}, {QStringLiteral("NS.time"), 86400.25}};
    // 86400.25 seconds are one day and 250 milliseconds, which leads from the start of 2001 to 2
    // January, 00:00:00.250 UTC.
    QCOMPARE(KeyedUnarchiver::unarchivedObject(archive({date, classEntry(QStringLiteral("NSDate"))}), everyClass),
             QVariant(QDateTime(QDate(2001, 1, 2), QTime(0, 0, 0, 250), Qt::UTC)));
}

void KeyedUnarchiverTest::decodesOnlyAllowedClasses()
{
    IndexSet set(3);
    const QByteArray data = KeyedArchiver::archivedData(QVariantList{QVariant::fromValue(set)});

    QString error;
    // The set inside is allowed but the array around it is not, so the whole archive is refused
    // and the error names the array's class.
    QVERIFY(!KeyedUnarchiver::unarchivedObject(data, {QStringLiteral("NSIndexSet")}, &error).isValid());
    QVERIFY2(error.contains(QStringLiteral("NSArray")), qPrintable(error));

    const QByteArray setAlone = KeyedArchiver::archivedData(QVariant::fromValue(set));
    QVERIFY(!KeyedUnarchiver::unarchivedObject(setAlone, {QStringLiteral("NSArray")}, &error).isValid());
    QVERIFY2(error.contains(QStringLiteral("NSIndexSet")), qPrintable(error));
    // The same bytes decode once their class is named, so the refusal above was due to the list
    // and not to the data.
    QCOMPARE(KeyedUnarchiver::unarchivedObject(setAlone, {QStringLiteral("NSIndexSet")}).value<IndexSet>(), set);
}

void KeyedUnarchiverTest::refusesDamagedArchives_data()
{
    QTest::addColumn<QByteArray>("data");
    // A part of the expected error text, so that a row cannot pass by being refused for another
    // cause.
    QTest::addColumn<QString>("reason");

    const QVariantMap arrayClass = classEntry(QStringLiteral("NSArray"));

    // The opening bytes are those of a binary property list, but what follows is not one.
    QTest::newRow("not a property list") << QByteArray("bplist00 garbage") << "property list";
    QTest::newRow("another archiver")
        << platform::PropertyList::write(QVariantMap{{QStringLiteral("$archiver"), QStringLiteral("Other")}},
                                         platform::PropertyList::Format::Binary)
        << "keyed archive";
    // The archive holds "$null" and "x", positions 0 and 1, so 9 leads nowhere.
    QTest::newRow("root beyond the objects") << archive({QStringLiteral("x")}, ref(9)) << "beyond";
    // The number 1 would be a fitting position, but it is a plain integer and not a UID.
    QTest::newRow("root is not a reference") << archive({QStringLiteral("x")}, qint64(1)) << "reference";
    QTest::newRow("array containing itself") << archive({arrayOf({ref(1)}, 2), arrayClass}) << "itself";
    // Object 1 holds object 3, which holds object 1 again; object 2 is the class of both.
    QTest::newRow("two arrays containing each other")
        << archive({arrayOf({ref(3)}, 2), arrayClass, arrayOf({ref(1)}, 2)}) << "itself";
    QTest::newRow("array holding no object") << archive({arrayOf({ref(0)}, 2), arrayClass}) << "no object";
    QTest::newRow("element beyond the objects") << archive({arrayOf({ref(99)}, 2), arrayClass}) << "beyond";
    QTest::newRow("unknown class") << archive({arrayOf({}, 2), classEntry(QStringLiteral("NSTask"))}) << "NSTask";
    // The class reference leads to a bare string instead of a class entry, even though the string
    // is an allowed name.
    QTest::newRow("class is a string") << archive({arrayOf({}, 2), QStringLiteral("NSArray")}) << "no class";
    // An array may stand in "$objects" only as an entry with a class, not as a plain property list
    // array.
    QTest::newRow("object that is an array") << archive({QVariant(QVariantList{qint64(1)})}) << "object 1";
    // Object 3, the number 5, serves as key and as value; the key is what has to be refused.
    QTest::newRow("dictionary with a number as key")
        << archive({QVariantMap{{QStringLiteral("$class"), ref(2)},
                                {QStringLiteral("NS.keys"), QVariantList{ref(3)}},
                                {QStringLiteral("NS.objects"), QVariantList{ref(3)}}},
                    classEntry(QStringLiteral("NSDictionary")), qint64(5)})
        << "key";
    QTest::newRow("date without a time")
        << archive({QVariantMap{{QStringLiteral("$class"), ref(2)}, {QStringLiteral("NS.time"), QStringLiteral("now")}},
                    classEntry(QStringLiteral("NSDate"))})
        << "NS.time";
    QTest::newRow("index set without a count") << indexSetArchive({}) << "NSRangeCount";
    QTest::newRow("index set with a negative count")
        << indexSetArchive({{QStringLiteral("NSRangeCount"), qint64(-1)}}) << "damaged";
    // The range would cover notFound - 1 and notFound, and the latter is not an index. A range
    // ending at notFound - 1 is the furthest one allowed.
    QTest::newRow("index set range beyond the largest index")
        << indexSetArchive({{QStringLiteral("NSRangeCount"), qint64(1)},
                            {QStringLiteral("NSLocation"), qint64(IndexSet::notFound - 1)},
                            {QStringLiteral("NSLength"), qint64(2)}})
        << "damaged";
    // The bytes read as 1, 1, 5, 3, which makes two ranges where three are announced.
    QTest::newRow("index set count beyond its range data")
        << indexSetArchive({{QStringLiteral("NSRangeCount"), qint64(3)},
                            {QStringLiteral("NSRangeData"), QByteArray::fromHex("01010503")}})
        << "damaged";
    // The last byte, ff, has its high bit set and so promises another byte that does not come.
    QTest::newRow("index set range data ending inside a number")
        << indexSetArchive({{QStringLiteral("NSRangeCount"), qint64(2)},
                            {QStringLiteral("NSRangeData"), QByteArray::fromHex("010105ff")}})
        << "damaged";
    // Nine groups of seven bits fill 63 bits, which leaves room for one bit in a tenth group; the
    // 7f brings seven.
    QTest::newRow("index set range data beyond 64 bits")
        << indexSetArchive({{QStringLiteral("NSRangeCount"), qint64(2)},
                            {QStringLiteral("NSRangeData"), QByteArray::fromHex("0101ffffffffffffffffff7f01")}})
        << "damaged";

    // A chain of arrays, each holding the next, deeper than any reader accepts.
    QVariantList chain;
    const int length = platform::PropertyList::maximumDepth + 10;
    // Array i refers to object i + 1 and the last one is empty, so nothing but the depth is wrong.
    // The class entry comes after them, at length + 1.
    for (int i = 1; i <= length; ++i)
        chain.append(arrayOf(i < length ? QVariantList{ref(quint64(i) + 1)} : QVariantList{}, quint64(length) + 1));
    chain.append(arrayClass);
    QTest::newRow("nesting too deep") << archive(chain) << "deep";

    // Just 32 objects describe 1073741824 strings, so the reader has to refuse by counting the
    // growth rather than by building it all.
    QTest::newRow("shared arrays unfolding to 2^30 strings")
        << doublingArchive(30) << "unfold to more than 64 times the size of the archive";
}

void KeyedUnarchiverTest::refusesDamagedArchives()
{
    QFETCH(QByteArray, data);
    QFETCH(QString, reason);
    // Guards the row itself: if its builder had produced nothing, the refusal would say nothing
    // about the damage meant.
    QVERIFY(!data.isEmpty());
    QString error;
    QVERIFY(!KeyedUnarchiver::unarchivedObject(data, everyClass, &error).isValid());
    QVERIFY2(error.contains(reason), qPrintable(error));
}

// Two references to one object are sharing, not a cycle, and must be accepted. Five levels unfold
// to 32 strings from 7 objects, which stays within the growth limit that the 30 levels above
// exceed.
void KeyedUnarchiverTest::decodesSharedObjectsOnce()
{
    QString error;
    QVariant value = KeyedUnarchiver::unarchivedObject(doublingArchive(5), everyClass, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // Goes down through the first element of each array; after five steps the string is left.
    for (int level = 0; level < 5; ++level) {
        QCOMPARE(value.toList().size(), 2);
        value = value.toList().first();
    }
    QCOMPARE(value, QVariant(QStringLiteral("leaf")));
}

void KeyedUnarchiverTest::survivesMutatedArchives()
{
    IndexSet set(1);
    set.addIndexesInRange(200, 50);
    set.addIndexesInRange(70000, 3);
    const QByteArray original = KeyedArchiver::archivedData(
        QVariantList{QVariant::fromValue(set),
                     QVariantMap{{QStringLiteral("k"), QVariantList{QStringLiteral("v"), qint64(3)}}}});
    QVERIFY(!original.isEmpty());

    // The fixed seed makes each run produce the same mutations, so a failing round can be
    // repeated.
    QRandomGenerator random(20261214);
    int refused = 0;
    for (int round = 0; round < 4000; ++round) {
        QByteArray mutated = original;
        // One round in ten cuts the archive short, 400 of the 4000; the others overwrite bytes in
        // place.
        if (round % 10 == 0) {
            // The upper bound is excluded, so the result is shorter than the original and may be
            // empty.
            mutated.truncate(random.bounded(qsizetype(mutated.size())));
        } else {
            // One to four edits. They may hit the same place twice or write the byte that was
            // there, so a round that still decodes is no failure.
            for (int edits = 1 + random.bounded(4); edits > 0; --edits)
                mutated[random.bounded(qsizetype(mutated.size()))] = char(random.bounded(256));
        }
        QString error;
        const QVariant decoded = KeyedUnarchiver::unarchivedObject(mutated, everyClass, &error);
        // An error has to come with an invalid value. No error and an invalid value is accepted
        // too, since a mutated root can refer to no object.
        if (!error.isEmpty()) {
            QVERIFY2(!decoded.isValid(), qPrintable(error));
            ++refused;
        } else if (decoded.isValid()) {
            // Whatever decodes is a value of an allowed class or a plain value, never a
            // stray UID or class description.
            QVERIFY2(decoded.typeId() != QMetaType::QVariantMap
                         || !decoded.toMap().contains(QStringLiteral("$classname")),
                     qPrintable(QString::number(round)));
            QVERIFY(decoded.metaType() != QMetaType::fromType<PropertyListUid>());
        }
    }
    // Without a single refusal the mutations would not have reached the checks, and the loop would
    // prove little.
    QVERIFY(refused > 0);
}

// The objects are numbered 1 the array, 2 its class, 3 the first thing, 4 its name, 5 the class
// Thing, 6 the second thing, 7 the class OldThing and 8 the second size. An object inserted among
// them shifts the references that follow.
void KeyedUnarchiverTest::admitsTheCallersOwnClasses()
{
    // An array of two things, of the class and of the older name it also reads; one size is
    // written in place, the other as a string object.
    const QByteArray data = archive({arrayOf({ref(3), ref(6)}, 2), classEntry(QStringLiteral("NSArray")),
                                     thing(ref(4), QStringLiteral("{640, 480}"), 5), QStringLiteral("first"),
                                     classEntry(QStringLiteral("Thing")), thing(ref(0), ref(8), 7),
                                     classEntry(QStringLiteral("OldThing")), QStringLiteral("{1.5, 2}")});
    QString error;
    // NSArray has to be allowed by name, while Thing and OldThing are let in by the table alone.
    const QVariantList things =
        KeyedUnarchiver::unarchivedObject(data, {QStringLiteral("NSArray")}, ownClasses, &error).toList();
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(things.size(), 2);
    QCOMPARE(things.at(0).toMap().value(QStringLiteral("name")).toString(), QStringLiteral("first"));
    QCOMPARE(things.at(0).toMap().value(QStringLiteral("size")).toSizeF(), QSizeF(640, 480));
    // The second thing's name is ref(0): no object is a valid name and does not make the thing
    // fail.
    QVERIFY(!things.at(1).toMap().value(QStringLiteral("name")).isValid());
    QCOMPARE(things.at(1).toMap().value(QStringLiteral("size")).toSizeF(), QSizeF(1.5, 2));
    QCOMPARE(things.at(1).toMap().value(QStringLiteral("count")).toLongLong(), 3);

    // Without the caller's class, and without naming the table's classes, nothing is read.
    QVERIFY(!KeyedUnarchiver::unarchivedObject(data, everyClass, &error).isValid());
    // The array passes here because everyClass names it, so the refusal comes from the thing
    // inside.
    QVERIFY2(error.contains(QStringLiteral("Thing")), qPrintable(error));
    // A table admits its own classes and no others: with an empty list the array around the things
    // is refused.
    QVERIFY(!KeyedUnarchiver::unarchivedObject(data, {}, ownClasses, &error).isValid());
    QVERIFY2(error.contains(QStringLiteral("NSArray")), qPrintable(error));
}

void KeyedUnarchiverTest::ownClassesMeetTheSameChecks_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("reason");
    const QVariantMap thingClass = classEntry(QStringLiteral("Thing"));
    // The name of object 1 refers to object 1, so the cycle runs through the caller's decoder and
    // not through a container.
    QTest::newRow("a thing named by itself") << archive({thing(ref(1), QStringLiteral("{1, 2}"), 2), thingClass})
                                             << "itself";
    QTest::newRow("two things naming each other")
        << archive({thing(ref(3), QStringLiteral("{1, 2}"), 2), thingClass, thing(ref(1), QStringLiteral("{1, 2}"), 2)})
        << "itself";
    // The name is no object, which is accepted, so the decoder gets as far as the size.
    QTest::newRow("a size that is a number") << archive({thing(ref(0), qint64(640), 2), thingClass}) << "Size";
    // The size may be a reference, but object 3 behind it is a number where a string is needed.
    QTest::newRow("a size referring to a number")
        << archive({thing(ref(0), ref(3), 2), thingClass, qint64(640)}) << "Size";
    QTest::newRow("a name beyond the objects") << archive({thing(ref(9), QStringLiteral("{1, 2}"), 2), thingClass})
                                               << "beyond";
    // The size is missing as well, but decodeThing stops at the count, so that is the field the
    // error names.
    QTest::newRow("a count missing")
        << archive({QVariantMap{{QStringLiteral("$class"), ref(2)}, {QStringLiteral("Name"), ref(0)}}, thingClass})
        << "Count";
}

void KeyedUnarchiverTest::ownClassesMeetTheSameChecks()
{
    QFETCH(QByteArray, data);
    QFETCH(QString, reason);
    QString error;
    // The list of allowed names can stay empty, as the root is a Thing and the table admits it.
    QVERIFY(!KeyedUnarchiver::unarchivedObject(data, {}, ownClasses, &error).isValid());
    QVERIFY2(error.contains(reason), qPrintable(error));
}
