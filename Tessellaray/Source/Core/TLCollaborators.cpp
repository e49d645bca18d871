#include "Tessellaray/Source/Core/TLCollaborators.h"

#include "Platform/Windows/Window.h"
#include "Tessellaray/Source/Core/TLAboutPanelController.h"
#include "Tessellaray/Source/Core/TLBezel.h"
#include "Tessellaray/Source/Core/TLDestinationFoldersPanelController.h"
#include "Tessellaray/Source/Core/TLOpenTypes.h"
#include "Tessellaray/Source/Core/TLTasksPanelController.h"

#include <QHash>

namespace {

TLCollaborators *&installed()
{
    static TLCollaborators *collaborators = nullptr;
    return collaborators;
}

QHash<TLCollaborators::Panel, TLCollaborators::PanelAccess> &registeredPanels()
{
    static QHash<TLCollaborators::Panel, TLCollaborators::PanelAccess> panels;
    return panels;
}

TLCollaborators::FolderPopoverAccess &registeredFolderPopover()
{
    static TLCollaborators::FolderPopoverAccess access;
    return access;
}

TLCollaborators::InfoPopoverAccess &registeredInfoPopover()
{
    static TLCollaborators::InfoPopoverAccess access;
    return access;
}

} // namespace

TLCollaborators::~TLCollaborators() = default;

TLCollaborators &TLCollaborators::shared()
{
    static TLCollaborators nothing;
    return installed() ? *installed() : nothing;
}

void TLCollaborators::setShared(TLCollaborators *collaborators)
{
    installed() = collaborators;
}

bool TLCollaborators::hasActiveTasks() const
{
    return TLTasksPanelController::hasActiveTasks();
}

void TLCollaborators::showTasksPanel()
{
    if (TLTasksPanelController::hasActiveTasks())
        TLTasksPanelController::sharedInstance()->showWindow();
}

void TLCollaborators::hideBezel()
{
    TLBezel::hideShared();
}

void TLCollaborators::registerPanel(Panel panel, PanelAccess access)
{
    if (access.window || access.isVisible || access.show)
        registeredPanels().insert(panel, std::move(access));
    else
        registeredPanels().remove(panel);
}

bool TLCollaborators::hasPanel(Panel panel) const
{
    return panel == Panel::AboutPanel || panel == Panel::DestinationFoldersPanel || registeredPanels().contains(panel);
}

bool TLCollaborators::isPanelVisible(Panel panel) const
{
    if (const auto registered = registeredPanels().constFind(panel);
        registered != registeredPanels().constEnd() && registered->isVisible)
        return registered->isVisible();
    // Asking must not make the panel.
    if (panel == Panel::DestinationFoldersPanel)
        return TLDestinationFoldersPanelController::isVisible();
    const platform::Window *window = const_cast<TLCollaborators *>(this)->panelWindow(panel);
    return window && window->isVisible();
}

void TLCollaborators::showPanel(Panel panel)
{
    if (panel == Panel::AboutPanel)
        TLAboutPanelController::sharedInstance()->showWindow();
    else if (panel == Panel::DestinationFoldersPanel)
        TLDestinationFoldersPanelController::sharedInstance()->showWindow();
    else if (const auto registered = registeredPanels().constFind(panel);
             registered != registeredPanels().constEnd() && registered->show)
        registered->show();
}

void TLCollaborators::closePanel(Panel panel)
{
    if (panel == Panel::DestinationFoldersPanel) {
        TLDestinationFoldersPanelController::hide();
        return;
    }
    // A registered panel that does not exist yet has nothing to close: don't make it.
    if (const auto registered = registeredPanels().constFind(panel);
        registered != registeredPanels().constEnd() && registered->isVisible && !registered->isVisible())
        return;
    if (platform::Window *window = panelWindow(panel))
        window->close();
}

platform::Window *TLCollaborators::panelWindow(Panel panel)
{
    if (panel == Panel::AboutPanel)
        return TLAboutPanelController::sharedInstance()->window();
    if (panel == Panel::DestinationFoldersPanel)
        return TLDestinationFoldersPanelController::sharedInstance()->window();
    if (const auto registered = registeredPanels().constFind(panel);
        registered != registeredPanels().constEnd() && registered->window)
        return registered->window();
    return nullptr;
}

void TLCollaborators::registerFolderPopover(FolderPopoverAccess access)
{
    registeredFolderPopover() = std::move(access);
}

QObject *TLCollaborators::showFolderPopover(const QString &folder, const std::optional<TLOpenTypes> &types,
                                            const QString &referenceFile, QWidget *anchor,
                                            TLDocumentWindowController *delegate)
{
    const FolderPopoverAccess &access = registeredFolderPopover();
    return access.show ? access.show(folder, types, referenceFile, anchor, delegate) : nullptr;
}

void TLCollaborators::closePopover(QObject *popover, bool animate)
{
    if (!popover)
        return;
    if (const InfoPopoverAccess &info = registeredInfoPopover(); info.close && info.close(popover, animate))
        return;
    const FolderPopoverAccess &access = registeredFolderPopover();
    if (access.close)
        access.close(popover, animate);
}

void TLCollaborators::registerInfoPopover(InfoPopoverAccess access)
{
    registeredInfoPopover() = std::move(access);
}

bool TLCollaborators::canShowInfoPopover() const
{
    return bool(registeredInfoPopover().show);
}

QObject *TLCollaborators::showInfoPopover(TLDocumentWindowController *source, QWidget *anchor, const QRect &anchorRect)
{
    const InfoPopoverAccess &access = registeredInfoPopover();
    return access.show ? access.show(source, anchor, anchorRect) : nullptr;
}

void TLCollaborators::reloadInfoPopover(QObject *popover)
{
    const InfoPopoverAccess &access = registeredInfoPopover();
    if (popover && access.reload)
        access.reload(popover);
}

void TLCollaborators::updateDestinationFolderTitles()
{
    if (TLDestinationFoldersPanelController::hasSharedInstance())
        TLDestinationFoldersPanelController::sharedInstance()->updateDisplayTitlesForMainWindow();
}

QString TLCollaborators::destinationFolderAtIndex(int index)
{
    return TLDestinationFoldersPanelController::folderAtIndexShared(index);
}
