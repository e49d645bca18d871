#pragma once

#include "Platform/Geometry/Size.h"

#include <QString>
#include <QStringList>

namespace platform {
class MovieAsset;
}

namespace tl::test {

// Makes a movie at path with the ffmpeg command: `ffmpeg -y -v error <arguments> <path>`.
// Fails the calling test (and answers false) when ffmpeg fails. Typical arguments:
// {"-f", "lavfi", "-i", "testsrc=size=320x240:rate=25:duration=3"}.
bool makeMovie(const QString &path, const QStringList &arguments);

// A movie of generated video (size, frames per second, seconds), H.264 unless the path says
// otherwise, with a sine tone when withSound.
bool makeTestMovie(const QString &path, int width, int height, const QString &rate, double seconds,
                   bool withSound = false, const QStringList &more = {});

// A movie of 3 s (160 × 120 at 25 frames a second, a key frame every second) with two sound
// tracks, English and French (the French one named "French dub"), a German subtitle track
// whose one cue "Hallo Welt" shows from 0.5 s to 2 s, the title "Two Voices" and the artist
// "Ann Artist". The subtitles are MPEG-4 timed text, or SubRip in a Matroska file.
bool makeMultiTrackMovie(const QString &path);

// "tracks.mp4" in the folder, made there when it is not there yet (empty when ffmpeg fails): 4 s
// (160 × 120 at 25 frames a second) with two sound tracks (the second French), one subtitle track
// (MPEG-4 timed text, "Hello" from 0.5 s to 3 s) and chapters at 0, 1 and 2.5 s, the one at 1 s
// listed twice ("Two", "Two again"). The chapter and subtitle files it is made from are written
// beside it.
QString trackAndChapterMovie(const QString &folder);

// The container's tag (title, artist ...) as ffprobe reads it, whatever the case of its key;
// empty when there is none.
QString movieTag(const QString &path, const QString &key);
// The first cue of the movie's first subtitle track, as ffmpeg reads it; times in seconds.
struct SubtitleCue
{
    double start = -1;
    double end = -1;
    QString text;
};
SubtitleCue firstSubtitleCue(const QString &path);

// The pictures of the movie's first video track that ffprobe decodes (-count_frames), its
// edit list applied; -1 when ffprobe cannot read the file.
int decodedFrameCount(const QString &path);

// The picture size of the movie's first video track; 0 by 0 without one.
platform::Size videoSizeOf(const platform::MovieAsset &movie);

} // namespace tl::test
