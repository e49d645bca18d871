/*
 * Tests the text side of TLString: movie times written and parsed, degrees, fractions, remaining
 * time, text images and character removal. Most tests are tables in which a `_data` slot names the
 * inputs and the exact expected text, and the slot of the same name fetches one row and compares.
 * The rows concentrate on rounding, carries, signs and values at the limits of the integer types.
 * The image tests measure the expected size with the same font at run time, so they do not depend
 * on which fonts are installed.
 */
#include "tests/Shared/TLStringTest.h"

#include "Platform/Screens/Screen.h"
#include "Shared/TLString.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QTest>

#include <cmath>
#include <limits>

using platform::MediaTime;

// Qt Test calls this after each test function, and after each row, even when a check failed and
// returned early. Fake screens set by one test therefore cannot change the image scale in another.
void TLStringTest::cleanup()
{
    platform::Screen::clearFakeScreens();
}

// A time is value / scale seconds, and the remainder divided by the frame length is the frame
// number. A frame length of 0 leaves the frame field out.
void TLStringTest::movieTimeTexts_data()
{
    QTest::addColumn<qint64>("value");
    QTest::addColumn<qint64>("scale");
    QTest::addColumn<int>("frameLength");
    QTest::addColumn<QString>("fixed");
    QTest::addColumn<QString>("abbreviated");

    // 2234100 / 600 is 3723 seconds with 300 units left over, and 300 / 20 is frame 15.
    QTest::newRow("hours with frames") << qint64(2234100) << qint64(600) << 20 << "01:02:03.15"
                                       << "1:02:03.15";
    QTest::newRow("minutes with frames") << qint64(37800) << qint64(600) << 20 << "00:01:03.00"
                                         << "1:03.00";
    // The 10 units left after 5 seconds are less than one frame of 20, so the frame is rounded
    // down to 0.
    QTest::newRow("seconds with frames") << qint64(3010) << qint64(600) << 20 << "00:00:05.00"
                                         << "0:05.00";
    QTest::newRow("negative without frames") << qint64(-3000) << qint64(600) << 0 << "-00:00:05"
                                             << "-0:05";
    QTest::newRow("whole hour keeps zero minutes") << qint64(2160000) << qint64(600) << 0 << "01:00:00"
                                                   << "1:00:00";
    QTest::newRow("scale 0 read as 600") << qint64(3000) << qint64(0) << 0 << "00:00:05"
                                         << "0:05";
    QTest::newRow("more than 99 hours") << qint64(265827000) << qint64(600) << 0 << "123:04:05"
                                        << "123:04:05";
    // Two digits are the minimum width of the frame field; 500 leftover units of length 1 widen it
    // to three.
    QTest::newRow("frame number above 99") << qint64(1500) << qint64(1000) << 1 << "00:00:01.500"
                                           << "0:01.500";
    QTest::newRow("seconds beyond 32 bits") << qint64(5000000000) << qint64(1) << 0 << "1388888:53:20"
                                            << "1388888:53:20";
    // The magnitude of this value does not fit in a qint64, so negating it before splitting it
    // into fields would overflow.
    QTest::newRow("most negative value")
        << std::numeric_limits<qint64>::min() << qint64(1) << 0 << "-2562047788015215:30:08"
        << "-2562047788015215:30:08";
    // The sign is that of the quotient, so a negative scale turns a positive value negative.
    QTest::newRow("negative scale") << qint64(3000) << qint64(-600) << 0 << "-00:00:05"
                                    << "-0:05";
}

void TLStringTest::movieTimeTexts()
{
    QFETCH(qint64, value);
    QFETCH(qint64, scale);
    QFETCH(int, frameLength);
    QFETCH(QString, fixed);
    QFETCH(QString, abbreviated);
    const MediaTime time{value, scale, 0};
    QCOMPARE(TLString::stringWithMovieTime(time, frameLength), fixed);
    QCOMPARE(TLString::stringWithAbbreviatedMovieTime(time, frameLength), abbreviated);
}

// Zero hours are dropped together with the leading zero of the next field, but one digit of
// minutes always stays, so "00:00:05" becomes "0:05" and not "5".
void TLStringTest::displayStringForMovieTimeString_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("zero hours") << "00:01:05.12"
                                << "1:05.12";
    QTest::newRow("zero hours and minutes") << "00:00:05"
                                            << "0:05";
    QTest::newRow("hours stay") << "01:00:00"
                                << "1:00:00";
    QTest::newRow("all zeros") << "00:00:00.00"
                               << "0:00.00";
    QTest::newRow("already short") << "1:05"
                                   << "1:05";
}

