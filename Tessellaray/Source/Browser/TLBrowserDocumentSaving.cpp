// Saving a browser: the bookkeeping before every save, the write, the store metadata that
// other programs read, and the preview collage.

#include "Tessellaray/Source/Browser/TLBrowserDocument.h"

#include "Platform/Documents/SavePanel.h"
#include "Platform/Store/ObjectStore.h"
#include "Shared/TLBookmark.h"
#include "Tessellaray/Source/Browser/TLBrowserItem.h"
#include "Tessellaray/Source/Browser/TLBrowserItemSummary.h"
#include "Tessellaray/Source/Browser/TLBrowserLogging.h"
#include "Tessellaray/Source/Core/TLError.h"
#include "Tessellaray/Source/Core/TLDocumentController.h"
#include "Tessellaray/Source/Core/TLPreferenceKeys.h"
#include "Tessellaray/Source/Core/TLPreferences.h"
#include "Tessellaray/Source/Image/TLThumbnail.h"

#include <QBuffer>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>

using platform::StoredObjectPtr;

namespace {

// Lets callers pass a null error pointer when they don't need the reason for a failure.
void setError(platform::Error *error, const platform::Error &value)
{
    if (error)
        *error = value;
}

// Logs the description and adds the recovery suggestion on a second line only when there is one.
void logWriteFailure(const platform::Error &error)
{
    qCWarning(lcBrowser, "TLBrowserDocument::writeToURL: %s", qUtf8Printable(error.localizedDescription()));
    const QString detail = error.localizedRecoverySuggestion();
    if (!detail.isEmpty())
        qCWarning(lcBrowser, "\t%s", qUtf8Printable(detail));
}

// Store metadata keeps its lists as QVariantList. A QStringList put straight into a QVariant would
// have another type: setOrRemove in addMetadataToStore would not see that it is empty, and
// savedSummaryFromMetadata would reject it.
QVariantList variantList(const QStringList &strings)
{
    return QVariantList(strings.cbegin(), strings.cend());
}

} // namespace

bool TLBrowserDocument::prepareSavePanel(platform::SavePanel *panel)
{
    m_savePanel = panel;
    panel->extensionHidden = TLPreferences::boolForKey(::HideBrowserFileExtension);
    // The last folder is kept as bookmark data, not as a path. When there is none, or it no longer
    // resolves, the panel's own directory is left alone.
    const QByteArray folder = TLPreferences::objectForKey(::LastBrowserDirectory).toByteArray();
    if (!folder.isEmpty()) {
        const QUrl url = TLBookmark::resolvedBookmarkWithUI(folder, false);
        if (!url.isEmpty())
            panel->directory = url.toLocalFile();
    }
    // The choices are kept when the panel runs over the browser's window; the end is heard
    // either way, so that the panel is never held past its run.
    m_savePanelOverWindow = windowForSheet() != nullptr;
    // The callback holds a plain pointer to this document, which must therefore outlive the
    // panel's run. The panel's result code is dropped here, so savePanelDidEnd can't tell how the
    // panel was closed.
    panel->didEnd = [this](platform::SavePanel &ended, int) { savePanelDidEnd(ended); };
    panel->allowedFileTypes = writableTypes();
    return true;
}

void TLBrowserDocument::savePanelDidEnd(platform::SavePanel &panel)
{
    if (m_savePanelOverWindow) {
        TLPreferences::setBool(panel.extensionHidden, ::HideBrowserFileExtension);
        // An empty directory gives a null bookmark, as does one that can't be bookmarked; the
        // folder remembered earlier then stays.
        const QByteArray folder =
            panel.directory.isEmpty() ? QByteArray() : TLBookmark::bookmarkWithURL(QUrl::fromLocalFile(panel.directory));
        if (!folder.isNull())
            TLPreferences::setObject(folder, ::LastBrowserDirectory);
    }
    m_savePanelOverWindow = false;
    m_savePanel = nullptr;
}

QStringList TLBrowserDocument::writableTypesForSaveOperation(SaveOperationType) const
{
    return writableTypes();
}

