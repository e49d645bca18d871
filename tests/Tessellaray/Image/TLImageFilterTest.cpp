/*
 * Checks a filter stack from three sides: the live values, the stored property list and the
 * rendered pixels. The tests fill a TLImageFilter through setValue() or filterWithName(), then
 * read it back with valueForFilter(), decode its bytes with storedRoot(), or run texture() through
 * rendered() and compare images exactly. In the other direction, stored() builds bytes to feed to
 * the constructor. The tests share no state, since each makes its own filters and pictures.
 */
#include "tests/Tessellaray/Image/TLImageFilterTest.h"

#include "Platform/Images/FilterCatalog.h"
#include "Platform/Values/PropertyList.h"
#include "Tessellaray/Source/Image/TLImageFilter.h"

#include <QColorSpace>
#include <QImage>
#include <QTest>

using platform::Bitmap;

namespace {

// Every pixel different from its neighbours, so that any blur, sharpening or sampling shows.
QImage texture()
{
    // For example, (0, 0) is black, (1, 0) is (37, 7, 0) and (0, 1) is (11, 53, 0).
    QImage image(24, 20, QImage::Format_RGB888);
    for (int x = 0; x < image.width(); ++x) {
        for (int y = 0; y < image.height(); ++y)
            image.setPixelColor(x, y, QColor((x * 37 + y * 11) % 256, (x * 7 + y * 53) % 256, (x * y * 13) % 256));
    }
    // Tagged sRGB, as rendered() tags its result, so that input and output can be compared
    // directly.
    image.setColorSpace(QColorSpace(QColorSpace::SRgb));
    return image;
}

// Runs the picture through the whole stack and brings the result back to the format of texture().
// A null result is only reported here with its message; failing the test is left to the caller's
// comparison.
QImage rendered(const TLImageFilter &filter, const QImage &input)
{
    QString message;
    const Bitmap result = filter.imageWithInputImage(Bitmap::fromImage(input), &message);
    if (result.isNull())
        qWarning() << "rendering failed:" << message;
    // A fixed format lets QCOMPARE test pixel values whatever format the bitmap hands back.
    QImage image = result.toImage().convertToFormat(QImage::Format_RGB888);
    image.setColorSpace(QColorSpace(QColorSpace::SRgb));
    return image;
}

// Decodes the serialized bytes, so that tests compare names and values instead of the binary
// layout.
QVariant storedRoot(const TLImageFilter &filter)
{
    return platform::PropertyList::read(filter.serializedData());
}

// The counterpart of storedRoot(): it can write any root, including shapes a filter would not
// write itself.
QByteArray stored(const QVariant &root)
{
    return platform::PropertyList::write(root, platform::PropertyList::Format::Binary);
}

} // namespace

void TLImageFilterTest::identityValuesFollowTheTable()
{
    // Identity is not simply zero: saturation and contrast rest at 1, brightness at 0.
    QCOMPARE(TLImageFilter::identityValuesForFilterWithName("CIColorControls"),
             (QVariantMap{{"inputSaturation", 1.0}, {"inputBrightness", 0.0}, {"inputContrast", 1.0}}));
    // Intensities that count from their default, and bloom radii without a declared identity.
    QCOMPARE(TLImageFilter::identityValuesForFilterWithName("CIUnsharpMask"),
             (QVariantMap{{"inputRadius", 0.0}, {"inputIntensity", 0.5}}));
    QCOMPARE(TLImageFilter::identityValuesForFilterWithName("CIBloom"),
             (QVariantMap{{"inputRadius", 0.0}, {"inputIntensity", 0.5}}));
    // Vectors have no identity.
    QCOMPARE(TLImageFilter::identityValuesForFilterWithName("CIPixellate"), (QVariantMap{{"inputScale", 1.0}}));
    // A filter without numeric identities and an unknown filter both give an empty map, so
    // emptiness alone does not tell them apart.
    QVERIFY(TLImageFilter::identityValuesForFilterWithName("CIColorInvert").isEmpty());
    QVERIFY(TLImageFilter::identityValuesForFilterWithName("CINoSuchFilter").isEmpty());

    // A filter missing from the stack answers with its identity values. Inversion answers false
    // under inputImage, while a vector or an unknown filter answers with an invalid QVariant.
    const TLImageFilter empty;
    QCOMPARE(empty.valueForFilter("CIUnsharpMask", "inputIntensity").toDouble(), 0.5);
    QCOMPARE(empty.valueForFilter("CIGloom", "inputRadius").toDouble(), 0.0);
    QCOMPARE(empty.valueForFilter("CIColorInvert", "inputImage"), QVariant(false));
    QVERIFY(!empty.valueForFilter("CIZoomBlur", "inputCenter").isValid());
    QVERIFY(!empty.valueForFilter("CINoSuchFilter", "inputRadius").isValid());
}

