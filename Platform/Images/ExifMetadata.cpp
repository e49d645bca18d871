#include "Platform/Images/ExifMetadata.h"

#include "Platform/Files/RegularFile.h"
#include "Platform/Images/ImageProperties.h"
#include "Platform/Images/MetadataSplice.h"
#include "Platform/Images/PngMetadataExcerpt.h"
#include "Platform/Text/Windows1252.h"

#include <exiv2/exiv2.hpp>

#include <QFile>
#include <QStringDecoder>
#include <QStringList>

#include <cmath>
#include <optional>
#include <mutex>
#include <vector>

namespace platform {

namespace {

struct Rename
{
    const char *exiv2Name;
    const char *ourName;
};

// Exif tags whose name in our dictionaries differs from exiv2's.
constexpr Rename exifRenames[] = {
    {"SubSecTime", "SubsecTime"},
    {"SubSecTimeOriginal", "SubsecTimeOriginal"},
    {"SubSecTimeDigitized", "SubsecTimeDigitized"},
    {"FocalLengthIn35mmFilm", "FocalLenIn35mmFilm"},
    {"SubjectDistanceRange", "SubjectDistRange"},
    {"FlashpixVersion", "FlashPixVersion"},
};

// The IFD0 tags that describe the picture rather than the file's structure.
constexpr const char *tiffTags[] = {"Make", "Model", "Software", "DateTime", "Artist", "Copyright",
                                    "ImageDescription", "DocumentName", "HostComputer", "Orientation",
                                    "XResolution", "YResolution", "ResolutionUnit", "Compression",
                                    "PhotometricInterpretation"};
// Of those, the ones that are ours to write: the encoder decides the rest.
constexpr const char *writableTiffTags[] = {"Make", "Model", "Software", "DateTime", "Artist",
                                            "Copyright", "ImageDescription", "DocumentName",
                                            "HostComputer", "Orientation"};

struct IptcField
{
    const char *exiv2Name;
    const char *ourName;
    bool repeatable;
};

constexpr IptcField iptcFields[] = {
    {"ObjectName", "ObjectName", false},
    {"Caption", "Caption/Abstract", false},
    {"Headline", "Headline", false},
    {"Keywords", "Keywords", true},
    {"Byline", "Byline", true},
    {"BylineTitle", "BylineTitle", true},
    {"City", "City", false},
    {"SubLocation", "SubLocation", false},
    {"ProvinceState", "Province/State", false},
    {"CountryName", "Country/PrimaryLocationName", false},
    {"CountryCode", "Country/PrimaryLocationCode", false},
    {"Copyright", "CopyrightNotice", false},
    {"Credit", "Credit", false},
    {"Source", "Source", false},
    {"SpecialInstructions", "SpecialInstructions", false},
    {"Writer", "Writer/Editor", false},
    {"TransmissionReference", "OriginalTransmissionReference", false},
    {"ImageOrientation", "ImageOrientation", false},
    {"Urgency", "Urgency", false},
    {"Category", "Category", false},
    {"SuppCategory", "SupplementalCategory", true},
    {"Contact", "Contact", true},
    {"DateCreated", "DateCreated", false},
    {"TimeCreated", "TimeCreated", false},
    {"DigitizationDate", "DigitalCreationDate", false},
    {"DigitizationTime", "DigitalCreationTime", false},
    {"ReleaseDate", "ReleaseDate", false},
    {"ReleaseTime", "ReleaseTime", false},
    {"ExpirationDate", "ExpirationDate", false},
    {"ExpirationTime", "ExpirationTime", false},
};

constexpr const char *degreeTags[] = {"Latitude", "Longitude", "DestLatitude", "DestLongitude"};
// Undefined (binary) values longer than this are left out: they are not properties a person
// reads, and maker notes can be large.
constexpr long maximumUndefinedLength = 16;

template <typename Table>
bool inTable(const Table &table, const QString &name)
{
    for (const char *entry : table) {
        if (name == QLatin1String(entry))
            return true;
    }
    return false;
}

void initialiseOnce()
{
    static std::once_flag once;
    std::call_once(once, [] {
        Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
        Exiv2::XmpParser::initialize();
    });
}

QString ourExifName(const std::string &tag)
{
    for (const Rename &rename : exifRenames) {
        if (tag == rename.exiv2Name)
            return QLatin1String(rename.ourName);
    }
    return QString::fromStdString(tag);
}

std::string exiv2ExifName(const QString &name)
{
    for (const Rename &rename : exifRenames) {
        if (name == QLatin1String(rename.ourName))
            return rename.exiv2Name;
    }
    return name.toStdString();
}

QString ourGpsName(const std::string &tag)
{
    if (tag == "GPSVersionID")
        return QStringLiteral("GPSVersion");
    const QString name = QString::fromStdString(tag);
    return name.startsWith(QLatin1String("GPS")) ? name.mid(3) : name;
}

std::string exiv2GpsName(const QString &name)
{
    if (name == QLatin1String("GPSVersion"))
        return "GPSVersionID";
    return "GPS" + name.toStdString();
}

bool isRational(Exiv2::TypeId type)
{
    return type == Exiv2::unsignedRational || type == Exiv2::signedRational;
}

bool isInteger(Exiv2::TypeId type)
{
    switch (type) {
    case Exiv2::unsignedByte:
    case Exiv2::unsignedShort:
    case Exiv2::unsignedLong:
    case Exiv2::signedByte:
    case Exiv2::signedShort:
    case Exiv2::signedLong:
        return true;
    default:
        return false;
    }
}

QString trimmedText(const std::string &text)
{
    QString value = QString::fromUtf8(text.c_str()); // stops at the first NUL, as Exif text does
    return value.trimmed();
}

const QString keywordsName = QStringLiteral("Keywords");
// The XMP property of a picture's keywords (Dublin Core's subject, a bag of texts).
const char *const xmpSubjectKey = "Xmp.dc.subject";

// IPTC's coded character set (1:90) for UTF-8: ESC % G.
const std::string iptcUtf8Marker = "\x1B%G";
const char *const iptcCharsetKey = "Iptc.Envelope.CharacterSet";

bool iptcSaysUtf8(const Exiv2::IptcData &data)
{
    const auto entry = data.findKey(Exiv2::IptcKey(iptcCharsetKey));
    return entry != data.end() && entry->toString() == iptcUtf8Marker;
}

// IPTC text is UTF-8 when the block says so. Without that, writers use Latin-1 (the IPTC
// default, and what exiftool writes) or, on Windows, its superset Windows-1252 (an en dash
// as 0x96), and a few write UTF-8 all the same: bytes that form valid UTF-8 are read as
// UTF-8, any others as Windows-1252, which reads Latin-1 text alike.
QString iptcText(const std::string &bytes, bool utf8)
{
    const QByteArrayView text(bytes.c_str()); // stops at the first NUL, as IPTC text does
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString decoded = decoder.decode(text);
    if (decoder.hasError() && !utf8)
        return Windows1252::decode(text).trimmed();
    return decoded.trimmed();
}

// A value as our dictionaries hold it; invalid when it has no such form.
QVariant plainValue(const Exiv2::Value &value, bool alwaysList)
{
    const Exiv2::TypeId type = value.typeId();
    const long count = value.count();
    if (type == Exiv2::asciiString || type == Exiv2::string)
        return trimmedText(value.toString());
    if (type == Exiv2::comment)
        return QString::fromStdString(static_cast<const Exiv2::CommentValue &>(value).comment()).trimmed();
    if (count <= 0)
        return {};
    QVariantList list;
    if (isRational(type) || type == Exiv2::tiffFloat || type == Exiv2::tiffDouble) {
        for (long i = 0; i < count; ++i) {
            const Exiv2::Rational r = value.toRational(i);
            if (isRational(type) && r.second == 0)
                return {};
            list.append(isRational(type) ? double(r.first) / r.second : double(value.toFloat(i)));
        }
    } else if (isInteger(type) || (type == Exiv2::undefined && count <= maximumUndefinedLength)) {
        for (long i = 0; i < count; ++i)
            list.append(qint64(value.toLong(i)));
    } else {
        return {};
    }
    if (list.size() == 1 && !alwaysList)
        return list.first();
    return list;
}

// Files store the comment as bytes behind a character-set prefix.
QVariant commentText(const Exiv2::Exifdatum &datum)
{
    const long size = datum.size();
    if (size <= 0 || size > 65536)
        return {};
    std::vector<Exiv2::byte> bytes(size_t(size), 0);
    datum.copy(bytes.data(), Exiv2::littleEndian);
    Exiv2::CommentValue comment;
    if (comment.read(bytes.data(), size, Exiv2::littleEndian) != 0)
        return {};
    return QString::fromStdString(comment.comment()).section(QLatin1Char('\0'), 0, 0).trimmed();
}

QVariant degrees(const Exiv2::Value &value)
{
    if (value.count() != 3 || !isRational(value.typeId()))
        return {};
    double total = 0;
    double unit = 1;
    for (long i = 0; i < 3; ++i, unit *= 60) {
        const Exiv2::Rational r = value.toRational(i);
        if (r.second == 0)
            return {};
        total += double(r.first) / r.second / unit;
    }
    return total;
}

QVariant timeStamp(const Exiv2::Value &value)
{
    if (value.count() != 3 || !isRational(value.typeId()))
        return {};
    double parts[3];
    for (long i = 0; i < 3; ++i) {
        const Exiv2::Rational r = value.toRational(i);
        if (r.second == 0 || r.first < 0)
            return {};
        parts[i] = double(r.first) / r.second;
    }
    const double seconds = parts[2];
    QString text = QStringLiteral("%1:%2:").arg(int(parts[0]), 2, 10, QLatin1Char('0')).arg(int(parts[1]), 2, 10, QLatin1Char('0'));
    if (seconds == std::floor(seconds))
        return text + QStringLiteral("%1").arg(int(seconds), 2, 10, QLatin1Char('0'));
    return text + QStringLiteral("%1").arg(seconds, 5, 'f', 2, QLatin1Char('0'));
}

QVariantMap dictionaries(Exiv2::Image &image)
{
    image.readMetadata();
    QVariantMap exif, tiff, gps, iptc;
    for (const Exiv2::Exifdatum &datum : image.exifData()) {
        const std::string group = datum.groupName();
        const std::string tag = datum.tagName();
        if (group == "Image") {
            const QString name = QString::fromStdString(tag);
            if (inTable(tiffTags, name)) {
                const QVariant value = plainValue(datum.value(), false);
                if (value.isValid())
                    tiff.insert(name, value);
            }
        } else if (group == "Photo") {
            if (tag == "MakerNote")
                continue;
            const QVariant value = tag == "UserComment" ? commentText(datum) : plainValue(datum.value(), tag == "ISOSpeedRatings");
            if (value.isValid())
                exif.insert(ourExifName(tag), value);
        } else if (group == "GPSInfo") {
            const QString name = ourGpsName(tag);
            QVariant value;
            if (inTable(degreeTags, name))
                value = degrees(datum.value());
            else if (name == QLatin1String("TimeStamp"))
                value = timeStamp(datum.value());
            else
                value = plainValue(datum.value(), false);
            if (value.isValid())
                gps.insert(name, value);
        }
    }
    const bool iptcUtf8 = iptcSaysUtf8(image.iptcData());
    for (const Exiv2::Iptcdatum &datum : image.iptcData()) {
        if (datum.groupName() != "Application2")
            continue;
        const std::string tag = datum.tagName();
        for (const IptcField &field : iptcFields) {
            if (tag != field.exiv2Name)
                continue;
            QString text = iptcText(datum.value().toString(), iptcUtf8);
            if (datum.typeId() == Exiv2::date || datum.typeId() == Exiv2::time)
                text.remove(QLatin1Char('-')).remove(QLatin1Char(':'));
            const QString name = QLatin1String(field.ourName);
            if (field.repeatable) {
                QVariantList list = iptc.value(name).toList();
                list.append(text);
                iptc.insert(name, list);
            } else {
                iptc.insert(name, text);
            }
        }
    }
    // Keywords kept only in XMP (as many programs keep them) read as IPTC's, so that they show
    // and a save keeps them.
    if (!iptc.contains(keywordsName)) {
        const auto subject = image.xmpData().findKey(Exiv2::XmpKey(xmpSubjectKey));
        QVariantList keywords;
        for (long i = 0; subject != image.xmpData().end() && i < subject->count(); ++i) {
            const QString keyword = QString::fromStdString(subject->toString(i)).trimmed();
            if (!keyword.isEmpty())
                keywords.append(keyword);
        }
        if (!keywords.isEmpty())
            iptc.insert(keywordsName, keywords);
    }
    QVariantMap result;
    const std::pair<const QString &, QVariantMap &> parts[] = {{ImageProperties::exifDictionary, exif},
                                                               {ImageProperties::tiffDictionary, tiff},
                                                               {ImageProperties::gpsDictionary, gps},
                                                               {ImageProperties::iptcDictionary, iptc}};
    for (const auto &[key, map] : parts) {
        if (!map.isEmpty())
            result.insert(key, map);
    }
    return result;
}

// The nearest fraction with a numerator and denominator that fit the tag's 32 bits.
std::pair<qint64, qint64> fraction(double value)
{
    if (!std::isfinite(value))
        return {0, 1};
    const bool negative = value < 0;
    double rest = std::fabs(value);
    if (rest >= 2147483647.0)
        return {negative ? -2147483647 : 2147483647, 1};
    qint64 h0 = 0, h1 = 1, k0 = 1, k1 = 0;
    double x = rest;
    for (int i = 0; i < 32; ++i) {
        const double whole = std::floor(x);
        const qint64 a = qint64(whole);
        const qint64 h2 = a * h1 + h0;
        const qint64 k2 = a * k1 + k0;
        if (h2 > 2147483647 || k2 > 2147483647)
            break;
        h0 = h1, h1 = h2, k0 = k1, k1 = k2;
        if (std::fabs(double(h1) / double(k1) - rest) < 1e-12 || x - whole < 1e-12)
            break;
        x = 1.0 / (x - whole);
    }
    return {negative ? -h1 : h1, k1};
}

QString rationalText(double value)
{
    const auto [numerator, denominator] = fraction(value);
    return QStringLiteral("%1/%2").arg(numerator).arg(denominator);
}

// The text exiv2 reads for a value of the given type; empty when the value has no such form.
QString valueText(const QVariant &value, Exiv2::TypeId type)
{
    const QVariantList items = value.typeId() == QMetaType::QVariantList ? value.toList() : QVariantList{value};
    if (type == Exiv2::asciiString || type == Exiv2::string)
        return value.toString();
    if (type == Exiv2::comment) {
        const QString text = value.toString();
        bool ascii = true;
        for (QChar c : text)
            ascii = ascii && c.unicode() < 128;
        return (ascii ? QStringLiteral("charset=Ascii ") : QStringLiteral("charset=Unicode ")) + text;
    }
    QStringList parts;
    for (const QVariant &item : items) {
        bool ok = false;
        const double number = item.toDouble(&ok);
        if (!ok || !std::isfinite(number))
            return {};
        parts.append(isRational(type) ? rationalText(number) : QString::number(qint64(std::llround(number))));
    }
    return parts.join(QLatin1Char(' '));
}

QString degreesText(double value)
{
    value = std::fabs(value);
    const double wholeDegrees = std::floor(value);
    const double minutes = std::floor((value - wholeDegrees) * 60);
    const double seconds = ((value - wholeDegrees) * 60 - minutes) * 60;
    return QStringLiteral("%1/1 %2/1 %3/10000").arg(qint64(wholeDegrees)).arg(qint64(minutes)).arg(qint64(std::llround(seconds * 10000)));
}

QString timeStampText(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char(':'));
    if (parts.size() != 3)
        return {};
    QStringList rationals;
    for (const QString &part : parts) {
        bool ok = false;
        const double number = part.toDouble(&ok);
        if (!ok || number < 0)
            return {};
        rationals.append(rationalText(number));
    }
    return rationals.join(QLatin1Char(' '));
}

void addExif(Exiv2::ExifData &data, const std::string &key, const QString &text)
{
    if (text.isEmpty())
        return;
    const Exiv2::ExifKey exifKey(key);
    // exiv2 0.27 hands out std::auto_ptr: its deprecated AutoPtr types are never named here.
    auto value = Exiv2::Value::create(exifKey.defaultTypeId());
    if (value->read(text.toStdString()) == 0)
        data.add(exifKey, value.get());
}

void fillExif(Exiv2::ExifData &data, const QVariantMap &properties)
{
    const QVariantMap tiff = properties.value(ImageProperties::tiffDictionary).toMap();
    for (auto it = tiff.cbegin(); it != tiff.cend(); ++it) {
        if (!inTable(writableTiffTags, it.key()))
            continue;
        const std::string key = "Exif.Image." + it.key().toStdString();
        addExif(data, key, valueText(it.value(), Exiv2::ExifKey(key).defaultTypeId()));
    }
    const QVariantMap exif = properties.value(ImageProperties::exifDictionary).toMap();
    for (auto it = exif.cbegin(); it != exif.cend(); ++it) {
        const std::string key = "Exif.Photo." + exiv2ExifName(it.key());
        try {
            const Exiv2::ExifKey exifKey(key);
            if (exifKey.tagName().rfind("0x", 0) == 0 || exifKey.tagName() == "MakerNote")
                continue; // not a tag exiv2 knows by name
            addExif(data, key, valueText(it.value(), exifKey.defaultTypeId()));
        } catch (const Exiv2::AnyError &) {
            continue; // an unknown name in the dictionary
        }
    }
    const QVariantMap gps = properties.value(ImageProperties::gpsDictionary).toMap();
    for (auto it = gps.cbegin(); it != gps.cend(); ++it) {
        const std::string key = "Exif.GPSInfo." + exiv2GpsName(it.key());
        try {
            const Exiv2::ExifKey exifKey(key);
            if (exifKey.tagName().rfind("0x", 0) == 0)
                continue;
            QString text;
            if (inTable(degreeTags, it.key()))
                text = degreesText(it.value().toDouble());
            else if (it.key() == QLatin1String("TimeStamp"))
                text = timeStampText(it.value().toString());
            else
                text = valueText(it.value(), exifKey.defaultTypeId());
            addExif(data, key, text);
        } catch (const Exiv2::AnyError &) {
            continue;
        }
    }
}

// Readers take the resolution from the Exif block before the file's own fields (and fill in
// 72 dpi when the block has none), so the block states what the encoder wrote.
void fillResolution(Exiv2::ExifData &data, const QVariantMap &properties)
{
    const auto dpi = [&properties](const QString &key) {
        const double value = properties.value(key).toDouble();
        return std::isfinite(value) && value > 0 ? value : 0.0;
    };
    const double horizontal = dpi(ImageProperties::dpiWidth);
    const double vertical = dpi(ImageProperties::dpiHeight);
    if (horizontal <= 0 || vertical <= 0)
        return;
    // In the unit the encoder wrote, so that the block and the file's own fields agree.
    const bool perCentimetre = ImageProperties::resolutionPerCentimetre(properties);
    const double perUnit = perCentimetre ? 2.54 : 1.0;
    addExif(data, "Exif.Image.XResolution", rationalText(horizontal / perUnit));
    addExif(data, "Exif.Image.YResolution", rationalText(vertical / perUnit));
    addExif(data, "Exif.Image.ResolutionUnit", perCentimetre ? QStringLiteral("3") : QStringLiteral("2"));
}

// The texts of a field's value: one for each item of a list, whichever kind of list holds
// them (a QStringList as much as a QVariantList), else the value's own.
QStringList textsOf(const QVariant &value)
{
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList();
    if (value.typeId() != QMetaType::QVariantList)
        return {value.toString()};
    QStringList texts;
    for (const QVariant &item : value.toList())
        texts.append(item.toString());
    return texts;
}

// The keywords of the "{IPTC}" dictionary, none of them empty.
QStringList keywordsOf(const QVariantMap &properties)
{
    const QVariant value = properties.value(ImageProperties::iptcDictionary).toMap().value(keywordsName);
    QStringList keywords = value.isValid() ? textsOf(value) : QStringList();
    keywords.removeIf([](const QString &keyword) { return keyword.trimmed().isEmpty(); });
    return keywords;
}

void fillIptc(Exiv2::IptcData &data, const QVariantMap &properties)
{
    const QVariantMap iptc = properties.value(ImageProperties::iptcDictionary).toMap();
    for (const IptcField &field : iptcFields) {
        const QVariant value = iptc.value(QLatin1String(field.ourName));
        if (!value.isValid())
            continue;
        const Exiv2::IptcKey key(std::string("Iptc.Application2.") + field.exiv2Name);
        const Exiv2::TypeId type = Exiv2::IptcDataSets::dataSetType(key.tag(), key.record());
        for (QString text : textsOf(value)) {
            // A repeated field holds one item a dataset: an empty one would only be a blank.
            if (field.repeatable && text.trimmed().isEmpty())
                continue;
            // Our dictionaries keep IPTC's own compact forms; exiv2 reads them with separators.
            if (type == Exiv2::date && text.size() == 8)
                text = text.left(4) + QLatin1Char('-') + text.mid(4, 2) + QLatin1Char('-') + text.mid(6);
            else if (type == Exiv2::time && text.size() >= 6 && !text.contains(QLatin1Char(':')))
                text = text.left(2) + QLatin1Char(':') + text.mid(2, 2) + QLatin1Char(':') + text.mid(4, 2)
                    + (text.size() == 11 ? text.mid(6, 3) + QLatin1Char(':') + text.mid(9) : QString());
            auto exivValue = Exiv2::Value::create(type);
            if (exivValue->read(text.toStdString()) == 0)
                data.add(key, exivValue.get());
            if (!field.repeatable)
                break;
        }
    }
    // Our texts are UTF-8; without saying so, readers would take them for Latin-1.
    if (!data.empty()) {
        auto marker = Exiv2::Value::create(Exiv2::string);
        if (marker->read(iptcUtf8Marker) == 0)
            data.add(Exiv2::IptcKey(iptcCharsetKey), marker.get());
    }
}

// XMP's subject holds the keywords for the many programs that read them only there; the
// rest of the XMP a picture had stays behind, as its Exif and IPTC do.
void fillXmp(Exiv2::XmpData &data, const QVariantMap &properties)
{
    const QStringList keywords = keywordsOf(properties);
    if (keywords.isEmpty())
        return;
    auto subject = Exiv2::Value::create(Exiv2::xmpBag);
    for (const QString &keyword : keywords)
        subject->read(keyword.toStdString());
    data.add(Exiv2::XmpKey(xmpSubjectKey), subject.get());
}

template <typename Body>
auto guarded(Body body, decltype(body()) failed, QString *message = nullptr) -> decltype(body())
{
    try {
        initialiseOnce();
        return body();
    } catch (const Exiv2::AnyError &error) {
        if (message)
            *message = QString::fromStdString(error.what());
    } catch (const std::exception &error) {
        if (message)
            *message = QString::fromLocal8Bit(error.what());
    }
    return failed;
}

} // namespace

