/*
 * Checks the text forms of points, sizes and rectangles in both directions. The writing tests
 * compare with fixed strings, readsBackExactly sends values through text and back, and
 * readsLeniently gives the readers untidy text. The readers pick numbers out in order, whatever
 * stands between them, and leave the rest at 0.
 */
#include "tests/Platform/Geometry/GeometryStringsTest.h"

#include "Platform/Geometry/GeometryStrings.h"
#include "tests/Support/GeometryTestStrings.h"

#include <QTest>

#include <limits>

using platform::Point;
using platform::pointFromString;
using platform::Rect;
using platform::rectFromString;
using platform::Size;
using platform::sizeFromString;

void GeometryStringsTest::writesTextForms_data()
{
    QTest::addColumn<Rect>("rect");
    QTest::addColumn<QString>("expected");
    QTest::newRow("whole numbers") << Rect(0, 0, 100, 200) << "{{0, 0}, {100, 200}}";
    // Each number gets the fewest digits that still read back as the same double, and a negative
    // zero keeps its sign.
    QTest::newRow("shortest digits") << Rect(-2.5, 0.1, 1.0 / 3, -0.0)
                                     << "{{-2.5, 0.1}, {0.3333333333333333, -0}}";
    // 0.0001 and 1e16 are still written out in full; 0.00001 and 1e17 take an exponent of at least
    // two digits.
    QTest::newRow("where the exponent starts")
        << Rect(0.0001, 0.00001, 1e16, 1e17) << "{{0.0001, 1e-05}, {10000000000000000, 1e+17}}";
    QTest::newRow("extremes") << Rect(123456.789, std::numeric_limits<double>::denorm_min(),
                                      std::numeric_limits<double>::max(), -2.5e-10)
                              << "{{123456.789, 5e-324}, {1.7976931348623157e+308, -2.5e-10}}";
}

void GeometryStringsTest::writesTextForms()
{
    QFETCH(Rect, rect);
    QFETCH(QString, expected);
    QCOMPARE(stringFromRect(rect), expected);
}

void GeometryStringsTest::writesPointAndSizeForms()
{
    QCOMPARE(stringFromPoint(Point{1.5, -2}), QStringLiteral("{1.5, -2}"));
    QCOMPARE(stringFromSize(Size{640, 480.25}), QStringLiteral("{640, 480.25}"));
}

void GeometryStringsTest::readsBackExactly_data()
{
    QTest::addColumn<double>("value");
    QTest::newRow("0.1") << 0.1;
    QTest::newRow("0.1 + 0.2") << 0.1 + 0.2;
    QTest::newRow("two thirds, small") << 2.0 / 3 * 1e-7;
    // Above 2^53 doubles are 2 apart, so a last digit that is off would change the value or be
    // lost.
    QTest::newRow("2^53 + 2") << 9007199254740994.0;
    QTest::newRow("1e22") << 1e22;
    QTest::newRow("pi, large") << 3.141592653589793e15;
    QTest::newRow("smallest subnormal") << std::numeric_limits<double>::denorm_min();
    QTest::newRow("largest") << std::numeric_limits<double>::max();
}

void GeometryStringsTest::readsBackExactly()
{
    QFETCH(double, value);
    // Four different coordinates from one value, so that mixed up fields show. For the smallest
    // subnormal, a seventh rounds to 0.
    const Rect rect(value, -value, value / 7, -value * 0.75);
    QCOMPARE(rectFromString(stringFromRect(rect)), rect);
    QCOMPARE(pointFromString(stringFromPoint(rect.origin)), rect.origin);
    QCOMPARE(sizeFromString(stringFromSize(rect.size)), rect.size);
}

void GeometryStringsTest::readsLeniently_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<Rect>("expected");
    QTest::newRow("empty") << QString() << Rect();
    QTest::newRow("no numbers") << "none here, {}" << Rect();
    // Numbers that are missing count as 0.
    QTest::newRow("size missing") << "{{1, 2}}" << Rect(1, 2, 0, 0);
    QTest::newRow("odd spacing and signs") << "{{ -1.5e2 ,+3},{.5,-.25}}" << Rect(-150, 3, 0.5, -0.25);
    // The letters and signs between numbers are passed over, and the fifth number is ignored.
    QTest::newRow("other separators") << "x=1; y=2; w=3; h=4; 5" << Rect(1, 2, 3, 4);
    // A sign or a point without digits is no number and takes no place, so 7 becomes x.
    QTest::newRow("lone signs and points") << "{-, +, ., 7}" << Rect(7, 0, 0, 0);
    // "2e" reads as 2, the letter being left over, while "3E+1" is 30.
    QTest::newRow("exponent without digits") << "{2e, 3E+1}" << Rect(2, 30, 0, 0);
    // Numbers too large or too small for a double become 0 but keep their place: the 2 is still y.
    QTest::newRow("beyond a double") << "{1e999, 2, -1e999, 1e-999}" << Rect(0, 2, 0, 0);
    QTest::newRow("non-ASCII between") << QStringLiteral("{½, 2 × 3}") << Rect(2, 3, 0, 0);
    // 0.10000000000000001 and 0.1 are the same double.
    QTest::newRow("seventeen digits") << "{{0.10000000000000001, 200}, {1e+02, 3}}" << Rect(0.1, 200, 100, 3);
}

void GeometryStringsTest::readsLeniently()
{
    QFETCH(QString, text);
    QFETCH(Rect, expected);
    QCOMPARE(rectFromString(text), expected);
    // Points and sizes take the first two numbers the same way.
    QCOMPARE(pointFromString(text), expected.origin);
    // The first two numbers of the text are the expected origin, so they serve as width and height
    // here.
    QCOMPARE(sizeFromString(text), (Size{expected.origin.x, expected.origin.y}));
}