void TLImageFilterTest::identityLeavesPixelsUnchanged_data()
{
    QTest::addColumn<QString>("name");
    // Rows come from the catalog, so a filter added there is covered without a change here.
    // CIColorInvert is left out because it has no identity values at which the pixels could stay
    // the same.
    for (const QString &name : platform::FilterCatalog::names()) {
        if (name != QLatin1String("CIColorInvert"))
            QTest::newRow(qPrintable(name)) << name;
    }
}

void TLImageFilterTest::identityLeavesPixelsUnchanged()
{
    QFETCH(QString, name);
    TLImageFilter filter;
    // Passing true adds the missing filter to the empty stack, with its values at identity.
    QVERIFY(filter.filterWithName(name, true));
    // isFiltered() goes by the entries in the stack, not by their effect, so it is true here
    // although nothing is worth storing.
    QVERIFY(filter.isFiltered());
    QVERIFY(filter.serializedData().isNull());
    const QImage image = texture();
    // The comparison has no tolerance: one channel off by one fails the row.
    QCOMPARE(rendered(filter, image), image);
}

void TLImageFilterTest::storedFormKeepsOnlyDifferences()
{
    TLImageFilter filter;
    QVERIFY(filter.serializedData().isNull());
    // Null data must load as an empty stack, because that is what an unfiltered picture serializes
    // to.
    QVERIFY(TLImageFilter(QByteArray()).filterStack().isEmpty());

    filter.setValue(0.5, "CISepiaTone", "inputIntensity");
    // The root is an array with one dictionary per filter, its keys written as "<filter>.<key>".
    // An array keeps the order of the stack.
    QCOMPARE(storedRoot(filter), QVariant(QVariantList{QVariantMap{{"CISepiaTone.inputIntensity", 0.5}}}));
    QCOMPARE(filter.valueForFilter("CISepiaTone", "inputIntensity").toDouble(), 0.5);

    // Back at identity: still in the live stack, gone from the stored form.
    filter.setValue(0, "CISepiaTone", "inputIntensity");
    QVERIFY(filter.isFiltered());
    QVERIFY(filter.serializedData().isNull());

    // Inversion is set live under inputImage but stored under "enabled"; the two names must be
    // translated both ways.
    filter.setValue(true, "CIColorInvert", "inputImage");
    filter.setValue(2.0f, "CIColorControls", "inputContrast");
    QCOMPARE(filter.valueForFilter("CIColorInvert", "inputImage"), QVariant(true));
    // The sepia filter, still in the live stack at 0, is missing here, and so are the saturation
    // and brightness that CIColorControls left at identity.
    QCOMPARE(storedRoot(filter), QVariant(QVariantList{QVariantMap{{"CIColorInvert.enabled", true}},
                                                       QVariantMap{{"CIColorControls.inputContrast", 2.0}}}));
    // These eight bytes open every binary property list of version 00.
    QCOMPARE(filter.serializedData().left(8), QByteArray("bplist00"));
}

void TLImageFilterTest::settingNothingRemovesTheWholeFilter()
{
    TLImageFilter filter;
    filter.setValue(0.3, "CIColorControls", "inputBrightness");
    filter.setValue(1.5, "CIColorControls", "inputSaturation");
    filter.setValue(0.7, "CIColorControls", "inputContrast");
    filter.setValue(true, "CIColorInvert", "inputImage");
    // The three CIColorControls values share one entry; with the inversion that makes two.
    QCOMPARE(filter.filterStack().size(), 2);

    // An invalid value for one key drops the entry with all its keys, so saturation 1.5 and
    // contrast 0.7 both read back as 1.0 below.
    filter.setValue(QVariant(), "CIColorControls", "inputBrightness");
    QCOMPARE(filter.filterStack().size(), 1);
    QCOMPARE(filter.valueForFilter("CIColorControls", "inputSaturation").toDouble(), 1.0);
    QCOMPARE(filter.valueForFilter("CIColorControls", "inputContrast").toDouble(), 1.0);

    filter.setValue(QVariant(), "CIColorInvert", "inputImage");
    QVERIFY(!filter.isFiltered());
    // Nothing given for a filter that is not there creates nothing.
    filter.setValue(QVariant(), "CIGaussianBlur", "inputRadius");
    QVERIFY(!filter.isFiltered());
}

