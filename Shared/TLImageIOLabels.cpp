/*
 * Turns the key of an image property, or the identifier of an image type, into the text shown for
 * it. A fixed array of key and label pairs becomes a hash on first use, which later calls share.
 * The lookup goes there first, asks the application's translations when the table offers nothing
 * but the key itself, and then tidies the text by removing a leading underscore and enclosing
 * braces. A key that neither source knows still yields a text made from the key.
 */
#include "Shared/TLImageIOLabels.h"

#include <QCoreApplication>
#include <QHash>

namespace {

// Plain pointers to string literals let the array be constexpr, so it needs no code at start-up.
// The QString copies are made later, in labelTable().
struct Label
{
    // Matched as a whole and by case, with braces and prefix included: "{GIF}" and
    // "com.compuserve.gif" are separate entries.
    const char *key;
    // May equal the key, as with "Depth" or "Contrast"; the key is then handled as if it had no
    // entry, and the translations are asked. The bytes are read as UTF-8.
    const char *label;
};

// Labels of the image property keys and image types the program shows. Keys are the names
// the image properties use; the same key names the same thing in every group ("Orientation").
constexpr Label imageIOLabels[] = {
    // Groups.
    {"{Exif}", "Exif"},
    {"{ExifAux}", "Exif Auxiliary"},
    {"{TIFF}", "TIFF"},
    {"{IPTC}", "IPTC"},
    {"{GPS}", "GPS"},
    {"{JFIF}", "JFIF"},
    {"{PNG}", "PNG"},
    {"{GIF}", "GIF"},
    {"{HEIF}", "HEIF"},
    {"{WebP}", "WebP"},
    {"{8BIM}", "Photoshop"},
    {"{DNG}", "DNG"},
    {"{Raw}", "Raw"},
    {"{CIFF}", "CIFF"},

    // The image as a whole.
    {"PixelWidth", "Pixel Width"},
    {"PixelHeight", "Pixel Height"},
    {"DPIWidth", "DPI Width"},
    {"DPIHeight", "DPI Height"},
    {"Depth", "Depth"},
    {"Orientation", "Orientation"},
    {"ColorModel", "Color Model"},
    {"ProfileName", "Profile Name"},
    {"HasAlpha", "Has Alpha"},
    {"IsIndexed", "Indexed"},
    {"IsFloat", "Floating Point"},
    {"FileSize", "File Size"},

    // Exif.
    {"ExposureTime", "Exposure Time"},
    {"FNumber", "F Number"},
    {"ExposureProgram", "Exposure Program"},
    {"SpectralSensitivity", "Spectral Sensitivity"},
    {"SensitivityType", "Sensitivity Type"},
    {"ISOSpeedRatings", "ISO Speed Ratings"},
    {"ExifVersion", "Exif Version"},
    {"DateTimeOriginal", "Date Time Original"},
    {"DateTimeDigitized", "Date Time Digitized"},
    {"ComponentsConfiguration", "Components Configuration"},
    {"CompressedBitsPerPixel", "Compressed Bits Per Pixel"},
    {"ShutterSpeedValue", "Shutter Speed"},
    {"ApertureValue", "Aperture"},
    {"BrightnessValue", "Brightness"},
    {"ExposureBiasValue", "Exposure Bias"},
    {"MaxApertureValue", "Max Aperture"},
    {"SubjectDistance", "Subject Distance"},
    {"MeteringMode", "Metering Mode"},
    {"LightSource", "Light Source"},
    {"Flash", "Flash"},
    {"FocalLength", "Focal Length"},
    {"SubjectArea", "Subject Area"},
    {"MakerNote", "Maker Note"},
    {"UserComment", "User Comment"},
    {"SubsecTime", "Subsecond Time"},
    {"SubsecTimeOriginal", "Subsecond Time Original"},
    {"SubsecTimeDigitized", "Subsecond Time Digitized"},
    {"FlashPixVersion", "FlashPix Version"},
    {"ColorSpace", "Color Space"},
    {"PixelXDimension", "Pixel X Dimension"},
    {"PixelYDimension", "Pixel Y Dimension"},
    {"FocalPlaneXResolution", "Focal Plane X Resolution"},
    {"FocalPlaneYResolution", "Focal Plane Y Resolution"},
    {"FocalPlaneResolutionUnit", "Focal Plane Resolution Unit"},
    {"SensingMethod", "Sensing Method"},
    {"FileSource", "File Source"},
    {"SceneType", "Scene Type"},
    {"CustomRendered", "Custom Rendered"},
    {"ExposureMode", "Exposure Mode"},
    {"WhiteBalance", "White Balance"},
    {"DigitalZoomRatio", "Digital Zoom Ratio"},
    {"FocalLenIn35mmFilm", "Focal Length In 35mm Film"},
    {"SceneCaptureType", "Scene Capture Type"},
    {"GainControl", "Gain Control"},
    {"Contrast", "Contrast"},
    {"Saturation", "Saturation"},
    {"Sharpness", "Sharpness"},
    {"SubjectDistRange", "Subject Distance Range"},
    {"ImageUniqueID", "Image Unique ID"},
    {"CameraOwnerName", "Camera Owner Name"},
    {"BodySerialNumber", "Body Serial Number"},
    {"LensSpecification", "Lens Specification"},
    {"LensMake", "Lens Make"},
    {"LensModel", "Lens Model"},
    {"LensSerialNumber", "Lens Serial Number"},

    // TIFF.
    {"Compression", "Compression"},
    {"PhotometricInterpretation", "Photometric Interpretation"},
    {"DocumentName", "Document Name"},
    {"ImageDescription", "Image Description"},
    {"Make", "Make"},
    {"Model", "Model"},
    {"XResolution", "X Resolution"},
    {"YResolution", "Y Resolution"},
    {"ResolutionUnit", "Resolution Unit"},
    {"Software", "Software"},
    {"DateTime", "Date Time"},
    {"Artist", "Artist"},
    {"HostComputer", "Host Computer"},
    {"Copyright", "Copyright"},

    // JFIF, PNG and GIF.
    {"JFIFVersion", "JFIF Version"},
    {"XDensity", "X Density"},
    {"YDensity", "Y Density"},
    {"DensityUnit", "Density Unit"},
    {"IsProgressive", "Progressive"},
    {"Gamma", "Gamma"},
    {"InterlaceType", "Interlace Type"},
    {"sRGBIntent", "sRGB Intent"},
    {"LoopCount", "Loop Count"},
    {"DelayTime", "Delay Time"},
    {"HasGlobalColorMap", "Global Color Map"},

    // GPS.
    {"GPSVersion", "GPS Version"},
    {"LatitudeRef", "Latitude Reference"},
    {"Latitude", "Latitude"},
    {"LongitudeRef", "Longitude Reference"},
    {"Longitude", "Longitude"},
    {"AltitudeRef", "Altitude Reference"},
    {"Altitude", "Altitude"},
    {"TimeStamp", "Time Stamp"},
    {"Satellites", "Satellites"},
    {"Status", "Status"},
    {"MeasureMode", "Measure Mode"},
    {"DOP", "Dilution of Precision"},
    {"SpeedRef", "Speed Reference"},
    {"Speed", "Speed"},
    {"TrackRef", "Track Reference"},
    {"Track", "Track"},
    {"ImgDirectionRef", "Image Direction Reference"},
    {"ImgDirection", "Image Direction"},
    {"MapDatum", "Map Datum"},
    {"DestLatitudeRef", "Destination Latitude Reference"},
    {"DestLatitude", "Destination Latitude"},
    {"DestLongitudeRef", "Destination Longitude Reference"},
    {"DestLongitude", "Destination Longitude"},
    {"DestBearingRef", "Destination Bearing Reference"},
    {"DestBearing", "Destination Bearing"},
    {"DestDistanceRef", "Destination Distance Reference"},
    {"DestDistance", "Destination Distance"},
    {"ProcessingMethod", "Processing Method"},
    {"AreaInformation", "Area Information"},
    {"DateStamp", "Date Stamp"},
    {"HPositioningError", "Horizontal Positioning Error"},

    // IPTC.
    {"ObjectTypeReference", "Object Type Reference"},
    {"ObjectAttributeReference", "Object Attribute Reference"},
    {"ObjectName", "Object Name"},
    {"EditStatus", "Edit Status"},
    {"EditorialUpdate", "Editorial Update"},
    {"Urgency", "Urgency"},
    {"SubjectReference", "Subject Reference"},
    {"Category", "Category"},
    {"SupplementalCategory", "Supplemental Category"},
    {"FixtureIdentifier", "Fixture Identifier"},
    {"Keywords", "Keywords"},
    {"ContentLocationCode", "Content Location Code"},
    {"ContentLocationName", "Content Location Name"},
    {"ReleaseDate", "Release Date"},
    {"ReleaseTime", "Release Time"},
    {"ExpirationDate", "Expiration Date"},
    {"ExpirationTime", "Expiration Time"},
    {"SpecialInstructions", "Special Instructions"},
    {"ActionAdvised", "Action Advised"},
    {"ReferenceService", "Reference Service"},
    {"ReferenceDate", "Reference Date"},
    {"ReferenceNumber", "Reference Number"},
    {"DateCreated", "Date Created"},
    {"TimeCreated", "Time Created"},
    {"DigitalCreationDate", "Digital Creation Date"},
    {"DigitalCreationTime", "Digital Creation Time"},
    {"OriginatingProgram", "Originating Program"},
    {"ProgramVersion", "Program Version"},
    {"ObjectCycle", "Object Cycle"},
    {"By-line", "By-line"},
    {"By-lineTitle", "By-line Title"},
    {"City", "City"},
    {"SubLocation", "Sublocation"},
    {"Province/State", "Province/State"},
    {"Country/PrimaryLocationCode", "Country Code"},
    {"Country/PrimaryLocationName", "Country"},
    {"OriginalTransmissionReference", "Original Transmission Reference"},
    {"Headline", "Headline"},
    {"Credit", "Credit"},
    {"Source", "Source"},
    {"CopyrightNotice", "Copyright Notice"},
    {"ContactInfo", "Contact Info"},
    {"Caption/Abstract", "Caption/Abstract"},
    {"Writer/Editor", "Writer/Editor"},
    {"ImageType", "Image Type"},
    {"ImageOrientation", "Image Orientation"},
    {"LanguageIdentifier", "Language Identifier"},
    {"StarRating", "Star Rating"},

    // Movies: the common tags of a movie file.
    {"com.apple.quicktime.location.ISO6709", "Location"},
    {"com.apple.quicktime.creationdate", "Creation Date"},
    {"com.apple.quicktime.make", "Make"},
    {"com.apple.quicktime.model", "Model"},
    {"com.apple.quicktime.software", "Software"},
    {"com.apple.quicktime.album", "Album"},
    {"com.apple.quicktime.artist", "Artist"},
    {"com.apple.quicktime.author", "Author"},
    {"com.apple.quicktime.copyright", "Copyright"},
    {"com.apple.quicktime.displayname", "Title"},

    // Image types.
    {"public.jpeg", "JPEG image"},
    {"public.png", "PNG image"},
    {"public.tiff", "TIFF image"},
    {"com.compuserve.gif", "GIF image"},
    {"public.heic", "HEIC image"},
    {"public.heif", "HEIF image"},
    {"public.avif", "AVIF image"},
    {"org.webmproject.webp", "WebP image"},
    {"public.jpeg-2000", "JPEG 2000 image"},
    {"com.microsoft.bmp", "Windows bitmap image"},
    {"com.microsoft.ico", "Windows icon image"},
    {"public.svg-image", "SVG image"},
    {"com.adobe.pdf", "PDF document"},
    {"public.pbm", "Portable bitmap image"},
    {"public.radiance", "Radiance image"},
    {"com.ilm.openexr-image", "OpenEXR image"},
    {"public.camera-raw-image", "Camera raw image"},
};

// Hands out a reference to one table kept for the whole run, so a lookup neither copies nor
// rebuilds it. Callers can only read it, which lets several threads search at the same time.
const QHash<QString, QString> &labelTable()
{
    // C++ runs the initialiser of a local static once, on the first call, and makes threads that
    // arrive meanwhile wait. Filling a local hash inside a lambda allows the table itself to be
    // const.
    static const QHash<QString, QString> table = [] {
        QHash<QString, QString> labels;
        // insert() replaces the value of a key already present, so if a key stands twice in the
        // array the later label wins without a warning. Otherwise the order of entries does not
        // matter.
        for (const Label &entry : imageIOLabels)
            labels.insert(QString::fromUtf8(entry.key), QString::fromUtf8(entry.label));
        return labels;
    }();
    return table;
}

} // namespace

