/*
 * Gathers the facts about one file in a single pass, asking the file system, the attribute readers
 * and the volume list in turn. An empty path ends it at once, and a file whose facts cannot be
 * read keeps the header's defaults for bookmark, dates and size while the remaining parts are
 * still asked for.
 */
#include "Tessellaray/Source/Core/TLFileInfo.h"

#include "Platform/Files/FileFacts.h"
#include "Platform/Volumes/Volume.h"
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
        // Some file systems record no creation date; an invalid one must not replace the default.
        if (facts->creationDate.isValid())
            m_creationDate = facts->creationDate;
        m_modificationDate = facts->modificationDate;
        m_fileSize = facts->size;
    }
    m_rating = TLRating::ratingForFileAtPath(path);
    m_tags = TLTagCollection::tagCollectionWithFileAtPath(path);
    if (TLPreferences::boolForKey(CollectSpotlightAttributes))
        m_spotlightAttributes = TLMetadata::normalizedSpotlightAttributesAtPath(path);
    // Looked up once for both: finding a file's volume resolves every folder of its path, and
    // a browser catalogues thousands of files at once.
    const platform::Volume volume = platform::Volumes::volumeForPath(path);
    m_host = volume.host();
    m_volume = volume.isValid() ? volume.number() : 0;
}

QDateTime TLFileInfo::unknownDate()
{
    // A real date rather than a null one, so it compares and sorts like others.
    return QDateTime::fromSecsSinceEpoch(0, Qt::UTC);
}
