#pragma once

#include "Platform/Store/StoredObject.h"
#include "Shared/TLImageExtensions.h"
#include "Tessellaray/Source/Metadata/TLBrowserMetadataSource.h"
#include "Tessellaray/Source/Metadata/TLMetadataProvider.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <memory>

class TLThumbnail;
class TLThumbnailViewSettings;

namespace platform {
class GraphicsContext;
struct Rect;
struct Size;
}

// One catalogued file of a browser: what the catalog keeps of it (where it is, its dates,
// size, type, pixel size, label, rating, notes, keywords, metadata, last window state and
// thumbnail), values that live only while the browser is open (its item number, whether the
// file was found, its volume, its parent folder for display, thumbnail bookkeeping, the grid
// cell that shows it), and values derived from both. Every value answers by key name, which
// sorting, the find criteria and the older-file imports use.
//
// The item is also what the info popover's metadata providers read.
//
// Main thread only, like its store.
class TLBrowserItem : public platform::StoredObject, public TLBrowserItemMetadataSource
{
public:
    static const QString entityName; // "BrowserItem"

    TLBrowserItem();
    ~TLBrowserItem() override;

    // Stored values (the attribute of the same name).
    QByteArray bookmark() const { return value(QStringLiteral("bookmark")).toByteArray(); }
    void setBookmark(const QByteArray &bookmark);
    QString storedPath() const { return value(QStringLiteral("storedPath")).toString(); }
    void setStoredPath(const QString &path);
    QString host() const { return value(QStringLiteral("host")).toString(); }
    QString type() const override { return value(QStringLiteral("type")).toString(); }
    QString dimensions() const override { return value(QStringLiteral("dimensions")).toString(); }
    QVariantMap metadata() const override { return value(QStringLiteral("metadata")).toMap(); }
    QString notes() const override { return value(QStringLiteral("notes")).toString(); }
    QVariantMap windowState() const { return value(QStringLiteral("windowState")).toMap(); }
    QDateTime archiveDate() const { return value(QStringLiteral("archiveDate")).toDateTime(); }
    QDateTime creationDate() const override { return value(QStringLiteral("creationDate")).toDateTime(); }
    QDateTime modificationDate() const override { return value(QStringLiteral("modificationDate")).toDateTime(); }
    quint64 fileSize() const override { return value(QStringLiteral("fileSize")).toULongLong(); }
    qint32 index() const { return qint32(value(QStringLiteral("index")).toLongLong()); }
    void setIndex(qint32 index);
    qint8 rating() const { return qint8(value(QStringLiteral("rating")).toLongLong()); }

    // Kept only while the browser is open.
    quint32 ID() const { return m_ID; }
    void setID(quint32 ID) { m_ID = ID; }
    bool available() const { return m_available; }
    void setAvailable(bool available) { m_available = available; }
    bool duplicate() const { return m_duplicate; }
    void setDuplicate(bool duplicate) { m_duplicate = duplicate; }
    qint16 volume() const { return m_volume; }
    void setVolume(qint16 volume) { m_volume = volume; }
    QString parentPathForDisplay() const override { return m_parentPathForDisplay; }
    void setParentPathForDisplay(const QString &path) { m_parentPathForDisplay = path; }
    bool thumbnailNeedsUpdate() const { return m_thumbnailNeedsUpdate; }
    void setThumbnailNeedsUpdate(bool needs) { m_thumbnailNeedsUpdate = needs; }
    bool thumbnailQueued() const { return m_thumbnailQueued; }
    void setThumbnailQueued(bool queued) { m_thumbnailQueued = queued; }
    QObject *viewItem() const { return m_viewItem; }
    void setViewItem(QObject *item) { m_viewItem = item; }

