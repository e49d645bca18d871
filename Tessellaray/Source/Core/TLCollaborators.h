#pragma once

#include <QString>

namespace platform {
class Window;
}

// What the application core asks of the subsystems that later parts of the program add: the
// crash hook, the tasks panel, bezels, snapshots, the slideshow and lightbox, keyboard
// shortcuts, speech, recent items, the shared panels and the Services provider. Until a
// subsystem installs its own, the core talks to this one, which has nothing to show but the
// core's own tasks panel and bezel.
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
    // Installs another (nullptr: back to the core's own). The caller keeps it.
    static void setShared(TLCollaborators *collaborators);

    virtual void warmUpOpenTypes() {}
    virtual void initializeKeyboardShortcuts() {}
    virtual void setSpeechRecognitionEnabled(bool) {}
    virtual void registerServices() {}
    virtual void removeOpenDocumentsFromRecentItems() {}

    // The core's own tasks panel and bezel answer these unless another is installed.
    virtual bool hasActiveTasks() const;
    virtual void showTasksPanel();
    virtual void hideBezel();
    virtual void updateDestinationFolderTitles() {}

    virtual bool canTakeSnapshot() const { return false; }
    virtual void takeSnapshot() {}

    virtual bool isSlideshowRunning() const { return false; }
    virtual void pauseSlideshow() {}
    // Pauses the movies that play (and plays them when none does).
    virtual void playPauseAllMovies() {}
    virtual bool isSlideshowWindow(const platform::Window *) const { return false; }
    // The running slideshow's window: tool panels hand it the keys they do not take.
    virtual platform::Window *slideshowWindow() const { return nullptr; }
    virtual void runStartSlideshowPanel() {}
    virtual bool isLightboxVisible() const { return false; }
    virtual void showLightbox() {}
    virtual void closeLightbox() {}

    // The shared panels: made through their shared instance on first use.
    // The core answers for its own About panel; the other panels come with their subsystems.
    virtual bool isPanelVisible(Panel panel) const;
    virtual void showPanel(Panel panel);
    virtual void closePanel(Panel panel);
    virtual platform::Window *panelWindow(Panel panel);

    virtual void checkForUpdates() {}
};
