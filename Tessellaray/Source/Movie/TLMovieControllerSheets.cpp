// The sheets of a movie window: time and selection, contact sheet.
#include "Tessellaray/Source/Movie/TLMovieController.h"

#include "Platform/Movies/MoviePlayer.h"
#include "Platform/Windows/Window.h"
#include "Tessellaray/Source/Movie/TLMovieContactSheetController.h"
#include "Tessellaray/Source/Movie/TLMovieTimeSheetController.h"

void TLMovieController::addSheetActions()
{
    addActionHandler(QStringLiteral("setTimeAndSelection:"), [this](QObject *sender) { setTimeAndSelection(sender); });
    addActionHandler(QStringLiteral("createContactSheet:"), [this](QObject *sender) { createContactSheet(sender); });
}

void TLMovieController::setTimeAndSelection(QObject *)
{
    TLMovieTimeSheetController::movieTimeSheetController()->runForWindow(isWindowLoaded() ? window() : nullptr, movie());
}

void TLMovieController::createContactSheet(QObject *)
{
    TLMovieContactSheetController::movieContactSheetController()->runForMovieController(this);
}
