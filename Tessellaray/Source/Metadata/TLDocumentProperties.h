#pragma once

#include <QString>
#include <QVariantList>
#include <QVariantMap>

// The ordered display list of a picture's or movie's metadata, as the metadata views, the
// info popover and the copy command show it: a section per group (the general values first,
// then Exif, TIFF ... IPTC, then any other block), each a title row and its rows in label
// order, a blank row between sections. Any thread.
class TLDocumentProperties
{
public:
    TLDocumentProperties() = delete;

    // Values outside any block make the general section. Metadata of plain values only (a
    // movie's) gives its rows alone, with neither title nor blank row. Groups inside a block
    // (a contact record in IPTC) add their rows to the block's section.
    static QVariantList documentPropertiesFromMetadata(const QVariantMap &metadata);

    // The place of a group key in the order of sections: the general group 0, IPTC 19, keys
    // the order does not name 9999.
    static int groupPosition(const QString &groupKey);
};
