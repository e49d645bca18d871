#pragma once

#include "Platform/Store/StoredObject.h"
#include "Tessellaray/Source/Core/TLItemStatusOperation.h"
#include "Tessellaray/Source/Metadata/TLThumbnailProviding.h"

#include <QByteArray>
#include <QDateTime>
#include <QPointer>
#include <QString>

#include <QVariantMap>

#include <memory>
#include <optional>

class TLThumbnail;

// One recorded document of the recent items: what the store keeps of it (where its file is,
// the file's dates, size, type, pixel size or duration, label, rating, item count, the last
// window state and a thumbnail) and what lives only while the program runs: a number unique in
// this run, whether the file was found, its folder for display, the grid cell that shows it.
// It is what the Recent Items panel's grid draws, and its values answer by key name for the
// panel's sorting and filters.
//
// Main thread only, like its store.
class TLRecentItem : public platform::StoredObject, public TLThumbnailProviding
{
public:
    static const QString entityName; // "RecentItem"

    TLRecentItem();
    ~TLRecentItem() override;

    // Stored values.
    QByteArray bookmark() const { return value(QStringLiteral("bookmark")).toByteArray(); }
    void setBookmark(const QByteArray &bookmark);
    QString storedPath() const { return value(QStringLiteral("storedPath")).toString(); }
    void setStoredPath(const QString &path);
    QString host() const { return value(QStringLiteral("host")).toString(); }
    void setHost(const QString &host);
    QString type() const { return value(QStringLiteral("type")).toString(); }
    QString dimensions() const { return value(QStringLiteral("dimensions")).toString(); }
    QDateTime archiveDate() const { return value(QStringLiteral("archiveDate")).toDateTime(); }
    QDateTime creationDate() const { return value(QStringLiteral("creationDate")).toDateTime(); }
    QDateTime modificationDate() const { return value(QStringLiteral("modificationDate")).toDateTime(); }
    quint64 fileSize() const { return value(QStringLiteral("fileSize")).toULongLong(); }
    qint32 itemCount() const { return qint32(value(QStringLiteral("itemCount")).toLongLong()); }
    // The window state as TLWindowState serialized it; empty when none was kept.
    QByteArray windowState() const { return value(QStringLiteral("windowState")).toByteArray(); }

    // Kept only while the program runs.
    quint32 ID() const { return m_ID; }
    void setID(quint32 ID) { m_ID = ID; }
    bool available() const override { return m_available; }
    void setAvailable(bool available) { m_available = available; }
    bool matched() const { return m_matched; }
    void setMatched(bool matched) { m_matched = matched; }
    QString parentPathForDisplay() const { return m_parentPathForDisplay; }
    void setParentPathForDisplay(const QString &path) { m_parentPathForDisplay = path; }
    QObject *viewItem() const { return m_viewItem; }
    void setViewItem(QObject *item) { m_viewItem = item; }

    // Derived values.
    QString name() const override;
    QString path() const;
    QString pathForDisplay() const;
    // "Browser", "Image", "Sound", "Video" or "Unknown".
    QString supertype() const;
    QString volumeName() const;
    double overallDimensions() const;
    bool hasRestorableState() const override;
    TLScalableImage icon() const override;
    QString infoString() const override;
    QString toolTipString() const override;

    TLScalableImage badgeImage() const override { return {}; }
    TLScalableImage overlayImage() const override { return {}; }
    TLMetadataProviders metadataProviders() const override { return {}; }
    QString durationString() const override { return value(QStringLiteral("durationString")).toString(); }
    int label() const override { return int(value(QStringLiteral("label")).toLongLong()); }
    int rating() const override { return int(value(QStringLiteral("rating")).toLongLong()); }

    // The thumbnail, made on first use from the stored data (one without a picture when there
    // is none) with the window state's filter and turn; never null.
    TLThumbnail *thumbnail() const override;
    // Caches the thumbnail and stores its encoded data.
    void setThumbnail(std::shared_ptr<TLThumbnail> thumbnail);
    // Stores the encoded data without touching the cache; null data does nothing.
    void setThumbnailSourceData(const QByteArray &data);
    // Lets go of the cached thumbnail and takes a new number, as when read again from the store.
    void refresh();

    // Applies a serialized window state's filter (scaled from the picture's width in
    // dimensions to the thumbnail's) and turn to a thumbnail.
    static void prepareThumbnail(TLThumbnail &thumbnail, const QByteArray &windowState, const QString &dimensions);

    // What a status check of the file is given: its bookmark, ID and host; nothing without a
    // bookmark.
    std::optional<TLItemStatusOperation::Request> statusRequest() const;
    // Takes whether the file was found and its folder from one result of a status check.
    void applyStatusResult(const TLItemStatusOperation::Result &result);

    // Stored, per-run and derived values by name.
    QVariant valueForKey(const QString &key) const override;

protected:
    void awakeFromFetch() override;
    void awakeFromInsert() override;

private:
    void takeNextID();

    static quint32 s_lastID;

    quint32 m_ID = 0;
    bool m_available = true;
    bool m_matched = false;
    QString m_parentPathForDisplay;
    QPointer<QObject> m_viewItem;
    mutable std::shared_ptr<TLThumbnail> m_thumbnail;
};
