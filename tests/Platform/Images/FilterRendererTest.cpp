/*
 * Runs small synthetic pictures through platform::applyFilters and checks chosen pixels of the
 * result. The tests build filters with makeFilter, place them with centred where a centre matters,
 * and pass them as a stack to render, which brings results to one pixel format. Flat pictures show
 * colour arithmetic and what happens at borders, split ones show what happens at an edge, and
 * stripes and gradients show direction and grouping. Most expectations are worked out from the
 * input; where rounding may differ, near allows a small tolerance.
 */
#include "tests/Platform/Images/FilterRendererTest.h"

#include "Platform/Geometry/Point.h"
#include "Platform/Images/FilterRenderer.h"

#include <QColorSpace>
#include <QImage>
#include <QPainter>
#include <QSet>
#include <QTest>

#include <limits>
#include <numbers>

using platform::Bitmap;
using platform::Filter;

namespace {

using Values = QList<QPair<QString, double>>;

// A filter with its defaults, then the given values.
Filter makeFilter(const QString &name, const Values &values)
{
    // The defaults go in first, so that the given values replace them and a test names only the
    // parameters it is about.
    Filter filter = Filter::filterWithName(name);
    filter.setDefaults();
    for (const auto &[key, value] : values)
        filter.setValue(key, value);
    return filter;
}

// A filter's centre in y-up pixels of the picture.
Filter centred(Filter filter, double x, double y)
{
    filter.setValue("inputCenter", QVariant::fromValue(platform::Point{x, y}));
    return filter;
}

// An empty filter list is allowed and gives the baseline for "nothing changed". Because results
// share one format and colour space, two renders can be compared whole with QCOMPARE.
QImage render(const QImage &input, const QList<Filter> &filters)
{
    QString message;
    const Bitmap result = platform::applyFilters(Bitmap::fromImage(input), filters, &message);
    if (result.isNull())
        qWarning() << "filtering failed:" << message;
    // Grey pictures come back as grey, without a colour space: compare pixels only.
    QImage image = result.toImage().convertToFormat(QImage::Format_RGBA8888);
    image.setColorSpace(QColorSpace(QColorSpace::SRgb));
    return image;
}

QImage flat(QColor colour, int size = 16)
{
    QImage image(size, size, QImage::Format_RGB888);
    image.fill(colour);
    return image;
}

// Left half `left`, right half `right` (or top and bottom when horizontal).
QImage split(int left, int right, bool horizontal = false, int size = 64)
{
    // At the default size the left half is columns 0 to 31 and the right half 32 to 63, so the
    // edge lies between columns 31 and 32; the horizontal form has it between the same rows.
    QImage image(size, size, QImage::Format_RGB888);
    image.fill(QColor(right, right, right));
    QPainter painter(&image);
    painter.fillRect(horizontal ? QRect(0, 0, size, size / 2) : QRect(0, 0, size / 2, size), QColor(left, left, left));
    return image;
}

// The tolerance holds for each channel on its own and includes its limit. Alpha is not compared,
// so a test that cares about it must compare the whole colour.
bool near(QColor actual, QColor expected, int tolerance)
{
    return qAbs(actual.red() - expected.red()) <= tolerance && qAbs(actual.green() - expected.green()) <= tolerance
        && qAbs(actual.blue() - expected.blue()) <= tolerance;
}

} // namespace

