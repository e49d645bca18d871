/*
 * Starts the program in two steps: services before registrations on construction, then movie
 * leftovers and recent items in prepareToRun().
 */
#include "Tessellaray/Source/Launch/TLProgramStart.h"

#include "Tessellaray/Source/Launch/TLProgramServices.h"
#include "Tessellaray/Source/Movie/TLTemporaryMovieFolder.h"

TLProgramStart::TLProgramStart()
{
    TLProgramServices::install();
    m_registrations.emplace();
}

void TLProgramStart::prepareToRun()
{
    TLTemporaryMovieFolder::removeLeftovers();
    TLLaunchRegistrations::setUpRecentItems();
}
