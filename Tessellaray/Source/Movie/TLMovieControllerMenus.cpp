// The movie window's title, and what its menus are shown and validated with.

#include "Platform/Windows/Window.h"
#include "Tessellaray/Source/Core/TLPlaybackRates.h"
#include "Tessellaray/Source/Movie/TLMovieController.h"
#include "Tessellaray/Source/Movie/TLMovieFullScreen.h"
#include "Tessellaray/Source/Movie/TLMovieDocument.h"

#include <cmath>

// Builds the title from the name, a rate suffix and a zoom suffix. The zoom suffix needs a loaded,
// visible window; the rate suffix does not.
QString TLMovieController::windowTitleForDocumentDisplayName(const QString &displayName) const
{
    const float preferredRate = m_transport->preferredRate();
    // Rates of 0 and 1 add nothing to the title; any other preferred rate is named in brackets
    // after the file's name.
    const QString rate = preferredRate != 0.0f && preferredRate != 1.0f
                             ? QStringLiteral(" [%1x]").arg(PlaybackRateString(preferredRate))
                             : QString();
    const bool inFullScreen = isWindowLoaded() && fullscreen();
    // In full screen the title reports the zoom saved for the window, not the zoom of the picture
    // on the screen.
    const float zoom = inFullScreen ? (m_fullScreen->savedState() ? m_fullScreen->savedState()->zoom : 0.0f) : m_geometry->currentZoom();
    // The test is exact but the number is rounded: a zoom of 0.5 shows as 50%, and 0.999 still
    // gets a suffix, which reads 100%.
    if (zoom != 1.0f && isWindowLoaded() && window()->isVisible())
        return QStringLiteral("%1%2 (%3%)").arg(displayName, rate).arg(qint64(std::lrint(zoom * 100.0f)));
    return displayName + rate;
}

TLMovieMenuFacts TLMovieController::menuFacts() const
{
    const TLMovieDocument *shown = movieDocument();
    TLMovieMenuFacts facts;
    // A window not loaded yet counts as being on the active space.
    facts.onActiveSpace = !isWindowLoaded() || window()->isOnActiveSpace();
    facts.inFullScreen = isWindowLoaded() && fullscreen();
    facts.hasVideo = hasVideo();
    facts.hasDuration = hasDuration();
    facts.hasSelection = hasSelection();
    facts.savable = shown && shown->savable();
    facts.hasFile = shown && !shown->fileURL().isEmpty();
    facts.fileType = shown ? shown->fileType() : QString();
    facts.barVisible = m_fullScreen->barVisible();
    facts.aspectRatioType = m_geometry->movieAspectRatioType();
    return facts;
}

bool TLMovieController::validateMenuItem(platform::MenuItem *item)
{
    // An empty optional means the item is not one this validation answers for, so the base class
    // decides. An answer of false is still an answer and ends the search here.
    if (const std::optional<bool> enabled = m_menuValidation.validate(item))
        return *enabled;
    return TLDocumentWindowController::validateMenuItem(item);
}

platform::Menu *TLMovieController::menu() const
{
    const TLMovieDocument *shown = movieDocument();
    return m_contextMenu.shown(shown && !shown->fileURL().isEmpty(), hasVideo(), hasDuration());
}
