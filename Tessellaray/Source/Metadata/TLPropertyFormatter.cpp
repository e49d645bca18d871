/*
 * Turns one raw metadata value into the text shown for its key. displayText() sends lists to
 * listText() and other values to scalarText(), where the key and the type of the value choose the
 * rule. For single values three outcomes must be kept apart: nullopt means no row, a null string
 * hands the value to the generic description(), and other text is final. The number readers, the
 * code tables and the coordinate parser serve these rules, and the public ones are also used to
 * build rows. Apart from the constant tables no state is kept.
 */
#include "Tessellaray/Source/Metadata/TLPropertyFormatter.h"

#include "Shared/TLDate.h"
#include "Shared/TLGeometry.h"
#include "Shared/TLString.h"
#include "Tessellaray/Source/Metadata/TLMetadataKeys.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QLocale>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <cmath>
#include <initializer_list>

namespace K = TLMetadataKeys;

namespace {

// A code and its English text; the text is also what localized() looks the translation up by.
struct Code
{
    int code;
    const char *text;
};

using Table = std::initializer_list<Code>;

// How deep description() follows lists and dictionaries inside values.
constexpr int maximumDescriptionDepth = 8;

// At namespace scope the array behind an initializer_list lives as long as the list itself, so
// lookUp() can walk it at any time. Code 1 is absent because scalarText() gives it no row.
const Table orientations = {{2, "Flipped horizontal"},
                            {3, "Rotated 180\u00B0"},
                            {4, "Flipped horizontal, rotated 180\u00B0"},
                            {5, "Flipped horizontal, rotated left"},
                            {6, "Rotated left"},
                            {7, "Flipped horizontal, rotated right"},
                            {8, "Rotated right"}};
// Must be looked up with the unsigned code: 32773 read as a qint16 would be -32763 and match
// nothing.
const Table compressions = {{1, "None"},
                            {2, "CCITT modified Huffman RLE"},
                            {3, "CCITT Group 3 fax encoding"},
                            {4, "CCITT Group 4 fax encoding"},
                            {5, "LZW"},
                            {6, "JPEG"},
                            {7, "JPEG"},
                            {8, "Deflate"},
                            {32773, "PackBits"}};
// Needs the unsigned code as well, for 32803 and 34892.
const Table photometrics = {{0, "White is zero"}, {1, "Black is zero"}, {2, "RGB"},        {3, "Palette color"},
                            {4, "Transparency mask"}, {5, "Separated"}, {6, "YCbCr"},    {8, "CIE L*a*b*"},
                            {9, "CIE L*a*b*"},    {10, "CIE L*a*b*"},   {32803, "CFA"},  {34892, "Linear raw"}};
const Table exposurePrograms = {{0, "Not defined"},      {1, "Manual"},          {2, "Normal program"},
                                {3, "Aperture priority"}, {4, "Shutter priority"}, {5, "Creative program"},
                                {6, "Action program"},    {7, "Portrait mode"},    {8, "Landscape mode"}};
const Table meteringModes = {{0, "Unknown"}, {1, "Average"},   {2, "Center-weighted average"},
                             {3, "Spot"},    {4, "Multispot"}, {5, "Pattern"},
                             {6, "Partial"}, {255, "Other"}};
const Table lightSources = {{0, "Unknown"},
                            {1, "Daylight"},
                            {2, "Fluorescent"},
                            {3, "Tungsten (incandescent light)"},
                            {4, "Flash"},
                            {9, "Fine weather"},
                            {10, "Cloudy weather"},
                            {11, "Shade"},
                            {12, "Daylight fluorescent"},
                            {13, "Day white fluorescent"},
                            {14, "Cool white fluorescent"},
                            {15, "White fluorescent"},
                            {17, "Standard light A"},
                            {18, "Standard light B"},
                            {19, "Standard light C"},
                            {20, "D55"},
                            {21, "D65"},
                            {22, "D75"},
                            {23, "D50"},
                            {24, "ISO studio tungsten"},
                            {255, "Other light source"}};
const Table sensingMethods = {{1, "Not defined"},
                              {2, "One-chip color area sensor"},
                              {3, "Two-chip color area sensor"},
                              {4, "Three-chip color area sensor"},
                              {5, "Color sequential area sensor"},
                              {7, "Trilinear sensor"},
                              {8, "Color sequential linear sensor"}};
const Table sensitivityTypes = {{0, "Unknown"},
                                {1, "Standard Output Sensitivity"},
                                {2, "Recommended Exposure Index"},
                                {3, "ISO Speed"},
                                {4, "Standard Output Sensitivity and Recommended Exposure Index"},
                                {5, "Standard Output Sensitivity and ISO Speed"},
                                {6, "Recommended Exposure Index and ISO Speed"},
                                {7, "Standard Output Sensitivity, Recommended Exposure Index and ISO Speed"}};
// Two codes stand for manual focus, and the number in their texts keeps them apart.
const Table focusModes = {{0, "One-shot AF"},      {1, "AI Servo AF"}, {2, "AI Focus AF"},
                          {3, "Manual Focus (3)"}, {4, "Single"},      {5, "Continuous"},
                          {6, "Manual Focus (6)"}, {16, "Pan Focus"}};
// Holds a negative code, so it needs the signed reading; a stored 65535 is then read as -1 too.
const Table drives = {{-1, "Unknown"},    {0, "Single"}, {1, "Continuous"}, {2, "Movie"},
                      {3, "Continuous, speed priority"}, {4, "Continuous, low"}, {5, "Continuous, high"}};
const Table stabilizations = {{0, "Off"}, {1, "On"}, {2, "On, Shot Only"}, {3, "On, Panning"}, {4, "On, Video"}};
// This table and the next number the same texts differently, DPI being 2 here and 1 there, so the
// keys of one must not be looked up in the other.
const Table resolutionUnits = {{2, "DPI"}, {3, "DPCM"}};
const Table densityUnits = {{1, "DPI"}, {2, "DPCM"}};
const Table yesNo = {{0, "No"}, {1, "Yes"}};
// 65535 is found only with the unsigned code; the signed reading would make it -1.
const Table colorSpaces = {{1, "sRGB"}, {65535, "Uncalibrated"}};
const Table fileSources = {{1, "Film scanner"}, {2, "Reflection print scanner"}, {3, "Digital still camera"}};
const Table renderings = {{0, "Normal process"}, {1, "Custom process"}};
const Table exposureModes = {{0, "Auto exposure"}, {1, "Manual exposure"}, {2, "Auto bracket"}};
const Table whiteBalances = {{0, "Auto"}, {1, "Manual"}};
const Table sceneCaptureTypes = {{0, "Standard"}, {1, "Landscape"}, {2, "Portrait"}, {3, "Night scene"}};
const Table gainControls = {{0, "None"}, {1, "Low gain up"}, {2, "High gain up"}, {3, "Low gain down"}, {4, "High gain down"}};
const Table contrasts = {{0, "Normal"}, {1, "Soft"}, {2, "Hard"}};
const Table saturations = {{0, "Normal"}, {1, "Low saturation"}, {2, "High saturation"}};
const Table distanceRanges = {{0, "Unknown"}, {1, "Macro"}, {2, "Close view"}, {3, "Distant view"}};
const Table interlaceTypes = {{0, "Not interlaced"}, {1, "Adam-7"}};
const Table intents = {{0, "Perceptual"}, {1, "Relative colorimetric"}, {2, "Saturation"}, {3, "Absolute colorimetric"}};
const Table altitudeRefs = {{0, "above sea level"}, {1, "below sea level"}};

// The table's text of the code, localised; null when the table has no such code.
QString lookUp(const Table &table, int code)
{
    for (const Code &entry : table) {
        if (entry.code == code)
            return TLPropertyFormatter::localized(entry.text);
    }
    return {};
}

struct Letter
{
    const char *letter;
    const char *text;
};

// The text of a one-letter reference; nullopt (no row) for any other string.
std::optional<QString> letterText(const QVariant &value, std::initializer_list<Letter> letters)
{
    const QString letter = value.toString();
    // The comparison is exact, so neither "t" nor "T " matches "T".
    for (const Letter &entry : letters) {
        if (letter == QLatin1String(entry.letter))
            return TLPropertyFormatter::localized(entry.text);
    }
    return std::nullopt;
}

bool isString(const QVariant &value)
{
    return value.typeId() == QMetaType::QString;
}

// Because g() drops trailing zeros, 50.0 to one place comes out as "50" and 2.8 to two places as
// "2.8".
QString rounded(double value, int places)
{
    return TLPropertyFormatter::g(RoundTo(value, places));
}

// The code of a value that is a one-character text or a number, as Exif keeps its small
// undefined values.
int characterOrNumberCode(const QVariant &value)
{
    if (isString(value)) {
        const QString text = value.toString();
        // The character's own value is the code: the character U+0001 gives 1, but the digit "1"
        // gives 49. Further characters are ignored.
        return text.isEmpty() ? 0 : text.at(0).unicode();
    }
    return TLPropertyFormatter::int16Value(value);
}

std::optional<QString> listText(const QString &key, const QVariantList &list)
{
    // Applies to lists only; a version kept as a single text goes through scalarText() instead.
    if (key.endsWith(QLatin1String("Version")))
        return std::nullopt;
    if (key == K::componentsConfiguration) {
        // The elements 1, 2, 3, 0 are joined to "1230", lose the 0, and become "YCbCr".
        QString joined;
        for (const QVariant &element : list)
            joined += TLPropertyFormatter::description(element);
        joined.remove(u'0');
        const char *const components[] = {"Y", "Cb", "Cr", "R", "G", "B"};
        // The replacements contain no digits, so a later pass cannot change what an earlier one
        // put in.
        for (int digit = 1; digit <= 6; ++digit)
            joined.replace(QChar(u'0' + digit), QLatin1String(components[digit - 1]));
        return joined;
    }
    if (key == K::lensInfo && list.size() == 4) {
        // Rounding comes before the comparisons, so apertures that differ only beyond one place
        // count as equal. 18, 55, 3.5, 5.6 gives "18mm – 55mm, f/3.5 – f/5.6", and 24, 70, 2.8,
        // 2.8 gives "24mm – 70mm, f/2.8". An aperture of 0 is left out, and if both are 0 the text
        // ends after the lengths.
        const double a = RoundTo(TLPropertyFormatter::doubleValue(list[0]), 1);
        const double b = RoundTo(TLPropertyFormatter::doubleValue(list[1]), 1);
        const double c = RoundTo(TLPropertyFormatter::doubleValue(list[2]), 1);
        const double d = RoundTo(TLPropertyFormatter::doubleValue(list[3]), 1);
        QString text = TLPropertyFormatter::g(a) + QStringLiteral("mm \u2013 ") + TLPropertyFormatter::g(b) + QStringLiteral("mm");
        if (c != 0 && d != 0 && c != d)
            text += QStringLiteral(", f/") + TLPropertyFormatter::g(c) + QStringLiteral(" \u2013 f/") + TLPropertyFormatter::g(d);
        else if (c != 0 || d != 0)
            text += QStringLiteral(", f/") + TLPropertyFormatter::g(c != 0 ? c : d);
        return text;
    }
    // Only the second element of the pair is shown; a list of another size is joined like any
    // other list below.
    if (key == K::isoSetting && list.size() == 2)
        return TLPropertyFormatter::description(list[1]);
    if (key == K::isoSpeedRatings) {
        // Only the first element counts: 100, 200 gives "ISO 100". An empty list, a first element
        // that is no number, or a 0 gives no row.
        if (list.isEmpty() || !TLPropertyFormatter::isNumber(list[0]) || TLPropertyFormatter::int16Value(list[0]) == 0)
            return std::nullopt;
        return QStringLiteral("ISO ") + TLPropertyFormatter::description(list[0]);
    }
    if (key == K::afInfo || key == K::regionList || key == K::tracks)
        return std::nullopt;
    QStringList texts;
    // The outer list is joined without brackets, while a list inside it keeps them from
    // describe(): 1 and (2, 3) give "1, (2, 3)".
    for (const QVariant &element : list)
        texts.append(TLPropertyFormatter::description(element));
    return texts.join(QStringLiteral(", "));
}

// The rules of single values, in the order they are tried. nullopt: no row; a null string:
// the rule does not take the value, the generic text follows.
std::optional<QString> scalarText(const QString &key, const QVariant &value)
{
    using F = TLPropertyFormatter;
    // The three readings below are 0 for a value that is no number. Rules that use them therefore
    // test this flag first; otherwise a text would be shown as if it were code 0.
    const bool number = F::isNumber(value);
    const qint16 code = F::int16Value(value);
    const quint16 unsignedCode = F::uint16Value(value);
    const double x = F::doubleValue(value);

    if (key == K::depth)
        return F::description(value) + F::localized("-bit");
    if (key == K::orientation && number) {
        if (code == 1)
            return std::nullopt;
        // A code outside the table gives a null string, so displayText() falls back to the plain
        // number: orientation 9 shows as "9". The other rules that return lookUp() directly work
        // the same way.
        return lookUp(orientations, code);
    }
    // No number is required here, as toBool() also takes texts; "false", "0" and an empty text
    // count as false.
    if (key == K::isFloat || key == K::isIndexed || key == K::hasAlpha)
        return F::localized(value.toBool() ? "Yes" : "No");
    if (key == K::compression && number)
        return lookUp(compressions, unsignedCode);
    if (key == K::photometricInterpretation && number)
        return lookUp(photometrics, unsignedCode);
    if ((key == K::resolutionUnit || key == K::focalPlaneResolutionUnit) && number) {
        // Code 1 gives no row here, whereas the density unit below leaves out code 0.
        if (code == 1)
            return std::nullopt;
        return lookUp(resolutionUnits, code);
    }
    if (key == K::densityUnit && number) {
        if (code == 0)
            return std::nullopt;
        return lookUp(densityUnits, code);
    }
    if (key == K::isProgressive && number)
        return lookUp(yesNo, code);
    if (key == K::exposureTime && number) {
        // Times under a second are shown as a fraction made by the helper, longer ones as a
        // decimal: 2.5 gives "2.5s".
        if (x < 1)
            return TLString::stringWithDerivedFractionForDouble(x) + QStringLiteral("s");
        return rounded(x, 1) + QStringLiteral("s");
    }
    if (key == K::fNumber && number)
        return QStringLiteral("f/") + rounded(x, 1);
    if (key == K::exposureProgram && number)
        return lookUp(exposurePrograms, code);
    if (key == K::isoSpeed && number) {
        if (code == 0)
            return std::nullopt;
        // Made from the value and not from the 16-bit code, so 102400 is shown in full.
        return QStringLiteral("ISO ") + F::description(value);
    }
    if (key == K::shutterSpeedValue && number) {
        // The variable holds the reciprocal of the exposure time. A value of 7 gives 128 and shows
        // as "1/128s"; a value of -1 gives 0.5 and shows as "2s".
        const double seconds = std::pow(2.0, x);
        if (seconds >= 1)
            return QStringLiteral("1/") + rounded(seconds, 0) + QStringLiteral("s");
        return rounded(1.0 / seconds, 1) + QStringLiteral("s");
    }
    // The value is an exponent of the square root of 2: 4 gives "f/4", and 5 gives 5.657, shown as
    // "f/5.7".
    if ((key == K::apertureValue || key == K::maxApertureValue) && number)
        return QStringLiteral("f/") + rounded(std::pow(std::sqrt(2.0), x), 1);
    if (key == K::brightnessValue && number)
        return rounded(x, 1) + QStringLiteral(" EV");
    if (key == K::exposureBiasValue && number) {
        // Rounded before the sign is chosen, so 0.04 shows as "0 EV" without a plus, while 0.33
        // shows as "+0.3 EV". Negative numbers bring their own minus.
        const double bias = RoundTo(x, 1);
        return (bias > 0 ? QStringLiteral("+") : QString()) + F::g(bias) + QStringLiteral(" EV");
    }
    if ((key == K::maxAperture || key == K::minAperture) && number)
        return QStringLiteral("f/") + rounded(x, 1);
    if (key == K::subjectDistance && number)
        return rounded(x, 2) + QStringLiteral("m");
    if (key == K::meteringMode && number)
        return lookUp(meteringModes, code);
    if (key == K::lightSource && number)
        return lookUp(lightSources, code);
    if (key == K::flash && number) {
        // The value is a set of bits, not a table code. Bit 0 says whether the flash fired and is
        // tested first; 0x40 matters only then. So 0x10 is "Flash did not fire", 0x19 is "Flash
        // fired" and 0x41 adds the red-eye reduction.
        if (!(code & 0x1))
            return F::localized("Flash did not fire");
        return F::localized(code & 0x40 ? "Flash fired with red-eye reduction" : "Flash fired");
    }
    if ((key == K::focalLength || key == K::focalLenIn35mmFilm) && number)
        return rounded(x, 1) + QStringLiteral("mm");
    if (key == K::subsecTime || key == K::subsecTimeOriginal || key == K::subsecTimeDigitized)
        return std::nullopt;
    if (key == K::colorSpace && number)
        return lookUp(colorSpaces, unsignedCode);
    if (key == K::flashEnergy && number)
        return F::description(value) + QStringLiteral(" BCPS");
    // A resolution in other units comes out with a long tail (118.11 per centimetre is
    // 299.9994 per inch): shown to two places, as people write it.
    if ((key == K::focalPlaneXResolution || key == K::focalPlaneYResolution || key == K::dpiWidth
         || key == K::dpiHeight)
        && number)
        return rounded(x, 2);
    if (key == K::sensingMethod && number)
        return lookUp(sensingMethods, code);
    if (key == K::fileSource && (number || isString(value))) {
        const QString text = lookUp(fileSources, characterOrNumberCode(value));
        // An unknown code hides the row here. Passing the null string on would make description()
        // print the raw character of a text value.
        return text.isNull() ? std::nullopt : std::optional<QString>(text);
    }
    if (key == K::sceneType && (number || isString(value))) {
        if (characterOrNumberCode(value) != 1)
            return std::nullopt;
        return F::localized("Directly photographed");
    }
    if (key == K::customRendered && number)
        return lookUp(renderings, code);
    if (key == K::exposureMode && number)
        return lookUp(exposureModes, code);
    if (key == K::whiteBalance && number)
        return lookUp(whiteBalances, code);
    // A ratio such as 2.5 is answered with a null string, so the generic text "2.5" is shown.
    if (key == K::digitalZoomRatio && number)
        return code == 0 ? F::localized("Digital zoom was not used") : QString();
    if (key == K::sceneCaptureType && number)
        return lookUp(sceneCaptureTypes, code);
    if (key == K::gainControl && number)
        return lookUp(gainControls, code);
    // Sharpness shares the contrast table, so a change to those texts shows under both keys.
    if ((key == K::contrast || key == K::sharpness) && number)
        return lookUp(contrasts, code);
    if (key == K::saturation && number)
        return lookUp(saturations, code);
    if (key == K::subjectDistRange && number)
        return lookUp(distanceRanges, code);
    if ((key == K::flashCompensation || key == K::flashExposureComp) && number)
        return rounded(x, 1) + QStringLiteral(" EV");
    // Nineteen characters is the length of the Exif form "yyyy:MM:dd HH:mm:ss". A text of that
    // length that does not parse gives no row; texts of other lengths go on through the rules
    // below.
    if (key.contains(QLatin1String("Date")) && isString(value) && value.toString().size() == 19) {
        const QDateTime date = TLDate::dateWithMetadataDateString(value.toString());
        if (!date.isValid())
            return std::nullopt;
        return TLDate::descriptionWithMediumFormat(date);
    }
    if (key == K::sensitivityType && number)
        return lookUp(sensitivityTypes, code);
    if (key == K::interlaceType && number)
        return lookUp(interlaceTypes, code);
    if (key == K::sRGBIntent && number)
        return lookUp(intents, code);
    if ((key == K::latitude || key == K::longitude || key == K::destLatitude || key == K::destLongitude) && number)
        return TLString::stringWithDecimalDegrees(x);
    if (key == K::altitude && number)
        return rounded(x, 2) + QStringLiteral("m");
    if (key == K::altitudeRef && number)
        return lookUp(altitudeRefs, code);
    if ((key == K::imgDirectionRef || key == K::destBearingRef) && isString(value))
        return letterText(value, {{"T", "true north"}, {"M", "magnetic north"}});
    if ((key == K::imgDirection || key == K::destBearing) && number)
        return rounded(x, 2) + QStringLiteral("\u00B0");
    if (key == K::speed && number)
        return rounded(x, 2);
    if (key == K::speedRef && isString(value))
        return letterText(value, {{"K", "km/h"}, {"M", "mph"}, {"N", "knots"}});
    if (key == K::movieLocation) {
        const std::optional<std::pair<double, double>> place = F::iso6709Coordinates(F::description(value));
        if (!place)
            return std::nullopt;
        // The hemisphere letters carry the signs, so the helper is given magnitudes: -10.5 and
        // 20.25 end in S and E. If either text comes back empty, the whole row is dropped rather
        // than half a place shown.
        const QString latitudeText = TLString::stringWithDecimalDegrees(std::abs(place->first));
        const QString longitudeText = TLString::stringWithDecimalDegrees(std::abs(place->second));
        if (latitudeText.isEmpty() || longitudeText.isEmpty())
            return std::nullopt;
        // The equator is north and the prime meridian east, as in ISO 6709 itself.
        return latitudeText + (place->first >= 0 ? QStringLiteral(" N, ") : QStringLiteral(" S, ")) + longitudeText
            + (place->second >= 0 ? QStringLiteral(" E") : QStringLiteral(" W"));
    }
    if (key == K::imageOrientation && isString(value))
        return letterText(value, {{"L", "Landscape"}, {"P", "Portrait"}, {"S", "Square"}});
    if (key == K::focusDistance && number)
        return rounded(x, 2) + QStringLiteral("m");
    if (key == K::focusMode && number)
        return lookUp(focusModes, code);
    if (key == K::continuousDrive && number)
        return lookUp(drives, code);
    if (key == K::imageStabilization && number)
        return lookUp(stabilizations, code);
    if (key == K::movieCreationDate && value.typeId() == QMetaType::QDateTime)
        return TLDate::descriptionWithMediumFormat(value.toDateTime());
    // These sizes get no row under their own keys, whatever the type of the value.
    if (key == K::fileSize || key == K::pixelWidth || key == K::pixelHeight || key == K::widthAppliedTo
        || key == K::heightAppliedTo || key == K::pixelXDimension || key == K::pixelYDimension)
        return std::nullopt;
    // No rule took the value, so the null string makes displayText() use description().
    return QString();
}

QString describe(const QVariant &value, int depth)
{
    switch (value.typeId()) {
    case QMetaType::UnknownType:
        return {};
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::Double:
    case QMetaType::Float:
        // Writes the fewest digits that read back as the same double. A float is widened first, so
        // 0.1 stored as a float shows as 0.10000000149011612.
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    case QMetaType::QDateTime:
        // The conversion to UTC has to come first, because "+0000" is a fixed part of the text.
        return value.toDateTime().toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss +0000"));
    case QMetaType::QByteArray: {
        const QByteArray hex = value.toByteArray().toHex();
        QString text = QStringLiteral("<");
        // Eight hex digits, that is four bytes, form a group: the bytes 01 02 03 04 05 give
        // "<01020304 05>", and an empty array gives "<>".
        for (qsizetype at = 0; at < hex.size(); at += 8) {
            if (at > 0)
                text += u' ';
            text += QLatin1String(hex.mid(at, 8));
        }
        return text + u'>';
    }
    case QMetaType::QVariantList: {
        // Bounds the recursion. The outermost value has depth 0, so eight levels are written out
        // and a list at the ninth is shown as an ellipsis; maps below follow the same rule.
        if (depth >= maximumDescriptionDepth)
            return QStringLiteral("(\u2026)");
        QStringList texts;
        for (const QVariant &element : value.toList())
            texts.append(describe(element, depth + 1));
        return u'(' + texts.join(QStringLiteral(", ")) + u')';
    }
    case QMetaType::QVariantMap: {
        if (depth >= maximumDescriptionDepth)
            return QStringLiteral("{\u2026}");
        const QVariantMap map = value.toMap();
        QString text = QStringLiteral("{");
        // Each entry ends in "; ", the last one too, and entries come in key order: "{a = 1; b =
        // 2; }".
        for (auto entry = map.cbegin(); entry != map.cend(); ++entry)
            text += entry.key() + QStringLiteral(" = ") + describe(entry.value(), depth + 1) + QStringLiteral("; ");
        return text + u'}';
    }
    default:
        return value.toString();
    }
}

// Reads a signed decimal number at position, after any white space; the position moves past it.
std::optional<double> scanNumber(const QString &text, qsizetype &position)
{
    // Works on a copy, so a failed scan leaves the caller's position where it was.
    qsizetype at = position;
    while (at < text.size() && text.at(at).isSpace())
        ++at;
    const qsizetype start = at;
    if (at < text.size() && (text.at(at) == u'+' || text.at(at) == u'-'))
        ++at;
    qsizetype digits = 0;
    // isDigit() also accepts the digits of other scripts; the second test limits the scan to
    // ASCII.
    while (at < text.size() && text.at(at).isDigit() && text.at(at).unicode() < 128) {
        ++at;
        ++digits;
    }
    if (at < text.size() && text.at(at) == u'.') {
        ++at;
        while (at < text.size() && text.at(at).isDigit() && text.at(at).unicode() < 128) {
            ++at;
            ++digits;
        }
    }
    // A sign or a point alone is no number, while ".5" is one, since digits on either side of the
    // point are counted.
    if (digits == 0)
        return std::nullopt;
    bool ok = false;
    const double number = text.mid(start, at - start).toDouble(&ok);
    if (!ok)
        return std::nullopt;
    // The scan ends at the first character that cannot belong to the number, so the sign of a
    // following number is enough to separate the two.
    position = at;
    return number;
}

} // namespace

