// The sheets of a movie window.
#include "Tessellaray/Source/Movie/TLMovieController.h"

#include "Platform/Movies/MoviePlayer.h"
#include "Platform/Windows/Window.h"
#include "Tessellaray/Source/Movie/TLMovieTimeSheetController.h"

void TLMovieController::addSheetActions()
{
    addActionHandler(QStringLiteral("setTimeAndSelection:"), [this](QObject *sender) { setTimeAndSelection(sender); });
}

void TLMovieController::setTimeAndSelection(QObject *)
{
    TLMovieTimeSheetController::movieTimeSheetController()->runForWindow(isWindowLoaded() ? window() : nullptr, movie());
}