// Saves in one of two ways: into the store's own file, or as a copy which the store then adopts as
// its file. With SaveToOperation the copy is written but not adopted, so the browser stays with
// the file it had.
bool TLBrowserDocument::saveToURL(const QUrl &url, const QString &type, SaveOperationType operation,
                                  platform::Error *error)
{
    if (!m_store) {
        setError(error, TLError::errorWithType(TLError::CouldNotOpen, url.toLocalFile()));
        return false;
    }
    // These three steps change the store, so they come before addMetadataToStore, which reads the
    // preview, the keywords and the items' names and volumes from it.
    validateBookmarks();
    updatePreviewThumbnail();
    removeUnusedKeywords();
    setSavedPath(url.toLocalFile());

    // Taken before anything is written, because the question further down is whether the browser
    // had a file when this save began.
    const bool hadFile = !fileURL().isEmpty();
    // The URL has to match both the document's file and the file the store has open. If the store
    // works on another file, saving it in place would leave the file at the URL unwritten.
    const bool inPlace = operation == SaveOperation && hadFile && url == fileURL() &&
                         QFileInfo(m_store->path()) == QFileInfo(url.toLocalFile());
    if (inPlace) {
        // The changes go into the file itself in one transaction.
        addMetadataToStore();
        platform::Error storeError;
        if (!m_store->save(&storeError)) {
            logWriteFailure(storeError);
            setError(error, storeError);
            return false;
        }
        m_legacyFile = false;
        // The summary made for this write becomes the saved one only after the write succeeded, so
        // that the next save adds its changes to lists the file really holds. For a protected
        // browser this is null.
        m_savedSummary = std::move(m_writtenSummary);
        setFileType(type);
        setFileModificationDate(QFileInfo(url.toLocalFile()).lastModified());
        updateChangeCount(ChangeCleared);
    } else {
        if (!platform::Document::saveToURL(url, type, operation, error))
            return false;
        if (operation != SaveToOperation) {
            platform::Error storeError;
            // Until this succeeds the store still works on its earlier file. On failure the copy
            // exists but the browser isn't attached to it, so a change is counted to keep the
            // document marked as unsaved.
            if (!m_store->adoptCopy(url.toLocalFile(), &storeError)) {
                logWriteFailure(storeError);
                setError(error, storeError);
                updateChangeCount(ChangeDone);
                return false;
            }
            // The copy is the store's file now, with the lists it was written with.
            m_savedSummary = std::move(m_writtenSummary);
            if (!hadFile)
                setDocumentIDForNewStore();
        }
        // A copy leaves the store's own file as it was.
        m_writtenSummary.reset();
    }
    // Comes last because the password is filed under the store's UUID, which a new browser has
    // only once its store has a file. A failed save returns earlier and leaves the password
    // pending.
    savePendingPassword();
    return true;
}

// Writes a complete copy of the store to the URL, with fresh metadata, and leaves the store on its
// present file. Moving over to the copy is left to saveToURL.
bool TLBrowserDocument::writeToURL(const QUrl &url, const QString &, SaveOperationType, const QUrl &,
                                   platform::Error *error)
{
    addMetadataToStore();
    platform::Error storeError;
    if (!m_store || !m_store->writeCopy(url.toLocalFile(), &storeError)) {
        logWriteFailure(storeError);
        setError(error, storeError);
        return false;
    }
    m_legacyFile = false;
    return true;
}

void TLBrowserDocument::setDocumentIDForNewStore()
{
    m_documentID = TLDocumentController::uniqueDocumentID();
    m_addToOpenRecentList = true;
}

