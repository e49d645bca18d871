/*
 * Adds two lines of text under the picture of a thumbnail cell. resetConnections() copies the
 * strings, and the rectangles are all derived from the frame and textHeight(). Because
 * thumbnailRect() is overridden, the base class places its picture, badges and placard above the
 * text without knowing of it.
 */
#include "Tessellaray/Source/Metadata/TLThumbnailFilenameItem.h"

#include "Tessellaray/Source/Metadata/TLThumbnailProviding.h"
#include "Tessellaray/Source/Metadata/TLThumbnailViewSettings.h"

#include <QPainter>
#include <QtMath>

void TLThumbnailFilenameItem::resetConnections()
{
    TLThumbnailImageItem::resetConnections();
    // Without an object the old strings stay, but draw() then paints no text.
    if (!representedObject())
        return;
    m_name = representedObject()->name();
    m_info = representedObject()->infoString();
}

int TLThumbnailFilenameItem::textHeight() const
{
    const TLThumbnailViewSettings *settings = viewSettings();
    if (!settings)
        return 0;
    // Each line is rounded up by itself, as in nameRect(), so that infoRect() gets exactly the
    // rest: 14.2 and 11.5 give 15 + 12 = 27.
    return qCeil(settings->nameLineHeight()) + qCeil(settings->detailsLineHeight());
}

QRect TLThumbnailFilenameItem::thumbnailRect(const QRect &frame) const
{
    return TLThumbnailImageItem::thumbnailRect(frame.adjusted(0, 0, 0, -textHeight()));
}

QRect TLThumbnailFilenameItem::nameRect(const QRect &frame) const
{
    const TLThumbnailViewSettings *settings = viewSettings();
    const int nameHeight = settings ? qCeil(settings->nameLineHeight()) : 0;
    // QRect::bottom() is the last row inside, hence the + 1. The text starts just where the
    // picture's area, shortened by textHeight() and the margin, ends.
    return QRect(frame.left() + margin, frame.bottom() + 1 - margin - textHeight(), qMax(0, frame.width() - 2 * margin),
                 nameHeight);
}

QRect TLThumbnailFilenameItem::infoRect(const QRect &frame) const
{
    const QRect name = nameRect(frame);
    return QRect(name.left(), name.bottom() + 1, name.width(), textHeight() - name.height());
}

void TLThumbnailFilenameItem::draw(QPainter &painter, const QRect &frame)
{
    TLThumbnailImageItem::draw(painter, frame);
    const TLThumbnailViewSettings *settings = viewSettings();
    if (!representedObject() || !settings)
        return;
    settings->nameFontStyle().drawLine(painter, m_name, nameRect(frame), settings->textColorPrimary());
    settings->detailsFontStyle().drawDetailsLine(painter, m_info, infoRect(frame), settings->textColorSecondary());
}