    // Derived values, computed on every call.
    QString name() const override;
    // The name of an item of that bookmark and stored path; null for neither.
    static QString nameFor(const QByteArray &bookmark, const QString &storedPath);
    QString path() const;
    QString parentPath() const;
    QString parentFolder() const override;
    QString pathForDisplay() const;
    QString volumeName() const;
    QString supertype() const override;
    // The desktop's icon of the item's file type; null without a type.
    TLScalableImage icon() const;
    float width() const;
    float height() const;
    bool sideways() const override;
    double overallDimensions() const;
    bool isPortrait();
    // Null when neither make nor model is known.
    QString camera() const;
    bool hasGPSData() const;
    bool hasRestorableState() const { return value(QStringLiteral("windowState")).isValid(); }
    bool isTransformed() const;
    QStringList arrangedKeywords() const override;
    QString infoString() const;
    QString toolTipString() const;
    // What the info popover shows of the item, made anew on every call: always "BrowserItem";
    // "Camera", "Location" and "Textual" for pictures, "AV" for the rest; "Notes" and
    // "Keywords"; each kind only when it has something to show.
    TLMetadataProviders metadataProviders() const;

    // The thumbnail: made on first use from the stored data (an empty one without data), with
    // the window state's turn and filter; never null. Setting one with data stores the data.
    TLThumbnail *thumbnail();
    void setThumbnail(std::shared_ptr<TLThumbnail> thumbnail);
    // Applies (restore) or removes the last window state's turn, flips and filter.
    void syncThumbnailWithWindowState(bool restore);

    // The item's file as found now; null when it cannot be found.
    QString resolvedPathWithUI(bool withUI) const;
    QString resolvedPathRelativeToBasePath(const QString &basePath, const QString &originalBasePath,
                                           bool withUI) const;
    // Finds the file as resolvedPathRelativeToBasePath() does without asking the person; may be
    // called on any thread, and holds no reference to the item.
    std::function<QString()> pathLocator(const QString &basePath, const QString &originalBasePath) const;

    // Drawing as one cell of a rendered page (contact sheets, printing), in y-up coordinates;
    // TLBrowserItemDrawing.cpp. The parts of a cell that layoutRect() places; any other kind
    // is the cell's inner rectangle.
    enum CellPart { CellImage = 2, CellNameLine = 3, CellDetailsLine = 4 };
    // A square of the thumbnail size and 28 points more, whatever the settings.
    static platform::Size cellSizeForThumbnailSize(int thumbnailSize, const TLThumbnailViewSettings &settings);
    static platform::Rect layoutRect(int kind, const platform::Rect &cellFrame, const TLThumbnailViewSettings &settings);
    // Modification date, file size and pixel size, as far as they are known.
    QString detailsString() const { return infoString(); }
    // Fills the cell with the settings' background and draws the thumbnail (or the type's icon)
    // and, in display mode 2, the name and details lines. The context's state is kept.
    void drawWithContext(platform::GraphicsContext *context, const platform::Rect &frame,
                         const TLThumbnailViewSettings &settings);

    // Stored, per-run and derived values by name.
    QVariant valueForKey(const QString &key) const override;

    // The items by their numbers, for matching many results back at once.
    static QHash<quint32, std::shared_ptr<TLBrowserItem>> itemsByID(const QList<std::shared_ptr<TLBrowserItem>> &items);

    // The number of the last item numbered in this process.
    static quint32 lastID() { return s_lastID; }

protected:
    void awakeFromFetch() override;
    void awakeFromInsert() override;
    void awakeFromSnapshotEvents() override;

private:
    void applyWindowState(TLThumbnail &thumbnail, bool restore) const;
    void takeNextID();

    static quint32 s_lastID;

    quint32 m_ID = 0;
    bool m_available = false;
    bool m_duplicate = false;
    qint16 m_volume = 0;
    QString m_parentPathForDisplay;
    bool m_thumbnailNeedsUpdate = false;
    bool m_thumbnailQueued = false;
    QPointer<QObject> m_viewItem;
    std::shared_ptr<TLThumbnail> m_thumbnail;
};
