/*
 * Checks the conversion between colours and texts of the form "{r, g, b, a}" in both directions.
 * The first tests compare single cases with fixed results; the last one goes from colour to text
 * and back over many channel values. Missing numbers count as 0 for the colour channels and as 1
 * for alpha, so an unreadable text still gives an opaque colour.
 */
#include "tests/Tessellaray/Core/TLColorTransformerTest.h"

#include "Tessellaray/Source/Core/TLColorTransformer.h"

#include <QTest>

void TLColorTransformerTest::colorFromString_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QColor>("expected");
    QTest::newRow("orange") << "{1, 0.5, 0, 1}" << QColor::fromRgbF(1, 0.5f, 0, 1);
    QTest::newRow("two numbers") << "{1, 0.5}" << QColor::fromRgbF(1, 0.5f, 0, 1);
    QTest::newRow("empty is opaque black") << "" << QColor::fromRgbF(0, 0, 0, 1);
    QTest::newRow("null is opaque black") << QString() << QColor::fromRgbF(0, 0, 0, 1);
    QTest::newRow("no blanks") << "{0.2,0.4,0.6,0.8}" << QColor::fromRgbF(0.2f, 0.4f, 0.6f, 0.8f);
    QTest::newRow("line ends and tabs") << "\r\n{\t0.2 ,\n 0.4 }" << QColor::fromRgbF(0.2f, 0.4f, 0, 1);
    // Nothing after the x is read: the later 1 and 0.5 are lost, and the defaults 0, 0 and 1 fill
    // in.
    QTest::newRow("stops at the first non-number") << "{1, x, 1, 0.5}" << QColor::fromRgbF(1, 0, 0, 1);
    QTest::newRow("semicolons are not skipped") << "{1; 1; 1; 0}" << QColor::fromRgbF(1, 0, 0, 1);
    QTest::newRow("fifth number ignored") << "{0, 0, 1, 1, 0}" << QColor::fromRgbF(0, 0, 1, 1);
    QTest::newRow("exponents and bare fractions")
        << "{.5, 25e-2, 1E0, 0.}" << QColor::fromRgbF(0.5f, 0.25f, 1, 0);
    // 1e400 is too large for a double, yet it must still end up as 1.
    QTest::newRow("out of range clamped") << "{2, -1, 1e400, -0.5}" << QColor::fromRgbF(1, 0, 1, 0);
}

void TLColorTransformerTest::colorFromString()
{
    QFETCH(QString, text);
    QFETCH(QColor, expected);
    const QColor color = ColorFromString(text);
    QCOMPARE(color, expected);
}

void TLColorTransformerTest::stringFromColor_data()
{
    QTest::addColumn<QColor>("color");
    QTest::addColumn<QString>("expected");
    QTest::newRow("white") << QColor(Qt::white) << "{1, 1, 1, 1}";
    QTest::newRow("translucent") << QColor::fromRgbF(0.2f, 0.4f, 0.6f, 0.8f) << "{0.2, 0.4, 0.6, 0.8}";
    // 0.5 is kept as the 16-bit channel 32768: six significant digits of 32768 / 65535.
    QTest::newRow("half, six digits") << QColor::fromRgbF(1, 0.5f, 0, 1) << "{1, 0.500008, 0, 1}";
    // 1 / 65535 = 1.52590e-05 to six digits, with the closing zero dropped.
    QTest::newRow("one step above black") << QColor::fromRgba64(1, 0, 0, 65535) << "{1.5259e-05, 0, 0, 1}";
    QTest::newRow("converted from HSV") << QColor::fromHsvF(0, 1, 1, 1) << "{1, 0, 0, 1}";
    // An invalid colour gives the text of opaque black.
    QTest::newRow("invalid") << QColor() << "{0, 0, 0, 1}";
}

void TLColorTransformerTest::stringFromColor()
{
    QFETCH(QColor, color);
    QFETCH(QString, expected);
    QCOMPARE(StringFromColor(color), expected);
}

void TLColorTransformerTest::textsAndColorsRoundTrip()
{
    // Every 8-bit level and a spread of 16-bit ones: the text reads back to the same colour,
    // and writing that colour again gives the same text.
    QList<quint16> channels;
    // 257 spreads 8 bits over 16 exactly: 255 * 257 = 65535.
    for (int level = 0; level < 256; ++level)
        channels.append(quint16(level * 257));
    for (int channel = 1; channel < 65535; channel += 97)
        channels.append(quint16(channel));

    for (quint16 channel : channels) {
        // Green runs against red and blue, so swapped channels would show.
        const QColor color = QColor::fromRgba64(channel, quint16(65535 - channel), channel, 65535);
        const QString text = StringFromColor(color);
        // Neighbouring channel values differ by about 1.5e-5, while six digits are off by at most
        // 5e-7, so rounding finds the same channel again.
        QCOMPARE(ColorFromString(text), color);
        QCOMPARE(StringFromColor(ColorFromString(text)), text);
    }
}