void FilterRendererTest::colourFiltersMapFlatColours_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<Values>("values");
    QTest::addColumn<QColor>("input");
    QTest::addColumn<QColor>("expected");

    // Each output channel is a weighted sum of all three inputs: red is 0.393 * 100 + 0.769 * 150
    // + 0.189 * 200 = 192.45, which gives 192.
    QTest::newRow("sepia, full") << "CISepiaTone" << Values{{"inputIntensity", 1}} << QColor(100, 150, 200)
                                 << QColor(192, 171, 134);
    QTest::newRow("sepia, none") << "CISepiaTone" << Values{{"inputIntensity", 0}} << QColor(100, 150, 200)
                                 << QColor(100, 150, 200);
    QTest::newRow("hue, a third of a turn takes red to green")
        << "CIHueAdjust" << Values{{"inputAngle", 2 * std::numbers::pi / 3}} << QColor(255, 0, 0) << QColor(0, 255, 0);
    // Only red contributes here, with the Rec. 709 weight: 0.2126 * 255 = 54.2.
    QTest::newRow("saturation 0 gives the luma") << "CIColorControls" << Values{{"inputSaturation", 0}}
                                                 << QColor(255, 0, 0) << QColor(54, 54, 54);
    // Brightness is a fraction of full scale: 100 + 0.2 * 255 = 151.
    QTest::newRow("brightness adds") << "CIColorControls" << Values{{"inputBrightness", 0.2}} << QColor(100, 100, 100)
                                     << QColor(151, 151, 151);
    // The middle is 127.5: 159 lies 31.5 above it and goes to 190.5, 96 lies 31.5 below and goes
    // to 64.5. The tolerance of 1 covers either rounding.
    QTest::newRow("contrast stretches about the middle")
        << "CIColorControls" << Values{{"inputContrast", 2}} << QColor(159, 96, 128) << QColor(190, 64, 128);
    // The doubling is done in linear light, not on the stored values, where 128 would become
    // white. As sRGB, 128 is about 0.216 of full light; twice that, 0.432, is stored as about 175.
    // The next row goes the same way back.
    QTest::newRow("exposure +1 doubles the light") << "CIExposureAdjust" << Values{{"inputEV", 1}}
                                                  << QColor(128, 128, 128) << QColor(175, 175, 175);
    QTest::newRow("exposure -1 halves it") << "CIExposureAdjust" << Values{{"inputEV", -1}} << QColor(175, 175, 175)
                                           << QColor(128, 128, 128);
    // The power applies to values scaled to 0 to 1: (128 / 255)² * 255 = 64.25, while 0 and 255
    // stay where they are.
    QTest::newRow("gamma 2 squares") << "CIGammaAdjust" << Values{{"inputPower", 2}} << QColor(128, 255, 0)
                                     << QColor(64, 255, 0);
    QTest::newRow("invert") << "CIColorInvert" << Values{} << QColor(10, 20, 30) << QColor(245, 235, 225);
    QTest::newRow("brightness clips at white") << "CIColorControls" << Values{{"inputBrightness", 1}}
                                               << QColor(200, 10, 128) << QColor(255, 255, 255);
}

void FilterRendererTest::colourFiltersMapFlatColours()
{
    QFETCH(QString, name);
    QFETCH(Values, values);
    QFETCH(QColor, input);
    QFETCH(QColor, expected);

    const QImage result = render(flat(input), {makeFilter(name, values)});
    QVERIFY(!result.isNull());
    // Two opposite corners and the middle are sampled, since a colour filter must not depend on
    // the position.
    for (const QPoint point : {QPoint(0, 0), QPoint(8, 8), QPoint(15, 15)})
        QVERIFY2(near(result.pixelColor(point), expected, 1), qPrintable(result.pixelColor(point).name()));
}

void FilterRendererTest::spatialFiltersChangeTheRightSide_data()
{
    // On a 64-pixel picture, dark (64) left and light (192) right: the pixels next to the edge
    // on each side, and how each must change (-1 darker, 0 unchanged, +1 lighter).
    QTest::addColumn<QString>("name");
    QTest::addColumn<Values>("values");
    QTest::addColumn<int>("darkSide");
    QTest::addColumn<int>("lightSide");

    QTest::newRow("gaussian blur") << "CIGaussianBlur" << Values{{"inputRadius", 3}} << 1 << -1;
    QTest::newRow("unsharp mask") << "CIUnsharpMask" << Values{{"inputRadius", 3}, {"inputIntensity", 1}} << -1 << 1;
    QTest::newRow("sharpen luminance") << "CISharpenLuminance" << Values{{"inputSharpness", 1}} << -1 << 1;
    QTest::newRow("bloom brightens only") << "CIBloom" << Values{{"inputRadius", 4}, {"inputIntensity", 1}} << 1 << 0;
    QTest::newRow("gloom darkens only") << "CIGloom" << Values{{"inputRadius", 4}, {"inputIntensity", 1}} << 0 << -1;
    // An edge picture replaces the input instead of adjusting it, so the light side counts as
    // darker: its result is edge strength, not 192 with something added.
    QTest::newRow("edges light up the edge") << "CIEdges" << Values{{"inputIntensity", 1}} << 1 << -1;
    QTest::newRow("noise reduction keeps edges")
        << "CINoiseReduction" << Values{{"inputNoiseLevel", 0.05}, {"inputSharpness", 0}} << 0 << 0;
}

