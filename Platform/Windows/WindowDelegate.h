#pragma once

namespace platform {

class Window;

// Asked before a window closes through its close button, Close or Close All.
class WindowDelegate
{
public:
    virtual ~WindowDelegate() = default;
    virtual bool windowShouldClose(Window *window) = 0;
};

} // namespace platform