void TLImageFilterTest::storedFormRoundTrips()
{
    // Mixes integers, negative numbers, inversion and a filter with two values, so that number
    // types, key names and order all have to survive.
    TLImageFilter filter;
    filter.setValue(12, "CIGaussianBlur", "inputRadius");
    filter.setValue(true, "CIColorInvert", "inputImage");
    filter.setValue(-0.25, "CIHueAdjust", "inputAngle");
    filter.setValue(30, "CIMotionBlur", "inputRadius");
    filter.setValue(1.25, "CIMotionBlur", "inputAngle");

    const TLImageFilter restored = TLImageFilter::imageFilterWithSerializedData(filter.serializedData());
    QStringList names;
    for (const platform::Filter &entry : restored.filterStack())
        names.append(entry.name());
    QCOMPARE(names, (QStringList{"CIGaussianBlur", "CIColorInvert", "CIHueAdjust", "CIMotionBlur"}));
    QCOMPARE(restored.valueForFilter("CIMotionBlur", "inputAngle").toDouble(), 1.25);
    QCOMPARE(restored.valueForFilter("CIHueAdjust", "inputAngle").toDouble(), -0.25);
    // Saving what was just loaded gives the same bytes, so repeated loading and saving does not
    // alter the stored form.
    QCOMPARE(restored.serializedData(), filter.serializedData());
}

void TLImageFilterTest::readsStoredKeysSafely_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QStringList>("filters");
    QTest::addColumn<QVariantMap>("values"); // "<filter>.<key>" → the value read back

    // Wraps a single dictionary in the array that the stored form needs as its root.
    auto one = [](const QVariantMap &entry) { return stored(QVariantList{entry}); };
    QTest::newRow("enabled restores inversion") << one({{"CIColorInvert.enabled", true}})
                                                << QStringList{"CIColorInvert"} << QVariantMap();
    // Both sides of the dot must have text. None of these keys names a filter and a value, so none
    // adds anything.
    QTest::newRow("no dot, leading dot, trailing dot")
        << one({{"CIGaussianBlurinputRadius", 3.0}, {".CIGaussianBlur", 3.0}, {"CIGaussianBlur.", 3.0}})
        << QStringList() << QVariantMap();
    QTest::newRow("unknown filter") << one({{"CIKaleidoscope.inputCount", 6.0}}) << QStringList() << QVariantMap();
    // A known filter name is enough to add the entry; the unknown key is then ignored and the
    // radius stays at identity.
    QTest::newRow("unknown key adds the filter at identity")
        << one({{"CIGaussianBlur.inputWhatever", 3.0}}) << QStringList{"CIGaussianBlur"}
        << QVariantMap{{"CIGaussianBlur.inputRadius", 0.0}};
    // The text "2" is not converted to a number, so the power stays at its identity of 1.
    QTest::newRow("text where a number belongs") << one({{"CIGammaAdjust.inputPower", QStringLiteral("2")}})
                                                 << QStringList{"CIGammaAdjust"}
                                                 << QVariantMap{{"CIGammaAdjust.inputPower", 1.0}};
    // Reading does not limit the value; it reaches rendering as 1e12, which the last check of the
    // test exercises.
    QTest::newRow("huge radius kept as stored")
        << one({{"CIGaussianBlur.inputRadius", 1e12}}) << QStringList{"CIGaussianBlur"}
        << QVariantMap{{"CIGaussianBlur.inputRadius", 1e12}};
    // The key splits at its first dot into CIEdges and "inputIntensity.x". That key is unknown, so
    // the intensity keeps its 0.0.
    QTest::newRow("second dot belongs to the key") << one({{"CIEdges.inputIntensity.x", 3.0}})
                                                   << QStringList{"CIEdges"} << QVariantMap{{"CIEdges.inputIntensity", 0.0}};
    // Entries of the wrong type are skipped one by one; the dictionary after them is still read.
    QTest::newRow("entries that are no dictionaries")
        << stored(QVariantList{QStringLiteral("CIColorInvert.enabled"), qint64(4), QVariantMap{{"CIEdges.inputIntensity", 2.0}}})
        << QStringList{"CIEdges"} << QVariantMap{{"CIEdges.inputIntensity", 2.0}};
    // The same key that restores inversion inside an array is ignored when the root itself is the
    // dictionary.
    QTest::newRow("root is a dictionary") << stored(QVariantMap{{"CIColorInvert.enabled", true}}) << QStringList()
                                          << QVariantMap();
    // The length is given explicitly: 8 bytes of header, 2 stray bytes and 7 letters make 17.
    QTest::newRow("damaged") << QByteArray("bplist00\xff\x01garbage", 17) << QStringList() << QVariantMap();
}