QVariantMap ExifMetadata::readFile(const QString &path)
{
    // exiv2 opens the path itself and would wait on a pipe.
    if (!RegularFile::check(path).isNull())
        return QVariantMap();
    return guarded(
        [&] {
            // A PNG's metadata is read from its chunks without the image data: the reader
            // would otherwise look at each image-data chunk of a giant picture in turn.
            const QByteArray excerpt = PngMetadataExcerpt::fromFile(path);
            auto image = excerpt.isEmpty()
                ? Exiv2::ImageFactory::open(path.toStdString())
                : Exiv2::ImageFactory::open(reinterpret_cast<const Exiv2::byte *>(excerpt.constData()), long(excerpt.size()));
            return image.get() ? dictionaries(*image) : QVariantMap();
        },
        QVariantMap());
}

QVariantMap ExifMetadata::readData(const QByteArray &data)
{
    if (data.isEmpty())
        return {};
    return guarded(
        [&] {
            auto image = Exiv2::ImageFactory::open(reinterpret_cast<const Exiv2::byte *>(data.constData()),
                                                   long(data.size()));
            return image.get() ? dictionaries(*image) : QVariantMap();
        },
        QVariantMap());
}

namespace {

// The dictionaries' Exif, IPTC and GPS metadata in place of what the image held.
void replaceMetadata(Exiv2::Image &image, const QVariantMap &properties)
{
    image.readMetadata();
    Exiv2::ExifData exif;
    Exiv2::IptcData iptc;
    Exiv2::XmpData xmp;
    fillExif(exif, properties);
    fillResolution(exif, properties);
    fillIptc(iptc, properties);
    fillXmp(xmp, properties);
    image.setExifData(exif);
    image.setIptcData(iptc);
    image.setXmpData(xmp);
    image.writeMetadata();
}

} // namespace

