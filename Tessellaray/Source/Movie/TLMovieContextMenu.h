#pragma once

#include "Tessellaray/Source/Core/TLLabelMenuDelegate.h"
#include "Tessellaray/Source/Core/TLRatingMenuDelegate.h"

#include <QCoreApplication>
#include <QPointer>

namespace platform {
class Menu;
}

// The context menu of a movie window's view: Play/Pause, Loop, Play Selection Only, Time and
// Selection…, the sizes, the Rotate and Flip submenu, Hide Controls and the file's Label, Rating
// and Show in File Manager, less what the movie does not have. The items act on the window
// through their actions; the Label and Rating submenus are filled by delegates kept here. Main
// thread only.
class TLMovieContextMenu
{
    Q_DECLARE_TR_FUNCTIONS(TLMovieContextMenu)

public:
    TLMovieContextMenu() = default;
    TLMovieContextMenu(const TLMovieContextMenu &) = delete;
    TLMovieContextMenu &operator=(const TLMovieContextMenu &) = delete;
    // The last menu made is ours until the next call, and so until we go.
    ~TLMovieContextMenu();

    // A menu made afresh on every call, which lives until the next: without a file no label,
    // rating or reveal; without a picture no sizes or turns; without a length no loop,
    // play-selection-only or time sheet.
    platform::Menu *shown(bool hasFile, bool hasVideo, bool hasDuration);

private:
    platform::Menu *make();

    QPointer<platform::Menu> m_menu;
    TLLabelMenuDelegate m_labels;
    TLRatingMenuDelegate m_ratings;
};
