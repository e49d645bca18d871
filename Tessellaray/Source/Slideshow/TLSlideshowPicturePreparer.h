#pragma once

#include "Platform/Operations/OperationQueue.h"

#include <QImage>

#include <memory>
#include <optional>

namespace platform {
class Document;
}

// Renders the screen-sized picture of the item a show will show next on a worker, while the
// current item is on screen, so that the change of item does not wait for a decode of a large
// picture.
//
// It holds one picture at a time, made for one document: preparing another drops the one held
// and cancels the one being made, so memory stays at one screen-sized picture beside what the
// view shows. A picture is only ever handed out for the document it was made from; a closed
// document's picture is never handed out. Work still running when the preparer goes is waited
// for and its result dropped. Main thread only.
class TLSlideshowPicturePreparer
{
public:
    TLSlideshowPicturePreparer();
    ~TLSlideshowPicturePreparer();

    TLSlideshowPicturePreparer(const TLSlideshowPicturePreparer &) = delete;
    TLSlideshowPicturePreparer &operator=(const TLSlideshowPicturePreparer &) = delete;

    // Starts making the document's picture, unless it is made or being made already. Documents
    // without a still picture (movies) and null drop what is held.
    void prepare(platform::Document *document);
    // The document's picture, once: the one held, or the one being made after waiting for it.
    // Nullopt when none was prepared for this document; the caller then renders it itself.
    std::optional<QImage> take(platform::Document *document);
    // Drops the picture of the document, held or being made; nothing for another document.
    void drop(platform::Document *document);
    void dropAll();

    // The document whose picture is held or being made; null when none.
    platform::Document *document() const;
    // The picture of document() is made (and not yet taken).
    bool isReady() const;
    // The picture made, without taking it; null while it is being made.
    QImage picture() const;

private:
    struct Job;

    std::shared_ptr<Job> m_job;
    // Last, so that it goes first: its end waits for a running render and drops its completion.
    platform::OperationQueue m_queue;
};
