#pragma once

#include "Tessellaray/Source/Core/TLMoviePlaybackService.h"
#include "Tessellaray/Source/Core/TLService.h"
#include "Tessellaray/Source/Core/TLShortcutsAndSpeechService.h"

#include <QStringList>

namespace tl::test {

// Stand-ins for the services that the libraries above the core provide, for test programs that
// do not link them: they record what they are asked.
class ShortcutsAndSpeechRecorder : public TLShortcutsAndSpeechService
{
public:
    QStringList calls;
    void initializeKeyboardShortcuts() override { calls << QStringLiteral("initializeKeyboardShortcuts"); }
    void setSpeechRecognitionEnabled(bool enabled) override
    {
        calls << QStringLiteral("speech %1").arg(enabled ? QStringLiteral("on") : QStringLiteral("off"));
    }
};

class MoviePlaybackRecorder : public TLMoviePlaybackService
{
public:
    int pauses = 0;
    void pauseAllMovies() override { ++pauses; }
};

// Installs a recorder for each service of the core that the test program has no provider of.
inline void installCoreServiceDoubles(bool movies = true)
{
    static ShortcutsAndSpeechRecorder shortcuts;
    static MoviePlaybackRecorder playback;
    TLService<TLShortcutsAndSpeechService>::install(&shortcuts);
    if (movies)
        TLService<TLMoviePlaybackService>::install(&playback);
}

} // namespace tl::test