// Rebuilds the browser's own metadata entries and keeps the others as they are. The summary used
// is put aside in m_writtenSummary until saveToURL knows whether the write succeeded.
bool TLBrowserDocument::addMetadataToStore()
{
    if (!m_store)
        return false;
    QVariantMap metadata = m_store->metadata();
    const QStringList ownKeys{itemCountKey, previewKey, snapshotDateKey, sourceVolumesKey,
                              itemNamesKey, itemNotesKey, keywordsKey};
    // Removed for a protected browser too: entries from a time before the password would otherwise
    // stay readable in the file.
    for (const QString &key : ownKeys)
        metadata.remove(key);
    metadata.insert(encryptionFormKey, currentEncryptionForm);
    if (!m_encrypted) {
        // Written even when it is zero, while empty lists are left out. A count without a names
        // entry therefore means that there are no names, and savedSummaryFromMetadata reads it so.
        metadata.insert(itemCountKey, qint64(itemCount().value_or(0)));
        auto setOrRemove = [&metadata](const QString &key, const QVariant &value) {
            const bool empty = !value.isValid() || (value.metaType() == QMetaType::fromType<QVariantList>() &&
                                                    value.toList().isEmpty()) ||
                               (value.metaType() == QMetaType::fromType<QByteArray>() && value.toByteArray().isEmpty());
            if (empty)
                metadata.remove(key);
            else
                metadata.insert(key, value);
        };
        setOrRemove(previewKey, thumbnail()->sourceData());
        const QDateTime date = snapshotDate();
        setOrRemove(snapshotDateKey, date.isValid() ? QVariant(date) : QVariant());
        TLBrowserItemSummary summary = itemSummary();
        setOrRemove(sourceVolumesKey, variantList(summary.volumes));
        setOrRemove(itemNamesKey, variantList(summary.names));
        setOrRemove(itemNotesKey, variantList(summary.notes));
        setOrRemove(keywordsKey,
                    fetchUniqueColumn(QStringLiteral("keyword"), QStringLiteral("Keyword"), true).value_or(QVariantList()));
        m_writtenSummary = std::make_unique<TLBrowserItemSummary>(std::move(summary));
    } else {
        // A protected browser lists nothing: its next save starts the lists anew.
        m_writtenSummary.reset();
    }
    m_store->setMetadata(metadata);
    return true;
}

// Gathers the distinct names, volumes and notes for the metadata. It starts from the lists of the
// last save where these are known, adds the changed items, and reads all items again only for the
// lists that can't be brought up to date that way.
TLBrowserItemSummary TLBrowserDocument::itemSummary() const
{
    // Lists that came with the file are checked at their first use. The result replaces the whole
    // saved summary, fileMetadata included, so this is done once; lists that fail the check are
    // marked unknown and made anew.
    if (m_savedSummary && !m_savedSummary->fileMetadata.isEmpty()) {
        std::unique_ptr<TLBrowserItemSummary> read = savedSummaryFromMetadata();
        if (!read) {
            read = std::make_unique<TLBrowserItemSummary>();
            read->listsKnown = false;
        }
        *m_savedSummary = std::move(*read);
    }
    TLBrowserItemSummary summary;
    // Each bit stands for a list to be made anew. All are set at first, and addChanges narrows
    // them down when there are saved lists to build on.
    int stale = TLBrowserItemSummary::AllLists;
    if (m_savedSummary && m_savedSummary->listsKnown) {
        summary = *m_savedSummary;
        QList<TLBrowserItemPtr> changed;
        for (const StoredObjectPtr &object : m_store->changedObjects(TLBrowserItem::entityName))
            changed.append(std::static_pointer_cast<TLBrowserItem>(object));
        stale = summary.addChanges(changed);
    }
    // A list made anew reads every item: their values are decoded together, on several
    // threads, rather than one item after the other.
    if (stale & (TLBrowserItemSummary::Names | TLBrowserItemSummary::Volumes)) {
        m_store->decodeValues(TLBrowserItem::entityName,
                              {QStringLiteral("bookmark"), QStringLiteral("storedPath"), QStringLiteral("host")});
    }
    if (stale & TLBrowserItemSummary::Names)
        summary.names = names();
    if (stale & TLBrowserItemSummary::Volumes)
        summary.volumes = volumes();
    if (stale & TLBrowserItemSummary::Notes) {
        m_store->decodeValues(TLBrowserItem::entityName, {QStringLiteral("notes")});
        // The notes may have been carried over from the saved summary, and appending to them would
        // list them twice.
        summary.notes.clear();
        for (const QVariant &note :
             fetchUniqueColumn(QStringLiteral("notes"), TLBrowserItem::entityName, false).value_or(QVariantList()))
            summary.notes.append(note.toString());
    }
    return summary;
}

