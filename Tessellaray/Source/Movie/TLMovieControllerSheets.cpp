// The sheets of a movie window: time and selection, contact sheet, animated GIF.
#include "Tessellaray/Source/Movie/TLMovieController.h"

#include "Platform/Movies/MoviePlayer.h"
#include "Platform/Windows/Alert.h"
#include "Platform/Windows/Window.h"
#include "Tessellaray/Source/Core/TLError.h"
#include "Tessellaray/Source/Core/TLPreferenceKeys.h"
#include "Tessellaray/Source/Core/TLPreferences.h"
#include "Tessellaray/Source/Movie/TLMovieActionNames.h"
#include "Tessellaray/Source/Movie/TLMovieAnimationSheetController.h"
#include "Tessellaray/Source/Movie/TLMovieContactSheetController.h"
#include "Tessellaray/Source/Movie/TLMovieTimeSheetController.h"

void TLMovieController::addSheetActions()
{
    // These handlers capture this, so they must not be called once the controller is gone.
    addActionHandler(TLMovieAction::setTimeAndSelection,
                     [this](QObject *sender) { setTimeAndSelection(sender); });
    addActionHandler(TLMovieAction::createContactSheet,
                     [this](QObject *sender) { createContactSheet(sender); });
    addActionHandler(TLMovieAction::createAnimatedGIF,
                     [this](QObject *sender) { createAnimatedGIF(sender); });
}

void TLMovieController::setTimeAndSelection(QObject *)
{
    // The shared sheet controller is called even without a loaded window or a movie, and then gets
    // null for the one that is absent.
    TLMovieTimeSheetController::movieTimeSheetController()->runForWindow(isWindowLoaded() ? window() : nullptr, movie());
}

void TLMovieController::createContactSheet(QObject *)
{
    TLMovieContactSheetController::movieContactSheetController()->runForMovieController(this);
}

void TLMovieController::createAnimatedGIF(QObject *)
{
    const platform::MoviePlayer *player = movie();
    if (!player)
        return;
    // The length of the selection is what counts, so a short selection in a long movie is
    // accepted.
    const platform::MediaTime length = player->selection().duration;
    // The limit is counted in the selection's own time scale, plus one unit of slack. With a
    // maximum of 10 seconds and a scale of 600 it is 6001, so a length of 6001 passes and 6002 is
    // refused. Widening to qint64 before multiplying keeps long limits at fine scales from
    // overflowing an int.
    const platform::MediaTime limit{
        qint64(TLPreferences::intForKey(MovieAnimationMaximumSeconds)) * length.effectiveScale() + 1,
        length.timeScale, length.flags};
    if (platform::MediaTime::compare(length, limit) > 0) {
        const platform::Error error = TLError::errorWithType(TLError::AnimatedGIFTooLong);
        platform::Alert alert;
        alert.messageText = error.localizedDescription();
        alert.informativeText = error.localizedRecoverySuggestion();
        // The refusal is shown as a sheet with no follow-up, and the animation sheet is not
        // opened.
        alert.beginSheetModalForWindow(isWindowLoaded() ? window() : nullptr, {});
        return;
    }
    TLMovieAnimationSheetController::movieAnimationSheetController()->runForMovieController(this);
}
