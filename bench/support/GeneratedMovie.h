#pragma once

#include <QSize>
#include <QString>

// What writeGeneratedMovie() makes.
struct GeneratedMovieSpec
{
    QSize size = QSize(1920, 1080);
    int seconds = 60;
    // A 440 Hz tone in AAC beside the picture.
    bool sound = false;
    // The video data rate in ffmpeg's form ("8M"); empty leaves it to the encoder.
    QString videoBitRate;
    // Filters after the test pattern's own, with their leading comma (",hue=h=40"), so that
    // movies of one size can differ.
    QString filter;
};

// Writes a moving 30 fps test pattern with fine detail, so that every frame costs what a real
// one does, as H.264 in yuv420p through the ffmpeg command. False when ffmpeg fails or takes
// more than an hour.
bool writeGeneratedMovie(const QString &path, const GeneratedMovieSpec &spec);