void FilterRendererTest::spatialFiltersChangeTheRightSide()
{
    QFETCH(QString, name);
    QFETCH(Values, values);
    QFETCH(int, darkSide);
    QFETCH(int, lightSide);

    const QImage result = render(split(64, 192), {makeFilter(name, values)});
    QVERIFY(!result.isNull());
    // A difference of one level counts as unchanged, to leave room for rounding: 64 to 65 gives 0,
    // 64 to 66 gives 1.
    auto change = [](int before, int after) { return after > before + 1 ? 1 : after < before - 1 ? -1 : 0; };
    // Columns 31 and 32 are the last dark and the first light one, where a filter that reads
    // neighbours acts most strongly.
    QCOMPARE(change(64, result.pixelColor(31, 32).red()), darkSide);
    QCOMPARE(change(192, result.pixelColor(32, 32).red()), lightSide);
    if (name == QLatin1String("CIEdges")) {
        // Flat areas have no edges.
        QCOMPARE(result.pixelColor(5, 32).red(), 0);
    } else {
        // Far from the edge nothing happens.
        QCOMPARE(result.pixelColor(5, 32).red(), 64);
        // Columns 5 and 58 mirror each other, 26 pixels away from the columns at the edge and well
        // past the radii of 3 and 4 used in the rows.
        QCOMPARE(result.pixelColor(58, 32).red(), 192);
    }
    if (name == QLatin1String("CINoiseReduction")) {
        // Small differences are smoothed away.
        QImage noisy(16, 16, QImage::Format_RGB888);
        // A checkerboard of 108 and 100 has the mean 104. The pixel (8, 8) starts at 108 and (8,
        // 9) at 100, both 4 away, so the limit of 3 fails unless both have moved towards the mean.
        for (int x = 0; x < 16; ++x) {
            for (int y = 0; y < 16; ++y)
                noisy.setPixelColor(x, y, (x + y) % 2 ? QColor(100, 100, 100) : QColor(108, 108, 108));
        }
        const QImage smoothed = render(noisy, {makeFilter(name, values)});
        QVERIFY(qAbs(smoothed.pixelColor(8, 8).red() - 104) < 3);
        QVERIFY(qAbs(smoothed.pixelColor(8, 9).red() - 104) < 3);
    }
}

void FilterRendererTest::bordersAreExtendedNotDarkened()
{
    // Every filter that reads neighbours sees the border colour beyond the border, so a flat
    // picture stays flat up to its corners, in a stack too.
    const QList<Filter> stack = {makeFilter("CIGaussianBlur", {{"inputRadius", 20}}),
                                 makeFilter("CIMotionBlur", {{"inputRadius", 10}, {"inputAngle", 0.7}}),
                                 makeFilter("CIZoomBlur", {{"inputAmount", 100}}),
                                 makeFilter("CIUnsharpMask", {{"inputRadius", 5}, {"inputIntensity", 2}})};
    const QImage result = render(flat(QColor(200, 100, 50), 24), stack);
    // Whatever border the blurs need while rendering, it must be gone from the result.
    QCOMPARE(result.size(), QSize(24, 24));
    // Corners show a wrong border most clearly: with black outside, a wide blur would keep only
    // about a quarter of the colour there, taking 200 down to about 50.
    for (const QPoint point : {QPoint(0, 0), QPoint(23, 0), QPoint(0, 23), QPoint(23, 23), QPoint(12, 12)})
        QVERIFY2(near(result.pixelColor(point), QColor(200, 100, 50), 1), qPrintable(result.pixelColor(point).name()));
}

void FilterRendererTest::longBlursSeeTheBorderThroughABoundedBorder()
{
    // Zoom and motion blurs that read far beyond a small picture (a zoom about the default
    // centre well off it or about one far to its left, a motion longer than the picture) see
    // the border colour there, although the picture is extended by no more than its size.
    const QColor colour(200, 100, 50);
    // A radius of 100 is over four times the side of the 24-pixel picture, so most of what this
    // blur reads lies outside it.
    const Filter longMotion = makeFilter("CIMotionBlur", {{"inputRadius", 100}, {"inputAngle", 0.3}});
    const Filter fullZoom = makeFilter("CIZoomBlur", {{"inputAmount", 200}});
    const QList<QList<Filter>> stacks = {
        {fullZoom},
        {centred(fullZoom, -500, 40)},
        {longMotion},
        {makeFilter("CIMotionBlur", {{"inputRadius", 40}, {"inputAngle", 2.5}})},
        {makeFilter("CIGaussianBlur", {{"inputRadius", 100}}), longMotion, fullZoom},
    };
    for (const QList<Filter> &stack : stacks) {
        // The border may be no larger than the longer side, here 24, even for the last stack,
        // whose blurs together reach much further. This keeps the extended picture's size in
        // proportion to the input.
        QVERIFY(platform::filterBorder(stack, 24, 24) <= 24);
        const QImage result = render(flat(colour, 24), stack);
        for (const QPoint point :
             {QPoint(0, 0), QPoint(23, 0), QPoint(0, 23), QPoint(23, 23), QPoint(12, 12)})
            QVERIFY2(near(result.pixelColor(point), colour, 1), qPrintable(result.pixelColor(point).name()));
    }

    // Below the picture's size the border is the filters' whole reach.
    QCOMPARE(platform::filterBorder({makeFilter("CIGaussianBlur", {{"inputRadius", 2}})}, 100, 100), 8);
    // The reaches of stacked filters add up, so two motions of radius 100 need 204. That is more
    // than the height of 40 but less than the width of 300, and the longer side sets the limit.
    QCOMPARE(platform::filterBorder({longMotion, longMotion}, 300, 40), 204);
    // With a longer side of 40 the same stack is held to 40.
    QCOMPARE(platform::filterBorder({longMotion, longMotion}, 30, 40), 40);
}

