#pragma once

#include <QString>

namespace platform {
class Window;
}

// What the application core asks of the subsystems that later parts of the program add: the
// crash hook, the tasks panel, bezels, snapshots, the slideshow and lightbox, keyboard
// shortcuts, speech, recent items, the shared panels and the Services provider. Until a
// subsystem installs its own, the core talks to this one, which has nothing to show and
// answers "nothing is running".
class TLCollaborators
{
public:
    enum class Panel {
        AboutPanel,
        FindPanel,
        KeyboardShortcutsPanel,
        PreferencesPanel,
        ImageAdjustmentPanel,
        KeywordsPanel,
        DestinationFoldersPanel,
    };

    virtual ~TLCollaborators();

    // The one in use; never null.
    static TLCollaborators &shared();
    // Installs another (nullptr: back to the one that does nothing). The caller keeps it.
    static void setShared(TLCollaborators *collaborators);

    virtual void installCrashHandler() {}
    virtual void warmUpOpenTypes() {}
    virtual void initializeKeyboardShortcuts() {}
    virtual void setSpeechRecognitionEnabled(bool) {}
    virtual void setRemoteControlListening(bool) {}
    virtual void startIdleTimer() {}
    virtual void stopTimers() {}
    virtual void registerServices() {}
    virtual void removeOpenDocumentsFromRecentItems() {}

    virtual bool hasActiveTasks() const { return false; }
    virtual void showTasksPanel() {}
    virtual void hideBezel() {}
    virtual void updateDestinationFolderTitles() {}

    virtual bool canTakeSnapshot() const { return false; }
    virtual void takeSnapshot() {}

    virtual bool isSlideshowRunning() const { return false; }
    virtual bool isSlideshowWindow(const platform::Window *) const { return false; }
    virtual void runStartSlideshowPanel() {}
    virtual bool isLightboxVisible() const { return false; }
    virtual void showLightbox() {}
    virtual void closeLightbox() {}

    // The shared panels: made through their shared instance on first use.
    virtual bool isPanelVisible(Panel) const { return false; }
    virtual void showPanel(Panel) {}
    virtual void closePanel(Panel) {}
    virtual platform::Window *panelWindow(Panel) { return nullptr; }

    virtual void checkForUpdates() {}
};
