#pragma once

#include "Platform/Operations/Operation.h"

#include <QString>

#include <memory>
#include <mutex>

namespace platform {
class Notification;
}

// Counts the images, movies and folders directly inside one folder in the background and
// announces a one-line summary ("3 images, 1 movie, 2 folders") with
// didEndNotification on the main thread, object none, user info {"path", "description",
// "displayPath"}. Panels that list folders put one operation per folder on their own queue.
//
// Hidden entries are skipped and subfolders are never entered. A cancelled operation posts
// nothing, whether it was cancelled before it started, during the walk or after it.
//
// path() and setPath() may be called from any thread.
class TLOpenTypesOperation : public platform::Operation
{
public:
    static const QString didEndNotification; // "TLOpenTypesOperationDidEndNotification"

    enum MediaType { OtherMedia = 0, ImageMedia = 2, MovieMedia = 3 };

    static std::shared_ptr<TLOpenTypesOperation> openTypesOperationWithPath(const QString &path);
    explicit TLOpenTypesOperation(const QString &path);

    QString path() const;
    void setPath(const QString &path);

    // Image when the identifier conforms to one of the image types, else movie when it
    // conforms to one of the movie types, else other. Any thread.
    static MediaType mediaTypeForIdentifier(const QString &identifier);
    // The summary of the counts; "0 images" when all are 0.
    static QString descriptionForCounts(int images, int movies, int folders);
    // Posts on the main thread, later; callable from any thread.
    static void postNotification(const platform::Notification &notification);

protected:
    void main() override;

private:
    void count();

    mutable std::mutex m_pathMutex;
    QString m_path;
};
