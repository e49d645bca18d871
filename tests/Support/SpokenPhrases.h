#pragma once

#include <QString>
#include <QStringList>

namespace tl::test {

// Records the phrases, spoken by espeak-ng one after another with a second of silence after
// each, as a WAV file of 16 kHz mono 16-bit PCM (resampled by ffmpeg). Fails the calling test
// (and answers false) when either tool fails.
bool recordSpokenPhrases(const QString &path, const QStringList &phrases);

} // namespace tl::test
