/*
 * Turns nested raw metadata into display rows, and ordered rows into clipboard text. Each value
 * gets its text from TLPropertyFormatter, is cleaned, and becomes a row that also carries the raw
 * value; values without a text are left out. Maps recurse as groups, and a level is compacted only
 * once its own rows and its groups are in, so inner groups are finished before the level around
 * them.
 */
#include "Tessellaray/Source/Metadata/TLPropertyDictionary.h"

#include "Shared/TLImageIOLabels.h"
#include "Tessellaray/Source/Metadata/TLCompactProperties.h"
#include "Tessellaray/Source/Metadata/TLMetadataKeys.h"
#include "Tessellaray/Source/Metadata/TLPropertyFormatter.h"
#include "Tessellaray/Source/Metadata/TLPropertyRow.h"

namespace K = TLMetadataKeys;

namespace {

// Metadata blocks nest a level or two; anything deeper is not metadata a person reads, and
// following it would let a hostile stored dictionary exhaust the stack.
constexpr int maximumGroupDepth = 8;

bool isCleanedAway(QChar character)
{
    const char16_t c = character.unicode();
    return c == u'\t' || c == u'\n' || c == u'\r' || c == u'\v' || c == u'\f';
}

// Takes each Unicode space separator, the no-break space included, but no line breaks; those are
// left to isCleanedAway().
bool isTrimmed(QChar character)
{
    return character == u'\t' || character.category() == QChar::Separator_Space;
}

// Trims tabs and blanks at both ends, then deletes the line-break characters and tabs left
// anywhere: a value that ends in a line feed and spaces keeps those spaces.
QString cleaned(const QString &text)
{
    QString result = TLPropertyFormatter::trimmed(text, isTrimmed);
    result.removeIf(isCleanedAway);
    return result;
}

void insertTrackRows(QVariantMap &result, const QVariantList &tracks)
{
    for (qsizetype index = 0; index < tracks.size(); ++index) {
        if (tracks[index].typeId() != QMetaType::QVariantMap)
            continue;
        const QVariantMap track = tracks[index].toMap();
        // Numbers count positions in the list, not the tracks kept: if the second of three
        // elements is no map, the rows are "1" and "3".
        const QString number = QString::number(index + 1);
        QVariantMap row = TLPropertyRow::row(number, number, TLPropertyFormatter::description(track.value(K::trackSummary)),
                                             TLPropertyFormatter::description(track.value(K::trackType)));
        row.insert(TLPropertyRow::isTrack, true);
        result.insert(number, row);
    }
}

QVariantMap propertiesDictionary(const QVariantMap &metadata, int depth)
{
    QVariantMap result;
    for (auto entry = metadata.cbegin(); entry != metadata.cend(); ++entry) {
        const QString &key = entry.key();
        const QVariant &value = entry.value();
        if (value.typeId() == QMetaType::QVariantMap) {
            // The outermost level has depth 0, so groups are followed down to depth 8; a map found
            // at that depth is dropped.
            if (depth < maximumGroupDepth)
                result.insert(key, propertiesDictionary(value.toMap(), depth + 1));
            continue;
        }
        if (key == K::tracks && value.typeId() == QMetaType::QVariantList) {
            insertTrackRows(result, value.toList());
            continue;
        }
        const std::optional<QString> text = TLPropertyFormatter::displayText(key, value);
        if (!text)
            continue;
        // Cleaning can empty a text that was not empty before, such as one of blanks only, so the
        // test for empty comes after it.
        const QString property = cleaned(*text);
        if (property.isEmpty())
            continue;
        QVariant rawValue = value;
        // A movie's place is kept as the signed degrees a map search is made from.
        if (key == K::movieLocation) {
            // For example, "+10.5-020.25/" is read as 10.5 and -20.25 and kept as "10.5,-20.25",
            // while the visible text names the hemispheres instead of signs.
            const auto place = TLPropertyFormatter::iso6709Coordinates(TLPropertyFormatter::description(value));
            rawValue = TLPropertyFormatter::mapDegrees(place->first) + u',' + TLPropertyFormatter::mapDegrees(place->second);
        }
        result.insert(key, TLPropertyRow::row(key, LocalizedImageIOString(key), property, rawValue));
    }
    TLCompactProperties::compactDocumentProperties(result);
    return result;
}

} // namespace

QVariantMap TLPropertyDictionary::propertiesDictionaryFromMetadataDictionary(const QVariantMap &metadata)
{
    return propertiesDictionary(metadata, 0);
}

QString TLPropertyDictionary::stringWithDocumentProperties(const QVariantList &rows)
{
    QString text;
    text.reserve(1024);
    for (const QVariant &entry : rows) {
        const QVariantMap row = entry.toMap();
        const QString property = TLPropertyFormatter::description(row.value(TLPropertyRow::property));
        const QString name = row.value(TLPropertyRow::name).toString();
        // The text is tested first, so a row counts as a separator only while its text is empty. A
        // row with any other name and no text adds nothing.
        if (!property.isEmpty())
            text += name.isEmpty() ? property + u'\n' : name + QStringLiteral(": ") + property + u'\n';
        else if (name == TLPropertyRow::separatorName)
            text += u'\n';
    }
    if (text.endsWith(u'\n'))
        text.chop(1);
    return text;
}

QString TLPropertyDictionary::stringForCustomRenderedType(qint32 type)
{
    switch (type) {
    case 2:
    case 3:
        return QStringLiteral("HDR");
    case 6:
        return QStringLiteral("PANO");
    default:
        return {};
    }
}
