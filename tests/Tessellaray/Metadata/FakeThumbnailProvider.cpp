/*
 * Paints a one-colour image, encodes it as PNG in memory and wraps the bytes in the thumbnail that
 * the provider owns and hands out.
 */
#include "tests/Tessellaray/Metadata/FakeThumbnailProvider.h"

#include <QBuffer>
#include <QImage>

QByteArray FakeThumbnailProvider::pictureData(QSize size, const QColor &color)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return data;
}

void FakeThumbnailProvider::setPicture(QSize size, const QColor &color)
{
    picture = TLThumbnail::thumbnailWithData(pictureData(size, color));
}
