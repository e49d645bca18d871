/*
 * Reads a keyed archive of older recent items and turns each entry into a TLRecentItem in an
 * object store. importFile() starts the work, and itemsInFile() checks the file's size and first
 * bytes before the unarchiver sees them. The unarchiver then calls decode() for the archived
 * items, and addToManagedObjectContext() copies each decoded one into a newly inserted object.
 * Throughout the decoding, an empty optional means that the archive failed, while an optional
 * holding an invalid QVariant means that a field is absent, which is allowed. The store is changed
 * in memory here and must be saved by the caller.
 */
#include "Tessellaray/Source/RecentItems/TLLegacyRecentItem.h"

#include "Platform/Archiving/ArchivedClasses.h"
#include "Platform/Archiving/KeyedUnarchiver.h"
#include "Platform/Bookmarks/AliasRecord.h"
#include "Platform/Geometry/GeometryStrings.h"
#include "Platform/Store/ObjectStore.h"
#include "Platform/Values/PropertyListValue.h"
#include "Tessellaray/Source/RecentItems/TLRecentItem.h"
#include "Tessellaray/Source/RecentItems/TLRecentItemsLogging.h"

#include <QFile>
#include <QFileInfo>

using platform::KeyedUnarchiver;
using Kind = platform::PropertyListValue::Kind;

const QString TLLegacyRecentItem::fileName = QStringLiteral("Recent Items");
const QString TLLegacyRecentItem::archivedClassName = QStringLiteral("TLRecentItem");

namespace {

// Far more than any list of recent items with its thumbnails ever took.
constexpr qint64 maximumFileSize = 256 * 1024 * 1024;

// The object of the field when it is there and of the kind; nothing (the archive failed) when it
// is of another kind; an invalid QVariant when it is absent or "no object".
std::optional<QVariant> objectOfKind(KeyedUnarchiver &unarchiver, const QString &key, Kind kind)
{
    // Absence is a success with an invalid value, so an item without "Name" still decodes, while
    // one whose "Name" holds data fails.
    if (!unarchiver.containsKey(key))
        return QVariant();
    const std::optional<QVariant> object = unarchiver.decodeObject(key);
    // Both a failed decode and "no object" pass through as they are; the kind test below needs a
    // real value to look at.
    if (!object || !object->isValid())
        return object;
    if (platform::PropertyListValue::kind(*object) != kind)
        return unarchiver.fail(QStringLiteral("field %1 of a recent item holds a value of another kind").arg(key));
    return object;
}

// The integer of the field, 0 when it is absent; nothing when it is of another kind.
std::optional<qint64> integer(KeyedUnarchiver &unarchiver, const QString &key)
{
    // The 0 is wrapped as a success, so that a missing number does not make decode() give up the
    // item.
    return unarchiver.containsKey(key) ? unarchiver.decodeInteger(key) : std::optional<qint64>(0);
}

} // namespace

std::optional<QVariant> TLLegacyRecentItem::decode(KeyedUnarchiver &unarchiver)
{
    TLLegacyRecentItem item;
    const auto alias = objectOfKind(unarchiver, QStringLiteral("Alias"), Kind::Data);
    const auto name = objectOfKind(unarchiver, QStringLiteral("Name"), Kind::String);
    const auto thumbnail = objectOfKind(unarchiver, QStringLiteral("Thumbnail"), Kind::Data);
    const auto type = objectOfKind(unarchiver, QStringLiteral("Type"), Kind::String);
    const auto state = objectOfKind(unarchiver, QStringLiteral("State"), Kind::Data);
    const auto size = integer(unarchiver, QStringLiteral("Size"));
    const auto label = integer(unarchiver, QStringLiteral("Label"));
    const auto rating = integer(unarchiver, QStringLiteral("Rating"));
    const auto dimensions = unarchiver.containsKey(QStringLiteral("Dimensions"))
                                ? unarchiver.decodeSize(QStringLiteral("Dimensions"))
                                : std::optional<platform::Size>(platform::Size{});
    const auto itemCount = integer(unarchiver, QStringLiteral("ItemCount"));
    const auto duration = objectOfKind(unarchiver, QStringLiteral("Duration"), Kind::String);
    const auto archived = objectOfKind(unarchiver, QStringLiteral("Archived"), Kind::Date);
    const auto created = objectOfKind(unarchiver, QStringLiteral("Created"), Kind::Date);
    const auto modified = objectOfKind(unarchiver, QStringLiteral("Modified"), Kind::Date);
    // One failed field rejects the item. Absent fields pass this test, and the dereferences below
    // rely on it.
    if (!alias || !name || !thumbnail || !type || !state || !size || !label || !rating || !dimensions || !itemCount
        || !duration || !archived || !created || !modified)
        return std::nullopt;

    // An invalid QVariant converts to an empty byte array or a null string, so absent fields need
    // no branch of their own here.
    item.aliasData = alias->toByteArray();
    item.name = name->toString();
    item.thumbnailData = thumbnail->toByteArray();
    item.type = type->toString();
    item.windowState = state->toByteArray();
    item.fileSize = quint64(*size);
    // Keeps the low byte and reads it as signed: 5 stays 5, 255 becomes -1 and 300 (0x12C) becomes
    // 44.
    item.label = qint8(quint8(*label & 0xFF));
    item.rating = qint8(quint8(*rating & 0xFF));
    item.dimensions = QSizeF(dimensions->width, dimensions->height);
    item.itemCount = qint32(*itemCount);
    item.durationString = duration->toString();
    const QDateTime epoch = QDateTime::fromSecsSinceEpoch(0, Qt::UTC);
    // An item without an archive date counts as archived at the moment of the import, while
    // missing file dates become the start of 1970, so that all three are valid dates.
    item.archiveDate = archived->isValid() ? archived->toDateTime() : QDateTime::currentDateTimeUtc();
    item.creationDate = created->isValid() ? created->toDateTime() : epoch;
    item.modificationDate = modified->isValid() ? modified->toDateTime() : epoch;
    return QVariant::fromValue(item);
}

