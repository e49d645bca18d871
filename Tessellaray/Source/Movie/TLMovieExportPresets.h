#pragma once

#include "Platform/Geometry/Size.h"

#include <QtGlobal>

// The arithmetic of the movie export presets: the picture size, the video data rate and the
// estimated file size of an export. Presets are the tags of the export panel's choices.
class TLMovieExportPresets
{
public:
    enum Preset : int {
        CurrentSize = 0, // the content size and the movie's own data rate
        Up480 = 1,       // up to 480 lines, 1200 to 3000 kbit/s
        Up720 = 2,       // up to 720 lines, 1200 to 6000 kbit/s
        Up1080 = 3,      // up to 1080 lines, 1200 to 12000 kbit/s
        AudioOnly = 4,   // sound alone, as MPEG-4 audio
    };

    // The least data rate of the presets other than CurrentSize, unless the export aims at the
    // file's own size; kbit/s of 1000 bits.
    static constexpr int minimumBitrate = 1200;
    // What is kept for the sound in the data-rate reckoning, kB per second.
    static constexpr qint64 audioKilobytesPerSecond = 16;

    // What the reckoning is made from.
    struct Movie
    {
        platform::Size contentSize; // the window's content size
        double seconds = 0;         // the movie's length
        qint64 bytes = 0;           // the file's size, or that of the movie written out whole
        bool hasVideo = false;
        bool hasAudio = false;
        bool targetsFileSize = false; // the export aims at the file's own size
    };

    TLMovieExportPresets() = delete;

    // The content size, scaled down (never up) to fit the preset's bound with its aspect ratio
    // kept, each side rounded up to a whole number. The bounds limit the height alone for any
    // picture less than 13⅓ times as wide as high.
    static platform::Size dimensions(int preset, platform::Size contentSize);
    // The movie's length in whole seconds, rounded up.
    static qint64 wholeSeconds(double seconds);
    // kbit/s: the movie's bytes less the sound's share spread over its seconds (0 for a movie
    // without length), raised to minimumBitrate unless the file size is the aim, and capped
    // at the preset's most.
    static int bitrate(int preset, const Movie &movie);
    // Bytes: the video at bitrate() and the sound at 16 kB/s (32 kB/s for audio only).
    static qint64 estimatedFileSize(int preset, const Movie &movie);
    // The file name extension of the preset's files: "mp4", "m4a", or empty for CurrentSize,
    // which keeps the chosen one.
    static const char *fileExtension(int preset);
};
