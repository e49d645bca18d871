#pragma once

namespace platform {
class Window;
} // namespace platform

// The shared panels as the application, the document windows and the slideshow reach them,
// each made through its shared instance on first use: the About, Find, Keyboard Shortcuts,
// Preferences, Adjustments & Effects, Keywords and Destination Folders panels; the tasks panel;
// and the bezel. Several come with libraries above the core; the browser tools, which link
// them all, provide it.
class TLPanelService
{
public:
    static constexpr const char *serviceName = "panels";

    enum class Panel {
        AboutPanel,
        FindPanel,
        KeyboardShortcutsPanel,
        PreferencesPanel,
        ImageAdjustmentPanel,
        KeywordsPanel,
        DestinationFoldersPanel,
    };

    virtual ~TLPanelService();

    // The panel's window, made on first use.
    virtual platform::Window *panelWindow(Panel panel) = 0;
    // Whether the panel is on screen; asking makes none, except the About panel.
    virtual bool isPanelVisible(Panel panel) const = 0;
    virtual void showPanel(Panel panel) = 0;
    // Closes the panel when it shows; one that is not there yet is not made.
    virtual void closePanel(Panel panel) = 0;

    // The tasks panel: whether a task runs, and showing the panel while one does.
    virtual bool hasActiveTasks() const = 0;
    virtual void showTasksPanel() = 0;
    virtual void hideBezel() = 0;
};
