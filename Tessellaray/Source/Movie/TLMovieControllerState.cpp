// The movie window's state: what windowState() writes and applyWindowState() applies, so that
// a closed, restored or reopened movie window comes back as it was left.

#include "Platform/Geometry/GeometryStrings.h"
#include "Platform/Movies/MoviePlayer.h"
#include "Platform/Windows/Window.h"
#include "Shared/TLGeometry.h"
#include "Tessellaray/Source/Core/TLApplication.h"
#include "Tessellaray/Source/Core/TLDocumentController.h"
#include "Tessellaray/Source/Core/TLPlaybackRates.h"
#include "Tessellaray/Source/Core/TLWindowState.h"
#include "Tessellaray/Source/Core/TLWindowStateKeys.h"
#include "Tessellaray/Source/Movie/TLMovieController.h"
#include "Tessellaray/Source/Movie/TLMovieFullScreen.h"
#include "Tessellaray/Source/Movie/TLMovieTracks.h"
#include "Tessellaray/Source/Movie/TLMovieTransport.h"
#include "Tessellaray/Source/Movie/TLMovieDocument.h"
#include "Tessellaray/Source/Movie/TLMovieView.h"

#include <cmath>
#include <optional>

namespace {

// A stored state may be damaged or come from elsewhere: a value is read only when it has the
// key's own type, and is otherwise left out rather than guessed at.

std::optional<double> numberValue(const QVariantMap &state, const QString &key)
{
    const QVariant value = state.value(key);
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return value.toDouble();
    default:
        return std::nullopt;
    }
}

std::optional<bool> boolValue(const QVariantMap &state, const QString &key)
{
    const QVariant value = state.value(key);
    if (value.typeId() != QMetaType::Bool)
        return std::nullopt;
    return value.toBool();
}

std::optional<QString> stringValue(const QVariantMap &state, const QString &key)
{
    const QVariant value = state.value(key);
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    return value.toString();
}

// A whole number that fits a track id; nothing for fractions and anything else.
std::optional<int> trackValue(const QVariantMap &state, const QString &key)
{
    const std::optional<double> number = numberValue(state, key);
    if (!number || *number != std::trunc(*number) || std::fabs(*number) > 2147483647.0)
        return std::nullopt;
    return int(*number);
}

TLTransform transformOf(const QVariantMap &state)
{
    TLTransform transform;
    transform.setFlippedHorizontal(boolValue(state, TLWindowStateFlippedHorizontalKey).value_or(false));
    transform.setFlippedVertical(boolValue(state, TLWindowStateFlippedVerticalKey).value_or(false));
    const std::optional<double> rotation = numberValue(state, TLWindowStateRotationKey);
    if (rotation && (*rotation == 90 || *rotation == -90 || *rotation == 180))
        transform.setRotation(qint32(*rotation));
    return transform;
}

qint32 openingInPlace()
{
    const TLApplication *app = TLApplication::sharedApplication();
    return app ? app->openingInPlace() : 0;
}

} // namespace

QVariantMap TLMovieController::windowState() const
{
    QVariantMap state;
    const bool loaded = isWindowLoaded();
    const bool inFullScreen = loaded && fullscreen();
    // In full screen the window reopens where and as it was before, then in full screen again.
    if (inFullScreen) {
        const std::optional<TLMovieFullScreen::SavedState> &saved = m_fullScreen->savedState();
        if (saved)
            state.insert(TLWindowStateTopLeftKey, platform::stringFromPoint(saved->position));
        state.insert(TLWindowStateZoomKey, double(saved ? saved->zoom : 0.0f));
        if (saved && !saved->controller)
            state.insert(TLWindowStateControlsHiddenKey, true);
    } else {
        if (loaded)
            state.insert(TLWindowStateTopLeftKey,
                         platform::stringFromPoint(TopLeftOfRect(window()->frame())));
        state.insert(TLWindowStateZoomKey, double(currentZoom()));
        if (!m_fullScreen->barVisible())
            state.insert(TLWindowStateControlsHiddenKey, true);
    }
    if (m_movieAspectRatioType != 0)
        state.insert(TLWindowStateMovieAspectKey, qint64(m_movieAspectRatioType));
    if (inFullScreen && openingInPlace() == 0)
        state.insert(TLWindowStateFullScreenKey, true);
    state = TLWindowState::windowStateBySettingTransform(m_transform, state);
    const platform::MoviePlayer *player = movie();
    if (!player)
        return state;
    if (player->currentTime().value != 0)
        state.insert(TLWindowStateMovieTimeKey, player->currentTime().text());
    if (player->selection().duration.value != 0)
        state.insert(TLWindowStateMovieSelectionKey, player->selection().text());
    state.insert(TLWindowStateVolumeKey, double(m_transport->volume()));
    if (m_transport->muted())
        state.insert(TLWindowStateMutedKey, true);
    if (m_transport->loop())
        state.insert(TLWindowStateLoopsKey, true);
    if (m_transport->playSelectionOnly())
        state.insert(TLWindowStatePlaysSelectionOnlyKey, true);
    // A NaN on either side counts as a change.
    if (m_transport->rateChangedSinceAdopted())
        state.insert(TLWindowStateRateKey, double(m_transport->preferredRate()));
    if (const int audio = m_tracks->currentAudioTrack(); audio != m_tracks->defaultAudioTrack())
        state.insert(TLWindowStateAudioTrackKey, qint64(audio));
    // Without the key the movie shows the subtitles it shows by itself, as states written
    // before always read: subtitles switched off over a track the movie shows by itself are
    // written as 0.
    if (const int subtitle = m_tracks->currentSubtitle(); subtitle != m_tracks->defaultSubtitle())
        state.insert(TLWindowStateSubtitleTrackKey, qint64(subtitle));
    return state;
}

