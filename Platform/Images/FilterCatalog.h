#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace platform {

// One input of a named image filter and the numbers that describe it.
struct FilterInput
{
    enum class Kind {
        Image,  // the picture the filter works on ("inputImage"); never holds a value here
        Number,
        Vector, // a point in the picture's y-up pixel space, held as a platform::Point
    };

    const char *key;
    Kind kind;
    // The value at which the input leaves the picture unchanged; none where no such value is
    // declared (vectors, and the radius of bloom and gloom).
    std::optional<double> identity;
    // A new filter's value; for a vector both coordinates take it.
    double defaultValue;
    // The range a slider offers.
    double sliderMinimum;
    double sliderMaximum;
    // The range a rendering accepts: values outside it (stored data is not trusted) are brought
    // into it before any pixel is touched.
    double minimum;
    double maximum;
};

// What the filters of the catalogue are called and which inputs they take.
struct FilterDescription
{
    const char *name;
    // In the order the filter lists them; "inputImage" comes first.
    std::vector<FilterInput> inputs;

    // Null when the filter has no input of that name.
    const FilterInput *input(const QString &key) const;
};

// The image filters the program knows, with their attribute tables.
//
// The tables are stored data: adjustments are written as the differences from the identity
// values below, so an identity, once shipped, never changes. Defaults and slider ranges may be
// tuned. Angles are radians, counterclockwise with y up; radii, scales and amounts are pixels of
// the picture the filter renders, except where said otherwise.
//
// | filter             | input           | identity | default | slider         | accepted         |
// |--------------------|-----------------|----------|---------|----------------|------------------|
// | CISepiaTone        | inputIntensity  | 0        | 1       | 0 .. 1         | 0 .. 1           |
// | CIHueAdjust        | inputAngle      | 0        | 0       | -pi .. pi      | -2 pi .. 2 pi    |
// | CIColorControls    | inputSaturation | 1        | 1       | 0 .. 2         | 0 .. 4           |
// |                    | inputBrightness | 0        | 0       | -1 .. 1        | -1 .. 1          |
// |                    | inputContrast   | 1        | 1       | 0.25 .. 4      | 0 .. 4           |
// | CIExposureAdjust   | inputEV         | 0        | 0       | -10 .. 10      | -10 .. 10        |
// | CIGammaAdjust      | inputPower      | 1        | 1       | 0.25 .. 4      | 0.1 .. 10        |
// | CIUnsharpMask      | inputRadius     | 0        | 2.5     | 0 .. 100       | 0 .. 100         |
// |                    | inputIntensity  | 0        | 0.5     | 0 .. 1         | 0 .. 10          |
// | CISharpenLuminance | inputSharpness  | 0        | 0.4     | 0 .. 2         | 0 .. 4           |
// | CINoiseReduction   | inputNoiseLevel | 0        | 0.02    | 0 .. 0.1       | 0 .. 1           |
// |                    | inputSharpness  | 0        | 0.4     | 0 .. 2         | 0 .. 4           |
// | CIEdges            | inputIntensity  | 0        | 1       | 0 .. 10        | 0 .. 10          |
// | CICrystallize      | inputRadius     | 1        | 20      | 1 .. 100       | 1 .. 100         |
// |                    | inputCenter     | -        | 150     |                |                  |
// | CIPixellate        | inputCenter     | -        | 150     |                |                  |
// |                    | inputScale      | 1        | 8       | 1 .. 100       | 1 .. 100         |
// | CIBloom            | inputRadius     | none     | 10      | 0 .. 100       | 0 .. 100         |
// |                    | inputIntensity  | 0        | 0.5     | 0 .. 1         | 0 .. 1           |
// | CIGloom            | inputRadius     | none     | 10      | 0 .. 100       | 0 .. 100         |
// |                    | inputIntensity  | 0        | 0.5     | 0 .. 1         | 0 .. 1           |
// | CIGaussianBlur     | inputRadius     | 0        | 10      | 0 .. 100       | 0 .. 100         |
// | CIZoomBlur         | inputCenter     | -        | 150     |                |                  |
// |                    | inputAmount     | 0        | 20      | 0 .. 200       | 0 .. 200         |
// | CIMotionBlur       | inputRadius     | 0        | 20      | 0 .. 100       | 0 .. 100         |
// |                    | inputAngle      | 0        | 0       | -pi .. pi      | -2 pi .. 2 pi    |
// | CIColorInvert      | (the image only)|          |         |                |                  |
//
// What each filter does is written beside its code in FilterRenderer.cpp.
class FilterCatalog
{
public:
    FilterCatalog() = delete;

    // Null for a name the catalogue does not hold.
    static const FilterDescription *description(const QString &name);
    static QStringList names();
};

} // namespace platform
