#include "Tessellaray/Source/Image/TLBackgroundDrawing.h"

#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/Operations/OperationQueue.h"
#include "Tessellaray/Source/Image/TLImage.h"

#include <algorithm>

TLBackgroundDrawing::~TLBackgroundDrawing()
{
    clear();
}

platform::OperationQueue &TLBackgroundDrawing::queue()
{
    // Lives as long as the program, so that closing a window never waits for a part.
    static auto *made = platform::OperationQueue::makeLastingSerial();
    return *made;
}

bool TLBackgroundDrawing::drawInRect(const std::shared_ptr<TLImage> &image, platform::Rect rect,
                                     platform::Rect sourceRect, platform::GraphicsContext *context,
                                     const std::function<void()> &ready)
{
    if (!image || !context)
        return true;
    State &state = *m_state;
    if (state.image.lock() != image) {
        clear();
        state.image = image;
    }
    const platform::Rect pixels = TLImage::pixelRectIn(rect, *context);
    const auto made = std::find_if(state.made.begin(), state.made.end(), [&](const Part &part) {
        return part.pixels == pixels && part.source == sourceRect;
    });
    if (made != state.made.end()) {
        const QImage drawn = std::move(made->image);
        state.made.erase(made);
        if (!drawn.isNull())
            context->drawImage(rect, drawn, platform::Rect(0, 0, drawn.width(), drawn.height()));
        return true;
    }
    if (state.making)
        return false;

    // The worker draws from a copy: the window may turn, filter or crop the picture meanwhile.
    const std::shared_ptr<TLImage> copy = image->copy();
    const auto result = std::make_shared<QImage>();
    const auto making = std::make_shared<platform::Operation>([copy, pixels, sourceRect,
                                                               result](platform::Operation &operation) {
        if (operation.isCancelled())
            return;
        // In the window's own bitmap format, so that drawing it on the main thread is a copy.
        *result =
            copy->imageToDraw(pixels.size, sourceRect).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    });
    making->setCompletion([weakState = std::weak_ptr<State>(m_state), weakOperation = std::weak_ptr(making),
                           weakImage = std::weak_ptr<TLImage>(image), pixels, sourceRect, result, ready] {
        const std::shared_ptr<State> shared = weakState.lock();
        const platform::OperationPtr operation = weakOperation.lock();
        // Stopped by clear(): its completion only tells that it has ended.
        if (shared && operation && operation == shared->making) {
            shared->making = nullptr;
            if (!operation->isCancelled() && weakImage.lock() == shared->image.lock()) {
                // A part scrolled out of view before it was drawn is never asked for again.
                if (shared->made.size() >= kKeptParts)
                    shared->made.erase(shared->made.begin());
                shared->made.push_back({pixels, sourceRect, std::move(*result)});
            }
        }
        if (ready)
            ready();
    });
    state.making = making;
    queue().addOperation(making);
    return false;
}

void TLBackgroundDrawing::clear()
{
    m_state->made.clear();
    if (m_state->making) {
        m_state->making->cancel();
        m_state->making = nullptr;
    }
}
