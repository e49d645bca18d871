#include "Tessellaray/Source/Slideshow/TLSlideshowPicturePreparer.h"

#include "Platform/Documents/Document.h"
#include "Tessellaray/Source/Image/TLImage.h"
#include "Tessellaray/Source/Image/TLImageDocument.h"
#include "Tessellaray/Source/Image/TLSlideshowPicture.h"

#include <QPointer>

#include <condition_variable>
#include <mutex>
#include <utility>

namespace {

// What the worker hands back. The worker holds it, not the job, so that an operation and its
// body do not keep each other alive.
struct Outcome
{
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    QImage picture;
};

// The picture of TLImageDocument::copyImageForSlideshow(), made from a copy of the image taken
// now and for the screen of now, so that it may be made on another thread while the document
// changes or closes: one image is used by one thread at a time.
std::function<QImage()> slideshowRenderer(platform::Document *document)
{
    const auto *picture = dynamic_cast<TLImageDocument *>(document);
    const std::shared_ptr<TLImage> image = picture ? picture->image() : nullptr;
    if (!image)
        return {};
    return [image = image->copy(), screen = TLSlideshowPicture::screen()] {
        return TLSlideshowPicture::render(*image, screen).toImage();
    };
}

} // namespace

struct TLSlideshowPicturePreparer::Job
{
    QPointer<platform::Document> document;
    platform::OperationPtr operation;
    std::shared_ptr<Outcome> outcome;
};

TLSlideshowPicturePreparer::TLSlideshowPicturePreparer()
{
    // One render at a time: the decodes of large pictures are what memory must be kept for.
    m_queue.setMaxConcurrentOperationCount(1);
}

TLSlideshowPicturePreparer::~TLSlideshowPicturePreparer()
{
    dropAll();
}

void TLSlideshowPicturePreparer::prepare(platform::Document *document)
{
    if (m_job && m_job->document && m_job->document == document)
        return;
    dropAll();
    std::function<QImage()> render = slideshowRenderer(document);
    if (!render)
        return;
    auto outcome = std::make_shared<Outcome>();
    auto operation = std::make_shared<platform::Operation>(
        [outcome, render = std::move(render)](platform::Operation &self) {
            QImage made;
            if (!self.isCancelled())
                made = render();
            const std::lock_guard<std::mutex> lock(outcome->mutex);
            outcome->picture = std::move(made);
            outcome->finished = true;
            outcome->done.notify_all();
        });
    m_job = std::make_shared<Job>(Job{document, operation, outcome});
    m_queue.addOperation(operation);
}

std::optional<QImage> TLSlideshowPicturePreparer::take(platform::Document *document)
{
    if (!m_job || !m_job->document || m_job->document != document)
        return std::nullopt;
    const std::shared_ptr<Job> job = std::exchange(m_job, nullptr);
    // Never cancelled while it was ours, so its body runs (or ran) to the end.
    std::unique_lock<std::mutex> lock(job->outcome->mutex);
    job->outcome->done.wait(lock, [&job] { return job->outcome->finished; });
    // A render that failed leaves it to the caller, which logs why.
    if (job->outcome->picture.isNull())
        return std::nullopt;
    return std::move(job->outcome->picture);
}

void TLSlideshowPicturePreparer::drop(platform::Document *document)
{
    if (m_job && m_job->document == document)
        dropAll();
}

void TLSlideshowPicturePreparer::dropAll()
{
    if (const std::shared_ptr<Job> job = std::exchange(m_job, nullptr))
        job->operation->cancel();
}

platform::Document *TLSlideshowPicturePreparer::document() const
{
    return m_job ? m_job->document.data() : nullptr;
}

bool TLSlideshowPicturePreparer::isReady() const
{
    if (!m_job)
        return false;
    const std::lock_guard<std::mutex> lock(m_job->outcome->mutex);
    return m_job->outcome->finished;
}

QImage TLSlideshowPicturePreparer::picture() const
{
    if (!m_job)
        return {};
    const std::lock_guard<std::mutex> lock(m_job->outcome->mutex);
    return m_job->outcome->finished ? m_job->outcome->picture : QImage();
}
