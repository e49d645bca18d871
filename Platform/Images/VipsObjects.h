#pragma once

// Ownership of libvips objects for the sources of this folder only; nothing outside the image
// layer includes libvips.

#include <vips/vips.h>

#include <memory>

namespace platform {

struct GObjectRelease
{
    void operator()(void *object) const
    {
        if (object)
            g_object_unref(object);
    }
};

template <typename T>
using VipsOwned = std::unique_ptr<T, GObjectRelease>;

using VipsImagePtr = VipsOwned<VipsImage>;

} // namespace platform
