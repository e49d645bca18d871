#pragma once

#include "Platform/Movies/MovieExportSettings.h"

#include <QVariantMap>

#include <functional>

// Carries out the movie-export service's requests (the shapes are in TLReelpress.h): opens the
// movie from its description, and writes it as an MPEG-4 movie or, for sound only, MPEG-4
// audio, with the settings of the service's two presets, the video preset patched with the
// request's size and data rate. Keeps no state between requests.
//
// Outside input is checked before it is used: paths must be absolute and the partial file
// must lie beside the output; sizes and data rates are clamped.
class TLMovieExportTask
{
public:
    using Send = std::function<void(const QVariantMap &progress)>;
    using Cancelled = std::function<bool()>;

    // Limits of what a request may ask.
    static constexpr int maximumSide = 16384;
    static constexpr int maximumBitrate = 1000000; // kbit/s

    TLMovieExportTask() = delete;

    // Runs the export, sending {"requestID", "percent"} as it goes; answers the final reply.
    static QVariantMap exportMovie(const QVariantMap &request, const Send &send, const Cancelled &cancelled);

    // The sound-only preset as it is shipped; empty when it cannot be read.
    static QVariantMap exportSettingsForAudio();
    // The video preset with every "width", "height" and "dataRate" in it set to the size and
    // to bitrate × 125 bytes per second; empty when it cannot be read.
    static QVariantMap exportSettingsForVideo(int width, int height, int bitrate);
    // The walk behind exportSettingsForVideo: the patch reaches those keys at any depth, in
    // dictionaries and in arrays.
    static QVariant patchedPreset(const QVariant &preset, int width, int height, int bitrate);

    // What the encoder is told: a preset's "video" and "audio" settings and the request's
    // transforms {"flipHorizontal", "flipVertical", "rotation"} (absent: none).
    static platform::MovieExportSettings encoderSettings(const QVariantMap &preset, const QVariantMap &transforms, bool audioOnly);
};
