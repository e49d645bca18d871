#pragma once

namespace platform {

// What would draw OpenGL in the program's windows, told without loading OpenGL: loading it to
// ask would cost what the answer is meant to save (Mesa's software rasteriser alone maps tens
// of megabytes and compiles its shaders on the first frame). Main thread only.
class OpenGLRenderer
{
public:
    OpenGLRenderer() = delete;

    enum class Kind {
        None,     // no OpenGL: the offscreen and minimal platforms
        Software, // a rasteriser on the processor: no graphics device the window system can use
        Hardware, // a graphics processor
    };

    // Asked once, then kept: the window system does not change under a running program.
    static Kind expected();
};

} // namespace platform