std::optional<QString> TLPropertyFormatter::displayText(const QString &key, const QVariant &value)
{
    // A string list is converted and treated like any other list. The result of listText() is
    // final, so an empty one does not fall back to description().
    if (value.typeId() == QMetaType::QVariantList || value.typeId() == QMetaType::QStringList)
        return listText(key, value.toList());
    std::optional<QString> text = scalarText(key, value);
    // An invalid value is described by a null text too; TLPropertyDictionary then drops it as
    // empty.
    if (text && text->isNull())
        return description(value);
    return text;
}

QString TLPropertyFormatter::localized(const char *text)
{
    // Without a matching translation the English text itself comes back. Qt reads the text as
    // UTF-8, which matters for the degree signs in the tables.
    return QCoreApplication::translate("Localizable", text);
}

QString TLPropertyFormatter::description(const QVariant &value)
{
    return describe(value, 0);
}

bool TLPropertyFormatter::isNumber(const QVariant &value)
{
    // Goes by the stored type, not by the content. A Bool counts, so true has code 1, but a text
    // of digits does not: "6" under the orientation key is shown as it stands and never reaches
    // the table.
    switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

qint16 TLPropertyFormatter::int16Value(const QVariant &value)
{
    // Reinterprets the low 16 bits as signed, so 65535 becomes -1 and 32768 becomes -32768.
    return qint16(uint16Value(value));
}

quint16 TLPropertyFormatter::uint16Value(const QVariant &value)
{
    // Values that are no numbers read as 0, which callers cannot tell from a real 0 without
    // isNumber(). For numbers the low 16 bits are kept: 65537 gives 1 and -1 gives 65535.
    if (!isNumber(value))
        return 0;
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float) {
        const double number = value.toDouble();
        // Beyond 64 bits a conversion has no defined result; such codes are nonsense anyway.
        if (!std::isfinite(number) || std::abs(number) >= 0x1p63)
            return 0;
        // Drops the fraction, then wraps: 2.9 gives 2. The step through qint64 is needed for
        // negative numbers, since converting a negative double straight to an unsigned type has no
        // defined result; -1.0 becomes -1 and then 65535.
        return quint16(quint64(qint64(number)));
    }
    // Read as unsigned, because the upper half of this type's range does not fit a qint64.
    if (value.typeId() == QMetaType::ULongLong)
        return quint16(value.toULongLong());
    return quint16(quint64(value.toLongLong()));
}

