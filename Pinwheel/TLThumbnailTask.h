#pragma once

#include "Platform/Services/ServiceMain.h"

#include <QVariantMap>

#include <functional>

// Renders the thumbnail service's requests: JPEG thumbnails of images and movies with their
// pixel dimensions, movie durations and metadata, a batch of files per request (the shapes
// are in TLPinwheel.h). Keeps no state between requests, so any number run at once.
//
// Outside input is checked before anything decodes it: only absolute paths of regular files
// are read, images over the pixel limit are refused, a thumbnail size outside
// 1...maximumSize makes no thumbnail, and crop rectangles are clipped to the image.
class TLThumbnailTask
{
public:
    // The largest thumbnail side a request may ask for.
    static constexpr int maximumSize = 4096;

    explicit TLThumbnailTask(bool serialized) : m_serialized(serialized) {}

    // The task of the parallel service and that of the serialized one.
    static const TLThumbnailTask &defaultInstance();
    static const TLThumbnailTask &serializedInstance();

    bool serialized() const { return m_serialized; }
    // One request at a time in arrival order for the serialized service, several at once
    // otherwise.
    platform::ServiceMain::Scheduling scheduling() const;

    // The reply: the request with its items extended by their results. itemDone, when given,
    // is called after each item (so the program knows the service is still at work).
    QVariantMap processRequest(const QVariantMap &request, const std::function<void(int done)> &itemDone = {}) const;
    // The result keys of one item; "isMovie" chooses between the two below.
    QVariantMap thumbnailForItem(const QVariantMap &item, const QVariantMap &options) const;
    QVariantMap thumbnailForImageItem(const QVariantMap &item, const QVariantMap &options) const;
    QVariantMap thumbnailForMovieItem(const QVariantMap &item, const QVariantMap &options) const;

private:
    bool m_serialized;
};
