// The movie window's state: what windowState() writes and applyWindowState() applies, so that
// a closed, restored or reopened movie window comes back as it was left.

#include "Platform/Movies/MoviePlayer.h"
#include "Platform/Windows/Window.h"
#include "Shared/TLGeometry.h"
#include "Tessellaray/Source/Core/TLApplication.h"
#include "Tessellaray/Source/Core/TLDocumentController.h"
#include "Tessellaray/Source/Core/TLPlaybackRates.h"
#include "Tessellaray/Source/Core/TLWindowState.h"
#include "Tessellaray/Source/Movie/TLMovieController.h"
#include "Tessellaray/Source/Movie/TLMovieFullScreen.h"
#include "Tessellaray/Source/Movie/TLMovieTracks.h"
#include "Tessellaray/Source/Movie/TLMovieTransport.h"
#include "Tessellaray/Source/Movie/TLMovieDocument.h"
#include "Tessellaray/Source/Movie/TLMovieView.h"

#include <cmath>
#include <optional>

namespace {

qint32 openingInPlace()
{
    // Without an application object the answer is 0, which callers read as not opening in place.
    const TLApplication *app = TLApplication::sharedApplication();
    return app ? app->openingInPlace() : 0;
}

} // namespace

QVariantMap TLMovieController::windowState() const
{
    return movieWindowState().dictionary();
}

TLMovieWindowState TLMovieController::movieWindowState() const
{
    // Optional fields are set only where something differs from the usual, and
    // applyMovieWindowState() leaves alone what is unset. A field given a value here is therefore
    // applied even if it is a default.
    TLMovieWindowState state;
    const bool loaded = isWindowLoaded();
    const bool inFullScreen = loaded && fullscreen();
    // In full screen the window reopens where and as it was before, then in full screen again.
    if (inFullScreen) {
        const std::optional<TLMovieFullScreen::SavedState> &saved = m_fullScreen->savedState();
        if (saved)
            state.topLeft = saved->position;
        // With no saved state the zoom is written as 0, which applyMovieWindowState() ignores, so
        // the window then keeps the zoom it opens with.
        state.zoom = double(saved ? saved->zoom : 0.0f);
        if (saved && !saved->controller)
            state.controlsHidden = true;
    } else {
        if (loaded)
            state.topLeft = TopLeftOfRect(window()->frame());
        state.zoom = double(m_geometry->currentZoom());
        if (!m_fullScreen->barVisible())
            state.controlsHidden = true;
    }
    if (const int aspect = m_geometry->movieAspectRatioType(); aspect != 0)
        state.aspectRatioType = aspect;
    // While windows open in place, full screen is written as false, so a window that takes over
    // this state does not enter it.
    state.fullScreen = inFullScreen && openingInPlace() == 0;
    state.transform = m_geometry->transform();
    const platform::MoviePlayer *player = movie();
    // Without a player only the window and geometry part is written; time, sound, rate and tracks
    // need a movie.
    if (!player)
        return state;
    // A time of 0 is left out, as a movie opens at its start anyway; an empty selection is left
    // out likewise.
    if (player->currentTime().value != 0)
        state.time = player->currentTime();
    if (player->selection().duration.value != 0)
        state.selection = player->selection();
    state.volume = double(m_transport->volume());
    if (m_transport->muted())
        state.muted = true;
    state.loops = m_transport->loop();
    if (m_transport->playSelectionOnly())
        state.playsSelectionOnly = true;
    // A NaN on either side counts as a change.
    if (m_transport->rateChangedSinceAdopted())
        state.rate = double(m_transport->preferredRate());
    // Only a choice that differs from the movie's default track is kept.
    if (const int audio = m_tracks->currentAudioTrack(); audio != m_tracks->defaultAudioTrack())
        state.audioTrack = audio;
    // Without the key the movie shows the subtitles it shows by itself, as states written
    // before always read: subtitles switched off over a track the movie shows by itself are
    // written as 0.
    if (const int subtitle = m_tracks->currentSubtitle(); subtitle != m_tracks->defaultSubtitle())
        state.subtitleTrack = subtitle;
    return state;
}

QVariantMap TLMovieController::windowStateForOpenInPlace() const
{
    return TLWindowState::defaultMovieWindowState();
}

void TLMovieController::applyWindowState(const QVariantMap &windowState)
{
    // An empty map changes nothing. Passing it on would still set the transform and looping, which
    // are applied without a check for presence.
    if (!windowState.isEmpty())
        applyMovieWindowState(TLMovieWindowState::fromDictionary(windowState));
}