// The tidying at the end applies to whichever text was found. "ExposureTime" is in the table and
// comes back as "Exposure Time"; "{Foo}", in neither the table nor the translations, comes back as
// "Foo".
QString LocalizedImageIOString(const QString &key)
{
    // The key serves as its own default, so a missing entry and a label equal to its key look the
    // same to the next test.
    QString result = labelTable().value(key, key);
    // A label that differs from its key is taken as it is and not translated. translate() gives
    // back its source text when no installed translator knows it, so the result is then still the
    // key. The UTF-8 bytes are a temporary that lives to the end of the statement, long enough for
    // the call.
    if (result == key)
        result = QCoreApplication::translate("Localizable", key.toUtf8().constData());
    // Takes off one underscore at most: "__Foo" becomes "_Foo". It runs before the brace test, so
    // "_{Foo}" loses both and ends as "Foo", whereas "{_Foo}" keeps its underscore.
    if (result.startsWith(u'_'))
        result.remove(0, 1);
    // Both braces are needed, so "{Foo" stays whole. Groups in the table, such as "{Exif}", have
    // labels without braces; this step serves groups that are not listed there. Of the five
    // characters in "{Foo}", mid() keeps three, starting at position 1.
    if (result.startsWith(u'{') && result.endsWith(u'}'))
        result = result.mid(1, result.size() - 2);
    return result;
}
