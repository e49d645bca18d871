/*
 * Builds one ffmpeg command line whose inputs are synthetic lavfi sources, runs it and judges it
 * by its exit.
 */
#include "bench/support/GeneratedMovie.h"

#include <QProcess>
#include <QStringList>

bool writeGeneratedMovie(const QString &path, QSize size, int seconds, bool sound,
                         const QString &videoBitRate, const QString &filter)
{
    // Order matters to ffmpeg: both inputs come first, then the encoding options, then the output
    // path they apply to. The filter joins the source description directly, as in
    // "testsrc2=size=1280x720:rate=30:duration=60,hue=h=40", hence its leading comma.
    QStringList arguments{QStringLiteral("-y"),
                          QStringLiteral("-nostdin"),
                          QStringLiteral("-v"),
                          QStringLiteral("error"),
                          QStringLiteral("-f"),
                          QStringLiteral("lavfi"),
                          QStringLiteral("-i"),
                          QStringLiteral("testsrc2=size=%1x%2:rate=30:duration=%3%4")
                              .arg(size.width())
                              .arg(size.height())
                              .arg(seconds)
                              .arg(filter)};
    if (sound)
        arguments << QStringLiteral("-f") << QStringLiteral("lavfi") << QStringLiteral("-i")
                  << QStringLiteral("sine=frequency=440:sample_rate=48000:duration=%1").arg(seconds);
    arguments << QStringLiteral("-c:v") << QStringLiteral("libx264") << QStringLiteral("-preset")
              << QStringLiteral("veryfast");
    if (!videoBitRate.isEmpty())
        arguments << QStringLiteral("-b:v") << videoBitRate;
    arguments << QStringLiteral("-pix_fmt") << QStringLiteral("yuv420p");
    // The output stops with the shorter of the two streams.
    if (sound)
        arguments << QStringLiteral("-c:a") << QStringLiteral("aac") << QStringLiteral("-shortest");
    arguments << path;

    QProcess ffmpeg;
    ffmpeg.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    ffmpeg.start(QStringLiteral("ffmpeg"), arguments);
    // The wait is also false when ffmpeg could not be started. After a timeout the QProcess
    // destructor kills the process still running.
    return ffmpeg.waitForFinished(3600000) && ffmpeg.exitStatus() == QProcess::NormalExit &&
           ffmpeg.exitCode() == 0;
}
