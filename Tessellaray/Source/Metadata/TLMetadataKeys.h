/*
 * Holds the exact texts by which metadata values are looked up, so that readers and writers of a
 * key share one spelling. Texts in braces name groups; the plain ones name values, rows or media
 * types and do not say which group they belong to. QString compares case-sensitively, so changing
 * one letter of a text still compiles but makes lookups miss. The constants are inline, so the
 * files that include this header share one object for each, and a namespace-scope object defined
 * after the include can use them in its initialiser.
 */
#pragma once

#include <QString>

// The keys of image and movie metadata that the metadata model reads by name: the texts of
// the image properties (Platform/Images/ImageProperties.h) and of the movie metadata. A key
// names the same thing in every group, so one constant serves wherever its text appears
// ("Orientation" at the top and in the TIFF group, "Software" in the TIFF and PNG groups).
namespace TLMetadataKeys {

// Groups, in the order their sections are shown.
inline const QString exifDictionary = QStringLiteral("{Exif}");
// The closing brace is what tells this group from the Exif one: both texts begin with "{Exif", but
// only one begins with "{Exif}".
inline const QString exifAuxDictionary = QStringLiteral("{ExifAux}");
// The text does not follow the constant's name here, so a group's text cannot be worked out from
// its identifier.
inline const QString photoshopDictionary = QStringLiteral("{8BIM}");
inline const QString dngDictionary = QStringLiteral("{DNG}");
inline const QString gifDictionary = QStringLiteral("{GIF}");
inline const QString jfifDictionary = QStringLiteral("{JFIF}");
inline const QString openEXRDictionary = QStringLiteral("{OpenEXR}");
inline const QString pngDictionary = QStringLiteral("{PNG}");
inline const QString rawDictionary = QStringLiteral("{Raw}");
inline const QString ciffDictionary = QStringLiteral("{CIFF}");
inline const QString tiffDictionary = QStringLiteral("{TIFF}");
inline const QString gpsDictionary = QStringLiteral("{GPS}");
// The six maker groups share the start "{Maker", which no other group text here has.
inline const QString makerCanonDictionary = QStringLiteral("{MakerCanon}");
inline const QString makerFujiDictionary = QStringLiteral("{MakerFuji}");
inline const QString makerMinoltaDictionary = QStringLiteral("{MakerMinolta}");
inline const QString makerNikonDictionary = QStringLiteral("{MakerNikon}");
inline const QString makerOlympusDictionary = QStringLiteral("{MakerOlympus}");
inline const QString makerPentaxDictionary = QStringLiteral("{MakerPentax}");
inline const QString iptcDictionary = QStringLiteral("{IPTC}");

// The picture as a whole.
inline const QString depth = QStringLiteral("Depth");
// TIFF and Exif number orientations from 1 to 8, and 5 to 8 swap the sides: a picture stored as
// 4000 by 3000 with orientation 6 is shown as 3000 by 4000.
inline const QString orientation = QStringLiteral("Orientation");
inline const QString isFloat = QStringLiteral("IsFloat");
inline const QString isIndexed = QStringLiteral("IsIndexed");
inline const QString hasAlpha = QStringLiteral("HasAlpha");
inline const QString colorModel = QStringLiteral("ColorModel");
inline const QString profileName = QStringLiteral("ProfileName");
// Horizontal and vertical values have separate keys because pixels need not be square; code that
// shows one figure has to compare the two first.
inline const QString dpiWidth = QStringLiteral("DPIWidth");
inline const QString dpiHeight = QStringLiteral("DPIHeight");
inline const QString fileSize = QStringLiteral("FileSize");
inline const QString pixelWidth = QStringLiteral("PixelWidth");
inline const QString pixelHeight = QStringLiteral("PixelHeight");
inline const QString widthAppliedTo = QStringLiteral("WidthAppliedTo");
inline const QString heightAppliedTo = QStringLiteral("HeightAppliedTo");

// TIFF.
inline const QString compression = QStringLiteral("Compression");
inline const QString photometricInterpretation = QStringLiteral("PhotometricInterpretation");
// In TIFF, 2 means per inch and 3 per centimetre. JFIF numbers its units differently, so a value
// read under this key must not be decoded with the table for DensityUnit.
inline const QString resolutionUnit = QStringLiteral("ResolutionUnit");
inline const QString xResolution = QStringLiteral("XResolution");
inline const QString yResolution = QStringLiteral("YResolution");
inline const QString make = QStringLiteral("Make");
inline const QString model = QStringLiteral("Model");
inline const QString software = QStringLiteral("Software");
// The prefix is in the constant's name only; the text is plain "DateTime", distinct from the Exif
// "DateTimeOriginal" and "DateTimeDigitized".
inline const QString tiffDateTime = QStringLiteral("DateTime");
inline const QString artist = QStringLiteral("Artist");
inline const QString imageDescription = QStringLiteral("ImageDescription");
inline const QString documentName = QStringLiteral("DocumentName");
inline const QString copyright = QStringLiteral("Copyright");

// JFIF.
inline const QString densityUnit = QStringLiteral("DensityUnit");
inline const QString isProgressive = QStringLiteral("IsProgressive");
// JFIF densities depend on DensityUnit: 1 is per inch, 2 per centimetre, and 0 makes the pair a
// mere aspect ratio. So 118 with unit 2 is about 300 per inch (118 * 2.54 = 299.7), while 1 and 1
// with unit 0 give no resolution at all.
inline const QString xDensity = QStringLiteral("XDensity");
inline const QString yDensity = QStringLiteral("YDensity");

// Exif and its auxiliary group.
inline const QString exposureTime = QStringLiteral("ExposureTime");
inline const QString fNumber = QStringLiteral("FNumber");
inline const QString exposureProgram = QStringLiteral("ExposureProgram");
inline const QString isoSpeed = QStringLiteral("ISOSpeed");
// This text and "ISOSpeed" are separate keys, so finding nothing under one says nothing about the
// other.
inline const QString isoSpeedRatings = QStringLiteral("ISOSpeedRatings");
// Exif defines this tag on a base-2 logarithmic scale, not in seconds: an exposure of 1/128 second
// is 7, since 2 to the power of 7 is 128. ExposureTime is the one in seconds.
inline const QString shutterSpeedValue = QStringLiteral("ShutterSpeedValue");
// Also logarithmic in Exif, as twice the base-2 logarithm of the f-number: f/4 gives 4, but f/8
// gives 6. It must not be shown as an f-number without converting it; FNumber needs no conversion.
inline const QString apertureValue = QStringLiteral("ApertureValue");
inline const QString maxApertureValue = QStringLiteral("MaxApertureValue");
inline const QString brightnessValue = QStringLiteral("BrightnessValue");
inline const QString exposureBiasValue = QStringLiteral("ExposureBiasValue");
inline const QString subjectDistance = QStringLiteral("SubjectDistance");
inline const QString meteringMode = QStringLiteral("MeteringMode");
inline const QString lightSource = QStringLiteral("LightSource");
// Exif packs several facts into this number, and its lowest bit says whether the flash fired. 16
// and 25 are both nonzero, yet only 25 means it fired, so testing for nonzero is not enough.
inline const QString flash = QStringLiteral("Flash");
inline const QString focalLength = QStringLiteral("FocalLength");
// This is an equivalent, not the lens's real focal length: a 50 mm lens on a sensor with a crop
// factor of 1.5 has 75 here and 50 under FocalLength.
inline const QString focalLenIn35mmFilm = QStringLiteral("FocalLenIn35mmFilm");
inline const QString subsecTime = QStringLiteral("SubsecTime");
inline const QString subsecTimeOriginal = QStringLiteral("SubsecTimeOriginal");
inline const QString subsecTimeDigitized = QStringLiteral("SubsecTimeDigitized");
inline const QString colorSpace = QStringLiteral("ColorSpace");
inline const QString flashEnergy = QStringLiteral("FlashEnergy");
inline const QString focalPlaneXResolution = QStringLiteral("FocalPlaneXResolution");
inline const QString focalPlaneYResolution = QStringLiteral("FocalPlaneYResolution");
// Exif uses the TIFF unit numbers here, 2 for inch and 3 for centimetre.
inline const QString focalPlaneResolutionUnit = QStringLiteral("FocalPlaneResolutionUnit");
inline const QString sensingMethod = QStringLiteral("SensingMethod");
inline const QString fileSource = QStringLiteral("FileSource");
inline const QString sceneType = QStringLiteral("SceneType");
inline const QString customRendered = QStringLiteral("CustomRendered");
inline const QString exposureMode = QStringLiteral("ExposureMode");
inline const QString whiteBalance = QStringLiteral("WhiteBalance");
inline const QString digitalZoomRatio = QStringLiteral("DigitalZoomRatio");
inline const QString sceneCaptureType = QStringLiteral("SceneCaptureType");
inline const QString gainControl = QStringLiteral("GainControl");
inline const QString contrast = QStringLiteral("Contrast");
inline const QString sharpness = QStringLiteral("Sharpness");
inline const QString saturation = QStringLiteral("Saturation");
inline const QString subjectDistRange = QStringLiteral("SubjectDistRange");
inline const QString sensitivityType = QStringLiteral("SensitivityType");
inline const QString componentsConfiguration = QStringLiteral("ComponentsConfiguration");
inline const QString dateTimeOriginal = QStringLiteral("DateTimeOriginal");
inline const QString dateTimeDigitized = QStringLiteral("DateTimeDigitized");
// Exif keeps its own record of the size, apart from PixelWidth and PixelHeight. A program that
// rescales a picture without rewriting its Exif data leaves the two unequal.
inline const QString pixelXDimension = QStringLiteral("PixelXDimension");
inline const QString pixelYDimension = QStringLiteral("PixelYDimension");
inline const QString lensInfo = QStringLiteral("LensInfo");
inline const QString lensModel = QStringLiteral("LensModel");
inline const QString flashCompensation = QStringLiteral("FlashCompensation");

// Maker notes.
inline const QString isoSetting = QStringLiteral("ISOSetting");
inline const QString focusDistance = QStringLiteral("FocusDistance");
inline const QString focusMode = QStringLiteral("FocusMode");
inline const QString flashExposureComp = QStringLiteral("FlashExposureComp");
inline const QString continuousDrive = QStringLiteral("ContinuousDrive");
// Differs from the Exif text "MaxApertureValue" only by the missing ending, so keys must be
// matched whole and not by their start.
inline const QString maxAperture = QStringLiteral("MaxAperture");
inline const QString minAperture = QStringLiteral("MinAperture");
inline const QString imageStabilization = QStringLiteral("ImageStabilization");
inline const QString afInfo = QStringLiteral("AFInfo");
inline const QString regionList = QStringLiteral("RegionList");

// PNG.
inline const QString interlaceType = QStringLiteral("InterlaceType");
inline const QString sRGBIntent = QStringLiteral("sRGBIntent");
// PNG states density per metre, so a figure per inch needs a factor of 0.0254: 2835 per metre is
// about 72 per inch.
inline const QString xPixelsPerMeter = QStringLiteral("XPixelsPerMeter");
inline const QString yPixelsPerMeter = QStringLiteral("YPixelsPerMeter");
// The three constants with the png prefix hold plain words, so these texts identify PNG values
// only when looked up within the PNG group.
inline const QString pngAuthor = QStringLiteral("Author");
inline const QString pngDescription = QStringLiteral("Description");
inline const QString pngTitle = QStringLiteral("Title");

// GPS.
inline const QString latitude = QStringLiteral("Latitude");
// Exif stores coordinates without a sign and puts the hemisphere in the reference: 33.5 with "S"
// is -33.5. Reading the number alone would move southern and western places to the other side of
// the globe.
inline const QString latitudeRef = QStringLiteral("LatitudeRef");
inline const QString longitude = QStringLiteral("Longitude");
inline const QString longitudeRef = QStringLiteral("LongitudeRef");
inline const QString destLatitude = QStringLiteral("DestLatitude");
inline const QString destLatitudeRef = QStringLiteral("DestLatitudeRef");
inline const QString destLongitude = QStringLiteral("DestLongitude");
inline const QString destLongitudeRef = QStringLiteral("DestLongitudeRef");
inline const QString altitude = QStringLiteral("Altitude");
// In Exif, a reference of 1 marks a height below sea level, so an altitude of 120 with reference 1
// is -120.
inline const QString altitudeRef = QStringLiteral("AltitudeRef");
inline const QString imgDirection = QStringLiteral("ImgDirection");
inline const QString imgDirectionRef = QStringLiteral("ImgDirectionRef");
inline const QString destBearing = QStringLiteral("DestBearing");
inline const QString destBearingRef = QStringLiteral("DestBearingRef");
inline const QString speed = QStringLiteral("Speed");
// Exif gives the unit of the speed here, K for kilometres per hour, M for miles per hour and N for
// knots; a speed of 10 with "N" is about 18.5 km/h.
inline const QString speedRef = QStringLiteral("SpeedRef");
inline const QString dateStamp = QStringLiteral("DateStamp");
inline const QString timeStamp = QStringLiteral("TimeStamp");

// IPTC.
inline const QString dateCreated = QStringLiteral("DateCreated");
// IPTC keeps date and time in separate fields, so a full moment has to be joined from a pair, and
// either half may be absent.
inline const QString timeCreated = QStringLiteral("TimeCreated");
inline const QString digitalCreationDate = QStringLiteral("DigitalCreationDate");
inline const QString digitalCreationTime = QStringLiteral("DigitalCreationTime");
inline const QString releaseDate = QStringLiteral("ReleaseDate");
inline const QString releaseTime = QStringLiteral("ReleaseTime");
inline const QString expirationDate = QStringLiteral("ExpirationDate");
inline const QString expirationTime = QStringLiteral("ExpirationTime");
// IPTC describes the layout with a letter, such as P for portrait or L for landscape, so it cannot
// stand in for the numeric Orientation.
inline const QString imageOrientation = QStringLiteral("ImageOrientation");
inline const QString byline = QStringLiteral("Byline");
// The slash is part of the text; code that joins or splits key paths at slashes would break this
// key in two.
inline const QString captionAbstract = QStringLiteral("Caption/Abstract");
inline const QString copyrightNotice = QStringLiteral("CopyrightNotice");
inline const QString objectName = QStringLiteral("ObjectName");

// Movie metadata: the common tags of a movie file, its tracks, its length and frame rate.
inline const QString movieLocation = QStringLiteral("com.apple.quicktime.location.ISO6709");
// Movie tags carry their full dotted prefix, so "Make" or "Artist" does not find the movie's
// counterpart.
inline const QString movieCreationDate = QStringLiteral("com.apple.quicktime.creationdate");
inline const QString movieMake = QStringLiteral("com.apple.quicktime.make");
inline const QString movieModel = QStringLiteral("com.apple.quicktime.model");
inline const QString movieSoftware = QStringLiteral("com.apple.quicktime.software");
inline const QString movieAlbum = QStringLiteral("com.apple.quicktime.album");
inline const QString movieArtist = QStringLiteral("com.apple.quicktime.artist");
inline const QString movieAuthor = QStringLiteral("com.apple.quicktime.author");
inline const QString movieCopyright = QStringLiteral("com.apple.quicktime.copyright");
inline const QString movieDisplayName = QStringLiteral("com.apple.quicktime.displayname");
inline const QString tracks = QStringLiteral("Tracks");
// The two keys of a track are lower case, unlike "Tracks" itself.
inline const QString trackSummary = QStringLiteral("summary");
inline const QString trackType = QStringLiteral("type");
// Not translated: the thumbnail service files them under these words.
inline const QString length = QStringLiteral("Length");
inline const QString fps = QStringLiteral("FPS");

// Track media types.
inline const QString videoMedia = QStringLiteral("vide");
// Media types are codes of exactly four characters, hence the clipped words; a comparison with
// "sound" or "video" would not match.
inline const QString soundMedia = QStringLiteral("soun");
inline const QString musicMedia = QStringLiteral("musi");

// Rows the model makes of several values.
inline const QString colorRow = QStringLiteral("Color");
inline const QString dpiRow = QStringLiteral("DPI");
inline const QString deviceRow = QStringLiteral("Device");
inline const QString cameraRow = QStringLiteral("Camera");
inline const QString resolutionRow = QStringLiteral("Resolution");
inline const QString densityRow = QStringLiteral("Density");
// The text is that of the two Exif keys without their axis letter, as in the resolution, density
// and pixels-per-metre rows. It equals neither source key, so a combined row cannot be mistaken
// for one of the values it was made from.
inline const QString focalPlaneResolutionRow = QStringLiteral("FocalPlaneResolution");
inline const QString pixelsPerMeterRow = QStringLiteral("PixelsPerMeter");
inline const QString locationRow = QStringLiteral("Location");
inline const QString destinationRow = QStringLiteral("Destination");

} // namespace TLMetadataKeys