std::unique_ptr<TLBrowserItemSummary> TLBrowserDocument::savedSummaryFromMetadata() const
{
    // The lists are those of the file's last save only while the item count written with them
    // is the file's: the items now, less those added since, and those deleted since.
    const QVariantMap metadata = m_savedSummary->fileMetadata;
    // Without a count nothing vouches for the lists; a protected browser's file has none.
    const QVariant count = metadata.value(itemCountKey);
    if (!count.isValid())
        return nullptr;
    // For example, a file saved with 10 items, to which 2 were added and from which 1 was deleted,
    // now has 11: less 2 and plus 1 gives 10 again, and the lists are accepted.
    qint64 inFile = m_store->count(TLBrowserItem::entityName);
    for (const StoredObjectPtr &object : m_store->changedObjects(TLBrowserItem::entityName)) {
        if (!object->isInSavedFile())
            --inFile;
        else if (object->isDeleted())
            ++inFile;
    }
    if (count.toLongLong() != inFile)
        return nullptr;
    // A missing entry counts as an empty list, since empty lists aren't written. A value of the
    // wrong type makes the whole summary unusable, even if other lists were already read.
    auto strings = [&metadata](const QString &key, QStringList *into) {
        const QVariant value = metadata.value(key);
        if (!value.isValid())
            return true;
        if (value.metaType() != QMetaType::fromType<QVariantList>())
            return false;
        for (const QVariant &element : value.toList()) {
            if (element.metaType() != QMetaType::fromType<QString>())
                return false;
            into->append(element.toString());
        }
        return true;
    };
    auto summary = std::make_unique<TLBrowserItemSummary>();
    if (!strings(itemNamesKey, &summary->names) || !strings(itemNotesKey, &summary->notes) ||
        !strings(sourceVolumesKey, &summary->volumes))
        return nullptr;
    return summary;
}

// Gives changed items that have only a stored path a bookmark in its place. Where the file can't
// be found or bookmarked, the item keeps its path.
void TLBrowserDocument::validateBookmarks()
{
    if (!m_store)
        return;
    bool changed = false;
    // A file in a folder that is not there (an unmounted volume, a moved folder) is not there
    // either: each folder is looked at once, not once for each of its files.
    QHash<QString, bool> folderExists;
    setUndoEnabled(false);
    for (const StoredObjectPtr &object : m_store->changedObjects(TLBrowserItem::entityName)) {
        const auto item = std::static_pointer_cast<TLBrowserItem>(object);
        if (item->isDeleted() || !item->bookmark().isNull())
            continue;
        const QString path = item->storedPath();
        if (path.isEmpty())
            continue;
        // Keeps the trailing slash: "/a/b/c.jpg" gives "/a/b/". A path without a slash gives an
        // empty folder, which is taken to exist so that the check of the file itself decides.
        const QString folder = path.left(path.lastIndexOf(QLatin1Char('/')) + 1);
        auto found = folderExists.constFind(folder);
        if (found == folderExists.constEnd())
            found = folderExists.insert(folder, folder.isEmpty() || QFileInfo::exists(folder));
        if (!found.value() || !QFileInfo::exists(path))
            continue;
        const QByteArray bookmark = TLBookmark::bookmarkWithURL(QUrl::fromLocalFile(path));
        if (bookmark.isNull())
            continue;
        item->setBookmark(bookmark);
        item->setStoredPath(QString());
        changed = true;
    }
    setUndoEnabled(true);
    // The changes were made with undo off, so they are reported here, and only if there were some.
    if (changed)
        markChanged();
}

// Deletes keywords that no item refers to. They are collected first and deleted afterwards, and a
// browser without any is not marked as changed.
void TLBrowserDocument::removeUnusedKeywords()
{
    QList<StoredObjectPtr> unused;
    for (const StoredObjectPtr &keyword : fetchAll(QStringLiteral("Keyword"))) {
        if (keyword->valueForKeyPath(QStringLiteral("browserItems.@count")).toLongLong() == 0)
            unused.append(keyword);
    }
    if (unused.isEmpty())
        return;
    setUndoEnabled(false);
    for (const StoredObjectPtr &keyword : unused)
        m_store->deleteObject(keyword);
    setUndoEnabled(true);
    markChanged();
}

