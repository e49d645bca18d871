/*
 * Checks the value transformers that are looked up by name, each turning a model value into a
 * displayed one and, where allowed, back. Registration happens once before the tests, since the
 * lookups need it. One table checks what each transformer says about itself, and the other feeds
 * single values through in either direction and compares both type and value. Many rows hold input
 * of the wrong type or out of range, because a transformer has to answer those with a fallback and
 * not fail.
 */
#include "tests/Tessellaray/Core/TLValueTransformersTest.h"

#include "Platform/Collections/IndexSet.h"
#include "Platform/Transformers/ValueTransformer.h"
#include "Tessellaray/Source/Core/TLValueTransformers.h"

#include <QColor>
#include <QDateTime>
#include <QTest>

#include <limits>

using platform::IndexSet;
using platform::ValueTransformer;

namespace {

// Travels through the test table as an int, which is why the rows cast it.
enum Direction { Forward, Reverse };

IndexSet indexSetOf(std::initializer_list<quint64> indexes)
{
    IndexSet set;
    // Indexes may be given in any order; the first index of the set is the smallest, not the one
    // added first.
    for (quint64 index : indexes)
        set.addIndex(index);
    return set;
}

} // namespace

void TLValueTransformersTest::initTestCase()
{
    m_savedLocale = QLocale();
    // Month names and decimal separators in the expected texts are those of this locale.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // Has to run before any lookup by name, or the lookups find nothing.
    TLValueTransformers::registerAll();
}

void TLValueTransformersTest::cleanupTestCase()
{
    QLocale::setDefault(m_savedLocale);
}

void TLValueTransformersTest::registersAllUnderTheirClassNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("reversible");
    QTest::addColumn<QMetaType>("valueClass");
    QTest::newRow("colour") << "TLColorTransformer" << true << QMetaType::fromType<QColor>();
    QTest::newRow("date") << "TLDateTransformer" << false << QMetaType::fromType<QString>();
    QTest::newRow("frame rate") << "TLFrameRateTransformer" << false << QMetaType::fromType<QString>();
    QTest::newRow("index set") << "TLIndexSetTransformer" << true << QMetaType::fromType<IndexSet>();
    // The value class describes the forward result only; a reverse result may have another type,
    // as with percent, which gives a double.
    QTest::newRow("negative") << "TLNegativeTransformer" << true << QMetaType::fromType<qint64>();
    QTest::newRow("percent") << "TLPercentTransformer" << true << QMetaType::fromType<qint64>();
    QTest::newRow("playback rate") << "TLPlaybackRateTransformer" << true << QMetaType::fromType<int>();
    QTest::newRow("quoted text") << "TLQuotedTextTransformer" << true << QMetaType::fromType<QString>();
    QTest::newRow("whole number") << "TLWholeNumberTransformer" << true << QMetaType::fromType<double>();
}

void TLValueTransformersTest::registersAllUnderTheirClassNames()
{
    QFETCH(QString, name);
    QFETCH(bool, reversible);
    QFETCH(QMetaType, valueClass);
    const auto transformer = ValueTransformer::valueTransformerForName(name);
    QVERIFY(transformer);
    QCOMPARE(transformer->allowsReverseTransformation(), reversible);
    QCOMPARE(transformer->transformedValueClass(), valueClass);
    // A one-way transformer answers a reverse request with an invalid value.
    if (!reversible)
        QVERIFY(!transformer->reverseTransformedValue(QStringLiteral("10")).isValid());
}

