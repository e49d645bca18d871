/*
 * Checks the order SortDescriptor gives to records, by single values and by several keys in turn.
 * The table test wraps each input value in a record, sorts the batch, unwraps the values and
 * compares them with the expected list, then asks the pairwise comparison to agree. The second
 * test sorts by two descriptors and tracks records by an id, which shows ties that the visible
 * values would hide.
 */
#include "tests/Platform/Predicates/SortingTest.h"

#include "Platform/Predicates/SortDescriptor.h"
#include "tests/Platform/Predicates/TestRecord.h"

#include <QDateTime>
#include <QTest>

using platform::KeyValueObject;
using platform::SortDescriptor;
using Comparator = platform::SortDescriptor::Comparator;

// Needed to use the comparator as a column type in the test table.
Q_DECLARE_METATYPE(platform::SortDescriptor::Comparator)

namespace {

// Records with the value under "v"; an invalid value leaves the key out.
QList<KeyValueObject> records(const QVariantList &values)
{
    // Leaving the key out makes the record one without a value, so the tests cover a missing value
    // and not a stored empty one.
    QList<KeyValueObject> objects;
    for (const QVariant &value : values)
        objects.append(
            TestRecord::make(value.isValid() ? QVariantMap{{QStringLiteral("v"), value}} : QVariantMap{}));
    return objects;
}

QVariantList values(const QList<KeyValueObject> &objects, const QString &key = QStringLiteral("v"))
{
    // A record without the key yields an invalid QVariant again, which is how expected lists show
    // it.
    QVariantList result;
    for (const KeyValueObject &object : objects)
        result.append(object->valueForKey(key));
    return result;
}

} // namespace

void SortingTest::comparators_data()
{
    QTest::addColumn<Comparator>("comparator");
    QTest::addColumn<bool>("ascending");
    QTest::addColumn<QVariantList>("input");
    QTest::addColumn<QVariantList>("expected");

    const QVariantList names{QStringLiteral("Photo 10"), QStringLiteral("photo 9"), QStringLiteral("apple"),
                             QStringLiteral("Photo 1")};
    // Capitals have lower codes than small letters, so both "Photo" names come before "apple".
    QTest::newRow("plain strings by code units")
        << Comparator::Plain << true << names
        << QVariantList{QStringLiteral("Photo 1"), QStringLiteral("Photo 10"), QStringLiteral("apple"),
                        QStringLiteral("photo 9")};
    // Digits count as a number here, so 9 comes before 10, and the capital "P" no longer moves a
    // name ahead of "apple".
    QTest::newRow("numeric") << Comparator::Numeric << true << names
                             << QVariantList{QStringLiteral("apple"), QStringLiteral("Photo 1"),
                                             QStringLiteral("photo 9"), QStringLiteral("Photo 10")};
    QTest::newRow("file names") << Comparator::FileName << true << names
                                << QVariantList{QStringLiteral("apple"), QStringLiteral("Photo 1"),
                                                QStringLiteral("photo 9"), QStringLiteral("Photo 10")};
    // Descending turns the numeric order round: 10, 2, 1.
    QTest::newRow("file names descending")
        << Comparator::FileName << false
        << QVariantList{QStringLiteral("a2"), QStringLiteral("a10"), QStringLiteral("a1")}
        << QVariantList{QStringLiteral("a10"), QStringLiteral("a2"), QStringLiteral("a1")};
    const QDateTime date = QDateTime::fromMSecsSinceEpoch(0, Qt::UTC);
    // Kinds have a fixed rank: missing, numbers, strings, dates. The flag sorts among the numbers
    // as 1, hence before 1.5.
    QTest::newRow("plain across kinds")
        << Comparator::Plain << true << QVariantList{date, QStringLiteral("x"), 2, QVariant(), 1.5, true}
        << QVariantList{QVariant(), true, 1.5, 2, QStringLiteral("x"), date};
    QTest::newRow("collated, numbers among strings")
        << Comparator::FileName << true
        << QVariantList{QStringLiteral("b"), 3, QVariant(), QStringLiteral("A")}
        << QVariantList{QVariant(), 3, QStringLiteral("A"), QStringLiteral("b")};
    // One millisecond must be enough to separate two dates, and a date well before 1970 must still
    // order correctly.
    QTest::newRow("dates descending")
        << Comparator::Plain << false << QVariantList{date, date.addMSecs(1), date.addYears(-500)}
        << QVariantList{date.addMSecs(1), date, date.addYears(-500)};
}

void SortingTest::comparators()
{
    QFETCH(Comparator, comparator);
    QFETCH(bool, ascending);
    QFETCH(QVariantList, input);
    QFETCH(QVariantList, expected);

    const SortDescriptor descriptor(QStringLiteral("v"), ascending, comparator);
    const QList<KeyValueObject> sorted = SortDescriptor::sorted(records(input), {descriptor});
    // The loop below demands a result under zero for each neighbouring pair, so the values of one
    // row must all differ: a tie would compare as zero. The direction is part of compare(), which
    // is why descending rows need no special case.
    QCOMPARE(values(sorted), expected);
    // The one-pair comparison agrees with the batch order.
    for (qsizetype i = 1; i < sorted.size(); ++i)
        QVERIFY(descriptor.compare(*sorted.at(i - 1), *sorted.at(i)) < 0);
}

void SortingTest::laterDescriptorsBreakTies()
{
    QList<KeyValueObject> objects;
    const QList<std::tuple<int, const char *, int>> rows{
        {3, "b", 0}, {5, "a", 1}, {3, "A", 2}, {3, "b", 3}, {5, "a10", 4}, {5, "a9", 5},
    };
    for (const auto &[rating, name, id] : rows) {
        objects.append(TestRecord::make({{QStringLiteral("rating"), rating},
                                         {QStringLiteral("name"), QString::fromLatin1(name)},
                                         {QStringLiteral("id"), id}}));
    }
    // Rating 5 comes first with a, a9, a10 (ids 1, 5, 4), then rating 3 with A, b, b (ids 2, 0,
    // 3). The name decides only within one rating.
    const QList<KeyValueObject> sorted =
        SortDescriptor::sorted(objects, {SortDescriptor(QStringLiteral("rating"), false),
                                         SortDescriptor(QStringLiteral("name"), true, Comparator::FileName)});
    // Equal under every descriptor ("b", ids 0 and 3): the content order stays.
    QCOMPARE(values(sorted, QStringLiteral("id")), (QVariantList{1, 5, 4, 2, 0, 3}));
    // With no descriptors everything ties, so the order must stay as given.
    QCOMPARE(SortDescriptor::sorted(objects, {}), objects);
}
