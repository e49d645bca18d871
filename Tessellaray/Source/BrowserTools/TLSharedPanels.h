#pragma once

#include "Tessellaray/Source/Core/TLPanelService.h"

// The shared panels of the core, the commands, the image windows and the browser tools, the
// tasks panel and the bezel, for the libraries below them. The program installs one at
// start-up. Main thread only.
class TLSharedPanels : public TLPanelService
{
public:
    platform::Window *panelWindow(Panel panel) override;
    bool isPanelVisible(Panel panel) const override;
    void showPanel(Panel panel) override;
    void closePanel(Panel panel) override;

    bool hasActiveTasks() const override;
    void showTasksPanel() override;
    void hideBezel() override;
};