bool ExifMetadata::write(QByteArray &encoded, const QVariantMap &properties, QString *message)
{
    return guarded(
        [&] {
            auto image = Exiv2::ImageFactory::open(
                reinterpret_cast<const Exiv2::byte *>(encoded.constData()), long(encoded.size()));
            if (!image.get())
                return false;
            replaceMetadata(*image, properties);
            Exiv2::BasicIo &io = image->io();
            if (io.open() != 0)
                return false;
            const long size = io.size();
            Exiv2::DataBuf buffer = io.read(size);
            io.close();
            if (buffer.size_ != size)
                return false;
            encoded = QByteArray(reinterpret_cast<const char *>(buffer.pData_), buffer.size_);
            return true;
        },
        false, message);
}

bool ExifMetadata::writeFile(const QString &path, const QVariantMap &properties, QString *message)
{
    // A PNG or JPEG has its metadata part rewritten in memory and its image data copied
    // around it; the writer would otherwise hold the whole file, twice for some types.
    if (const std::optional<MetadataSplice> splice = MetadataSplice::ofFile(path)) {
        // Whatever the splice cannot follow is left to the whole file below.
        QByteArray excerpt = splice->excerpt();
        if (write(excerpt, properties, nullptr)) {
            switch (splice->write(excerpt, message)) {
            case MetadataSplice::Result::Written:
                return true;
            case MetadataSplice::Result::Failed:
                return false;
            case MetadataSplice::Result::StandInMoved:
                break;
            }
        }
    }
    return guarded(
        [&] {
            auto image = Exiv2::ImageFactory::open(QFile::encodeName(path).toStdString());
            if (!image.get())
                return false;
            replaceMetadata(*image, properties);
            return true;
        },
        false, message);
}

} // namespace platform
