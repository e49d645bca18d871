/*
 * Answers the grid's questions about one chapter from a record shared with the movie window, so a
 * picture put into that record later shows here without being copied over. Without a record, the
 * text comes back empty and the thumbnail null. The overlay follows a flag set from outside and
 * uses one marker picture, painted at the first request and shared from then on.
 */
#include "Tessellaray/Source/Movie/TLMovieChapterItem.h"

#include "Shared/TLString.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>

TLMovieChapterItem::TLMovieChapterItem(std::shared_ptr<Chapter> sourceItem) : m_sourceItem(std::move(sourceItem)) {}

TLMovieChapterItem::~TLMovieChapterItem() = default;

QString TLMovieChapterItem::durationString() const
{
    if (!m_sourceItem || !m_sourceItem->start)
        return {};
    return TLString::stringWithAbbreviatedMovieTime(*m_sourceItem->start, 0);
}

TLScalableImage TLMovieChapterItem::icon() const
{
    return TLScalableImage(QApplication::style()->standardIcon(QStyle::SP_FileDialogListView), QSizeF(32, 32));
}

TLThumbnail *TLMovieChapterItem::thumbnail() const
{
    return m_sourceItem ? m_sourceItem->thumbnail.get() : nullptr;
}

TLScalableImage TLMovieChapterItem::overlayImage() const
{
    return m_currentChapter ? currentChapterMarker() : TLScalableImage();
}

TLScalableImage TLMovieChapterItem::currentChapterMarker()
{
    static const TLScalableImage marker = [] {
        constexpr int scale = 2;
        QImage image(36 * scale, 48 * scale, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(scale, scale);
        // The inset of 4 points leaves room for the shadow: the corners land at (4, 4) and (4,
        // 44), the tip at (32, 24).
        const QRectF r = QRectF(0, 0, 36, 48).adjusted(4, 4, -4, -4);
        QPainterPath triangle;
        triangle.moveTo(r.left(), r.top());
        triangle.lineTo(r.right(), r.top() + r.height() * 0.5);
        triangle.lineTo(r.left(), r.bottom());
        triangle.closeSubpath();
        // The shadow: black, no offset, a blur of 2 points, drawn as widening outlines.
        for (int ring = 2; ring >= 1; --ring)
            painter.strokePath(triangle, QPen(QColor(0, 0, 0, 90), ring * 2.0));
        painter.fillPath(triangle, QColor::fromRgbF(1, 1, 1, 0.8f));
        painter.end();
        // Set after painting, since a painter opened on an image with this ratio would scale by it
        // too, on top of the explicit scale above. The 72 by 96 pixels now count as 36 by 48
        // points.
        image.setDevicePixelRatio(scale);
        return TLScalableImage(image);
    }();
    return marker;
}
