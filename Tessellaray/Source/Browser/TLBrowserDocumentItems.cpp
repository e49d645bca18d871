// The items of a browser and the keywords they refer to.

#include "Tessellaray/Source/Browser/TLBrowserDocument.h"

#include "Platform/Documents/UndoManager.h"
#include "Platform/Store/ObjectStore.h"
#include "Platform/Volumes/Volume.h"
#include "Shared/TLString.h"
#include "Tessellaray/Source/Browser/TLBrowserItem.h"
#include "Tessellaray/Source/Browser/TLBrowserItemSummary.h"
#include "Tessellaray/Source/Browser/TLBrowserLogging.h"
#include "Tessellaray/Source/Core/TLFileInfo.h"

#include <QCollator>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <cmath>

using platform::StoredObjectPtr;

namespace {

QList<TLBrowserItemPtr> browserItems(const QList<StoredObjectPtr> &objects)
{
    QList<TLBrowserItemPtr> items;
    items.reserve(objects.size());
    for (const StoredObjectPtr &object : objects)
        items.append(std::static_pointer_cast<TLBrowserItem>(object));
    return items;
}

QVariant valueOrNone(const QVariant &value)
{
    return value.isNull() ? QVariant() : value;
}

// A record's text as the item keeps it: a copy of its own rather than the record's. A folder
// walk's records are freed together once the items are made; a text kept from each would
// leave their memory in pieces too small to be used again (the thumbnails of a large catalog
// would take new memory instead). A text equal to the one kept last for the same key is shared
// with it, as a file type repeats from one file to the next.
QVariant ownValue(const QVariant &value, QString *last)
{
    if (value.metaType() != QMetaType::fromType<QString>())
        return valueOrNone(value);
    const QString text = value.toString();
    if (last->isNull() != text.isNull() || *last != text)
        *last = text.isNull() ? QString() : QString(text.constData(), text.size());
    return *last;
}

// The display text of a file's folder. Files added together mostly come a folder at a time
// (a folder walk lists them so): consecutive files of one folder share one text.
class FolderDisplayText
{
public:
    const QString &forFile(const QString &path, const QString &host)
    {
        const QString folder = QFileInfo(path).path();
        if (m_text.isNull() || folder != m_folder || host != m_host) {
            m_text = TLString::displayStringForPathWithHost(folder, host);
            m_folder = folder;
            m_host = host;
        }
        return m_text;
    }

private:
    QString m_folder;
    QString m_host;
    QString m_text;
};

} // namespace

QList<TLBrowserItemPtr> TLBrowserDocument::items() const
{
    return browserItems(fetchAll(TLBrowserItem::entityName));
}

QList<TLBrowserItemPtr> TLBrowserDocument::itemsSortedByIndex() const
{
    if (!m_store)
        return {};
    platform::FetchRequest request;
    request.entity = TLBrowserItem::entityName;
    request.sortDescriptors = {platform::SortDescriptor(QStringLiteral("index"))};
    return browserItems(m_store->fetch(request));
}

QStringList TLBrowserDocument::names() const
{
    // In the items' own order, so that the list stays the same from one save to the next
    // while the names do (and the store metadata holding it need not be written again).
    QSet<QString> seen;
    QStringList names;
    for (const TLBrowserItemPtr &item : items()) {
        const QString name = item->name();
        if (!name.isNull() && !seen.contains(name)) {
            seen.insert(name);
            names.append(name);
        }
    }
    return names;
}

QStringList TLBrowserDocument::volumes() const
{
    QSet<QString> volumes;
    TLBrowserItemSummary::VolumeNames volumeNames;
    for (const TLBrowserItemPtr &item : items()) {
        const QString volume = volumeNames.volumeName(item->storedPath(), item->bookmark(), item->host());
        if (!volume.isEmpty())
            volumes.insert(volume);
    }
    QStringList sorted(volumes.cbegin(), volumes.cend());
    TLBrowserItemSummary::sortVolumes(sorted);
    return sorted;
}

