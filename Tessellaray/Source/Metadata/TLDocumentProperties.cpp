/*
 * Turns a metadata dictionary into one flat list of display rows. The input is regrouped so that
 * loose values form a general group, passed through TLPropertyDictionary, and its groups are
 * sorted by a fixed order. Each group is then flattened, sorted by label and appended with its
 * title and separator. No state is kept between calls.
 */
#include "Tessellaray/Source/Metadata/TLDocumentProperties.h"

#include "Shared/TLImageIOLabels.h"
#include "Shared/TLString.h"
#include "Tessellaray/Source/Metadata/TLMetadataKeys.h"
#include "Tessellaray/Source/Metadata/TLPropertyDictionary.h"
#include "Tessellaray/Source/Metadata/TLPropertyRow.h"

#include <QCollator>

#include <algorithm>

namespace K = TLMetadataKeys;

namespace {

// Must stay above the last listed position, 19, so that unlisted groups sort after the listed
// ones.
constexpr int otherGroupPosition = 9999;

// The rows of a group, and of the groups nested in it, in one list.
void collectRows(const QVariantMap &group, QVariantList &rows)
{
    for (const QVariant &entry : group) {
        // The row test comes first because rows are maps too: tested second, a row could be
        // entered as if it were a nested group. Values that are neither are passed over.
        if (TLPropertyRow::isRow(entry))
            rows.append(entry);
        else if (entry.typeId() == QMetaType::QVariantMap)
            collectRows(entry.toMap(), rows);
    }
}

} // namespace

int TLDocumentProperties::groupPosition(const QString &groupKey)
{
    if (groupKey == TLPropertyRow::generalGroupKey())
        return 0;
    // A position is the index plus one, since 0 belongs to the general group: TIFF at index 10
    // gives 11. Inserting a key shifts the ones after it.
    const QString *const order[] = {
        &K::exifDictionary,         &K::exifAuxDictionary,      &K::photoshopDictionary,  &K::dngDictionary,
        &K::gifDictionary,          &K::jfifDictionary,         &K::openEXRDictionary,    &K::pngDictionary,
        &K::rawDictionary,          &K::ciffDictionary,         &K::tiffDictionary,       &K::gpsDictionary,
        &K::makerCanonDictionary,   &K::makerFujiDictionary,    &K::makerMinoltaDictionary, &K::makerNikonDictionary,
        &K::makerOlympusDictionary, &K::makerPentaxDictionary,  &K::iptcDictionary};
    for (int position = 0; position < int(std::size(order)); ++position) {
        if (groupKey == *order[position])
            return position + 1;
    }
    return otherGroupPosition;
}

QVariantList TLDocumentProperties::documentPropertiesFromMetadata(const QVariantMap &metadata)
{
    QVariantMap general;
    QVariantMap grouped;
    for (auto entry = metadata.cbegin(); entry != metadata.cend(); ++entry) {
        if (entry.value().typeId() == QMetaType::QVariantMap)
            grouped.insert(entry.key(), entry.value());
        else
            general.insert(entry.key(), entry.value());
    }
    const QString generalKey = TLPropertyRow::generalGroupKey();
    grouped.insert(generalKey, general);
    const QVariantMap properties = TLPropertyDictionary::propertiesDictionaryFromMetadataDictionary(grouped);

    QStringList groupKeys = properties.keys();
    // Blocks the order does not name keep the order of their keys, so a list never changes
    // between two calls.
    std::stable_sort(groupKeys.begin(), groupKeys.end(), [](const QString &a, const QString &b) {
        return groupPosition(a) < groupPosition(b);
    });
    // Only a lone general group goes without its title; one more group key is enough to bring the
    // titles in.
    const bool onlyGeneral = groupKeys.size() == 1 && groupKeys.first() == generalKey;

    const QCollator collator = TLString::localizedNumericCollator();
    QVariantList list;
    for (const QString &groupKey : groupKeys) {
        QVariantList rows;
        collectRows(properties.value(groupKey).toMap(), rows);
        if (rows.isEmpty())
            continue;
        // Rows of nested groups are sorted in among the group's own. Equal labels keep the order
        // in which they were collected.
        std::stable_sort(rows.begin(), rows.end(), [&collator](const QVariant &a, const QVariant &b) {
            return collator.compare(a.toMap().value(TLPropertyRow::name).toString(),
                                    b.toMap().value(TLPropertyRow::name).toString()) < 0;
        });
        if (!onlyGeneral) {
            // Testing the list rather than the loop position keeps a blank row from coming first
            // or doubling when a group is skipped.
            if (!list.isEmpty())
                list.append(TLPropertyRow::separatorRow());
            list.append(TLPropertyRow::headerRow(LocalizedImageIOString(groupKey)));
        }
        // This overload joins the rows one by one; it does not nest the list as a single entry.
        list.append(rows);
    }
    return list;
}
