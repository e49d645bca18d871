/*
 * Holds the filter table and answers lookups by scanning it in order, comparing names exactly,
 * case included. The table is built on first use and never changed afterwards, so the pointers
 * handed out stay valid while the program runs, and a Filter can keep one without owning it.
 */
#include "Platform/Images/FilterCatalog.h"

#include <numbers>

namespace platform {

namespace {

using Kind = FilterInput::Kind;
constexpr double pi = std::numbers::pi;

// The zeros are placeholders: clampedNumber() returns before reading the range of an input that
// isn't a number.
FilterInput image()
{
    return {"inputImage", Kind::Image, std::nullopt, 0, 0, 0, 0, 0};
}

// Filter::setDefaults() turns the 150 into the point (150, 150). The zero limits aren't applied to
// vectors.
FilterInput center()
{
    return {"inputCenter", Kind::Vector, std::nullopt, 150, 0, 0, 0, 0};
}

// Four of the arguments are two ranges in a row, slider first, then accepted: inputContrast's
// 0.25, 4, 0, 4 offers 0.25 to 4 but accepts 0 to 4. The minimum must not exceed the maximum,
// because std::clamp is undefined for reversed bounds.
FilterInput number(const char *key, std::optional<double> identity, double defaultValue, double sliderMinimum,
                   double sliderMaximum, double minimum, double maximum)
{
    return {key, Kind::Number, identity, defaultValue, sliderMinimum, sliderMaximum, minimum, maximum};
}

// Keep in step with the table in the header.
const std::vector<FilterDescription> &catalogue()
{
    // Initialisation of a function-local static is thread-safe, so the first lookup may come from
    // any thread. Names must be unique, as a lookup stops at the first match.
    static const std::vector<FilterDescription> filters = {
        {"CISepiaTone", {image(), number("inputIntensity", 0, 1, 0, 1, 0, 1)}},
        {"CIHueAdjust", {image(), number("inputAngle", 0, 0, -pi, pi, -2 * pi, 2 * pi)}},
        {"CIColorControls",
         {image(), number("inputSaturation", 1, 1, 0, 2, 0, 4), number("inputBrightness", 0, 0, -1, 1, -1, 1),
          number("inputContrast", 1, 1, 0.25, 4, 0, 4)}},
        {"CIExposureAdjust", {image(), number("inputEV", 0, 0, -10, 10, -10, 10)}},
        {"CIGammaAdjust", {image(), number("inputPower", 1, 1, 0.25, 4, 0.1, 10)}},
        {"CIUnsharpMask",
         {image(), number("inputRadius", 0, 2.5, 0, 100, 0, 100), number("inputIntensity", 0, 0.5, 0, 1, 0, 10)}},
        {"CISharpenLuminance", {image(), number("inputSharpness", 0, 0.4, 0, 2, 0, 4)}},
        {"CINoiseReduction",
         {image(), number("inputNoiseLevel", 0, 0.02, 0, 0.1, 0, 1), number("inputSharpness", 0, 0.4, 0, 2, 0, 4)}},
        {"CIEdges", {image(), number("inputIntensity", 0, 1, 0, 10, 0, 10)}},
        {"CICrystallize", {image(), number("inputRadius", 1, 20, 1, 100, 1, 100), center()}},
        {"CIPixellate", {image(), center(), number("inputScale", 1, 8, 1, 100, 1, 100)}},
        {"CIBloom",
         {image(), number("inputRadius", std::nullopt, 10, 0, 100, 0, 100),
          number("inputIntensity", 0, 0.5, 0, 1, 0, 1)}},
        {"CIGloom",
         {image(), number("inputRadius", std::nullopt, 10, 0, 100, 0, 100),
          number("inputIntensity", 0, 0.5, 0, 1, 0, 1)}},
        {"CIGaussianBlur", {image(), number("inputRadius", 0, 10, 0, 100, 0, 100)}},
        {"CIZoomBlur", {image(), center(), number("inputAmount", 0, 20, 0, 200, 0, 200)}},
        {"CIMotionBlur",
         {image(), number("inputRadius", 0, 20, 0, 100, 0, 100), number("inputAngle", 0, 0, -pi, pi, -2 * pi, 2 * pi)}},
        {"CIColorInvert", {image()}},
    };
    return filters;
}

} // namespace

// The result points into this description's own vector, so it lasts only as long as the
// description does and the vector isn't altered.
const FilterInput *FilterDescription::input(const QString &key) const
{
    for (const FilterInput &candidate : inputs) {
        if (key == QLatin1String(candidate.key))
            return &candidate;
    }
    return nullptr;
}

const FilterDescription *FilterCatalog::description(const QString &name)
{
    for (const FilterDescription &candidate : catalogue()) {
        if (name == QLatin1String(candidate.name))
            return &candidate;
    }
    return nullptr;
}

// The names come in table order, not sorted, in a new list on each call.
QStringList FilterCatalog::names()
{
    QStringList result;
    for (const FilterDescription &candidate : catalogue())
        result.append(QLatin1String(candidate.name));
    return result;
}

} // namespace platform
