#pragma once

#include "Platform/Movies/MoviePlayer.h"

#include <QString>
#include <QtGlobal>

namespace tl::test {

// A component of a movie window over a player of its own, with nothing shown or heard (the
// player's clock still runs): the component asks for the player as the window would.
template <class Component> struct OnBarePlayer
{
    platform::MoviePlayer player{platform::MoviePlayer::Output::None};
    Component component{[this] { return &player; }};

    explicit OnBarePlayer(const QString &path)
    {
        platform::Error error;
        if (!player.open(path, &error))
            qWarning("%s", qPrintable(error.localizedDescription()));
    }
};

} // namespace tl::test
