#include "Tessellaray/Source/Slideshow/TLSlideshowPicturePreparer.h"

#include "Platform/Documents/Document.h"
#include "Tessellaray/Source/Image/TLImage.h"
#include "Tessellaray/Source/Image/TLImageDocument.h"
#include "Tessellaray/Source/Image/TLSlideshowPicture.h"

#include <QPointer>

#include <utility>

namespace {

TLSlideshowPicturePreparer::Renderer &testRenderer()
{
    static TLSlideshowPicturePreparer::Renderer renderer;
    return renderer;
}

// The picture of TLImageDocument::copyImageForSlideshow(), made from a copy of the image taken
// now and for the screen of now, so that it may be made on another thread while the document
// changes or closes: one image is used by one thread at a time.
std::function<QImage()> slideshowRenderer(platform::Document *document)
{
    const auto *picture = dynamic_cast<TLImageDocument *>(document);
    const std::shared_ptr<TLImage> image = picture ? picture->image() : nullptr;
    if (!image)
        return {};
    TLSlideshowPicturePreparer::Renderer render = testRenderer();
    if (!render) {
        render = [](TLImage &shown, const std::optional<platform::Screen> &screen) {
            return TLSlideshowPicture::render(shown, screen).toImage();
        };
    }
    return [image = image->copy(), screen = TLSlideshowPicture::screen(), render = std::move(render)] {
        return render(*image, screen);
    };
}

} // namespace

struct TLSlideshowPicturePreparer::Job
{
    QPointer<platform::Document> document;
    platform::OperationPtr operation;
    // Written by the body; read on the main thread only once the operation has ended.
    std::shared_ptr<QImage> made;
    // Set on the main thread by the completion.
    bool finished = false;
    std::function<void()> whenMade;
};

TLSlideshowPicturePreparer::TLSlideshowPicturePreparer()
    : m_queue(platform::OperationQueue::Ending::LeavesBodies)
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
    // The body holds what it writes, not the job, so that an operation and its body do not keep
    // each other alive; the completion holds the job weakly for the same reason.
    auto made = std::make_shared<QImage>();
    auto operation =
        std::make_shared<platform::Operation>([made, render = std::move(render)](platform::Operation &self) {
            if (!self.isCancelled())
                *made = render();
        });
    auto job = std::make_shared<Job>(Job{document, operation, made, false, {}});
    operation->setCompletion([this, weak = std::weak_ptr<Job>(job)] {
        if (const std::shared_ptr<Job> ended = weak.lock())
            finish(ended);
    });
    m_job = job;
    m_queue.addOperation(operation);
}

void TLSlideshowPicturePreparer::finish(const std::shared_ptr<Job> &job)
{
    // A job dropped meanwhile (cancelled, or replaced by another document's) is nobody's now.
    if (job != m_job || job->operation->isCancelled())
        return;
    job->finished = true;
    if (std::function<void()> made = std::exchange(job->whenMade, {}); made && job->document)
        made();
}

bool TLSlideshowPicturePreparer::whenMade(platform::Document *document, std::function<void()> made)
{
    if (!m_job || !m_job->document || m_job->document != document || m_job->finished)
        return false;
    if (!m_job->whenMade)
        m_job->whenMade = std::move(made);
    return true;
}

std::optional<QImage> TLSlideshowPicturePreparer::take(platform::Document *document)
{
    if (!m_job || !m_job->document || m_job->document != document || !m_job->finished)
        return std::nullopt;
    const std::shared_ptr<Job> job = std::exchange(m_job, nullptr);
    // A render that failed leaves it to the caller, which logs why.
    if (job->made->isNull())
        return std::nullopt;
    return std::move(*job->made);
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
    return m_job && m_job->finished;
}

QImage TLSlideshowPicturePreparer::picture() const
{
    return isReady() ? *m_job->made : QImage();
}

bool TLSlideshowPicturePreparer::isAwaited() const
{
    return m_job && m_job->whenMade;
}

void TLSlideshowPicturePreparer::setTestRenderer(Renderer renderer)
{
    testRenderer() = std::move(renderer);
}
