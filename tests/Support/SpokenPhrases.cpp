/*
 * Builds one SSML text from the phrases, has espeak-ng speak it into an intermediate file beside
 * the target, and lets makeMovie() convert that to the final format.
 */
#include "tests/Support/SpokenPhrases.h"

#include "tests/Support/TestMovies.h"

#include <QFile>
#include <QProcess>
#include <QTest>

namespace tl::test {

bool recordSpokenPhrases(const QString &path, const QStringList &phrases)
{
    QString text = QStringLiteral("<speak>");
    // The -m option makes espeak-ng read markup, so a phrase such as "salt & pepper" must be
    // escaped to "salt &amp; pepper".
    for (const QString &phrase : phrases)
        text += phrase.toHtmlEscaped() + QStringLiteral("<break time=\"1s\"/>");
    text += QStringLiteral("</speak>");
    const QString spoken = path + QStringLiteral(".espeak.wav");
    QProcess espeak;
    espeak.setProcessChannelMode(QProcess::MergedChannels);
    espeak.start(QStringLiteral("espeak-ng"), {QStringLiteral("-m"), QStringLiteral("-w"), spoken, text});
    // False as well when espeak-ng cannot be started or takes longer than 60 seconds.
    const bool ok = espeak.waitForFinished(60000) && espeak.exitStatus() == QProcess::NormalExit && espeak.exitCode() == 0;
    if (!ok) {
        QTest::qFail(qPrintable(QStringLiteral("espeak-ng could not record %1: %2")
                                    .arg(phrases.join(u','), QString::fromLocal8Bit(espeak.readAll()))),
                     __FILE__, __LINE__);
        return false;
    }
    // apad adds a second of silence at the very end.
    const bool resampled = makeMovie(path, {QStringLiteral("-i"), spoken, QStringLiteral("-af"), QStringLiteral("apad=pad_dur=1"),
                                            QStringLiteral("-ar"), QStringLiteral("16000"), QStringLiteral("-ac"),
                                            QStringLiteral("1"), QStringLiteral("-c:a"), QStringLiteral("pcm_s16le")});
    QFile::remove(spoken);
    return resampled;
}

} // namespace tl::test
