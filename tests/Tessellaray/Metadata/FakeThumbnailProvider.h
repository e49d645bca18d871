#pragma once

#include "Tessellaray/Source/Image/TLThumbnail.h"
#include "Tessellaray/Source/Metadata/TLThumbnailProviding.h"

#include <QColor>
#include <QSize>

#include <memory>

// An object of a thumbnail grid with every answer settable; the picture is a PNG of one
// colour, so a drawn pixel tells whether the thumbnail landed where it should.
class FakeThumbnailProvider : public TLThumbnailProviding
{
public:
    // A PNG of that size and colour.
    static QByteArray pictureData(QSize size, const QColor &color);
    void setPicture(QSize size, const QColor &color);

    bool available() const override { return isAvailable; }
    TLScalableImage badgeImage() const override { return badge; }
    QString durationString() const override { return duration; }
    bool hasRestorableState() const override { return restorable; }
    TLScalableImage icon() const override { return fileIcon; }
    QString infoString() const override { return info; }
    int label() const override { return labelNumber; }
    TLMetadataProviders metadataProviders() const override { return metadata; }
    QString name() const override { return fileName; }
    TLScalableImage overlayImage() const override { return overlay; }
    int rating() const override { return stars; }
    TLThumbnail *thumbnail() const override { return picture.get(); }
    QString toolTipString() const override { return toolTip; }

    bool isAvailable = true;
    TLScalableImage badge;
    QString duration;
    bool restorable = false;
    TLScalableImage fileIcon;
    QString info;
    int labelNumber = 0;
    QString fileName = QStringLiteral("picture.png");
    TLScalableImage overlay;
    int stars = 0;
    std::unique_ptr<TLThumbnail> picture;
    QString toolTip;
    TLMetadataProviders metadata;
};
