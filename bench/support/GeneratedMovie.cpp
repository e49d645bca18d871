#include "bench/support/GeneratedMovie.h"

#include <QProcess>
#include <QStringList>

bool writeGeneratedMovie(const QString &path, const GeneratedMovieSpec &spec)
{
    QStringList arguments{QStringLiteral("-y"),
                          QStringLiteral("-nostdin"),
                          QStringLiteral("-v"),
                          QStringLiteral("error"),
                          QStringLiteral("-f"),
                          QStringLiteral("lavfi"),
                          QStringLiteral("-i"),
                          QStringLiteral("testsrc2=size=%1x%2:rate=30:duration=%3%4")
                              .arg(spec.size.width())
                              .arg(spec.size.height())
                              .arg(spec.seconds)
                              .arg(spec.filter)};
    if (spec.sound)
        arguments << QStringLiteral("-f") << QStringLiteral("lavfi") << QStringLiteral("-i")
                  << QStringLiteral("sine=frequency=440:sample_rate=48000:duration=%1").arg(spec.seconds);
    arguments << QStringLiteral("-c:v") << QStringLiteral("libx264") << QStringLiteral("-preset")
              << QStringLiteral("veryfast");
    if (!spec.videoBitRate.isEmpty())
        arguments << QStringLiteral("-b:v") << spec.videoBitRate;
    arguments << QStringLiteral("-pix_fmt") << QStringLiteral("yuv420p");
    if (spec.sound)
        arguments << QStringLiteral("-c:a") << QStringLiteral("aac") << QStringLiteral("-shortest");
    arguments << path;

    QProcess ffmpeg;
    ffmpeg.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    ffmpeg.start(QStringLiteral("ffmpeg"), arguments);
    return ffmpeg.waitForFinished(3600000) && ffmpeg.exitStatus() == QProcess::NormalExit &&
           ffmpeg.exitCode() == 0;
}