void TLImageFilterTest::readsStoredKeysSafely()
{
    QFETCH(QByteArray, data);
    QFETCH(QStringList, filters);
    QFETCH(QVariantMap, values);

    const TLImageFilter filter(data);
    QStringList names;
    for (const platform::Filter &entry : filter.filterStack())
        names.append(entry.name());
    // Comparing whole lists catches missing, extra and reordered filters alike.
    QCOMPARE(names, filters);
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        // The expected keys hold one dot each, so there are exactly two parts.
        const QStringList parts = it.key().split(QLatin1Char('.'));
        QCOMPARE(filter.valueForFilter(parts[0], parts[1]), it.value());
    }
    // Whatever was read renders (stored values are clamped first).
    QVERIFY(!rendered(filter, texture()).isNull());
}

void TLImageFilterTest::copyLeavesOutFiltersAtIdentity()
{
    TLImageFilter filter;
    filter.setScaleFactor(0.25f);
    // Added at identity: it counts in the live stack, but copy() must drop it while keeping the
    // scale factor.
    filter.filterWithName("CIGaussianBlur", true);
    filter.setValue(0.4, "CISepiaTone", "inputIntensity");

    const TLImageFilter copy = filter.copy();
    QCOMPARE(copy.filterStack().size(), 1);
    QCOMPARE(copy.filterStack().first().name(), QStringLiteral("CISepiaTone"));
    QCOMPARE(copy.scaleFactor(), 0.25f);

    // A copy made by C++ is the live stack as it is, and independent of it.
    TLImageFilter exact = filter;
    QCOMPARE(exact.filterStack().size(), 2);
    exact.setValue(0.9, "CISepiaTone", "inputIntensity");
    QCOMPARE(filter.valueForFilter("CISepiaTone", "inputIntensity").toDouble(), 0.4);
}

void TLImageFilterTest::rendersTheStackInOrder()
{
    // Order matters: a channel at 0.5 becomes 0.25 under gamma 2 and then 0.75 inverted, whereas
    // inverting first gives 0.5 and then 0.25.
    const QImage image = texture();
    TLImageFilter gammaThenInvert;
    gammaThenInvert.setValue(2, "CIGammaAdjust", "inputPower");
    gammaThenInvert.setValue(true, "CIColorInvert", "inputImage");
    TLImageFilter invertThenGamma;
    invertThenGamma.setValue(true, "CIColorInvert", "inputImage");
    invertThenGamma.setValue(2, "CIGammaAdjust", "inputPower");

    TLImageFilter gammaOnly;
    gammaOnly.setValue(2, "CIGammaAdjust", "inputPower");
    TLImageFilter invertOnly;
    invertOnly.setValue(true, "CIColorInvert", "inputImage");

    const QImage first = rendered(gammaThenInvert, image);
    // Each call of rendered() passes through 8-bit RGB, so one run over the stack must match two
    // separate runs to the last bit.
    QCOMPARE(first, rendered(invertOnly, rendered(gammaOnly, image)));
    QCOMPARE(rendered(invertThenGamma, image), rendered(gammaOnly, rendered(invertOnly, image)));
    // Were both orders to give the same picture, the two comparisons above would say nothing about
    // order.
    QVERIFY(first != rendered(invertThenGamma, image));

    // An empty stack gives the picture itself; no picture gives none.
    QCOMPARE(rendered(TLImageFilter(), image), image);
    QVERIFY(gammaOnly.imageWithInputImage(Bitmap()).isNull());
}

void TLImageFilterTest::scaleFactorShrinksCellsAndBlocks()
{
    const QImage image = texture();
    TLImageFilter pixellate;
    pixellate.setValue(8, "CIPixellate", "inputScale");
    // Proves that cells of 8 do change this picture, so the equality after shrinking means
    // something.
    QVERIFY(rendered(pixellate, image) != image);
    // 8 × 0.05 would be 0.4: never less than one pixel, which leaves the picture as it is.
    pixellate.setScaleFactor(0.05f);
    QCOMPARE(rendered(pixellate, image), image);
    // The stored value is not touched by rendering.
    QCOMPARE(pixellate.valueForFilter("CIPixellate", "inputScale").toDouble(), 8.0);

    // 8 × 0.5 gives cells of 4, so both filters must draw the same picture.
    TLImageFilter half;
    half.setValue(8, "CIPixellate", "inputScale");
    half.setScaleFactor(0.5f);
    TLImageFilter four;
    four.setValue(4, "CIPixellate", "inputScale");
    QCOMPARE(rendered(half, image), rendered(four, image));

    // The minimum of one pixel holds for a crystal radius as it does for a cell size.
    TLImageFilter crystals;
    crystals.setValue(20, "CICrystallize", "inputRadius");
    crystals.setScaleFactor(0.04f); // 0.8 pixels: raised to 1
    QCOMPARE(rendered(crystals, image), image);
}
