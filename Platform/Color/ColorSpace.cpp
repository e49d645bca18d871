/*
 * Makes colour space values, either fixed ones or ones described by the header of an ICC profile.
 * The grey profile is written from scratch: the header, a tag table with empty slots, then the tag
 * data, whose offsets and sizes are patched into the slots afterwards. Reading a profile goes no
 * further than its header, where the colour space signature yields the model and the number of
 * components.
 */
#include "Platform/Color/ColorSpace.h"

#include <QColorSpace>
#include <QtEndian>

#include <array>

namespace platform {

namespace {

constexpr int iccHeaderSize = 128;

// A four-character ICC signature as the big-endian number it is stored as.
quint32 signature(const char *text)
{
    // The step through quint8 stops a negative char from spreading its sign into the higher bytes.
    // "GRAY" becomes 0x47524159.
    return quint32(quint8(text[0])) << 24 | quint32(quint8(text[1])) << 16 | quint32(quint8(text[2])) << 8 |
           quint32(quint8(text[3]));
}

// Appends big-endian numbers and ICC tag data.
class IccWriter
{
public:
    void u16(quint16 value) { append(qToBigEndian(value)); }
    void u32(quint32 value) { append(qToBigEndian(value)); }
    void sig(const char *text) { u32(signature(text)); }
    // Signed fixed point with 16 fraction bits: 0.9642 * 65536 is 63189.8, stored as 63190.
    void s15Fixed16(double value) { u32(quint32(qint32(qRound(value * 65536.0)))); }
    void zeros(int count) { m_bytes.append(count, '\0'); }
    // The outer % 4 turns the 4 of an already aligned size into 0; a size of 70 gets 2 bytes.
    void alignTo4() { zeros((4 - m_bytes.size() % 4) % 4); }
    int size() const { return int(m_bytes.size()); }
    QByteArray &bytes() { return m_bytes; }

    // A multi-localised Unicode text with one English record.
    void mluc(const QString &text)
    {
        sig("mluc");
        zeros(4);
        u32(1);  // records
        u32(12); // record size
        sig("enUS");
        u32(quint32(text.size() * 2));
        // Seven four-byte fields, this one included, come before the text.
        u32(28); // offset of the text from the start of the tag
        for (QChar c : text)
            u16(c.unicode());
    }

    void xyz(double x, double y, double z)
    {
        sig("XYZ ");
        zeros(4);
        s15Fixed16(x);
        s15Fixed16(y);
        s15Fixed16(z);
    }

    // A tone curve given by one gamma value (u8Fixed8Number).
    void gammaCurve(double gamma)
    {
        sig("curv");
        zeros(4);
        u32(1);
        // Eight fraction bits: 2.2 * 256 is 563.2, stored as 563, which reads back as about 2.199.
        u16(quint16(qRound(gamma * 256.0)));
    }

    // Overwrites four bytes that must already have been written; it does not grow the buffer.
    void putU32At(int offset, quint32 value) { qToBigEndian(value, m_bytes.data() + offset); }

private:
    template <typename T> void append(T value)
    {
        m_bytes.append(reinterpret_cast<const char *>(&value), sizeof value);
    }