qint8 TLBrowserDocument::averageRating() const
{
    const QList<TLBrowserItemPtr> all = items();
    if (all.isEmpty())
        return 0;
    qint64 sum = 0;
    for (const TLBrowserItemPtr &item : all)
        sum += item->rating();
    // Halves go to the even neighbour (the default rounding mode).
    return qint8(std::nearbyint(double(sum) / double(all.size())));
}

TLBrowserItemPtr TLBrowserDocument::browserItemWithID(quint32 ID) const
{
    for (const TLBrowserItemPtr &item : items()) {
        if (item->ID() == ID)
            return item;
    }
    return {};
}

qint32 TLBrowserDocument::renumberForInsertion(qint32 count, qint32 position)
{
    const QList<TLBrowserItemPtr> sorted = itemsSortedByIndex();
    position = std::clamp<qint32>(position, 0, qint32(sorted.size()));
    const qint32 base = position == 0 ? 0 : sorted.at(position - 1)->index() + 1;
    for (qint32 i = position; i < sorted.size(); ++i)
        sorted.at(i)->setIndex(base + count + (i - position));
    return base;
}

void TLBrowserDocument::insertFilesAtPaths(const QStringList &paths, qint32 index)
{
    if (!m_store)
        return;
    qint32 next = renumberForInsertion(qint32(paths.size()), index);
    // Every file's volume and server are looked up in one reading of the mount table.
    const platform::Volumes::Snapshot volumes;
    FolderDisplayText folderText;
    for (const QString &path : paths) {
        // The bookmark is made when the item's thumbnail is first asked for.
        const TLFileInfo info(path, false);
        auto item = std::static_pointer_cast<TLBrowserItem>(m_store->insertObject(TLBrowserItem::entityName));
        item->setValue(QStringLiteral("creationDate"), info.creationDate());
        item->setValue(QStringLiteral("modificationDate"), info.modificationDate());
        item->setValue(QStringLiteral("host"), valueOrNone(info.host()));
        item->setValue(QStringLiteral("fileSize"), info.fileSize());
        item->setIndex(next++);
        item->setValue(QStringLiteral("label"), info.tags().lastLabel());
        if (const std::optional<QVariantMap> spotlight = info.spotlightAttributes())
            item->setValue(QStringLiteral("notes"), valueOrNone(spotlight->value(QStringLiteral("notes"))));
        item->setParentPathForDisplay(folderText.forFile(path, info.host()));
        item->setValue(QStringLiteral("rating"), info.rating());
        item->setStoredPath(path);
        // The empty thumbnail is made when first asked for, as for items read from the file:
        // a large catalog does not hold one object per item that shows nothing yet.
        item->setValue(QStringLiteral("type"), TLString::pathExtensionOrType(path));
        item->setVolume(info.volume());
    }
    if (!paths.isEmpty() && undoManager())
        undoManager()->setActionName(tr("Add Items"));
}

void TLBrowserDocument::insertFileItems(const QList<QVariantMap> &files, qint32 index)
{
    if (!m_store)
        return;
    qint32 next = renumberForInsertion(qint32(files.size()), index);
    // File-record keys and the attributes they fill.
    static const QList<std::pair<QString, QString>> attributes{
        {QStringLiteral("cdate"), QStringLiteral("creationDate")},
        {QStringLiteral("mdate"), QStringLiteral("modificationDate")},
        {QStringLiteral("size"), QStringLiteral("fileSize")},
        {QStringLiteral("host"), QStringLiteral("host")},
        {QStringLiteral("label"), QStringLiteral("label")},
        {QStringLiteral("rating"), QStringLiteral("rating")},
        {QStringLiteral("type"), QStringLiteral("type")},
    };
    FolderDisplayText folderText;
    QList<QString> lastTexts(attributes.size());
    for (const QVariantMap &file : files) {
        auto item = std::static_pointer_cast<TLBrowserItem>(m_store->insertObject(TLBrowserItem::entityName));
        const QString path = file.value(QStringLiteral("path")).toString();
        if (!path.isEmpty()) {
            item->setStoredPath(QString(path.constData(), path.size()));
            item->setParentPathForDisplay(
                folderText.forFile(path, file.value(QStringLiteral("host")).toString()));
        }
        for (qsizetype i = 0; i < attributes.size(); ++i) {
            const auto &[key, attribute] = attributes.at(i);
            const auto found = file.constFind(key);
            if (found != file.constEnd())
                item->setValue(attribute, ownValue(found.value(), &lastTexts[i]));
        }
        if (file.contains(QStringLiteral("volume")))
            item->setVolume(qint16(file.value(QStringLiteral("volume")).toInt()));
        const QVariant notes =
            file.value(QStringLiteral("spotlightAttributes")).toMap().value(QStringLiteral("notes"));
        if (notes.isValid())
            item->setValue(QStringLiteral("notes"), valueOrNone(notes));
        item->setIndex(next++);
        // The empty thumbnail is made when first asked for (see insertFilesAtPaths).
    }
    if (!files.isEmpty() && undoManager())
        undoManager()->setActionName(tr("Add Items"));
}