void TLStringTest::displayStringForMovieTimeString()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(TLString::displayStringForMovieTimeString(text), expected);
}

// Parsing reverses the texts above and is more lenient about input. Text it cannot use gives the
// value 0 with a valid scale instead of an error, so callers cannot tell "ab:cd" from a real zero.
void TLStringTest::movieTimeValueWithScale_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("scale");
    QTest::addColumn<int>("frameLength");
    QTest::addColumn<qint64>("value");
    QTest::addColumn<qint64>("resultScale");

    QTest::newRow("hours, minutes, seconds, frames")
        << "1:02:03.15" << qint64(600) << 20 << qint64(2234100) << qint64(600);
    // Bare digits are split into pairs from the right: 12:34:56 is 45296 seconds, times 600.
    QTest::newRow("six bare digits") << "123456" << qint64(600) << 0 << qint64(27177600) << qint64(600);
    // The leftmost group may have one digit: 1:23:45 is 5025 seconds.
    QTest::newRow("five bare digits") << "12345" << qint64(600) << 0 << qint64(3015000) << qint64(600);
    QTest::newRow("three bare digits") << "130" << qint64(600) << 0 << qint64(54000) << qint64(600);
    // 12 × 600 + 5 × 20 = 7300. Without a frame length the next row ignores the 5 and keeps 7200.
    QTest::newRow("seconds and frame") << "12.5" << qint64(600) << 20 << qint64(7300) << qint64(600);
    QTest::newRow("frame without frame length") << "12.5" << qint64(600) << 0 << qint64(7200) << qint64(600);
    // The seconds survive a second dot: 1:12 is 72 seconds, or 43200 units, with nothing added for
    // frames.
    QTest::newRow("two dots drop the frame")
        << "1:12.5.7" << qint64(600) << 20 << qint64(43200) << qint64(600);
    QTest::newRow("empty") << "" << qint64(600) << 20 << qint64(0) << qint64(600);
    QTest::newRow("four fields") << "1:2:3:4" << qint64(600) << 0 << qint64(0) << qint64(600);
    QTest::newRow("seven bare digits make four fields")
        << "1234567" << qint64(600) << 0 << qint64(0) << qint64(600);
    QTest::newRow("no digits") << "ab:cd" << qint64(600) << 0 << qint64(0) << qint64(600);
    QTest::newRow("scale 0 read as 600") << "0:05" << qint64(0) << 0 << qint64(3000) << qint64(600);
    // 3,600,000 seconds × 600 no longer fits in 32 bits.
    QTest::newRow("a thousand hours")
        << "1000:00:00" << qint64(600) << 0 << qint64(2160000000) << qint64(600);
    // The hours are capped at 2147483647, the largest 32-bit value: times 3600 seconds and 600
    // units this gives 4638564677520000.
    QTest::newRow("more hours than 32 bits read")
        << "99999999999:00:00" << qint64(600) << 0 << qint64(4638564677520000) << qint64(600);
    // Even the capped hours overflow at this scale, so the result stays at the largest qint64 and
    // does not wrap round.
    QTest::newRow("beyond 64 bits saturates")
        << "99999999999:00:00" << std::numeric_limits<qint64>::max() << 0
        << std::numeric_limits<qint64>::max() << std::numeric_limits<qint64>::max();
}

void TLStringTest::movieTimeValueWithScale()
{
    QFETCH(QString, text);
    QFETCH(qint64, scale);
    QFETCH(int, frameLength);
    QFETCH(qint64, value);
    QFETCH(qint64, resultScale);
    const MediaTime time = TLString::movieTimeValueWithScale(text, scale, frameLength);
    QCOMPARE(time.value, value);
    // The returned scale is the one really used, so a requested 0 comes back as 600 and value and
    // scale still belong together.
    QCOMPARE(time.timeScale, resultScale);
    QCOMPARE(time.flags, qint64(0));
}

