#pragma once

#include <QByteArray>

class QColorSpace;

namespace platform {

// A colour space: one of a few well-known spaces, or one described by an ICC profile.
// A default-constructed value is the null space ("no colour space").
class ColorSpace
{
public:
    enum class Kind {
        None,
        GenericGray, // calibrated grey with gamma 2.2 and a D50 white
        GenericRGB,  // sRGB
        GenericCMYK, // the image converter's own default CMYK profile
        DeviceGray,  // uncalibrated: values go to the device as they are
        DeviceRGB,
        ICCBased, // described by the profile bytes it was made from
    };

    enum class Model { None, Gray, RGB, CMYK, Other };

    ColorSpace() = default;

    static ColorSpace genericGray();
    static ColorSpace genericRGB();
    static ColorSpace genericCMYK();
    static ColorSpace deviceGray();
    static ColorSpace deviceRGB();

    // A space described by an ICC profile; the null space when the bytes are not a profile
    // header we can read (too short, no "acsp" signature, a declared size larger than the data,
    // or a colour space signature we do not know).
    static ColorSpace fromICCProfile(const QByteArray &profile);

    bool isNull() const { return m_kind == Kind::None; }
    Kind kind() const { return m_kind; }
    Model model() const { return m_model; }
    // Colour components without alpha: 1 for grey, 3 for RGB, 4 for CMYK; 0 for the null space.
    int numberOfComponents() const { return m_components; }
    // The ICC profile; empty for device spaces and for the generic CMYK space, whose profile
    // belongs to the image converter.
    QByteArray iccProfile() const { return m_icc; }

    // The same space for Qt's painting; invalid for spaces Qt cannot describe (grey, CMYK,
    // device spaces).
    QColorSpace toQColorSpace() const;

    friend bool operator==(const ColorSpace &, const ColorSpace &) = default;

private:
    ColorSpace(Kind kind, Model model, int components, const QByteArray &icc)
        : m_kind(kind), m_model(model), m_components(components), m_icc(icc)
    {
    }

    Kind m_kind = Kind::None;
    Model m_model = Model::None;
    int m_components = 0;
    QByteArray m_icc;
};

} // namespace platform
