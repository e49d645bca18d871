/*
 * Builds, closes and observes what the application tests work with. makeDocumentWindow links a
 * document, a controller and a window, and the two closing helpers close documents and then
 * deliver the pending deletions. RecordingCollaborators implements four service interfaces in one
 * object: tests set its fields to choose the answers and read its list to see what was asked, in
 * order across the services.
 */
#pragma once

#include "Platform/Documents/Document.h"
#include "Platform/Documents/WindowController.h"
#include "Platform/Geometry/Rect.h"
#include "Platform/Windows/Window.h"
#include "Tessellaray/Source/Core/TLApplication.h"
#include "Tessellaray/Source/Core/TLMoviePlaybackService.h"
#include "Tessellaray/Source/Core/TLPanelService.h"
#include "Tessellaray/Source/Core/TLService.h"
#include "Tessellaray/Source/Core/TLShortcutsAndSpeechService.h"
#include "Tessellaray/Source/Core/TLSlideshowService.h"

#include <QCoreApplication>
#include <QEvent>
#include <QStringList>

// Document windows for tests: a document owning one controller and its window, shown.
struct DocumentWindow
{
    // Plain pointers: the struct deletes nothing, and they dangle once the closed document's
    // deferred deletion has run.
    platform::Document *document = nullptr;
    platform::WindowController *controller = nullptr;
    platform::Window *window = nullptr;
};

inline DocumentWindow makeDocumentWindow(const QString &title, const platform::Rect &frame = platform::Rect(100, 100, 300, 200),
                                         bool show = true)
{
    DocumentWindow result;
    result.document = new platform::Document;
    // An untitled window still gets a document with a name, "document"; the window's own title
    // stays empty.
    result.document->setDisplayName(title.isEmpty() ? QStringLiteral("document") : title);
    result.window = new platform::Window;
    result.window->setTitle(title);
    result.controller = new platform::WindowController(result.window);
    result.document->addWindowController(result.controller);
    // Shown first: the frame then counts the decorations the window system gives it.
    if (show)
        result.window->makeKeyAndOrderFront();
    result.window->setFrame(frame, false);
    return result;
}

// Closes every document and lets the deferred deletions run.
inline void closeDocuments(const QList<DocumentWindow> &windows)
{
    for (const DocumentWindow &entry : windows) {
        // Skips null entries and documents closed earlier, including one listed twice for two
        // windows. The pointer must still be valid here, as isClosed() is called on it.
        if (entry.document && !entry.document->isClosed())
            entry.document->close();
    }
    // Deferred deletions normally wait for the event loop; a null receiver delivers them for every
    // object now, before the caller goes on.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Closes the documents of every window the application still lists, so a failed test leaves
// nothing behind for the next one.
inline void closeAllDocumentWindows()
{
    // Gathered first and closed afterwards, so no document closes while the window list is being
    // walked.
    QList<DocumentWindow> open;
    for (platform::Window *window : TLApplication::sharedApplication()->windows()) {
        platform::WindowController *controller = window->windowController();
        // Windows without a controller or document are passed over and stay open.
        if (controller && controller->document())
            open.append(DocumentWindow{controller->document(), controller, window});
    }
    closeDocuments(open);
}

// Collaborators and services that record what the application asks of them, in one list.
class RecordingCollaborators : public TLShortcutsAndSpeechService,
                               public TLMoviePlaybackService,
                               public TLSlideshowService,
                               public TLPanelService
{
public:
    // One list for the four interfaces, so a test can check the order of calls between services,
    // not just within one.
    QStringList calls;
    // This and the fields below are set by the test. Recorded calls do not change them: after
    // showLightbox(), isLightboxVisible() still returns what the test chose.
    bool activeTasks = false;
    bool slideshowRunning = false;
    bool lightboxVisible = false;
    QList<Panel> visiblePanels;
    platform::Window *restoredPanel = nullptr;

    void initializeKeyboardShortcuts() override { calls << QStringLiteral("initializeKeyboardShortcuts"); }
    // Records only that the call came; whether speech was turned on or off is not kept.
    void setSpeechRecognitionEnabled(bool) override { calls << QStringLiteral("speech"); }
    // Plain queries like this one leave no entry in the list, so repeated polling does not disturb
    // an expected sequence.
    bool hasActiveTasks() const override { return activeTasks; }
    void showTasksPanel() override { calls << QStringLiteral("showTasksPanel"); }
    bool isSlideshowRunning() const override { return slideshowRunning; }
    void pauseSlideshow() override { calls << QStringLiteral("pauseSlideshow"); }
    platform::Window *slideshowWindow() const override { return nullptr; }
    bool isSlideshowWindow(const platform::Window *) const override { return false; }
    void runStartSlideshowPanelWithFolders(const QStringList &) override
    {
        calls << QStringLiteral("runStartSlideshowPanelWithFolders");
    }
    void runSlideshowWithBrowsers(const QList<platform::Document *> &) override
    {
        calls << QStringLiteral("runSlideshowWithBrowsers");
    }
    void pauseAllMovies() override { calls << QStringLiteral("pauseAllMovies"); }
    bool isLightboxVisible() const override { return lightboxVisible; }
    void showLightbox() override { calls << QStringLiteral("showLightbox"); }
    void closeLightbox() override { calls << QStringLiteral("closeLightbox"); }
    bool isPanelVisible(Panel panel) const override { return visiblePanels.contains(panel); }
    // Logged by enum value: a panel with the value 2 gives "showPanel 2". Reordering the enum
    // changes the expected texts.
    void showPanel(Panel panel) override { calls << QStringLiteral("showPanel %1").arg(int(panel)); }
    void closePanel(Panel panel) override { calls << QStringLiteral("closePanel %1").arg(int(panel)); }
    // The bezel is the core's own: what the application asks of it is not among the calls.
    void hideBezel() override {}
    platform::Window *panelWindow(Panel panel) override
    {
        // The entry also tells when the panel was asked for: value 2 gives "panelWindow 2 while
        // restoring" during window restoration and "panelWindow 2" otherwise. The null check
        // allows calls without an application object.
        const auto *app = TLApplication::sharedApplication();
        calls << QStringLiteral("panelWindow %1%2")
                     .arg(int(panel))
                     .arg(app && app->restoringWindows() ? QStringLiteral(" while restoring") : QString());
        // Null unless the test provides a window, and the same window for whichever panel is asked
        // for.
        return restoredPanel;
    }
};
