#pragma once

#include "Platform/Operations/OperationQueue.h"
#include "Platform/Screens/Screen.h"

#include <QImage>

#include <functional>
#include <memory>
#include <optional>

class TLImage;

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
// document's picture is never handed out. Nothing waits for a render: whoever needs the picture
// while it is being made is called back on the main thread once it is made. A render still
// running when the preparer goes (the show ends) is not waited for: it works on its own copy of
// the image and returns on its own, its result dropped. Main thread only.
class TLSlideshowPicturePreparer
{
public:
    // How a picture is made of an image for a screen, on a worker.
    using Renderer = std::function<QImage(TLImage &image, const std::optional<platform::Screen> &screen)>;

    TLSlideshowPicturePreparer();
    ~TLSlideshowPicturePreparer();

    TLSlideshowPicturePreparer(const TLSlideshowPicturePreparer &) = delete;
    TLSlideshowPicturePreparer &operator=(const TLSlideshowPicturePreparer &) = delete;

    // Starts making the document's picture, unless it is made or being made already. Documents
    // without a still picture (movies) and null drop what is held.
    void prepare(platform::Document *document);
    // Whether the document's picture is being made. If so, `made` runs on the main thread once
    // it is made (successfully or not), unless a call was asked for already: the first one asked
    // runs, once. None runs when the picture is dropped first.
    bool whenMade(platform::Document *document, std::function<void()> made);
    // The document's picture, once, when it is made. Nullopt when none was prepared for this
    // document, while it is still being made, or when its render failed; the caller then renders
    // it itself.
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
    // A call waits for the picture of document() (see whenMade).
    bool isAwaited() const;

    // Makes the pictures prepared from now on with the renderer instead of the show's own
    // (TLSlideshowPicture); none puts the show's back. For tests: a slow render.
    static void setTestRenderer(Renderer renderer);

private:
    struct Job;

    void finish(const std::shared_ptr<Job> &job);

    std::shared_ptr<Job> m_job;
    // Last, so that it goes first: its end drops the completions not yet run and leaves a
    // render still running to return on its own.
    platform::OperationQueue m_queue;
};
