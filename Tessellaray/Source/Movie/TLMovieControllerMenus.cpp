// The movie window's title and the menu items it offers and checks.

#include "Platform/Menus/MenuItem.h"
#include "Platform/Windows/Window.h"
#include "Tessellaray/Source/Core/TLCollaborators.h"
#include "Tessellaray/Source/Core/TLPlaybackRates.h"
#include "Tessellaray/Source/Movie/TLMovieController.h"
#include "Tessellaray/Source/Movie/TLMovieDocument.h"

#include <QSet>

#include <cmath>

namespace {

using State = platform::MenuItem::State;

State stateFor(bool on)
{
    return on ? State::On : State::Off;
}

} // namespace

QString TLMovieController::windowTitleForDocumentDisplayName(const QString &displayName) const
{
    const QString rate = m_preferredRate != 1.0f ? QStringLiteral(" [%1x]").arg(PlaybackRateString(m_preferredRate))
                                                 : QString();
    const bool inFullScreen = isWindowLoaded() && fullscreen();
    const float zoom = inFullScreen ? (m_savedStateForFullScreen ? m_savedStateForFullScreen->zoom : 0.0f) : currentZoom();
    if (zoom != 1.0f && isWindowLoaded() && window()->isVisible())
        return QStringLiteral("%1%2 (%3%)").arg(displayName, rate).arg(qint64(std::lrint(zoom * 100.0f)));
    return displayName + rate;
}

bool TLMovieController::validateMenuItem(platform::MenuItem *item)
{
    if (!item)
        return false;
    if (isWindowLoaded() && !window()->isOnActiveSpace())
        return false;
    static const QSet<QString> zoomActions{QStringLiteral("fillScreen:"), QStringLiteral("makeBigger:"),
                                           QStringLiteral("makeFullSize:"), QStringLiteral("makeSmaller:"),
                                           QStringLiteral("setZoom:")};
    static const QSet<QString> transformActions{
        QStringLiteral("flipHorizontal:"), QStringLiteral("flipVertical:"),       QStringLiteral("removeTransformations:"),
        QStringLiteral("rotateLeft:"),     QStringLiteral("rotateRight:"),        QStringLiteral("handleTransformationGroup:")};
    const QString action = item->actionName();
    const bool inFullScreen = isWindowLoaded() && fullscreen();
    const TLMovieDocument *shown = movieDocument();
    const bool savable = shown && shown->savable();
    if (action == QLatin1String("createAnimatedGIF:"))
        return hasVideo() && savable && hasSelection();
    if (action == QLatin1String("createContactSheet:"))
        return hasVideo() && savable;
    if (zoomActions.contains(action))
        return hasVideo() && !inFullScreen;
    if (transformActions.contains(action))
        return hasVideo();
    if (action == QLatin1String("goToNextChapter:") || action == QLatin1String("goToPreviousChapter:"))
        return chapterCount() > 0;
    if (action == QLatin1String("openNewView:"))
        return shown && !shown->fileURL().isEmpty();
    if (action == QLatin1String("openWithApplication:")) {
        const auto index = quint32(item->tag());
        TLCollaborators &others = TLCollaborators::shared();
        return shown && !shown->fileURL().isEmpty() && !others.externalViewerAtIndex(index).isEmpty() &&
               others.externalViewerCanOpenType(index, shown->fileType());
    }
    if (action == QLatin1String("playPauseAllMovies:")) {
        item->setTitle(playing() ? tr("Pause All Movies") : tr("Play All Movies"));
        return TLDocumentWindowController::validateMenuItem(item);
    }
    if (action == QLatin1String("setAudioTrack:")) {
        item->setState(stateFor(item->tag() == currentAudioTrack()));
        return hasDuration();
    }
    if (action == QLatin1String("setChapter:")) {
        item->setState(stateFor(item->tag() == currentChapter()));
        return true;
    }
    if (action == QLatin1String("setMovieAspectRatio:")) {
        item->setState(stateFor(item->tag() == m_movieAspectRatioType));
        return hasVideo();
    }
    if (action == QLatin1String("setSubtitle:")) {
        item->setState(stateFor(item->tag() == currentSubtitle()));
        return hasDuration();
    }
    if (action == QLatin1String("toggleLoop:")) {
        item->setState(stateFor(loop()));
        return TLDocumentWindowController::validateMenuItem(item);
    }
    if (action == QLatin1String("toggleMovieController:")) {
        item->setState(stateFor(!m_movieControllerVisible));
        return !inFullScreen;
    }
    if (action == QLatin1String("togglePlaySelectionOnly:")) {
        item->setState(stateFor(playSelectionOnly()));
        return hasDuration();
    }
    return TLDocumentWindowController::validateMenuItem(item);
}
