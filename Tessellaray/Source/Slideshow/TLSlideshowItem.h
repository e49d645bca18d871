#pragma once

#include "Platform/Time/MediaTime.h"
#include "Tessellaray/Source/Core/TLTransform.h"

#include <QString>
#include <QVariantMap>

#include <memory>
#include <optional>

class TLImageFilter;
class TLThumbnail;

// One item of a slideshow: the file and what the show keeps of it. The item sources make them;
// the controller's show order and the source order hold the same items, so a change made
// through one is seen through the other. Main thread only.
struct TLSlideshowItem
{
    // "path", "flag", "mdate", "label", "rating", "crop" (a rectangle's text form), "index"
    // (the image index) and the other fields of the folder walk's records, by their keys.
    QVariantMap values;
    // The rotation and flips; none means the identity.
    std::optional<TLTransform> transform;
    // Where an unfinished movie was left.
    std::optional<platform::MediaTime> currentMovieTime;
    std::shared_ptr<TLImageFilter> filter;
    std::shared_ptr<TLThumbnail> thumbnail;

    QString path() const { return values.value(QStringLiteral("path")).toString(); }
    bool flagged() const { return values.value(QStringLiteral("flag")).toBool(); }
    void setFlagged(bool flag) { values.insert(QStringLiteral("flag"), flag); }
};

using TLSlideshowItemPtr = std::shared_ptr<TLSlideshowItem>;
using TLSlideshowItems = QList<TLSlideshowItemPtr>;