double TLPropertyFormatter::doubleValue(const QVariant &value)
{
    return isNumber(value) ? value.toDouble() : 0;
}

QString TLPropertyFormatter::trimmed(const QString &text, bool (*isTrimmed)(QChar))
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isTrimmed(text.at(start)))
        ++start;
    // If the first loop has used up the whole text, start equals end, this loop does not run, and
    // the result is empty.
    while (end > start && isTrimmed(text.at(end - 1)))
        --end;
    return text.mid(start, end - start);
}

QString TLPropertyFormatter::g(double number)
{
    // Negative zero compares equal to 0 and is replaced, so "-0" is never printed. The %g format
    // keeps six significant digits: 118.11 stays "118.11", but 1234567 comes out as "1.23457e+06".
    return QString::asprintf("%g", number == 0 ? 0.0 : number);
}

std::optional<std::pair<double, double>> TLPropertyFormatter::iso6709Coordinates(const QString &text)
{
    // Latitude comes first, and the second scan starts where the first one stopped:
    // "+10.5-020.25/" gives 10.5 and -20.25. Whatever follows the second number, such as an
    // altitude, is not read.
    qsizetype position = 0;
    const std::optional<double> latitude = scanNumber(text, position);
    if (!latitude)
        return std::nullopt;
    const std::optional<double> longitude = scanNumber(text, position);
    if (!longitude)
        return std::nullopt;
    return std::pair(*latitude, *longitude);
}

QString TLPropertyFormatter::mapDegrees(double degrees)
{
    if (!std::isfinite(degrees))
        return {};
    // This format always writes a point and six decimals, so removing zeros stops at the point and
    // cannot reach the whole part: 100 becomes "100.000000", then "100.", then "100".
    QString text = QString::number(degrees, 'f', 6);
    while (text.endsWith(u'0'))
        text.chop(1);
    if (text.endsWith(u'.'))
        text.chop(1);
    // A tiny negative number such as -0.0000001 rounds to "-0.000000", which the steps above
    // shorten to "-0".
    return text == QLatin1String("-0") ? QStringLiteral("0") : text;
}
