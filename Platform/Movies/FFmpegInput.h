#pragma once

#include <QString>

#include <chrono>
#include <cstdint>
#include <memory>

struct AVFormatContext;
struct AVIOContext;
struct AVStream;

namespace platform {

class RegularFile;

// One local movie file opened for reading through FFmpeg, the way every reader of movies in
// the program opens them: only the "file" protocol, only the demuxers of real movie and sound
// containers (playlists, concatenation lists, image sequences and network formats are
// missing on purpose), no external data references, and a deadline on every call, so a
// hostile file cannot stall the caller. FFmpeg reads through the descriptor that was opened
// and found to be a regular file, never the path again, so nothing put at the path in
// between (a pipe, a device) is read; the path's name still guides the format probe.
// Not thread-safe; one user at a time.
class FFmpegInput
{
public:
    using Clock = std::chrono::steady_clock;

    // The demuxers files are read through, as FFmpeg's format list.
    static const char *const allowedDemuxers;

    FFmpegInput();
    ~FFmpegInput();
    FFmpegInput(const FFmpegInput &) = delete;
    FFmpegInput &operator=(const FFmpegInput &) = delete;

    // Opens and probes the file at the absolute path; false with what was found in message, as
    // a sentence (an empty file, text, a file cut short ...).
    [[nodiscard]] bool open(const QString &path, QString *message);
    // The same for a file already opened and accepted: its path must be absolute.
    [[nodiscard]] bool open(RegularFile file, QString *message);
    AVFormatContext *context() const { return m_context; }
    // Gives the calls that follow this much time from now.
    void allow(Clock::duration limit) { m_deadline = Clock::now() + limit; }

    // Silences FFmpeg's own logging once per process.
    static void quietLibraries();
    // Starts loading FFmpeg's libraries on other threads (DeferredLibrary::loadAhead), for a
    // movie about to be opened. Defined beside the library functions, in FFmpegFunctions.cpp.
    static void loadLibrariesAhead();
    static QString message(int code);
    // The turn of the stream's display matrix in whole quarter turns clockwise, 0 to 3.
    static int quarterTurns(const AVStream *stream);

private:
    static int interrupt(void *opaque);
    static int read(void *opaque, uint8_t *buffer, int size);
    static int64_t seek(void *opaque, int64_t offset, int whence);

    std::unique_ptr<RegularFile> m_file;
    AVIOContext *m_io = nullptr;
    AVFormatContext *m_context = nullptr;
    Clock::time_point m_deadline;
};

} // namespace platform
