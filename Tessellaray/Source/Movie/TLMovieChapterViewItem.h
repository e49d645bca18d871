#pragma once

#include "Tessellaray/Source/Metadata/TLThumbnailFilenameItem.h"

// A cell of the chapters popover: the chapter's picture with its name and start time below.
class TLMovieChapterViewItem : public TLThumbnailFilenameItem
{
public:
    static inline const QString identifier = QStringLiteral("MovieChapterViewItem");
};