// Fractions of a degree become minutes and then seconds: 0.5125 × 60 is 30.75 minutes, and 0.75 ×
// 60 is 45 seconds. Positive seconds are rounded to a tenth, which is shown only when it is not
// zero.
void TLStringTest::stringWithDecimalDegrees_data()
{
    QTest::addColumn<double>("degrees");
    QTest::addColumn<QString>("expected");
    const QString degree = QStringLiteral("\u00B0");
    QTest::newRow("whole seconds") << 12.5125 << "12" + degree + " 30' 45\"";
    QTest::newRow("seconds with a tenth") << 12.5 + 45.06 / 3600 << "12" + degree + " 30' 45.1\"";
    QTest::newRow("seconds below a twentieth") << 12.5 + 45.04 / 3600 << "12" + degree + " 30' 45\"";
    // 59.97 rounds to 60.0, which has to carry into the minutes; otherwise the text would read 0'
    // 60".
    QTest::newRow("seconds rounding to a whole minute") << 12 + 59.97 / 3600 << "12" + degree + " 1' 0\"";
    QTest::newRow("zero") << 0.0 << "0" + degree + " 0' 0\"";
    // Each part of a negative angle carries the sign, and the 0.3 of a second is dropped.
    QTest::newRow("negative parts, no decimals") << -(12.5 + 45.3 / 3600) << "-12" + degree + " -30' -45\"";
    // The sign is kept even on parts that are zero, so the degrees do not read as positive.
    QTest::newRow("negative below one degree") << -0.5 << "-0" + degree + " -30' -0\"";
    QTest::newRow("not a number") << std::nan("") << QString();
}

void TLStringTest::stringWithDecimalDegrees()
{
    QFETCH(double, degrees);
    QFETCH(QString, expected);
    QCOMPARE(TLString::stringWithDecimalDegrees(degrees), expected);
}

// The result is an approximation with a short fraction, not an exact reduction: 0.3 gives 1/3
// although 3/10 would be exact. Whole numbers have no denominator, and values too small to be
// expressed give "0".
void TLStringTest::stringWithDerivedFractionForDouble_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("expected");
    QTest::newRow("1/250") << 0.004 << "1/250";
    QTest::newRow("3/10 becomes 1/3") << 0.3 << "1/3";
    QTest::newRow("3/5") << 0.6 << "3/5";
    QTest::newRow("5/8") << 0.625 << "5/8";
    QTest::newRow("1/80") << 0.0125 << "1/80";
    QTest::newRow("above one") << 2.5 << "5/2";
    QTest::newRow("whole number") << 10.0 << "10";
    QTest::newRow("denominator beyond the first limit") << 1.0 / 8000 << "1/8000";
    QTest::newRow("zero") << 0.0 << "0";
    QTest::newRow("too small for any limit") << 0.00001 << "0";
    QTest::newRow("negative") << -0.004 << "-1/250";
    // This is above the 64-bit integer range, so the digits cannot come from a conversion to
    // qint64.
    QTest::newRow("huge whole number") << 1e20 << "100000000000000000000";
    QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << QString();
}

void TLStringTest::stringWithDerivedFractionForDouble()
{
    QFETCH(double, value);
    QFETCH(QString, expected);
    QCOMPARE(TLString::stringWithDerivedFractionForDouble(value), expected);
}

// The seconds are rounded first and then split, and at most two units are shown. Zero and negative
// results give null, which means that there is nothing to display.
void TLStringTest::stringWithTimeRemaining_data()
{
    QTest::addColumn<double>("seconds");
    QTest::addColumn<QString>("expected"); // null: no text
    // 3725 seconds are 1 hour, 2 minutes and 5 seconds; beside hours the seconds are left out.
    QTest::newRow("hour and minutes, seconds dropped") << 3725.4 << "1 hour 2 minutes remaining";
    QTest::newRow("hours only") << 7201.0 << "2 hours remaining";
    QTest::newRow("minute and seconds") << 65.0 << "1 minute 5 seconds remaining";
    QTest::newRow("minutes only") << 120.0 << "2 minutes remaining";
    // 59.5 rounds to 60 before the split, so it reads as a minute and never as "60 seconds".
    QTest::newRow("half rounds up to a minute") << 59.5 << "1 minute remaining";
    QTest::newRow("one second") << 1.0 << "1 second remaining";
    QTest::newRow("seconds") << 3.0 << "3 seconds remaining";
    QTest::newRow("rounds to nothing") << 0.4 << QString();
    QTest::newRow("negative rounding to nothing") << -0.4 << QString();
    QTest::newRow("negative") << -65.0 << QString();
    QTest::newRow("not a number") << std::nan("") << QString();
}

void TLStringTest::stringWithTimeRemaining()
{
    QFETCH(double, seconds);
    QFETCH(QString, expected);
    const QString text = TLString::stringWithTimeRemaining(seconds);
    // Null is checked separately, since an empty string would equal it in the next comparison.
    QCOMPARE(text.isNull(), expected.isNull());
    QCOMPARE(text, expected);
}

