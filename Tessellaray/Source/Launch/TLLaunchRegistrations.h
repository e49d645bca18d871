#pragma once

#include "Tessellaray/Source/BrowserTools/TLBrowserToolsCollaborators.h"

// What registers itself at launch: the document classes, the browser tools as the core's
// collaborators, the shared panels and popovers, the slideshow and the lightbox, and the
// delegates of the main menu's menus. One instance lives while the
// program runs, after the application object and before its launch.
class TLLaunchRegistrations
{
public:
    TLLaunchRegistrations();
    ~TLLaunchRegistrations();
    TLLaunchRegistrations(const TLLaunchRegistrations &) = delete;
    TLLaunchRegistrations &operator=(const TLLaunchRegistrations &) = delete;

    // Opens the recent items (asking for their password) and gives them the Open Recent menu,
    // with its Show All item and the Open Most Recent Item shortcut. Apart from the rest,
    // because a second launch that hands its files over must not open the store.
    static void setUpRecentItems();

private:
    TLBrowserToolsCollaborators m_browserTools;
};
