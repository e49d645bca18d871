#pragma once

#include <QString>
#include <QVariantList>
#include <QVariantMap>

// The metadata of a picture or movie as display rows. A property dictionary maps each
// displayable key to its row (TLPropertyRow) and each group key ("{Exif}") to a nested
// dictionary of the same kind; the order of entries means nothing. Any thread.
class TLPropertyDictionary
{
public:
    TLPropertyDictionary() = delete;

    // One row per key that has a display text, groups nested; every level summarised by
    // TLCompactProperties, the outer one last. A movie's "Tracks" list gives one track row
    // per track, under "1", "2" ... Groups nested deeper than anyone writes are left out.
    static QVariantMap propertiesDictionaryFromMetadataDictionary(const QVariantMap &metadata);

    // Plain text of ordered rows for the clipboard: "name: text" lines, the title alone for a
    // group's title row, an empty line for the row between groups; no line break at the end.
    static QString stringWithDocumentProperties(const QVariantList &rows);

    // The badge of the Exif custom-rendered value: "HDR" for 2 and 3, "PANO" for 6, else null.
    static QString stringForCustomRenderedType(qint32 type);
};
