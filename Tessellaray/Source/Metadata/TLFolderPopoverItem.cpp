/*
 * Wraps one file record and answers the thumbnail view's questions from it, so most getters are
 * lookups by key that yield an empty value, false or 0 when the key is missing. State that does
 * not belong in the record, such as the open mark and the two thumbnail pointers, lives in members
 * beside it. Type, name and icon are worked out from the path on each call.
 */
#include "Tessellaray/Source/Metadata/TLFolderPopoverItem.h"

#include "Shared/TLImageExtensions.h"
#include "Shared/TLString.h"
#include "Tessellaray/Source/Image/TLThumbnail.h"

#include <QFileInfo>
#include <QIcon>

const QString TLFolderPopoverItem::quickLookIDKey = QStringLiteral("quickLookID");

namespace {

const QString pathKey = QStringLiteral("path");
const QString flagKey = QStringLiteral("flag");
const QString cropKey = QStringLiteral("crop");
const QString labelKey = QStringLiteral("label");
const QString mdateKey = QStringLiteral("mdate");
const QString ratingKey = QStringLiteral("rating");
const QString durationKey = QStringLiteral("duration");

// The name is put into a resource path, so "QuickLookBadgeOpen" loads ":/QuickLookBadgeOpen.svg",
// at 18 by 18.
TLScalableImage badge(const QString &name)
{
    return TLScalableImage(QIcon(QStringLiteral(":/%1.svg").arg(name)), QSizeF(18, 18));
}

} // namespace

TLFolderPopoverItem::TLFolderPopoverItem(const QVariantMap &sourceItem) : m_sourceItem(sourceItem) {}

TLFolderPopoverItem::~TLFolderPopoverItem() = default;

QString TLFolderPopoverItem::path() const
{
    return m_sourceItem.value(pathKey).toString();
}

bool TLFolderPopoverItem::flag() const
{
    return m_sourceItem.value(flagKey).toBool();
}

QString TLFolderPopoverItem::crop() const
{
    return m_sourceItem.value(cropKey).toString();
}

QDateTime TLFolderPopoverItem::mdate() const
{
    return m_sourceItem.value(mdateKey).toDateTime();
}

QString TLFolderPopoverItem::type() const
{
    return TLString::pathExtensionOrType(path());
}

// An item without a number answers 0, the same as one numbered 0.
quint32 TLFolderPopoverItem::quickLookID() const
{
    return quint32(m_sourceItem.value(quickLookIDKey).toLongLong());
}

void TLFolderPopoverItem::setQuickLookID(quint32 identifier)
{
    // Stored as a signed 64-bit value, which holds the whole quint32 range; 4294967295 comes back
    // unchanged.
    m_sourceItem.insert(quickLookIDKey, qint64(identifier));
}

void TLFolderPopoverItem::removeQuickLookID()
{
    m_sourceItem.remove(quickLookIDKey);
}

void TLFolderPopoverItem::setDurationString(const QString &duration)
{
    m_sourceItem.insert(durationKey, duration);
}

void TLFolderPopoverItem::setThumbnail(std::shared_ptr<TLThumbnail> thumbnail)
{
    m_thumbnail = std::move(thumbnail);
    // The shared thumbnail wins in thumbnail(), so it is let go here or the new one would stay
    // hidden.
    m_sharedThumbnail = nullptr;
}

void TLFolderPopoverItem::setSharedThumbnail(TLThumbnail *thumbnail)
{
    m_sharedThumbnail = thumbnail;
}

// Only one badge fits: an open file that is also flagged shows the open badge.
TLScalableImage TLFolderPopoverItem::badgeImage() const
{
    if (m_open)
        return badge(QStringLiteral("QuickLookBadgeOpen"));
    if (flag())
        return badge(QStringLiteral("QuickLookBadgeFlagged"));
    return {};
}

QString TLFolderPopoverItem::durationString() const
{
    return m_sourceItem.value(durationKey).toString();
}

TLScalableImage TLFolderPopoverItem::icon() const
{
    return TLImageExtensions::iconForFileType(TLString::fileTypeTag(type()));
}

int TLFolderPopoverItem::label() const
{
    return m_sourceItem.value(labelKey).toInt();
}

QString TLFolderPopoverItem::name() const
{
    return QFileInfo(path()).fileName();
}

int TLFolderPopoverItem::rating() const
{
    return m_sourceItem.value(ratingKey).toInt();
}

TLThumbnail *TLFolderPopoverItem::thumbnail() const
{
    // The QPointer turns null when the document deletes its thumbnail, and the item's own one
    // shows again.
    if (m_sharedThumbnail)
        return m_sharedThumbnail;
    return m_thumbnail.get();
}