void TLMovieController::applyMovieWindowState(const TLMovieWindowState &state)
{
    // Leaving here comes before animations are suspended, so the suspension is always paired with
    // its release at the end.
    platform::Window *shown = window();
    if (!shown)
        return;
    if (m_view)
        m_view->setSuspendAnimations(true);

    // The window turns before the picture does, so that its frame is measured unturned.
    if (state.transform.sideways() != m_geometry->sideways())
        m_geometry->rotateWindowFrameAndContents();
    m_geometry->setTransform(state.transform);

    // Aspect ratio and controls bar come before zoom and position, so that the window is sized and
    // placed with both already settled.
    if (state.aspectRatioType)
        m_geometry->setMovieAspectRatioType(*state.aspectRatioType);
    if (state.controlsHidden)
        m_fullScreen->setBarVisible(!*state.controlsHidden);

    // Zoom, corner and nudge concern a window on the desktop, so they are skipped while the window
    // is in full screen.
    if (!fullscreen()) {
        if (const std::optional<double> zoom = state.zoom) {
            // The fill value is a marker, not a size, so it is tested before ordinary zooms. Zero,
            // negative, infinite and NaN zooms then match neither branch and leave the size alone.
            if (float(*zoom) == TLWindowState::zoomToFillScreen)
                m_geometry->fillScreen(nullptr);
            else if (*zoom > 0 && std::isfinite(*zoom))
                m_geometry->setZoomPercent(float(*zoom));
        }
        // The corner is set after the zoom, since resizing could move it.
        if (state.topLeft)
            shown->setFrameTopLeftPoint(*state.topLeft);
        // The nudge starts from the frame just restored, so it must come after zoom and position.
        if (openingInPlace() != 0)
            shown->setFrame(
                TLDocumentController::sharedDocumentController()->nudgeFrame(shown->frame(), shown->screen()),
                true);
    }

    if (platform::MoviePlayer *player = movie()) {
        if (state.volume)
            m_transport->setVolume(float(*state.volume));
        if (state.muted)
            m_transport->setMuted(*state.muted);
        if (state.time)
            player->setCurrentTime(*state.time);
        if (state.selection)
            player->setSelection(*state.selection);
        // Looping has no unset state to test, so it is applied whenever there is a movie.
        m_transport->setLoop(state.loops);
        if (state.playsSelectionOnly)
            m_transport->setPlaySelectionOnly(*state.playsSelectionOnly);
    }
    // Asked for only after the desktop frame is in place, so that the window has its restored size
    // and position to come back to.
    if (state.fullScreen)
        setWantsFullScreen(true);
    if (movie()) {
        // A stored rate may be any number, so it is brought to the nearest rate on offer before it
        // is used.
        if (state.rate)
            m_transport->setPreferredRate(NearestPlaybackRate(float(*state.rate)));
        if (state.audioTrack)
            m_tracks->setCurrentAudioTrack(*state.audioTrack);
        if (state.subtitleTrack)
            m_tracks->setCurrentSubtitle(*state.subtitleTrack);
    }

    if (m_view)
        m_view->setSuspendAnimations(false);
    // Runs last, so the controls are refreshed from the restored values rather than from those
    // before.
    refreshAll();
}

void TLMovieController::openNewView(QObject *)
{
    const TLMovieDocument *shown = movieDocument();
    // The new view is a second document opened from the file, so a movie without a file cannot
    // have one.
    if (!shown || shown->fileURL().isEmpty())
        return;
    TLMovieWindowState state = movieWindowState();
    // The document controller places the new window, not over this one.
    state.topLeft.reset();
    TLDocumentController *documents = TLDocumentController::sharedDocumentController();
    platform::Error error;
    platform::Document *made = documents->makeDocumentWithContentsOfURL(shown->fileURL(), &error);
    // The file may open as another kind of document, or not at all. Neither is registered yet, so
    // the unwanted one is deleted here; deleting null does nothing.
    auto *copy = qobject_cast<TLMovieDocument *>(made);
    if (!copy) {
        delete made;
        return;
    }
    // From here the document controller knows the copy, so the deletion above must stay ahead of
    // this call.
    documents->addDocument(copy);
    copy->makeWindowControllers();
    for (platform::WindowController *controller : copy->windowControllers()) {
        // The state goes to each movie window of the copy before showWindows(), so they appear
        // already in their copied state.
        if (auto *movieWindow = qobject_cast<TLMovieController *>(controller))
            movieWindow->applyMovieWindowState(state);
    }
    copy->setFileInfo(shown->fileInfo());
    copy->showWindows();
}
