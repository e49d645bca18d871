// The movie window's title and the menu items it offers and checks.

#include "Platform/Menus/Menu.h"
#include "Platform/Menus/MenuItem.h"
#include "Platform/Windows/Window.h"
#include "Tessellaray/Source/Core/TLActionNames.h"
#include "Tessellaray/Source/Core/TLMenu.h"
#include "Tessellaray/Source/Core/TLPlaybackRates.h"
#include "Tessellaray/Source/Core/TLService.h"
#include "Tessellaray/Source/Image/TLExternalViewersService.h"
#include "Tessellaray/Source/Movie/TLMovieActionNames.h"
#include "Tessellaray/Source/Movie/TLMovieController.h"
#include "Tessellaray/Source/Movie/TLMovieFullScreen.h"
#include "Tessellaray/Source/Movie/TLMovieDocument.h"
#include "Tessellaray/Source/Movie/TLMovieTracks.h"
#include "Tessellaray/Source/Movie/TLMovieTransport.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <QPainterPath>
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
    const float preferredRate = m_transport->preferredRate();
    const QString rate = preferredRate != 0.0f && preferredRate != 1.0f
                             ? QStringLiteral(" [%1x]").arg(PlaybackRateString(preferredRate))
                             : QString();
    const bool inFullScreen = isWindowLoaded() && fullscreen();
    const float zoom = inFullScreen ? (m_fullScreen->savedState() ? m_fullScreen->savedState()->zoom : 0.0f) : m_geometry->currentZoom();
    if (zoom != 1.0f && isWindowLoaded() && window()->isVisible())
        return QStringLiteral("%1%2 (%3%)").arg(displayName, rate).arg(qint64(std::lrint(zoom * 100.0f)));
    return displayName + rate;
}

QString TLMovieController::animatedGIFHint()
{
    return tr("Choose the part of the movie to make into a GIF first: mark its In with the I key and its Out "
              "with the O key.");
}

bool TLMovieController::validateMenuItem(platform::MenuItem *item)
{
    if (!item)
        return false;
    if (isWindowLoaded() && !window()->isOnActiveSpace())
        return false;
    // The toolbar's groups are validated here too (TLMovieToolbarItem), under their actions.
    static const QSet<QString> zoomActions{TLMovieAction::fillScreen,   TLMovieAction::makeBigger,
                                           TLMovieAction::makeFullSize, TLMovieAction::makeSmaller,
                                           TLMovieAction::setZoom,      TLMovieAction::handleSizeGroup};
    static const QSet<QString> transformActions{
        TLMovieAction::flipHorizontal, TLMovieAction::flipVertical, TLMovieAction::removeTransformations,
        TLMovieAction::rotateLeft,     TLMovieAction::rotateRight,  TLMovieAction::handleTransformationGroup};
    const QString action = item->actionName();
    const bool inFullScreen = isWindowLoaded() && fullscreen();
    const TLMovieDocument *shown = movieDocument();
    const bool savable = shown && shown->savable();
    if (action == TLMovieAction::createAnimatedGIF) {
        // Disabled without a selection, the item says how to make one.
        const bool waitsForSelection = hasVideo() && savable && !hasSelection();
        item->setToolTip(waitsForSelection ? animatedGIFHint() : QString());
        return hasVideo() && savable && hasSelection();
    }
    if (action == TLMovieAction::createContactSheet)
        return hasVideo() && savable;
    if (zoomActions.contains(action))
        return hasVideo() && !inFullScreen;
    if (transformActions.contains(action))
        return hasVideo();
    if (action == TLMovieAction::goToNextChapter || action == TLMovieAction::goToPreviousChapter)
        return m_tracks->chapterCount() > 0;
    if (action == TLMovieAction::openNewView || action == TLAction::handleNavigationGroup)
        return shown && !shown->fileURL().isEmpty();
    if (action == TLMovieAction::increaseVolume || action == TLMovieAction::decreaseVolume)
        return m_transport->hasAudio();
    if (action == TLMovieAction::toggleMute) {
        item->setState(stateFor(m_transport->muted()));
        return m_transport->hasAudio();
    }
    if (action == TLMovieAction::increaseRate)
        return hasDuration() && m_transport->steppedPreferredRate(1) != m_transport->preferredRate();
    if (action == TLMovieAction::decreaseRate)
        return hasDuration() && m_transport->steppedPreferredRate(-1) != m_transport->preferredRate();
    if (action == TLMovieAction::openWithApplication) {
        const auto index = quint32(item->tag());
        TLExternalViewersService &viewers = TLService<TLExternalViewersService>::shared();
        return shown && !shown->fileURL().isEmpty() && !viewers.viewerAtIndex(index).isEmpty() &&
               viewers.viewerCanOpenType(index, shown->fileType());
    }
    if (action == TLMovieAction::playPauseAllMovies) {
        item->setTitle(m_transport->playing() ? tr("Pause All Movies") : tr("Play All Movies"));
        return TLDocumentWindowController::validateMenuItem(item);
    }
    if (action == TLMovieAction::setAudioTrack) {
        item->setState(stateFor(item->tag() == m_tracks->currentAudioTrack()));
        return hasDuration();
    }
    if (action == TLMovieAction::setChapter) {
        item->setState(stateFor(item->tag() == m_tracks->currentChapter()));
        return true;
    }
    if (action == TLMovieAction::setMovieAspectRatio) {
        item->setState(stateFor(item->tag() == m_geometry->movieAspectRatioType()));
        return hasVideo();
    }
    if (action == TLMovieAction::setSubtitle) {
        item->setState(stateFor(item->tag() == m_tracks->currentSubtitle()));
        return hasDuration();
    }
    if (action == TLMovieAction::toggleLoop) {
        item->setState(stateFor(m_transport->loop()));
        return TLDocumentWindowController::validateMenuItem(item);
    }
    if (action == TLMovieAction::toggleMovieController) {
        item->setState(stateFor(!m_fullScreen->barVisible()));
        return !inFullScreen;
    }
    if (action == TLMovieAction::togglePlaySelectionOnly) {
        item->setState(stateFor(m_transport->playSelectionOnly()));
        return hasDuration();
    }
    return TLDocumentWindowController::validateMenuItem(item);
}

