/*
 * Checks how ColorSpace reads ICC profiles and which profiles its own spaces carry. The table test
 * feeds in headers made by profileHeader(), sound and broken, and expects a null space for the
 * broken ones. For the generic grey and RGB spaces, the profile bytes are read again with
 * fromICCProfile() and must describe the same kind of space. Device spaces and generic CMYK must
 * have no profile at all.
 */
#include "tests/Platform/Color/ColorSpaceTest.h"

#include "Platform/Color/ColorSpace.h"

#include <QColorSpace>
#include <QTest>
#include <QtEndian>

using platform::ColorSpace;

namespace {

// A profile header of `length` bytes that declares `declaredSize` and the colour space `space`.
QByteArray profileHeader(const char *space, quint32 declaredSize, int length, const char *magic = "acsp")
{
    QByteArray bytes(length, '\0');
    // The last field written ends at byte 40, so shorter data stays all zeros. An ICC header keeps
    // the profile size at 0, the colour space at 16 and the signature at 36, with numbers in
    // big-endian order.
    if (length >= 40) {
        qToBigEndian(declaredSize, bytes.data());
        bytes.replace(16, 4, space, 4);
        bytes.replace(36, 4, magic, 4);
    }
    return bytes;
}

// Reads a big-endian number at any offset, aligned or not. There is no bounds check, so the caller
// must know that four bytes are there.
quint32 u32At(const QByteArray &bytes, qsizetype offset)
{
    return qFromBigEndian<quint32>(bytes.constData() + offset);
}

} // namespace

void ColorSpaceTest::fromICCProfile_data()
{
    QTest::addColumn<QByteArray>("profile");
    QTest::addColumn<bool>("isNull");
    QTest::addColumn<ColorSpace::Model>("model");
    QTest::addColumn<int>("components");
    QTest::addColumn<int>("keptBytes");

    using M = ColorSpace::Model;
    QTest::newRow("grey") << profileHeader("GRAY", 128, 128) << false << M::Gray << 1 << 128;
    QTest::newRow("rgb") << profileHeader("RGB ", 200, 200) << false << M::RGB << 3 << 200;
    QTest::newRow("cmyk") << profileHeader("CMYK", 128, 128) << false << M::CMYK << 4 << 128;
    QTest::newRow("lab") << profileHeader("Lab ", 128, 128) << false << M::Other << 3 << 128;
    QTest::newRow("six colours") << profileHeader("6CLR", 128, 128) << false << M::Other << 6 << 128;
    // The digit before CLR is the number of colours in hexadecimal, so F stands for 15.
    QTest::newRow("fifteen colours") << profileHeader("FCLR", 128, 128) << false << M::Other << 15 << 128;
    // The header declares 130 of the 300 bytes given, so the first 130 are kept.
    QTest::newRow("bytes after the profile are dropped")
        << profileHeader("RGB ", 130, 300) << false << M::RGB << 3 << 130;
    QTest::newRow("unknown space") << profileHeader("ABCD", 128, 128) << true << M::None << 0 << 0;
    QTest::newRow("no colours") << profileHeader("0CLR", 128, 128) << true << M::None << 0 << 0;
    // The declared size agrees with the data here, so the profile is refused only because a header
    // takes 128 bytes.
    QTest::newRow("shorter than a header") << profileHeader("GRAY", 127, 127) << true << M::None << 0 << 0;
    QTest::newRow("empty") << QByteArray() << true << M::None << 0 << 0;
    QTest::newRow("no signature") << profileHeader("GRAY", 128, 128, "xxxx") << true << M::None << 0 << 0;
    QTest::newRow("declares more than there is")
        << profileHeader("GRAY", 129, 128) << true << M::None << 0 << 0;
    // 20 bytes would fit in the data, but a size below 128 cannot even cover the header.
    QTest::newRow("declares less than a header")
        << profileHeader("GRAY", 20, 128) << true << M::None << 0 << 0;
}

