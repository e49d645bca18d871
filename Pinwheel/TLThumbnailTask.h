#pragma once

#include "Pinwheel/TLRenderedFileCache.h"
#include "Platform/Services/ServiceMain.h"

#include <QVariantMap>

#include <functional>
#include <memory>

namespace platform {
class Bitmap;
}

// Renders the thumbnail service's requests: JPEG thumbnails of images and movies with their
// pixel dimensions, movie durations and metadata, a batch of files per request (the shapes
// are in TLPinwheel.h). Any number of requests run at once. A file rendered once in the task's
// life is not decoded again while its device, inode, size and modification date are the same:
// a later name of it (a hard link), or the same name asked again with the same options and
// crop, gets the earlier result.
//
// Outside input is checked before anything decodes it: only absolute paths of regular files
// are read, images over the pixel limit are refused, a thumbnail size outside
// 1...maximumSize makes no thumbnail, and crop rectangles are clipped to the image.
class TLThumbnailTask
{
public:
    // The largest thumbnail side a request may ask for.
    static constexpr int maximumSize = 4096;
    // The budget of the results kept for files met again: several hundred thumbnails at the
    // browsers' sizes.
    static constexpr qsizetype keptBytes = 16 * 1024 * 1024;

    // Renders one movie item: thumbnailForMovieItem, for the tasks that take movies.
    using MovieRendering = QVariantMap (TLThumbnailTask::*)(const QVariantMap &item, const QVariantMap &options) const;

    // Without movie rendering, movie items come back unchanged.
    explicit TLThumbnailTask(bool serialized, MovieRendering movies = nullptr)
        : m_serialized(serialized), m_movies(movies), m_rendered(std::make_shared<TLRenderedFileCache>(keptBytes))
    {
    }
    // A task that renders movies too. Defined beside the movie rendering, so that a service that
    // never names it never loads the movie decoders.
    static TLThumbnailTask withMovies(bool serialized);

    // The task of the parallel service, which renders no movies: the program sends it none,
    // and without the movie decoders it starts in half the time (a new browser window waits
    // for that start). And the task of the serialized one, which renders both.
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

    // The size and quality a request asks for.
    struct Options
    {
        int size = 0;
        double quality = 0;

        explicit Options(const QVariantMap &options);
        bool sizeAllowed() const { return size > 0 && size <= maximumSize; }
    };

private:
    // The item's path when it is an absolute path of a regular file; null otherwise, so that
    // directories, devices, pipes and paths relative to wherever the service runs are never read.
    static QString regularFilePath(const QVariantMap &item);
    // What makes the item's result the same as an earlier one: the file's identity and
    // modification, the kind and extension the rendering goes by, the size, quality and crop.
    // Null for an item that is not an absolute path of a regular file.
    static QString renderedFileKey(const QVariantMap &item, const QVariantMap &options);
    // Adds the bitmap as JPEG under "thumbnailData"; nothing when it does not encode.
    static void insertThumbnail(QVariantMap *result, const platform::Bitmap &bitmap, double quality);

    bool m_serialized;
    MovieRendering m_movies;
    // Shared by the copies of a task: they are the same service.
    std::shared_ptr<TLRenderedFileCache> m_rendered;
};