QList<TLLegacyRecentItem> TLLegacyRecentItem::itemsInFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Tested before readAll(), so that an oversized file is not loaded into memory. A file of
    // exactly the maximum size is still read.
    if (file.size() > maximumFileSize) {
        qCWarning(lcRecentItems, "The older recent items in %s are not read: the file is too large.",
                  qUtf8Printable(path));
        return {};
    }
    const QByteArray data = file.readAll();
    // "bplist" has six characters, so a file of 5 bytes or fewer cannot match. Such files give an
    // empty list without a log line, unlike the failures below.
    if (data.size() <= 5 || !data.startsWith("bplist"))
        return {};

    // Ties the archived class name to decode(). The unarchiver is also told of the array class,
    // for the root list, and of the date class, for the date fields.
    const QList<platform::ArchivedClass> ownClasses{{archivedClassName, {}, {}, nullptr, nullptr, decode}};
    QString error;
    const QVariant root = KeyedUnarchiver::unarchivedObject(data, {QStringLiteral("NSArray"), QStringLiteral("NSDate")},
                                                            ownClasses, &error);
    // Covers both a failed decoding, which brings its own error text, and an archive whose root is
    // something other than a list, for which the text is empty.
    if (root.typeId() != QMetaType::QVariantList) {
        qCWarning(lcRecentItems, "The older recent items in %s cannot be read: %s", qUtf8Printable(path),
                  qUtf8Printable(error.isEmpty() ? QStringLiteral("they are not a list") : error));
        return {};
    }
    QList<TLLegacyRecentItem> items;
    for (const QVariant &element : root.toList()) {
        // An element of another type, such as a bare date, is skipped, and the rest keep their
        // order.
        if (element.metaType() == QMetaType::fromType<TLLegacyRecentItem>())
            items.append(element.value<TLLegacyRecentItem>());
    }
    // The difference is the number skipped: 10 entries with 8 items logs 2.
    if (items.size() != root.toList().size())
        qCWarning(lcRecentItems, "%lld entries of the older recent items in %s are not recent items.",
                  qlonglong(root.toList().size() - items.size()), qUtf8Printable(path));
    return items;
}

qsizetype TLLegacyRecentItem::importFile(const QString &path, platform::ObjectStore &store)
{
    // Checked here as well as by the open in itemsInFile(), so that the migration is logged only
    // when there is a file.
    if (!QFileInfo::exists(path))
        return 0;
    qCInfo(lcRecentItems, "Migrating recent items to new format.");
    const QList<TLLegacyRecentItem> items = itemsInFile(path);
    for (const TLLegacyRecentItem &item : items)
        item.addToManagedObjectContext(store);
    return items.size();
}

void TLLegacyRecentItem::addToManagedObjectContext(platform::ObjectStore &store) const
{
    // The cast gives null when the store made no object or one of another class; this item is then
    // left out and the import goes on.
    auto item = std::dynamic_pointer_cast<TLRecentItem>(store.insertObject(TLRecentItem::entityName));
    if (!item)
        return;
    QString missingPath;
    const QByteArray bookmark = platform::AliasRecord::bookmarkWithAliasData(aliasData, QString(), &missingPath);
    // Without a bookmark the value stays unset; name() is then empty and statusRequest() answers
    // nothing.
    if (!bookmark.isEmpty())
        item->setBookmark(bookmark);
    // The path the alias recorded is kept, so that the item names its file even when the file
    // has gone.
    if (const std::optional<platform::AliasRecord> alias = platform::AliasRecord::fromData(aliasData))
        item->setStoredPath(alias->recordedPath());
    // A null type is stored as no value rather than as an empty string.
    item->setValue(QStringLiteral("type"), type.isNull() ? QVariant() : QVariant(type));
    // Must come after the insertion, because the thumbnail object is made in the store the item
    // belongs to. Empty data makes no such object.
    item->setThumbnailSourceData(thumbnailData);
    if (!windowState.isEmpty())
        item->setValue(QStringLiteral("windowState"), windowState);
    item->setValue(QStringLiteral("label"), qint64(label));
    item->setValue(QStringLiteral("rating"), qint64(rating));
    // awakeFromInsert() puts the current time here; setting the date after the insertion lets the
    // archived one win.
    item->setValue(QStringLiteral("archiveDate"), archiveDate);
    item->setValue(QStringLiteral("creationDate"), creationDate);
    item->setValue(QStringLiteral("modificationDate"), modificationDate);
    item->setValue(QStringLiteral("fileSize"), fileSize);
    // Stored as text, which TLRecentItem reads back with sizeFromString().
    item->setValue(QStringLiteral("dimensions"),
                   platform::stringFromSize(platform::Size{dimensions.width(), dimensions.height()}));
    item->setValue(QStringLiteral("itemCount"), qint64(itemCount));
    item->setValue(QStringLiteral("durationString"), durationString);
}
