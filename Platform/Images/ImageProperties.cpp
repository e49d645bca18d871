/*
 * Defines the key strings and colour model names of the property dictionary, and works out from
 * such a dictionary the unit its resolution was stated in. The strings are part of a stored
 * format, so changing one would orphan values already saved under it.
 */
#include "Platform/Images/ImageProperties.h"

namespace platform {

const QString ImageProperties::pixelWidth = QStringLiteral("PixelWidth");
const QString ImageProperties::pixelHeight = QStringLiteral("PixelHeight");
const QString ImageProperties::dpiWidth = QStringLiteral("DPIWidth");
const QString ImageProperties::dpiHeight = QStringLiteral("DPIHeight");
const QString ImageProperties::orientation = QStringLiteral("Orientation");
const QString ImageProperties::hasAlpha = QStringLiteral("HasAlpha");
const QString ImageProperties::isIndexed = QStringLiteral("IsIndexed");
const QString ImageProperties::colorModel = QStringLiteral("ColorModel");
const QString ImageProperties::depth = QStringLiteral("Depth");
const QString ImageProperties::profileName = QStringLiteral("ProfileName");

const QString ImageProperties::exifDictionary = QStringLiteral("{Exif}");
const QString ImageProperties::tiffDictionary = QStringLiteral("{TIFF}");
const QString ImageProperties::gpsDictionary = QStringLiteral("{GPS}");
const QString ImageProperties::iptcDictionary = QStringLiteral("{IPTC}");
const QString ImageProperties::jfifDictionary = QStringLiteral("{JFIF}");

const QString ImageProperties::jfifVersion = QStringLiteral("JFIFVersion");
const QString ImageProperties::jfifDensityUnit = QStringLiteral("DensityUnit");
const QString ImageProperties::jfifXDensity = QStringLiteral("XDensity");
const QString ImageProperties::jfifYDensity = QStringLiteral("YDensity");

const QString ImageProperties::colorModelRGB = QStringLiteral("RGB");
const QString ImageProperties::colorModelGray = QStringLiteral("Gray");
const QString ImageProperties::colorModelCMYK = QStringLiteral("CMYK");
const QString ImageProperties::colorModelLab = QStringLiteral("Lab");

bool ImageProperties::resolutionPerCentimetre(const QVariantMap &properties)
{
    const QVariantMap tiff = properties.value(tiffDictionary).toMap();
    const QString unitKey = QStringLiteral("ResolutionUnit");
    // Presence decides, not the value: a "{TIFF}" ResolutionUnit of 2 answers false even when
    // "{JFIF}" holds a DensityUnit of 2.
    if (tiff.contains(unitKey))
        return tiff.value(unitKey).toLongLong() == 3;
    // A missing dictionary or key gives an invalid variant, which converts to an empty map or to
    // 0, so a picture with neither entry answers false, as does a DensityUnit of 0 or 1.
    return properties.value(jfifDictionary).toMap().value(jfifDensityUnit).toLongLong() == 2;
}

} // namespace platform
