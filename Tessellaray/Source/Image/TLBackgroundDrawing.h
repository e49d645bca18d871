#pragma once

#include "Platform/Geometry/Rect.h"
#include "Platform/Operations/Operation.h"

#include <QImage>

#include <functional>
#include <memory>
#include <vector>

class TLImage;

namespace platform {
class GraphicsContext;
class OperationQueue;
} // namespace platform

// Draws the parts of a large picture that are read from the regions of its decode. Reading a
// part of a few megapixels and making it an image for the screen takes long enough (most of it
// the pages of the decode's temporary file coming in, slower still while a save writes beside
// it) that on the main thread it holds up the window's answers to the window manager. So a
// part asked for the first time is made on a worker, from a copy of the picture, and is not
// drawn yet; once it is made, `ready` runs and the part is drawn when it is asked for again.
// One part is made at a time; a window asks for the next once the last one is drawn.
//
// Main thread only.
class TLBackgroundDrawing
{
public:
    TLBackgroundDrawing() = default;
    ~TLBackgroundDrawing();
    TLBackgroundDrawing(const TLBackgroundDrawing &) = delete;
    TLBackgroundDrawing &operator=(const TLBackgroundDrawing &) = delete;

    // Draws `sourceRect` of the picture into `rect` of the context as TLImage::drawInRect()
    // does, when that part was made: true. Otherwise false, and the part is started unless
    // another is being made; `ready` runs (main thread) once the part started has ended.
    bool drawInRect(const std::shared_ptr<TLImage> &image, platform::Rect rect, platform::Rect sourceRect,
                    platform::GraphicsContext *context, const std::function<void()> &ready);
    // A part is being made.
    bool isMaking() const { return m_state->making != nullptr; }
    // Forgets the parts made and stops the one being made (its `ready` still runs).
    void clear();

    // Where the parts are made, one at a time for the whole program: each reads the disk and
    // runs on libvips' own threads.
    static platform::OperationQueue &queue();

private:
    // Parts made and not asked for again are dropped beyond this many, the oldest first.
    static constexpr size_t kKeptParts = 4;

    struct Part
    {
        platform::Rect pixels;
        platform::Rect source;
        QImage image;
    };

    // Shared with the completion of the part being made, which may come after this is gone.
    struct State
    {
        // The picture the parts are of; another picture's parts are never drawn.
        std::weak_ptr<TLImage> image;
        // Made and not drawn yet: a part is drawn once, into the window's own bitmap.
        std::vector<Part> made;
        platform::OperationPtr making;
    };
    std::shared_ptr<State> m_state = std::make_shared<State>();
};