void TLStringTest::templateImageOfEmptyTextIsEmpty()
{
    const QImage image = TLString::templateImageWithFont(QString());
    QVERIFY(image.isNull());
    QCOMPARE(image.size(), QSize(0, 0));
}

void TLStringTest::templateImageHoldsTheTextInBlack()
{
    QFont font = QGuiApplication::font();
    // A size in pixels keeps the measurement independent of the screen's dots per inch.
    font.setPixelSize(20);
    const QString text = QStringLiteral("Zoom 200%");
    const QImage image = TLString::templateImageWithFont(text, font);

    const QSizeF textSize = QFontMetricsF(font).size(0, text);
    // Width and height are rounded up, so the last partial pixel of the text is not cut off.
    QCOMPARE(image.size(), QSize(int(std::ceil(textSize.width())), int(std::ceil(textSize.height()))));
    // The image carries its template mark as embedded text under this key.
    QCOMPARE(image.text(QString::fromLatin1(TLTemplateImageKey)), QStringLiteral("true"));

    // Ink is black at any coverage, and there is both ink and clear background.
    int inked = 0;
    int clear = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            // Fully clear pixels have no meaningful colour, so they are counted and left out of
            // the black check.
            if (qAlpha(pixel) == 0) {
                ++clear;
                continue;
            }
            ++inked;
            // Joining the channels with OR gives 0 only if all three are 0. Soft edges differ in
            // alpha alone.
            QCOMPARE(qRed(pixel) | qGreen(pixel) | qBlue(pixel), 0);
        }
    }
    QVERIFY(inked > 0);
    QVERIFY(clear > inked);

    // Without a font the text is drawn at 36 pixels: an em of 36 fits in its height.
    const QImage large = TLString::templateImageWithFont(text);
    QVERIFY(large.height() >= 36);
    QVERIFY(large.width() > image.width());
}

void TLStringTest::templateImageIsSharpOnHighResolutionScreens()
{
    // With screens of ratio 1 and 2 present, the image must be made for the higher one.
    platform::Screen::setFakeScreens({platform::Screen(1.0), platform::Screen(2.0)});
    QFont font = QGuiApplication::font();
    font.setPixelSize(20);
    const QImage image = TLString::templateImageWithFont(QStringLiteral("Hello"), font);
    const QSizeF textSize = QFontMetricsF(font).size(0, QStringLiteral("Hello"));
    QCOMPARE(image.devicePixelRatio(), 2.0);
    // The size is in device pixels and is doubled before rounding up: a width of 45.3 would give
    // 91, not 92.
    QCOMPARE(image.size(),
             QSize(int(std::ceil(textSize.width() * 2)), int(std::ceil(textSize.height() * 2))));
}

// The second column is a set of characters, not a substring: " px" removes each space, p and x
// wherever it stands.
void TLStringTest::stringByRemovingCharactersInSet_data()
{
    QTest::addColumn<QString>("string");
    QTest::addColumn<QString>("characters");
    QTest::addColumn<QString>("expected");
    QTest::newRow("inner and outer quotes") << "\"a\"b\"\"c\"" << "\"" << "abc";
    QTest::newRow("unit letters anywhere") << "1x2 px" << " px" << "12";
    QTest::newRow("nothing to remove") << "abc" << "" << "abc";
    QTest::newRow("empty") << "" << "x" << "";
    QTest::newRow("everything") << "aaa" << "a" << "";
    // Characters beyond U+FFFF are removed whole, and only when that character is in the set.
    QTest::newRow("surrogate pair") << QString::fromUtf8("a\U0001F600b\U0001F601")
                                    << QString::fromUtf8("\U0001F600")
                                    << QString::fromUtf8("ab\U0001F601");
    // U+1F600 and U+1F601 share the first half 0xD83D, so removal must compare whole characters. A
    // half without its partner matches nothing in the set and stays.
    QTest::newRow("lone surrogate kept")
        << QString(QChar(0xD83D)) + u'x' << QStringLiteral("x") << QString(QChar(0xD83D));
}

void TLStringTest::stringByRemovingCharactersInSet()
{
    QFETCH(QString, string);
    QFETCH(QString, characters);
    QFETCH(QString, expected);
    QCOMPARE(TLString::stringByRemovingCharactersInSet(string, characters), expected);
}
