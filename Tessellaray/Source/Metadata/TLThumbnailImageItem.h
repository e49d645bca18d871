#pragma once

#include "Platform/CollectionView/CollectionViewItem.h"
#include "Platform/Geometry/Size.h"
#include "Shared/TLImageExtensions.h"

#include <QImage>
#include <QString>

class TLThumbnailCollectionView;
class TLThumbnailProviding;
class TLThumbnailViewSettings;

// The cell of a thumbnail grid: the object's thumbnail (or its file icon while it has none)
// with a shadow, the ribbon of a remembered window state, a badge, an overlay, and on a dark
// placard along the bottom the movie time with a movie mark, the rating stars and the label
// dot; a missing file is outlined instead. The cell asks its object (TLThumbnailProviding)
// for everything when it is given one, and takes colours from the grid's view settings each
// time it draws. It draws its parts itself, so a grid of thousands scrolls without widgets.
//
// Main thread only.
class TLThumbnailImageItem : public platform::CollectionViewItem
{
public:
    // One image part of the cell, shown or hidden.
    struct ImagePart
    {
        TLScalableImage image;
        bool hidden = true;
    };

    // Space between the cell's edge and its thumbnail.
    static constexpr int margin = 10;
    // The thumbnail's natural size when it has a picture: its size fitted to a square this
    // large, so the layout shrinks it to the cell and keeps its proportions.
    static constexpr double intrinsicSide = 5120;
    static constexpr int placardHeight = 18;
    static constexpr int maximumPictureSide = 2048;

    TLThumbnailImageItem();
    ~TLThumbnailImageItem() override;

    TLThumbnailProviding *representedObject() const { return m_provider; }
    // A new object refreshes every part; none leaves the parts as they were. The grid's owner
    // keeps the object alive while the cell shows it and reloads the grid before it goes.
    void setRepresentedObject(TLThumbnailProviding *provider);
    // Reads every part again from the object.
    virtual void resetConnections();
    void prepareForReuse() override;

    TLThumbnailCollectionView *thumbnailCollectionView() const;
    // The grid's settings; none outside a grid.
    TLThumbnailViewSettings *viewSettings() const;

    // The cell counts as highlighted while the grid selects it, or while it is selected and not
    // about to be deselected.
    bool isHighlighted() const;
    platform::Size intrinsicContentSize() const;
    // Height over width of the thumbnail, 1 without one.
    double aspectRatio() const;
    // Where the thumbnail goes in a cell at `frame`.
    virtual QRect thumbnailRect(const QRect &frame) const;
    QRect placardRect(const QRect &frame) const;
    // The shadow under the thumbnail: 0.25 for a file that is there, none for a missing one.
    double shadowOpacity() const;

    QString toolTip() const { return m_toolTip; }
    const ImagePart &badgeImageView() const { return m_badge; }
    const ImagePart &iconView() const { return m_icon; }
    const ImagePart &labelImageView() const { return m_label; }
    const ImagePart &overlayImageView() const { return m_overlay; }
    const ImagePart &ratingImageView() const { return m_rating; }
    const ImagePart &ribbonImageView() const { return m_ribbon; }
    bool isMovieIconHidden() const { return m_movieTimeHidden; }
    QString movieTime() const { return m_movieTime; }
    bool isPlacardHidden() const { return m_placardHidden; }

    void draw(QPainter &painter, const QRect &frame) override;

protected:
    void drawCellBackground(QPainter &painter, const QRect &frame) const;
    void drawThumbnail(QPainter &painter, const QRect &rect);
    void drawUnavailableOutline(QPainter &painter, const QRect &rect) const;
    void drawPlacard(QPainter &painter, const QRect &rect) const;

private:
    TLThumbnailProviding *m_provider = nullptr;
    QString m_toolTip;
    ImagePart m_badge;
    ImagePart m_icon;
    ImagePart m_label;
    ImagePart m_overlay;
    ImagePart m_rating;
    ImagePart m_ribbon;
    QString m_movieTime;
    bool m_movieTimeHidden = true;
    bool m_placardHidden = true;
    bool m_available = true;
    platform::Size m_thumbnailSize;
    // The picture as read, and as last drawn at a pixel size.
    QImage m_picture;
    QImage m_scaledPicture;
};