    QByteArray m_bytes;
};

constexpr double d50X = 0.9642, d50Y = 1.0, d50Z = 0.8249;

// A version 4 display profile for grey with gamma 2.2: what other programs expect to find in a
// grey image that is tagged as calibrated.
QByteArray makeGenericGrayProfile()
{
    IccWriter w;
    w.u32(0); // size, filled in below
    w.u32(0); // preferred CMM
    w.u32(0x04300000);
    w.sig("mntr");
    w.sig("GRAY");
    w.sig("XYZ ");
    // A fixed creation time gives the same bytes on each call. operator== compares the profile
    // too, so a changing time would make two generic grey spaces unequal.
    for (quint16 part : {2024, 1, 1, 0, 0, 0})
        w.u16(part);
    w.sig("acsp");
    w.zeros(4 + 4 + 4 + 4 + 8); // platform, flags, manufacturer, model, attributes
    w.u32(0);                   // perceptual intent
    w.s15Fixed16(d50X);
    w.s15Fixed16(d50Y);
    w.s15Fixed16(d50Z);
    // Fills the header from 80 bytes up to its full 128; the tag count has to follow directly.
    w.zeros(4 + 16 + 28); // creator, profile ID (not computed), reserved

    const std::array<const char *, 4> names{"desc", "cprt", "wtpt", "kTRC"};
    w.u32(quint32(names.size()));
    std::array<int, names.size()> slots{};
    for (std::size_t i = 0; i < names.size(); ++i) {
        w.sig(names[i]);
        // Remembers where this tag's offset field lies; its size field comes 4 bytes later.
        slots[i] = w.size();
        w.u32(0); // offset
        w.u32(0); // size
    }

    auto tag = [&](std::size_t index, auto writeData) {
        // Aligning before the start is noted keeps the padding out of both this tag's size and the
        // previous one's.
        w.alignTo4();
        const int start = w.size();
        writeData();
        w.putU32At(slots[index], quint32(start));
        w.putU32At(slots[index] + 4, quint32(w.size() - start));
    };
    tag(0, [&] { w.mluc(QStringLiteral("Generic Gray Gamma 2.2")); });
    tag(1, [&] { w.mluc(QStringLiteral("No copyright, use freely")); });
    tag(2, [&] { w.xyz(d50X, d50Y, d50Z); });
    tag(3, [&] { w.gammaCurve(2.2); });
    w.alignTo4();
    // The total includes the final padding, so it can only be filled in now.
    w.putU32At(0, quint32(w.size()));
    return w.bytes();
}

struct IccModel
{
    ColorSpace::Model model;
    int components;
};

// The colour space signatures of ICC profiles and their number of components.
bool modelForSignature(quint32 sig, IccModel *result)
{
    static const struct
    {
        char name[5];
        ColorSpace::Model model;
        int components;
    } table[] = {
        {"GRAY", ColorSpace::Model::Gray, 1},  {"RGB ", ColorSpace::Model::RGB, 3},
        {"CMYK", ColorSpace::Model::CMYK, 4},  {"XYZ ", ColorSpace::Model::Other, 3},
        {"Lab ", ColorSpace::Model::Other, 3}, {"Luv ", ColorSpace::Model::Other, 3},
        {"YCbr", ColorSpace::Model::Other, 3}, {"Yxy ", ColorSpace::Model::Other, 3},
        {"HSV ", ColorSpace::Model::Other, 3}, {"HLS ", ColorSpace::Model::Other, 3},
        {"CMY ", ColorSpace::Model::Other, 3},
    };
    for (const auto &entry : table) {
        if (signature(entry.name) == sig) {
            *result = {entry.model, entry.components};
            return true;
        }
    }
    // "2CLR" to "FCLR": n-colour spaces with 2 to 15 components.
    const char first = char(sig >> 24);
    // Compares the last three characters only and then reads the first as a hexadecimal digit: '3'
    // gives 3 and 'A' gives 10, while '1' or 'G' gives 0 and is refused.
    if ((sig & 0x00FFFFFF) == (signature("0CLR") & 0x00FFFFFF)) {
        const int n = first >= '2' && first <= '9'   ? first - '0'
                      : first >= 'A' && first <= 'F' ? first - 'A' + 10
                                                     : 0;
        if (n > 0) {
            *result = {ColorSpace::Model::Other, n};
            return true;
        }
    }
    return false;
}

} // namespace

ColorSpace ColorSpace::genericGray()
{
    return ColorSpace(Kind::GenericGray, Model::Gray, 1, makeGenericGrayProfile());
}

ColorSpace ColorSpace::genericRGB()
{
    // Carries Qt's sRGB profile bytes. The kind still differs from ICCBased, so a space read back
    // from these same bytes does not compare equal to this one.
    return ColorSpace(Kind::GenericRGB, Model::RGB, 3, QColorSpace(QColorSpace::SRgb).iccProfile());
}

ColorSpace ColorSpace::genericCMYK()
{
    return ColorSpace(Kind::GenericCMYK, Model::CMYK, 4, QByteArray());
}

ColorSpace ColorSpace::deviceGray()
{
    return ColorSpace(Kind::DeviceGray, Model::Gray, 1, QByteArray());
}

ColorSpace ColorSpace::deviceRGB()
{
    return ColorSpace(Kind::DeviceRGB, Model::RGB, 3, QByteArray());
}

ColorSpace ColorSpace::fromICCProfile(const QByteArray &profile)
{
    // Has to come first: the reads at offsets 0, 16 and 36 below need a whole header.
    if (profile.size() < iccHeaderSize)
        return ColorSpace();
    const auto *bytes = reinterpret_cast<const uchar *>(profile.constData());
    const quint32 declaredSize = qFromBigEndian<quint32>(bytes);
    if (declaredSize < quint32(iccHeaderSize) || declaredSize > quint64(profile.size()))
        return ColorSpace();
    if (qFromBigEndian<quint32>(bytes + 36) != signature("acsp"))
        return ColorSpace();
    IccModel model{};
    if (!modelForSignature(qFromBigEndian<quint32>(bytes + 16), &model))
        return ColorSpace();
    // Bytes after the declared size are cut off, so the same profile with trailing data gives an
    // equal space.
    return ColorSpace(Kind::ICCBased, model.model, model.components, profile.left(declaredSize));
}

QColorSpace ColorSpace::toQColorSpace() const
{
    if (m_kind == Kind::GenericRGB)
        return QColorSpace(QColorSpace::SRgb);
    // Only the header was checked when the space was made, so Qt may still reject the profile and
    // answer an invalid space.
    if (m_kind == Kind::ICCBased && m_model == Model::RGB)
        return QColorSpace::fromIccProfile(m_icc);
    return QColorSpace();
}

} // namespace platform