// MARK: Context menu

platform::Menu *TLMovieController::makeContextMenu() const
{
    auto *contextMenu = new platform::Menu;
    const auto separator = [](platform::Menu *to) { to->addItem(platform::MenuItem::separatorItem(to)); };
    addContextMenuItem(contextMenu, tr("Play/Pause"), TLMovieAction::togglePlay);
    addContextMenuItem(contextMenu, tr("Loop"), TLMovieAction::toggleLoop);
    addContextMenuItem(contextMenu, tr("Play Selection Only"), TLMovieAction::togglePlaySelectionOnly);
    addContextMenuItem(contextMenu, tr("Time and Selection…"), TLMovieAction::setTimeAndSelection);
    separator(contextMenu);
    addContextMenuItem(contextMenu, tr("Actual Size"), TLMovieAction::makeFullSize);
    addContextMenuItem(contextMenu, tr("Bigger"), TLMovieAction::makeBigger);
    addContextMenuItem(contextMenu, tr("Smaller"), TLMovieAction::makeSmaller);
    addContextMenuItem(contextMenu, tr("Fill Screen"), TLMovieAction::fillScreen);
    platform::Menu *turns = addContextSubmenu(contextMenu, tr("Rotate and Flip"));
    addContextMenuItem(turns, tr("Rotate Left"), TLMovieAction::rotateLeft);
    addContextMenuItem(turns, tr("Rotate Right"), TLMovieAction::rotateRight);
    addContextMenuItem(turns, tr("Flip Horizontal"), TLMovieAction::flipHorizontal);
    addContextMenuItem(turns, tr("Flip Vertical"), TLMovieAction::flipVertical);
    separator(turns);
    addContextMenuItem(turns, tr("Remove Rotation and Flips"), TLMovieAction::removeTransformations);
    separator(contextMenu);
    addContextMenuItem(contextMenu, tr("Hide Controls"), TLMovieAction::toggleMovieController);
    separator(contextMenu);
    addFileContextMenuItems(contextMenu, m_labelMenuDelegate, m_ratingMenuDelegate);
    return contextMenu;
}

platform::Menu *TLMovieController::menu() const
{
    // Made afresh on every call: the removals must not reach the template, and the view shows
    // the menu once.
    delete m_contextMenu.data();
    platform::Menu *contextMenu = makeContextMenu();
    m_contextMenu = contextMenu;
    const auto remove = [contextMenu](platform::MenuItem *item) {
        if (item)
            contextMenu->removeItem(item);
    };
    const auto topLevel = [contextMenu](const QString &action) {
        for (platform::MenuItem *item : contextMenu->items()) {
            if (item->actionName() == action && !item->target())
                return item;
        }
        return static_cast<platform::MenuItem *>(nullptr);
    };
    const TLMovieDocument *shown = movieDocument();
    if (!shown || shown->fileURL().isEmpty())
        removeFileContextMenuItems(contextMenu);
    if (!hasVideo()) {
        for (const QString &action : {TLMovieAction::makeBigger, TLMovieAction::makeSmaller,
                                      TLMovieAction::fillScreen, TLMovieAction::makeFullSize})
            remove(topLevel(action));
        remove(TLMenu::itemHoldingAction(contextMenu, TLMovieAction::removeTransformations));
    }
    if (!hasDuration()) {
        for (const QString &action : {TLMovieAction::togglePlaySelectionOnly, TLMovieAction::toggleLoop,
                                      TLMovieAction::setTimeAndSelection})
            remove(topLevel(action));
    }
    TLMenu::removeExtraSeparators(contextMenu);
    return contextMenu;
}

// MARK: Window menu

QIcon TLMovieController::imageForWindowMenu() const
{
    if (!m_transport->playing())
        return {};
    // One picture for the process: a triangle pointing right, tinted by the menu.
    static const QIcon mark = [] {
        QImage image(20, 20, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(2);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        // 10 by 10 points inset by 1 at the left and right; Qt's y grows downwards, the
        // triangle is the same either way up.
        const QRectF r(1, 0, 8, 10);
        QPainterPath triangle;
        triangle.moveTo(r.left(), r.top());
        triangle.lineTo(r.right(), r.top() + r.height() / 2);
        triangle.lineTo(r.left(), r.bottom());
        triangle.closeSubpath();
        painter.fillPath(triangle, QGuiApplication::palette().color(QPalette::WindowText));
        painter.end();
        QIcon icon(QPixmap::fromImage(image));
        icon.setIsMask(true);
        return icon;
    }();
    return mark;
}