void TLValueTransformersTest::transformations_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("direction");
    QTest::addColumn<QVariant>("input");
    QTest::addColumn<QVariant>("expected");

    constexpr qint64 largest = std::numeric_limits<qint64>::max();
    const auto row = [](const char *title, const char *name, Direction direction, const QVariant &input,
                        const QVariant &expected) {
        QTest::newRow(title) << QString::fromLatin1(name) << int(direction) << input << expected;
    };

    const char *colour = "TLColorTransformer";
    // The four numbers are red, green, blue and alpha, each from 0 to 1.
    row("colour from text", colour, Forward, QStringLiteral("{1, 0.5, 0, 1}"),
        QColor::fromRgbF(1, 0.5f, 0, 1));
    row("colour from no text is black", colour, Forward, QVariant(), QColor::fromRgbF(0, 0, 0, 1));
    row("colour from a number is black", colour, Forward, 5, QColor::fromRgbF(0, 0, 0, 1));
    row("colour to text", colour, Reverse, QColor(Qt::white), QStringLiteral("{1, 1, 1, 1}"));
    // Input that is no colour is written as opaque black, the same fallback as in the forward
    // direction.
    row("text is no colour", colour, Reverse, QStringLiteral("red"), QStringLiteral("{0, 0, 0, 1}"));

    const char *date = "TLDateTransformer";
    row("date", date, Forward, QDateTime(QDate(2024, 1, 5), QTime(12, 0), Qt::LocalTime),
        QStringLiteral("January 5, 2024"));
    row("text is no date", date, Forward, QStringLiteral("2024-01-05"), QVariant());
    row("invalid date", date, Forward, QDateTime(), QVariant());

    const char *frameRate = "TLFrameRateTransformer";
    row("delay 10", frameRate, Forward, 10, QStringLiteral("10"));
    // The rate is 100 divided by the delay, with at most one decimal: 100 / 3 gives 33.3, while
    // 100 / 10 is written as 10 without a decimal.
    row("delay 3 to one place", frameRate, Forward, 3, QStringLiteral("33.3"));
    row("delay 6 rounds up", frameRate, Forward, qint64(6), QStringLiteral("16.7"));

    const char *indexSet = "TLIndexSetTransformer";
    row("row 3", indexSet, Forward, 3, QVariant::fromValue(indexSetOf({3})));
    row("row 2.9 truncates", indexSet, Forward, 2.9, QVariant::fromValue(indexSetOf({2})));
    // A negative number stands for no selection and must not wrap round to a huge unsigned index.
    row("negative row is no row", indexSet, Forward, -1, QVariant::fromValue(IndexSet()));
    row("first index", indexSet, Reverse, QVariant::fromValue(indexSetOf({9, 4, 12})),
        QVariant::fromValue(quint64(4)));
    // An empty set gives the notFound marker, a valid value, whereas input that isn't a set gives
    // an invalid one.
    row("empty set", indexSet, Reverse, QVariant::fromValue(IndexSet()),
        QVariant::fromValue(IndexSet::notFound));
    row("number is no set", indexSet, Reverse, 4, QVariant());

    const char *negative = "TLNegativeTransformer";
    row("negative of 5", negative, Forward, 5, qint64(-5));
    // The fraction is cut off before the sign changes: -2.7 becomes -2 and then 2.
    row("negative of -2.7 truncates", negative, Reverse, -2.7, qint64(2));
    // The smallest 64-bit integer has no positive counterpart, so the result stops at the largest
    // value instead of overflowing.
    row("smallest has no negative", negative, Forward, std::numeric_limits<qint64>::min(), largest);
    // The real is first limited to the largest integer and then negated, which ends one above the
    // smallest.
    row("huge real saturates", negative, Forward, 1e300, -largest);
    row("negative of no value", negative, Forward, QVariant(), qint64(0));

    const char *percent = "TLPercentTransformer";
    // 0.125 times 100 is exactly 12.5, and a tie goes to the even neighbour, 12. The whole number
    // transformer below differs: it rounds ties away from zero.
    row("0.125 ties to even", percent, Forward, 0.125, qint64(12));
    row("0.135 as a float is above the tie", percent, Forward, 0.135, qint64(14));
    row("0.625 ties to even", percent, Forward, 0.625f, qint64(62));
    row("NaN", percent, Forward, std::numeric_limits<double>::quiet_NaN(), qint64(0));
    row("12 percent", percent, Reverse, 12, 0.12);
    row("text percent", percent, Reverse, QStringLiteral("150"), 1.5);

    const char *playbackRate = "TLPlaybackRateTransformer";
    row("rate 1", playbackRate, Forward, 1.0, 0);
    // The ladder has positions from -5 to 5 with normal speed at 0, so 1/8 is the lowest step and
    // 8 the highest.
    row("rate 1/8", playbackRate, Forward, 0.125f, -5);
    row("rate 8", playbackRate, Forward, 8, 5);
    // A rate that matches no step exactly gives position 0 and isn't moved to the nearest step.
    row("rate 0.3 is off the ladder", playbackRate, Forward, 0.3, 0);
    row("rate 3 is off the ladder", playbackRate, Forward, 3, 0);
    row("rate NaN", playbackRate, Forward, std::numeric_limits<double>::quiet_NaN(), 0);
    row("position -5", playbackRate, Reverse, -5, 0.125f);
    row("position 2", playbackRate, Reverse, qint64(2), 1.5f);
    // Positions past either end fall back to normal speed instead of stopping at the last step.
    row("position 6", playbackRate, Reverse, 6, 1.0f);
    row("position -6", playbackRate, Reverse, -6, 1.0f);

    const char *quoted = "TLQuotedTextTransformer";
    row("quoted", quoted, Forward, QStringLiteral("abc"), QStringLiteral("\"abc\""));
    // Empty text still gets its pair of quotes, while a missing value stays missing.
    row("quoted empty", quoted, Forward, QString(""), QStringLiteral("\"\""));
    row("nothing to quote", quoted, Forward, QVariant(), QVariant());
    // Quotes inside the text go too, so text that contains quotes of its own doesn't survive a
    // round trip.
    row("every quote removed", quoted, Reverse, QStringLiteral("\"a\"b\"\"c\""), QStringLiteral("abc"));
    row("nothing to unquote", quoted, Reverse, QVariant(), QVariant());

    const char *wholeNumber = "TLWholeNumberTransformer";
    row("2.5 away from zero", wholeNumber, Forward, 2.5, 3.0);
    row("-2.5 away from zero", wholeNumber, Forward, -2.5, -3.0);
    // The reverse direction rounds as well; it can't bring back a lost fraction.
    row("2.4 back", wholeNumber, Reverse, 2.4, 2.0);
    row("integer stays", wholeNumber, Forward, 7, 7.0);
}

void TLValueTransformersTest::transformations()
{
    QFETCH(QString, name);
    QFETCH(int, direction);
    QFETCH(QVariant, input);
    QFETCH(QVariant, expected);

    const auto transformer = ValueTransformer::valueTransformerForName(name);
    QVERIFY(transformer);
    const QVariant result = direction == Forward ? transformer->transformedValue(input)
                                                 : transformer->reverseTransformedValue(input);
    // Types are compared first because QVariant considers 12 as an int and 12 as a qint64 equal,
    // and code that uses the result may depend on the exact type.
    QCOMPARE(result.metaType(), expected.metaType());
    QCOMPARE(result, expected);
}
