#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QMetaType>
#include <QSizeF>
#include <QString>
#include <QVariant>

#include <optional>

namespace platform {
class KeyedUnarchiver;
class ObjectStore;
}

// One item of the recent-items file of earlier versions: "Recent Items" in the application's
// data folder, a keyed archive in the binary property-list form whose root is an array of
// archived "TLRecentItem" objects. It is read once, when the recent-items database is first
// made, and each item becomes a recent item. A damaged file (cycles, fields of the wrong kind,
// classes other than the item's, dates and arrays) imports nothing and is logged; the file
// itself is never changed.
class TLLegacyRecentItem
{
public:
    static const QString fileName;          // "Recent Items"
    static const QString archivedClassName; // "TLRecentItem"

    // The items of the file, in its order; none when it is missing, not longer than 5 bytes,
    // does not begin with "bplist" or cannot be decoded.
    static QList<TLLegacyRecentItem> itemsInFile(const QString &path);
    // Inserts a recent item for each item of the file into the store and answers how many;
    // logs the migration when the file exists. The caller saves the store.
    static qsizetype importFile(const QString &path, platform::ObjectStore &store);
    // Decodes one archived item from the unarchiver's current object.
    static std::optional<QVariant> decode(platform::KeyedUnarchiver &unarchiver);

    // Inserts the equivalent recent item: the bookmark (and the path) from the alias record,
    // the dates, sizes, label, rating, thumbnail data and window state. The archived name is
    // not kept: a recent item is named by its file.
    void addToManagedObjectContext(platform::ObjectStore &store) const;

    qint8 label = 0;
    qint8 rating = 0;
    qint32 itemCount = 0;
    QByteArray aliasData;
    QDateTime archiveDate;
    QDateTime creationDate;
    QString durationString;
    quint64 fileSize = 0;
    QDateTime modificationDate;
    QString name;
    QByteArray thumbnailData; // encoded picture; empty: a thumbnail without one
    QString type;
    QByteArray windowState;
    QSizeF dimensions;
};

Q_DECLARE_METATYPE(TLLegacyRecentItem)
