#pragma once

#include "Tessellaray/Source/Launch/TLLaunchRegistrations.h"

#include <optional>

// The program's start-up between its application object and its launch, in the one place that
// main() and the tests that start the program as it starts both run. One instance lives while
// the program runs.
class TLProgramStart
{
public:
    // What every launch sets up, a second one that hands its files over and ends too: the
    // services (TLProgramServices) and the document classes and main menu (TLLaunchRegistrations).
    TLProgramStart();
    TLProgramStart(const TLProgramStart &) = delete;
    TLProgramStart &operator=(const TLProgramStart &) = delete;

    // What only the launch that goes on to run does: the copies of movies that a killed or
    // crashed run left go, and the recent items take their place in the menus and open
    // (asking for their password) on the first turn of the event loop.
    void prepareToRun();

private:
    // Made once the services are there, which the menus' delegates may ask for.
    std::optional<TLLaunchRegistrations> m_registrations;
};
