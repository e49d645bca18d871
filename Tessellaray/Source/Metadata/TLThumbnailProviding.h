#pragma once

#include "Shared/TLImageExtensions.h"
#include "Tessellaray/Source/Metadata/TLMetadataProvider.h"

#include <QString>
#include <QVariantMap>

class TLThumbnail;

// What a thumbnail grid asks of the object a cell shows, whatever kind of object it is: a
// browser item, a recent item, a movie chapter, a lightbox item, a file of the folder popover.
// The grid draws from these answers alone and asks again whenever a cell is set up, so an
// object never has to tell the grid what it looks like.
//
// Main thread only.
class TLThumbnailProviding
{
public:
    virtual ~TLThumbnailProviding() = default;

    // The file can be reached; false draws the missing-file outline and no shadow.
    virtual bool available() const = 0;
    // A small badge; null hides it.
    virtual TLScalableImage badgeImage() const = 0;
    // Movie time in hours, minutes and seconds; empty for pictures.
    virtual QString durationString() const = 0;
    // A window state is remembered for the file (the ribbon).
    virtual bool hasRestorableState() const = 0;
    // The file type's icon, shown while there is no thumbnail picture.
    virtual TLScalableImage icon() const = 0;
    // The second text line of file-name cells.
    virtual QString infoString() const = 0;
    // Label 0 (none) to 7.
    virtual int label() const = 0;
    // Metadata providers by kind, made anew on every call; an empty map for none.
    virtual TLMetadataProviders metadataProviders() const = 0;
    virtual QString name() const = 0;
    // Laid over the thumbnail; null hides it.
    virtual TLScalableImage overlayImage() const = 0;
    // Rating 0 (none) to 5.
    virtual int rating() const = 0;
    // The picture, or none; the object keeps it.
    virtual TLThumbnail *thumbnail() const = 0;
    virtual QString toolTipString() const = 0;
};
