#pragma once

#include "Platform/Geometry/Rect.h"
#include "Platform/Geometry/Size.h"
#include "Platform/Images/Bitmap.h"
#include "Tessellaray/Source/Core/TLTransform.h"

#include <QByteArray>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QVariant>

#include <memory>

class QImage;
class TLImage;
class TLImageFilter;

namespace platform {
class GraphicsContext;
}

// Posted with the thumbnail as sender whenever what it shows changes.
extern const QString TLThumbnailChanged;

// A document's small picture: the encoded image exactly as it came (a JPEG from the thumbnail
// service, a PNG movie frame ...), the user's rotation and flips, and the adjustments shown,
// which live on the decoded picture. The data is decoded only when pixels are needed, and a
// turned or filtered rendering is made once per change and kept.
//
// Main thread; the prerendered data may be read from any thread.
class TLThumbnail : public QObject
{
    Q_OBJECT

public:
    static std::unique_ptr<TLThumbnail> thumbnail() { return std::make_unique<TLThumbnail>(); }
    static std::unique_ptr<TLThumbnail> thumbnailWithData(const QByteArray &data)
    {
        return std::make_unique<TLThumbnail>(data);
    }

    // Keeps the data as given, unchecked; the transform is the identity. Posts nothing.
    explicit TLThumbnail(const QByteArray &data = {});
    ~TLThumbnail() override;

    // The data, the transform and the known size; the picture's filter, when it has one, goes
    // to the copy with its own scale factor (which the copy announces).
    std::unique_ptr<TLThumbnail> copy();

    // The decoded picture, made from the data on first demand; null without readable data.
    std::shared_ptr<TLImage> image();
    void setImage(std::shared_ptr<TLImage> image) { m_image = std::move(image); }
    // Whether the data has been decoded (and the picture is held).
    bool isDecoded() const { return m_image != nullptr; }
    QByteArray sourceData() const { return m_sourceData; }
    // New data: the picture is dropped and the size forgotten.
    void setSourceData(const QByteArray &data);
    TLTransform transform() const { return m_transform; }
    void setTransform(const TLTransform &transform);
    QByteArray prerenderedThumbnailData() const;
    void setPrerenderedThumbnailData(const QByteArray &data);

    // Pixel size of the data, read from its header whatever its format, with the sides
    // exchanged when the transform turns a quarter; zero while unknown.
    platform::Size size();
    // Stores the unturned size as given.
    void setSize(platform::Size size) { m_size = size; }
    platform::Rect bounds() { return platform::Rect(platform::Point{0, 0}, size()); }
    // The decoded picture's filter; none while nothing is decoded.
    std::shared_ptr<TLImageFilter> filter() const;
    bool hasImage() const { return !m_sourceData.isEmpty(); }
    bool sideways() const { return m_transform.sideways(); }

    // What the thumbnail shows: the data itself, or a rendering turned and filtered as it
    // says. Null when there is nothing to show.
    QImage NSImageRepresentation();
    platform::Bitmap copyCGImage();
    // Draws the decoded picture, turned and filtered, into the rectangle.
    void drawInRect(platform::Rect rect, platform::GraphicsContext *context);

    void rotateLeft();
    void rotateRight();
    // Mirror about the axis that is horizontal, or vertical, on screen.
    void flipHorizontal();
    void flipVertical();
    // The transform as it was; the thumbnail's becomes the identity.
    TLTransform removeTransformations();
    // A copy of the filter with the scale factor when it filters anything, else none.
    void setFilter(const TLImageFilter *filter, float scaleFactor);
    void setValue(const QVariant &value, const QString &filterName, const QString &property, float scaleFactor);
    // Forgets the prerendered data and posts TLThumbnailChanged.
    void noteThumbnailChanged();

private:
    bool needsRendering() const;
    void toggleFlip(bool horizontal);
    // The data to show: the source, or the rendering (made when missing).
    QByteArray dataToShow();

    std::shared_ptr<TLImage> m_image;
    QByteArray m_sourceData;
    TLTransform m_transform;
    mutable QMutex m_prerenderedLock;
    QByteArray m_prerenderedThumbnailData;
    platform::Size m_size;
};
