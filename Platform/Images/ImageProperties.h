#pragma once

#include <QString>
#include <QVariantMap>

namespace platform {

// The keys of an image's property dictionary (a QVariantMap). Browser items store these
// dictionaries, so the shape below is a stored format: keys and value types only ever grow.
//
// Top level (present when known):
//   "PixelWidth", "PixelHeight"   qint64   pixels of the image as stored (before orientation)
//   "DPIWidth", "DPIHeight"       double   dots per inch; absent when the file gives none
//   "Orientation"                 qint64   Exif orientation 1..8; absent when the file gives none
//   "HasAlpha", "IsIndexed"       bool     alpha channel; palette image
//   "ColorModel"                  QString  "RGB", "Gray", "CMYK" or "Lab"
//   "Depth"                       qint64   bits per component
//   "ProfileName"                 QString  the description of the embedded ICC profile
//   "{Exif}", "{TIFF}", "{GPS}", "{IPTC}"  QVariantMap, present only when not empty
//   "{JFIF}"                      QVariantMap  of a JPEG with a JFIF header segment
//
// Values inside the sub-dictionaries, keyed by the tag names below:
//   rationals become double (several: QVariantList of double); integers qint64 (several:
//   QVariantList of qint64); texts QString; dates stay text in Exif form "yyyy:MM:dd HH:mm:ss".
//   "{Exif}"  Exif tags by name ("ExposureTime", "FNumber", "DateTimeOriginal", "Flash" ...),
//             with the spellings "SubsecTime", "SubsecTimeOriginal", "SubsecTimeDigitized",
//             "FocalLenIn35mmFilm", "SubjectDistRange" and "FlashPixVersion";
//             "ISOSpeedRatings" is always a list; "UserComment" is text; small undefined
//             values ("FileSource", "SceneType") are numbers, "ExifVersion" a list of numbers.
//   "{TIFF}"  "Make", "Model", "Software", "DateTime", "Artist", "Copyright",
//             "ImageDescription", "DocumentName", "HostComputer", "Orientation",
//             "XResolution", "YResolution", "ResolutionUnit", "Compression",
//             "PhotometricInterpretation".
//   "{GPS}"   GPS tags without their "GPS" prefix ("Latitude", "LatitudeRef", "Altitude" ...,
//             but "GPSVersion"). "Latitude", "Longitude", "DestLatitude", "DestLongitude" are
//             unsigned decimal degrees, their sign in the Ref key ("N"/"S", "E"/"W");
//             "TimeStamp" is text "HH:mm:ss" (with a fraction when the seconds have one);
//             "DateStamp" text "yyyy:MM:dd"; "AltitudeRef" qint64 (0 above, 1 below sea level).
//   "{JFIF}"  "JFIFVersion" (QVariantList of qint64: major, minor), "DensityUnit" (qint64: 0
//             no unit, the densities are an aspect ratio; 1 per inch; 2 per centimetre),
//             "XDensity", "YDensity" (qint64).
//   "{IPTC}"  "ObjectName", "Caption/Abstract", "Headline", "City", "SubLocation",
//             "Province/State", "Country/PrimaryLocationName", "Country/PrimaryLocationCode",
//             "CopyrightNotice", "Credit", "Source", "SpecialInstructions", "Writer/Editor",
//             "OriginalTransmissionReference", "ImageOrientation", "Urgency", "Category" as
//             text; "Keywords", "Byline", "BylineTitle", "Contact", "SupplementalCategory" as
//             lists of text; dates ("DateCreated", "DigitalCreationDate", "ReleaseDate",
//             "ExpirationDate") as text "yyyyMMdd" and times ("TimeCreated", ...) "HHmmss±HHmm".
class ImageProperties
{
public:
    ImageProperties() = delete;

    static const QString pixelWidth;
    static const QString pixelHeight;
    static const QString dpiWidth;
    static const QString dpiHeight;
    static const QString orientation;
    static const QString hasAlpha;
    static const QString isIndexed;
    static const QString colorModel;
    static const QString depth;
    static const QString profileName;

    static const QString exifDictionary; // "{Exif}"
    static const QString tiffDictionary; // "{TIFF}"
    static const QString gpsDictionary;  // "{GPS}"
    static const QString iptcDictionary; // "{IPTC}"
    static const QString jfifDictionary; // "{JFIF}"

    static const QString jfifVersion;
    static const QString jfifDensityUnit;
    static const QString jfifXDensity;
    static const QString jfifYDensity;

    static const QString colorModelRGB;  // "RGB"
    static const QString colorModelGray; // "Gray"
    static const QString colorModelCMYK; // "CMYK"
    static const QString colorModelLab;  // "Lab"

    // Whether the picture came with its resolution per centimetre (a "{TIFF}" ResolutionUnit
    // of 3, else a "{JFIF}" DensityUnit of 2); otherwise it is per inch, as most pictures
    // state it. Writers keep that unit: 300 per inch stored per centimetre is a fraction that
    // reads back as 299.9994.
    static bool resolutionPerCentimetre(const QVariantMap &properties);
};

} // namespace platform
