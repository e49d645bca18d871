#pragma once

// What registers itself at launch besides the services (TLProgramServices): the document
// classes and the delegates of the main menu's menus. One instance lives while the program
// runs, after the application object and before its launch.
class TLLaunchRegistrations
{
public:
    TLLaunchRegistrations();
    TLLaunchRegistrations(const TLLaunchRegistrations &) = delete;
    TLLaunchRegistrations &operator=(const TLLaunchRegistrations &) = delete;

    // Gives the recent items the Open Recent menu, with its Show All item and the Open Most
    // Recent Item shortcut, and opens them (asking for their password, which the keyring looks
    // up meanwhile) on the first turn of the event loop. Apart from the rest,
    // because a second launch that hands its files over must not open the store.
    static void setUpRecentItems();
};
