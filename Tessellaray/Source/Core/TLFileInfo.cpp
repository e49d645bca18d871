#include "Tessellaray/Source/Core/TLFileInfo.h"

#include "Platform/Files/FileFacts.h"
#include "Shared/TLBookmark.h"
#include "Shared/TLString.h"
#include "Tessellaray/Source/Core/TLMetadata.h"
#include "Tessellaray/Source/Core/TLPreferenceKeys.h"
#include "Tessellaray/Source/Core/TLPreferences.h"
#include "Tessellaray/Source/Core/TLRating.h"

#include <QUrl>

TLFileInfo::TLFileInfo(const QString &path, bool withBookmark)
{
    if (path.isEmpty())
        return;
    if (const std::optional<platform::FileFacts> facts = platform::FileFacts::atPath(path)) {
        if (withBookmark)
            m_bookmark = TLBookmark::bookmarkWithURL(QUrl::fromLocalFile(path));
        if (facts->creationDate.isValid())
            m_creationDate = facts->creationDate;
        m_modificationDate = facts->modificationDate;
        m_fileSize = facts->size;
    }
    m_rating = TLRating::ratingForFileAtPath(path);
    m_tags = TLTagCollection::tagCollectionWithFileAtPath(path);
    if (TLPreferences::boolForKey(CollectSpotlightAttributes))
        m_spotlightAttributes = TLMetadata::normalizedSpotlightAttributesAtPath(path);
    m_host = TLString::hostNameForPath(path);
    m_volume = TLString::volumeOfPath(path);
}

QDateTime TLFileInfo::unknownDate()
{
    return QDateTime::fromSecsSinceEpoch(0, Qt::UTC);
}
