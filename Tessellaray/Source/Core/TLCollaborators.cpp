#include "Tessellaray/Source/Core/TLCollaborators.h"

#include "Platform/Windows/Window.h"
#include "Tessellaray/Source/Core/TLAboutPanelController.h"
#include "Tessellaray/Source/Core/TLBezel.h"
#include "Tessellaray/Source/Core/TLTasksPanelController.h"

namespace {

TLCollaborators *&installed()
{
    static TLCollaborators *collaborators = nullptr;
    return collaborators;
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

bool TLCollaborators::isPanelVisible(Panel panel) const
{
    const platform::Window *window = const_cast<TLCollaborators *>(this)->panelWindow(panel);
    return window && window->isVisible();
}

void TLCollaborators::showPanel(Panel panel)
{
    if (panel == Panel::AboutPanel)
        TLAboutPanelController::sharedInstance()->showWindow();
}

void TLCollaborators::closePanel(Panel panel)
{
    if (platform::Window *window = panelWindow(panel))
        window->close();
}

platform::Window *TLCollaborators::panelWindow(Panel panel)
{
    if (panel == Panel::AboutPanel)
        return TLAboutPanelController::sharedInstance()->window();
    return nullptr;
}