void FilterRendererTest::directionalBlursFollowTheirDirection()
{
    // A motion blur along x smears a vertical edge and leaves a horizontal one; a quarter turn
    // (counterclockwise with y up) swaps that.
    for (const double angle : {0.0, std::numbers::pi / 2}) {
        const Filter motion = makeFilter("CIMotionBlur", {{"inputRadius", 6}, {"inputAngle", angle}});
        const QImage vertical = render(split(0, 255), {motion});
        const QImage horizontal = render(split(0, 255, true), {motion});
        // The exact comparison is sound because the angle is the literal 0.0 from the loop's list,
        // not a computed value.
        const bool alongX = angle == 0.0;
        // Column 30 is black before the blur and two columns from the white half, so a value above
        // 40 means that white was smeared across the edge. The horizontal picture is read at row
        // 30 for the same reason, and exactly one of the two may change.
        QCOMPARE(vertical.pixelColor(30, 32).red() > 40, alongX);
        QCOMPARE(horizontal.pixelColor(32, 30).red() > 40, !alongX);
    }

    // A zoom blur smears along the lines through the centre: across vertical stripes at the
    // middle of the left border, along them at the middle of the top border.
    QImage stripes(64, 64, QImage::Format_RGB888);
    // Stripes are four pixels wide and start with black, so columns 0 to 3 and 32 to 35 are black.
    for (int x = 0; x < 64; ++x) {
        for (int y = 0; y < 64; ++y)
            stripes.setPixelColor(x, y, (x / 4) % 2 ? Qt::white : Qt::black);
    }
    const QImage zoomed = render(stripes, {centred(makeFilter("CIZoomBlur", {{"inputAmount", 60}}), 32, 32)});
    const int acrossStripes = zoomed.pixelColor(2, 32).red();
    // A value well away from both 0 and 255 is a mixture of black and white stripes; a pixel left
    // alone would still be black.
    QVERIFY2(acrossStripes > 40 && acrossStripes < 215, qPrintable(QString::number(acrossStripes)));
    // The line from (34, 2) to the centre runs from column 34 to 32, inside one black stripe, so
    // blurring along it must change nothing at all.
    QCOMPARE(zoomed.pixelColor(34, 2).red(), stripes.pixelColor(34, 2).red());
}

void FilterRendererTest::pixellateAndCrystallizeCopyInputColours()
{
    // Red encodes the column and green the row, up to 235 and 234, so all 1,920 pixels differ and
    // a colour tells which pixel it came from.
    QImage gradient(48, 40, QImage::Format_RGB888);
    for (int x = 0; x < 48; ++x) {
        for (int y = 0; y < 40; ++y)
            gradient.setPixelColor(x, y, QColor(x * 5, y * 6, 100));
    }
    // Alpha is forced to opaque here and for the cells below, so that the two sets compare colours
    // only.
    QSet<QRgb> inputColours;
    for (int x = 0; x < 48; ++x) {
        for (int y = 0; y < 40; ++y)
            inputColours.insert(gradient.pixel(x, y) | 0xff000000);
    }

    // Blocks of 8 with a corner at the centre (24, 20): equal colours inside a block, a
    // change across its border.
    const QImage blocks = render(gradient, {centred(makeFilter("CIPixellate", {{"inputScale", 8}}), 24, 20)});
    // The block starting at the centre covers columns 24 to 31 and rows 20 to 27, so (24, 20) and
    // (31, 27) are its opposite corners. With a height of 40, y 20 is the same line counted from
    // the top or the bottom.
    QCOMPARE(blocks.pixelColor(24, 20), blocks.pixelColor(31, 27));
    QVERIFY(blocks.pixelColor(23, 20) != blocks.pixelColor(24, 20));
    QVERIFY(blocks.pixelColor(24, 19) != blocks.pixelColor(24, 20));

    const Filter crystallize = centred(makeFilter("CICrystallize", {{"inputRadius", 6}}), 24, 20);
    const QImage cells = render(gradient, {crystallize});
    QCOMPARE(render(gradient, {crystallize}), cells); // the same cells every time
    QSet<QRgb> cellColours;
    for (int x = 0; x < 48; ++x) {
        for (int y = 0; y < 40; ++y)
            cellColours.insert(cells.pixel(x, y) | 0xff000000);
    }
    // Fewer than 200 colours out of 1,920 shows that pixels were grouped into cells; more than 10
    // shows that the picture did not collapse into a few of them.
    QVERIFY(cellColours.size() > 10 && cellColours.size() < 200);
    // Each cell must take over the colour of some input pixel. Averaging over a cell would readily
    // produce colours that the gradient does not contain.
    for (const QRgb colour : cellColours)
        QVERIFY(inputColours.contains(colour));
}

