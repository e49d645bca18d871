#pragma once

#include <QSize>
#include <QString>

// Writes a moving 30 fps test pattern with fine detail, so that every frame costs what a real
// one does, as H.264 in yuv420p through the ffmpeg command: with a 440 Hz tone in AAC when
// `sound`, at the video data rate in ffmpeg's form ("8M") unless that is empty, and through
// `filter`, further filters with their leading comma (",hue=h=40"), so that movies of one size
// can differ. False when ffmpeg fails or takes more than an hour.
bool writeGeneratedMovie(const QString &path, QSize size, int seconds, bool sound = false,
                         const QString &videoBitRate = QString(), const QString &filter = QString());