// Draws up to five item pictures as a pile of tilted prints and keeps it as the browser's
// thumbnail. A browser with a valid snapshot date keeps the thumbnail it has, as does one without
// any item pictures.
void TLBrowserDocument::updatePreviewThumbnail()
{
    if (snapshotDate().isValid())
        return;
    QList<TLThumbnail *> chosen;
    for (const TLBrowserItemPtr &item : items()) {
        if (item->thumbnail()->hasImage())
            chosen.append(item->thumbnail());
        // Five is the number of places in the tables below; stopping here also spares the walk
        // through the rest of a large catalog.
        if (chosen.size() == 5)
            break;
    }
    if (chosen.isEmpty())
        return;

    // Drawing units are half pixels; tiles are 512 units square. The offsets are those of a
    // y-up canvas (1 bottom left, 2 bottom right, 3 top right, 4 top left, 5 centre), turned
    // here into Qt's y-down coordinates.
    static const QPointF offsets[5] = {{0, 0}, {512, 0}, {512, 512}, {0, 512}, {256, 256}};
    static const double factors[5] = {2.0, 2.0, 2.0, 2.0, 1.9};
    QImage canvas(512, 512, QImage::Format_RGB32);
    canvas.fill(QColor(64, 64, 64));
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(0.5, 0.5);
    const int count = int(chosen.size());
    // Draws from the last picture to the first, so that the first item lies on top in the centre.
    // With five pictures, i = 4 takes position 0 and i = 0 takes position 4; with two, they take
    // positions 3 and 4, top left and centre.
    for (int i = count - 1; i >= 0; --i) {
        const int position = (5 - count) + (count - 1 - i);
        TLThumbnail *picture = chosen.at(i);
        const QImage image = picture->NSImageRepresentation();
        if (image.isNull())
            continue;
        const QRectF frame(12, 12, 488, 488);
        QSizeF size = image.size();
        // Only shrinks: 1000 by 500 becomes 488 by 244, while a smaller picture keeps its size.
        // Either way it is centred in the tile.
        if (size.width() > frame.width() || size.height() > frame.height())
            size.scale(frame.size(), Qt::KeepAspectRatio);
        const QRectF rect(frame.center().x() - size.width() / 2, frame.center().y() - size.height() / 2, size.width(),
                          size.height());
        // A random tilt between -11.25 and 11.25 degrees, so the collage differs from one save to
        // the next.
        const double angle = (2.0 * QRandomGenerator::global()->generateDouble() - 1.0) * 11.25;
        painter.save();
        painter.translate(offsets[position].x(), 512 - offsets[position].y());
        // Moves the origin to the tile's centre, so that the print turns and grows about its
        // middle; the last translate moves it back. At factor 2.0 a print can be 976 units wide,
        // so neighbours overlap and the outer ones run over the canvas edge.
        painter.translate(256, 256);
        painter.rotate(-angle);
        painter.scale(factors[position], factors[position]);
        painter.translate(-256, -256);
        // The shadow goes first, then the white border 6 units wide, then the picture, each
        // covering part of the one before.
        painter.fillRect(rect.adjusted(-6, -6, 6, 6).translated(4, 4), QColor(0, 0, 0, 110));
        painter.fillRect(rect.adjusted(-6, -6, 6, 6), Qt::white);
        painter.drawImage(rect, image);
        painter.restore();
    }
    painter.end();

    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    const float quality = TLPreferences::floatForKey(::ThumbnailQuality);
    // The preference is a fraction and Qt wants 0 to 100: 0.75 gives 75, and values outside 0 to 1
    // are clamped. If encoding fails, the earlier thumbnail stays.
    if (!canvas.save(&buffer, "JPEG", int(std::clamp(quality, 0.0f, 1.0f) * 100)))
        return;
    setUndoEnabled(false);
    setThumbnail(TLThumbnail::thumbnailWithData(jpeg));
    setUndoEnabled(true);
    markChanged();
}