void TLBrowserDocument::moveItemFromIndex(qint32 from, qint32 to)
{
    const QList<TLBrowserItemPtr> sorted = itemsSortedByIndex();
    if (from >= 0 && to >= 0 && from < sorted.size() && to < sorted.size() && from != to) {
        const qint32 target = sorted.at(to)->index();
        if (to > from) {
            for (qint32 i = from + 1; i <= to; ++i)
                sorted.at(i)->setIndex(sorted.at(i)->index() - 1);
        } else {
            for (qint32 i = to; i < from; ++i)
                sorted.at(i)->setIndex(sorted.at(i)->index() + 1);
        }
        sorted.at(from)->setIndex(target);
    }
    if (undoManager())
        undoManager()->setActionName(tr("Move Items"));
}

StoredObjectPtr TLBrowserDocument::keywordObjectForKeyword(const QString &keyword, bool insert)
{
    if (!m_store)
        return {};
    // Matched exactly: "*" and "?" in a keyword are characters like any other.
    QList<StoredObjectPtr> matches;
    for (const StoredObjectPtr &object : fetchAll(QStringLiteral("Keyword"))) {
        if (object->value(QStringLiteral("keyword")).toString() == keyword)
            matches.append(object);
    }
    if (matches.size() > 1)
        qCWarning(lcBrowser, "Found more than one matching keyword in store.");
    if (!matches.isEmpty())
        return matches.last();
    if (!insert)
        return {};
    setUndoEnabled(false);
    StoredObjectPtr object = m_store->insertObject(QStringLiteral("Keyword"));
    object->setValue(QStringLiteral("keyword"), keyword);
    setUndoEnabled(true);
    markChanged();
    return object;
}

std::optional<QVariantList> TLBrowserDocument::fetchUniqueColumn(const QString &column, const QString &entity,
                                                                 bool sort) const
{
    if (!m_store)
        return std::nullopt;
    platform::Error error;
    platform::FetchRequest request;
    request.entity = entity;
    const QList<StoredObjectPtr> objects = m_store->fetch(request, &error);
    if (!error.isNull()) {
        qCWarning(lcBrowser, "%s", qUtf8Printable(error.localizedDescription()));
        return std::nullopt;
    }
    QVariantList values;
    QSet<QString> seenTexts;
    for (const StoredObjectPtr &object : objects) {
        const QVariant value = object->value(column);
        if (!value.isValid())
            continue;
        if (value.metaType() == QMetaType::fromType<QString>()) {
            if (seenTexts.contains(value.toString()))
                continue;
            seenTexts.insert(value.toString());
        } else if (values.contains(value)) {
            continue;
        }
        values.append(value);
    }
    if (sort) {
        QCollator collator;
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        std::sort(values.begin(), values.end(), [&collator](const QVariant &a, const QVariant &b) {
            return collator.compare(a.toString(), b.toString()) < 0;
        });
    }
    return values;
}
