#include "tests/Support/TestMovies.h"

#include "Platform/Movies/MovieAsset.h"

#include <QProcess>
#include <QTest>

namespace tl::test {

bool makeMovie(const QString &path, const QStringList &arguments)
{
    QProcess ffmpeg;
    ffmpeg.setProcessChannelMode(QProcess::MergedChannels);
    ffmpeg.start(QStringLiteral("ffmpeg"), QStringList{QStringLiteral("-y"), QStringLiteral("-nostdin"), QStringLiteral("-v"),
                                                        QStringLiteral("error")} + arguments + QStringList{path});
    const bool ok = ffmpeg.waitForFinished(120000) && ffmpeg.exitStatus() == QProcess::NormalExit && ffmpeg.exitCode() == 0;
    if (!ok)
        QTest::qFail(qPrintable(QStringLiteral("ffmpeg could not make %1: %2").arg(path, QString::fromLocal8Bit(ffmpeg.readAll()))),
                     __FILE__, __LINE__);
    return ok;
}

bool makeTestMovie(const QString &path, int width, int height, const QString &rate, double seconds, bool withSound,
                   const QStringList &more)
{
    QStringList arguments{QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                          QStringLiteral("testsrc=size=%1x%2:rate=%3:duration=%4").arg(width).arg(height).arg(rate).arg(seconds)};
    if (withSound)
        arguments << QStringLiteral("-f") << QStringLiteral("lavfi") << QStringLiteral("-i")
                  << QStringLiteral("sine=frequency=440:sample_rate=48000:duration=%1").arg(seconds);
    if (!path.endsWith(QLatin1String(".gif")))
        arguments << QStringLiteral("-pix_fmt") << QStringLiteral("yuv420p");
    return makeMovie(path, arguments + more);
}

platform::Size videoSizeOf(const platform::MovieAsset &movie)
{
    for (const platform::MovieTrack &track : movie.tracks()) {
        if (track.isVisual())
            return track.naturalSize;
    }
    return {};
}

} // namespace tl::test