void FilterRendererTest::valuesAreCheckedAndClamped()
{
    Filter blur = Filter::filterWithName("CIGaussianBlur");
    blur.setDefaults();
    // These are refused in turn: text even when it spells a number, values that are not finite,
    // the image input given as a number, and a key the filter does not have.
    QVERIFY(!blur.setValue("inputRadius", QStringLiteral("12")));
    QVERIFY(!blur.setValue("inputRadius", std::numeric_limits<double>::quiet_NaN()));
    QVERIFY(!blur.setValue("inputRadius", std::numeric_limits<double>::infinity()));
    QVERIFY(!blur.setValue("inputImage", 1.0));
    QVERIFY(!blur.setValue("inputNothing", 1.0));
    // Refused values leave the earlier one in place, here the default of 10.
    QCOMPARE(blur.value("inputRadius").toDouble(), 10.0);
    QVERIFY(!blur.setValue("inputRadius", QVariant::fromValue(platform::Point{1, 2})));
    // A point is refused for a radius but accepted for a centre: the kind of value is checked per
    // key.
    QVERIFY(Filter::filterWithName("CIZoomBlur").setValue("inputCenter", QVariant::fromValue(platform::Point{1, 2})));

    // A stored radius of a million renders as the largest accepted radius.
    QVERIFY(blur.setValue("inputRadius", 1e6));
    // The value is kept as given and limited only when read through clampedNumber, so what was set
    // can still be read back unchanged.
    QCOMPARE(blur.value("inputRadius").toDouble(), 1e6);
    QCOMPARE(blur.clampedNumber("inputRadius"), 100.0);
    const QImage image = split(0, 255, false, 32);
    QCOMPARE(render(image, {blur}), render(image, {makeFilter("CIGaussianBlur", {{"inputRadius", 100}})}));
    QVERIFY(blur.setValue("inputRadius", -5));
    QCOMPARE(blur.clampedNumber("inputRadius"), 0.0);
    // A negative radius is clamped to 0, which must leave the picture alone. The reference also
    // goes through render, with no filters, so that both sides have the same format.
    QCOMPARE(render(image, {blur}), render(image, {}));
}

void FilterRendererTest::alphaGreyAndCMYKInputs()
{
    QImage translucent(8, 8, QImage::Format_RGBA8888);
    translucent.fill(QColor(10, 20, 30, 100));
    const QImage inverted = render(translucent, {makeFilter("CIColorInvert", {})});
    // The colours are inverted as if opaque, 255 - 10 = 245, and the alpha of 100 is kept. The
    // comparison is exact and includes alpha, which near would ignore.
    QCOMPARE(inverted.pixelColor(3, 3), QColor(245, 235, 225, 100));

    QImage grey(8, 8, QImage::Format_Grayscale8);
    grey.fill(QColor(100, 100, 100));
    const QImage sepia = render(grey, {makeFilter("CISepiaTone", {{"inputIntensity", 1}})});
    // A grey input must be able to turn coloured: the sepia weights of each channel add up to
    // 1.351, 1.203 and 0.937, so 100 becomes 135, 120 and 94.
    QVERIFY(near(sepia.pixelColor(3, 3), QColor(135, 120, 94), 1));

    QString message;
    // An empty bitmap is no input to filter: the result is null and the reason is left in the
    // message.
    QVERIFY(platform::applyFilters(Bitmap(), {makeFilter("CIColorInvert", {})}, &message).isNull());
    QVERIFY(!message.isEmpty());
}
