#pragma once

#include <QString>
#include <QtGlobal>

namespace platform {

// How a movie is exported (MovieAsset::exportToFile): always encoded again, the pictures as
// H.264 at a size and data rate, turned and mirrored, the sound as AAC; or the sound alone.
struct MovieExportSettings
{
    bool audioOnly = false;

    // The picture size after the turn; each side is rounded up to an even number, as H.264
    // needs. 0 by 0 keeps the movie's own size.
    int width = 0;
    int height = 0;
    // Bits per second; 0 lets the encoder keep a constant quality instead.
    qint64 videoBitRate = 0;
    QString videoProfile;    // an H.264 profile ("high", "main", "baseline"); empty: the encoder's
    QString videoSpeedPreset; // an x264 speed preset ("medium", "fast" ...); empty: the encoder's
    // Mirroring first, then the turn: 90 is a quarter turn clockwise on the screen, -90 one
    // counter-clockwise, 180 a half turn; any other angle turns counter-clockwise by that much.
    bool flipHorizontal = false;
    bool flipVertical = false;
    int rotation = 0;

    qint64 audioBitRate = 128000; // bits per second
    int audioSampleRate = 44100;

    // Where the file is written before it is renamed into place; it must not exist yet. Empty:
    // a hidden temporary file of the writer's own beside the target. Either is removed when
    // the export fails or stops.
    QString partialPath;
};

} // namespace platform