void ColorSpaceTest::fromICCProfile()
{
    QFETCH(QByteArray, profile);
    QFETCH(bool, isNull);
    QFETCH(ColorSpace::Model, model);
    QFETCH(int, components);
    QFETCH(int, keptBytes);

    const ColorSpace space = ColorSpace::fromICCProfile(profile);
    QCOMPARE(space.isNull(), isNull);
    QCOMPARE(space.model(), model);
    QCOMPARE(space.numberOfComponents(), components);
    // For a refused profile keptBytes is 0, so the space must hold no bytes.
    QCOMPARE(space.iccProfile(), profile.left(keptBytes));
    QCOMPARE(space.kind(), isNull ? ColorSpace::Kind::None : ColorSpace::Kind::ICCBased);
}

void ColorSpaceTest::genericGrayProfileIsWellFormed()
{
    const ColorSpace gray = ColorSpace::genericGray();
    const QByteArray icc = gray.iccProfile();
    QCOMPARE(gray.kind(), ColorSpace::Kind::GenericGray);
    QCOMPARE(gray.numberOfComponents(), 1);

    const ColorSpace reread = ColorSpace::fromICCProfile(icc);
    QCOMPARE(reread.model(), ColorSpace::Model::Gray);
    QCOMPARE(reread.iccProfile(), icc);
    // The size in the header must match the real length, or a reader would cut the profile short
    // or refuse it.
    QCOMPARE(u32At(icc, 0), quint32(icc.size()));
    QCOMPARE(icc.mid(12, 4), QByteArray("mntr"));
    QCOMPARE(icc.mid(20, 4), QByteArray("XYZ "));

    // Every tag lies inside the profile, starts on a 4-byte boundary and holds the type its
    // signature calls for; readers refuse a grey display profile without these four.
    const quint32 count = u32At(icc, 128);
    QCOMPARE(count, 4u);
    QMap<QByteArray, QByteArray> types;
    for (quint32 i = 0; i < count; ++i) {
        const qsizetype entry = 132 + qsizetype(i) * 12;
        const quint32 offset = u32At(icc, entry + 4);
        const quint32 size = u32At(icc, entry + 8);
        QVERIFY(offset >= 132 + count * 12);
        QCOMPARE(offset % 4, 0u);
        // The sum is taken in 64 bits, since two 32-bit values could wrap round to a small number
        // and pass the check.
        QVERIFY(size >= 12 && quint64(offset) + size <= quint64(icc.size()));
        // Keyed by signature, so the order of the tags does not matter. The value is the first
        // four bytes of the tag's data, which name its type.
        types.insert(icc.mid(entry, 4), icc.mid(offset, 4));
    }
    const QMap<QByteArray, QByteArray> expected{
        {"desc", "mluc"}, {"cprt", "mluc"}, {"wtpt", "XYZ "}, {"kTRC", "curv"}};
    QCOMPARE(types, expected);
}

void ColorSpaceTest::spacesWithoutProfiles()
{
    // Device spaces are uncalibrated, and the CMYK profile belongs to the image converter.
    const struct
    {
        ColorSpace space;
        ColorSpace::Model model;
        int components;
    } cases[] = {
        {ColorSpace::deviceGray(), ColorSpace::Model::Gray, 1},
        {ColorSpace::deviceRGB(), ColorSpace::Model::RGB, 3},
        {ColorSpace::genericCMYK(), ColorSpace::Model::CMYK, 4},
        {ColorSpace(), ColorSpace::Model::None, 0},
    };
    for (const auto &c : cases) {
        QCOMPARE(c.space.model(), c.model);
        QCOMPARE(c.space.numberOfComponents(), c.components);
        QVERIFY(c.space.iccProfile().isEmpty());
        // Even device RGB must give an invalid QColorSpace rather than pass for sRGB.
        QVERIFY(!c.space.toQColorSpace().isValid());
    }
}

void ColorSpaceTest::genericRGBIsSRGB()
{
    const ColorSpace rgb = ColorSpace::genericRGB();
    QCOMPARE(rgb.toQColorSpace(), QColorSpace(QColorSpace::SRgb));
    // Reading the bytes back must still give sRGB, so the profile has to describe the space
    // without help from the object it came from.
    const ColorSpace reread = ColorSpace::fromICCProfile(rgb.iccProfile());
    QCOMPARE(reread.model(), ColorSpace::Model::RGB);
    QCOMPARE(reread.toQColorSpace(), QColorSpace(QColorSpace::SRgb));
}