QVariantMap TLMovieController::windowStateForOpenInPlace() const
{
    return TLWindowState::defaultMovieWindowState();
}

void TLMovieController::applyWindowState(const QVariantMap &state)
{
    platform::Window *shown = window();
    if (state.isEmpty() || !shown)
        return;
    if (m_view)
        m_view->setSuspendAnimations(true);

    // The window turns before the picture does, so that its frame is measured unturned.
    const TLTransform transform = transformOf(state);
    if (transform.sideways() != m_transform.sideways())
        rotateWindowFrameAndContents();
    setTransform(transform);

    if (const std::optional<double> aspect = numberValue(state, TLWindowStateMovieAspectKey))
        setMovieAspectRatioType(int(*aspect));
    if (const std::optional<bool> hidden = boolValue(state, TLWindowStateControlsHiddenKey))
        m_fullScreen->setBarVisible(!*hidden);

    if (!fullscreen()) {
        if (const std::optional<double> zoom = numberValue(state, TLWindowStateZoomKey)) {
            if (float(*zoom) == TLWindowState::zoomToFillScreen)
                fillScreen(nullptr);
            else if (*zoom > 0 && std::isfinite(*zoom))
                setZoomPercent(float(*zoom));
        }
        if (const std::optional<QString> topLeft = stringValue(state, TLWindowStateTopLeftKey))
            shown->setFrameTopLeftPoint(platform::pointFromString(*topLeft));
        if (openingInPlace() != 0)
            shown->setFrame(
                TLDocumentController::sharedDocumentController()->nudgeFrame(shown->frame(), shown->screen()),
                true);
    }

    if (movie()) {
        if (const std::optional<double> volumeValue = numberValue(state, TLWindowStateVolumeKey))
            m_transport->setVolume(float(*volumeValue));
        if (const std::optional<bool> mutedValue = boolValue(state, TLWindowStateMutedKey))
            m_transport->setMuted(*mutedValue);
        // The time and the selection keep the scale they were written with: taking the movie's
        // scale for it instead would put them somewhere else in the movie.
        if (const std::optional<QString> time = stringValue(state, TLWindowStateMovieTimeKey)) {
            if (const std::optional<platform::MediaTime> at = platform::MediaTime::fromText(*time))
                movie()->setCurrentTime(*at);
        }
        if (const std::optional<QString> selection = stringValue(state, TLWindowStateMovieSelectionKey)) {
            if (const std::optional<platform::MediaTimeRange> range =
                    platform::MediaTimeRange::fromText(*selection))
                movie()->setSelection(*range);
        }
        // A state without the key plays through once, even a movie that loops by itself.
        m_transport->setLoop(boolValue(state, TLWindowStateLoopsKey).value_or(false));
        if (const std::optional<bool> only = boolValue(state, TLWindowStatePlaysSelectionOnlyKey))
            m_transport->setPlaySelectionOnly(*only);
    }
    if (boolValue(state, TLWindowStateFullScreenKey).value_or(false))
        setWantsFullScreen(true);
    if (movie()) {
        if (const std::optional<double> rate = numberValue(state, TLWindowStateRateKey))
            m_transport->setPreferredRate(NearestPlaybackRate(float(*rate)));
        if (const std::optional<int> audio = trackValue(state, TLWindowStateAudioTrackKey))
            m_tracks->setCurrentAudioTrack(*audio);
        if (const std::optional<int> subtitle = trackValue(state, TLWindowStateSubtitleTrackKey))
            m_tracks->setCurrentSubtitle(*subtitle);
    }

    if (m_view)
        m_view->setSuspendAnimations(false);
    refreshAll();
}

void TLMovieController::openNewView(QObject *)
{
    const TLMovieDocument *shown = movieDocument();
    if (!shown || shown->fileURL().isEmpty())
        return;
    QVariantMap state = windowState();
    // The document controller places the new window, not over this one.
    state.remove(TLWindowStateTopLeftKey);
    TLDocumentController *documents = TLDocumentController::sharedDocumentController();
    platform::Error error;
    platform::Document *made = documents->makeDocumentWithContentsOfURL(shown->fileURL(), &error);
    auto *copy = qobject_cast<TLMovieDocument *>(made);
    if (!copy) {
        delete made;
        return;
    }
    documents->addDocument(copy);
    copy->makeWindowControllers();
    for (platform::WindowController *controller : copy->windowControllers()) {
        if (auto *movieWindow = qobject_cast<TLMovieController *>(controller))
            movieWindow->applyWindowState(state);
    }
    copy->setFileInfo(shown->fileInfo());
    copy->showWindows();
}
