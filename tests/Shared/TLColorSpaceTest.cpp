/*
 * Checks which colour space is chosen for an image: its own, or a shared calibrated one where its
 * own is absent or not allowed. colorSpaceForImage_data lists the cases, and colorSpaceForImage
 * builds a BitmapFormat from each row and looks up the expected space by name. The profiles are
 * bare headers built by the profile helper, enough for the kind of space to be recognised.
 */
#include "tests/Shared/TLColorSpaceTest.h"

#include "Platform/Color/BitmapFormat.h"
#include "Shared/TLColorSpace.h"

#include <QTest>

using platform::BitmapFormat;
using platform::ColorSpace;

namespace {

// Builds the 128-byte header of an ICC profile without any tags. The first four bytes hold the
// profile size, highest byte first, so 128 goes into byte 3. The space signature has to be four
// characters long, hence the trailing blank in "RGB ".
QByteArray profile(const char *space)
{
    QByteArray bytes(128, '\0');
    bytes[3] = char(128);
    bytes.replace(16, 4, space, 4);
    bytes.replace(36, 4, "acsp", 4);
    return bytes;
}

} // namespace

void TLColorSpaceTest::sharedSpaces()
{
    using K = ColorSpace::Kind;
    QCOMPARE(GetCalibratedCMYKColorSpace().kind(), K::GenericCMYK);
    QCOMPARE(GetCalibratedGrayColorSpace().kind(), K::GenericGray);
    QCOMPARE(GetCalibratedRGBColorSpace().kind(), K::GenericRGB);
    QCOMPARE(GetDeviceGrayColorSpace().kind(), K::DeviceGray);
    QCOMPARE(GetDeviceRGBColorSpace().kind(), K::DeviceRGB);
}

void TLColorSpaceTest::colorSpaceForImage_data()
{
    QTest::addColumn<QByteArray>("ownProfile"); // empty: the image has no space of its own
    QTest::addColumn<int>("bitsPerPixel");
    QTest::addColumn<int>("bitsPerComponent");
    QTest::addColumn<bool>("hasAlpha");
    QTest::addColumn<bool>("isIndexed");
    QTest::addColumn<int>("allowed");
    QTest::addColumn<QString>("expected"); // "own" or a shared space

    // The allowed spaces are bit flags that can be combined. RGB has no flag here, as it is the
    // space that the other cases fall back to.
    const int none = 0, cmyk = TLAllowCMYKColorSpace, gray = TLAllowGrayColorSpace, both = cmyk | gray;
    const QByteArray rgbProfile = profile("RGB "), grayProfile = profile("GRAY"),
                     cmykProfile = profile("CMYK"), labProfile = profile("Lab ");

    QTest::newRow("rgb keeps its own space whatever is allowed")
        << rgbProfile << 32 << 8 << true << false << none << "own";
    QTest::newRow("rgb with everything allowed") << rgbProfile << 24 << 8 << false << false << both << "own";
    QTest::newRow("lab has three components") << labProfile << 24 << 8 << false << false << none << "own";
    QTest::newRow("cmyk allowed") << cmykProfile << 32 << 8 << false << false << cmyk << "own";
    // Only grey is allowed here, which does not help a CMYK image: each flag admits its own kind
    // alone.
    QTest::newRow("cmyk not allowed") << cmykProfile << 32 << 8 << false << false << gray << "rgb";
    QTest::newRow("grey allowed") << grayProfile << 8 << 8 << false << false << gray << "own";
    QTest::newRow("grey not allowed") << grayProfile << 8 << 8 << false << false << cmyk << "rgb";
    // The same image without an index keeps its grey space two rows above; being indexed rules
    // that out even though grey is allowed.
    QTest::newRow("indexed grey image") << grayProfile << 8 << 8 << false << true << gray << "rgb";
    QTest::newRow("indexed 8-bit image with grey allowed")
        << QByteArray() << 8 << 8 << false << true << both << "rgb";
    // Without a space of its own the image is judged by its layout: 32 bits at 8 per component are
    // four components, taken as CMYK if there is no alpha and CMYK is allowed.
    QTest::newRow("no space, 32-bit, cmyk allowed")
        << QByteArray() << 32 << 8 << false << false << cmyk << "cmyk";
    QTest::newRow("no space, 32-bit, cmyk not allowed")
        << QByteArray() << 32 << 8 << false << false << gray << "rgb";
    // One of the four components is alpha, which leaves three for colour, so this is RGB although
    // CMYK is allowed.
    QTest::newRow("no space, 32-bit with alpha") << QByteArray() << 32 << 8 << true << false << cmyk << "rgb";
    QTest::newRow("no space, 8-bit, grey allowed")
        << QByteArray() << 8 << 8 << false << false << gray << "gray";
    QTest::newRow("no space, 8-bit, grey not allowed")
        << QByteArray() << 8 << 8 << false << false << cmyk << "rgb";
    // This is also a single component, but the guess of grey is made for the 8-bit layout and not
    // for 16 bits.
    QTest::newRow("no space, 16-bit grey") << QByteArray() << 16 << 16 << false << false << gray << "rgb";
    QTest::newRow("no space, 8-bit with alpha") << QByteArray() << 8 << 8 << true << false << gray << "rgb";
}

void TLColorSpaceTest::colorSpaceForImage()
{
    QFETCH(QByteArray, ownProfile);
    QFETCH(int, bitsPerPixel);
    QFETCH(int, bitsPerComponent);
    QFETCH(bool, hasAlpha);
    QFETCH(bool, isIndexed);
    QFETCH(int, allowed);
    QFETCH(QString, expected);

    BitmapFormat image;
    image.colorSpace = ColorSpace::fromICCProfile(ownProfile);
    // Checks the test's own input: a built profile has to be accepted, or the "own" rows would
    // only compare null spaces with each other.
    QCOMPARE(image.colorSpace.isNull(), ownProfile.isEmpty());
    image.bitsPerPixel = bitsPerPixel;
    image.bitsPerComponent = bitsPerComponent;
    image.hasAlpha = hasAlpha;

    // value() returns a default ColorSpace for a name that is not in the map, so the texts in the
    // expected column have to match these keys.
    const QMap<QString, ColorSpace> spaces{{"own", image.colorSpace},
                                           {"rgb", GetCalibratedRGBColorSpace()},
                                           {"gray", GetCalibratedGrayColorSpace()},
                                           {"cmyk", GetCalibratedCMYKColorSpace()}};
    QCOMPARE(GetColorSpaceForImage(image, isIndexed, allowed), spaces.value(expected));
}
