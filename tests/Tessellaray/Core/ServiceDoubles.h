#pragma once

#include "Tessellaray/Source/Core/TLBezel.h"
#include "Tessellaray/Source/Core/TLBrowserService.h"
#include "Tessellaray/Source/Core/TLCoreServices.h"
#include "Tessellaray/Source/Core/TLMoviePlaybackService.h"
#include "Tessellaray/Source/Core/TLPanelService.h"
#include "Tessellaray/Source/Core/TLPopoverService.h"
#include "Tessellaray/Source/Core/TLRecentItemsService.h"
#include "Tessellaray/Source/Core/TLSearchService.h"
#include "Tessellaray/Source/Core/TLService.h"
#include "Tessellaray/Source/Core/TLShortcutsAndSpeechService.h"
#include "Tessellaray/Source/Core/TLSlideshowService.h"
#include "Tessellaray/Source/Core/TLSnapshotService.h"
#include "Tessellaray/Source/Core/TLTasksPanelController.h"

#include <QStringList>

namespace tl::test {

// Stand-ins for the services that the libraries above the core provide, for test programs that
// do not link them: they record what they are asked.
class ShortcutsAndSpeechRecorder : public TLShortcutsAndSpeechService
{
public:
    QStringList calls;
    void initializeKeyboardShortcuts() override { calls << QStringLiteral("initializeKeyboardShortcuts"); }
    void setSpeechRecognitionEnabled(bool enabled) override
    {
        calls << QStringLiteral("speech %1").arg(enabled ? QStringLiteral("on") : QStringLiteral("off"));
    }
};

class MoviePlaybackRecorder : public TLMoviePlaybackService
{
public:
    int pauses = 0;
    void pauseAllMovies() override { ++pauses; }
};

// Makes no browser: notes each request by its name. Tests that need the arguments or a browser
// back override the requests they look at.
class BrowserServiceRecorder : public TLBrowserService
{
public:
    QStringList calls;
    void runBrowseFoldersPanel(const QStringList &, const QStringList &) override
    {
        calls << QStringLiteral("runBrowseFoldersPanel");
    }
    void runBrowseFoldersPanelForBrowser(const QStringList &, const QStringList &, platform::WindowController *,
                                         qint32) override
    {
        calls << QStringLiteral("runBrowseFoldersPanelForBrowser");
    }
    void prepareBrowserThumbnails() override { calls << QStringLiteral("prepareBrowserThumbnails"); }
    platform::Document *browserDocumentWithFiles(const QVariantList &, const QString &, bool) override
    {
        calls << QStringLiteral("browserDocumentWithFiles");
        return nullptr;
    }
    platform::Document *browserDocumentWithLegacyFile(const QUrl &, platform::Error *) override
    {
        calls << QStringLiteral("browserDocumentWithLegacyFile");
        return nullptr;
    }
    void insertFileItems(platform::Document *, const QList<QVariantMap> &, qint32) override
    {
        calls << QStringLiteral("insertFileItems");
    }
    void setBrowserSorting(platform::WindowController *, qint32, bool) override
    {
        calls << QStringLiteral("setBrowserSorting");
    }
    void runBrowserContactSheet(TLDocumentWindowController *) override
    {
        calls << QStringLiteral("runBrowserContactSheet");
    }
    void printBrowserDocument(platform::Document *) override { calls << QStringLiteral("printBrowserDocument"); }
    QWidget *browseFoldersAccessoryView(const QVariantMap &) override
    {
        calls << QStringLiteral("browseFoldersAccessoryView");
        return nullptr;
    }
    QVariantMap browseFoldersAccessoryOptions(QWidget *) override
    {
        calls << QStringLiteral("browseFoldersAccessoryOptions");
        return {};
    }
    void runBrowserItemInfoSheet(platform::WindowController *, const QString &) override
    {
        calls << QStringLiteral("runBrowserItemInfoSheet");
    }
};

// Remembers nothing: notes each document it is given, by what happened to it.
class RecentItemsRecorder : public TLRecentItemsService
{
public:
    QStringList calls;
    void addDocumentToRecentItems(platform::Document *) override { calls << QStringLiteral("add"); }
    void removeDocumentFromRecentItems(platform::Document *) override { calls << QStringLiteral("remove"); }
    void removeOpenDocumentsFromRecentItems() override { calls << QStringLiteral("removeOpenDocuments"); }
    std::optional<QVariantMap> windowStateForRecentItem(const QUrl &, const TLFileInfo &) override
    {
        return std::nullopt;
    }
    void takeLateThumbnail(const QUrl &, const TLFileInfo &, const QByteArray &data) override
    {
        calls << QStringLiteral("takeLateThumbnail");
        lateThumbnail = data;
    }
    QByteArray lateThumbnail;
};

// No show runs and no lightbox shows unless the test says so; the window it names is the
// show's. Notes each request by its name.
class SlideshowRecorder : public TLSlideshowService
{
public:
    QStringList calls;
    bool running = false;
    bool lightboxVisible = false;
    platform::Window *window = nullptr;
    bool isSlideshowRunning() const override { return running; }
    void pauseSlideshow() override { calls << QStringLiteral("pauseSlideshow"); }
    platform::Window *slideshowWindow() const override { return window; }
    bool isSlideshowWindow(const platform::Window *shown) const override { return shown && shown == window; }
    void runStartSlideshowPanelWithFolders(const QStringList &) override
    {
        calls << QStringLiteral("runStartSlideshowPanelWithFolders");
    }
    void runSlideshowWithBrowsers(const QList<platform::Document *> &) override
    {
        calls << QStringLiteral("runSlideshowWithBrowsers");
    }
    bool isLightboxVisible() const override { return lightboxVisible; }
    void showLightbox() override { calls << QStringLiteral("showLightbox"); }
    void closeLightbox() override { calls << QStringLiteral("closeLightbox"); }
};

// Makes no shared panel: the panels the test names are visible, and each request is noted with
// the panel's number. The tasks panel and the bezel are the core's own, as in the program.
class PanelServiceRecorder : public TLPanelService
{
public:
    QStringList calls;
    QList<Panel> visiblePanels;
    platform::Window *panelWindow(Panel panel) override
    {
        calls << QStringLiteral("panelWindow %1").arg(int(panel));
        return nullptr;
    }
    bool isPanelVisible(Panel panel) const override { return visiblePanels.contains(panel); }
    void showPanel(Panel panel) override { calls << QStringLiteral("showPanel %1").arg(int(panel)); }
    void closePanel(Panel panel) override { calls << QStringLiteral("closePanel %1").arg(int(panel)); }
    bool hasActiveTasks() const override { return TLTasksPanelController::hasActiveTasks(); }
    void showTasksPanel() override
    {
        calls << QStringLiteral("showTasksPanel");
        if (TLTasksPanelController::hasActiveTasks())
            TLTasksPanelController::sharedInstance()->showWindow();
    }
    void hideBezel() override { TLBezel::hideShared(); }
};

// Shows no popover: the Info command is off unless the test says a popover can show. Notes each
// request by its name.
class PopoverRecorder : public TLPopoverService
{
public:
    QStringList calls;
    bool canShow = false;
    bool canShowInfoPopover() const override { return canShow; }
    QObject *showInfoPopover(TLDocumentWindowController *, QWidget *, const QRect &) override
    {
        calls << QStringLiteral("showInfoPopover");
        return nullptr;
    }
    void reloadInfoPopover(QObject *) override { calls << QStringLiteral("reloadInfoPopover"); }
    QObject *showFolderPopover(const QString &, const std::optional<TLOpenTypes> &, const QString &, QWidget *,
                               TLDocumentWindowController *) override
    {
        calls << QStringLiteral("showFolderPopover");
        return nullptr;
    }
    void closePopover(QObject *, bool) override { calls << QStringLiteral("closePopover"); }
};

// Offers no criteria editor and filters no window: the Find panel has no editor and beeps.
class SearchServiceRecorder : public TLSearchService
{
public:
    QStringList calls;
    TLSearchCriteriaEditor *makeSearchCriteriaEditor(QWidget *) override
    {
        calls << QStringLiteral("makeSearchCriteriaEditor");
        return nullptr;
    }
    bool canFilterWithSearchPredicate(const platform::WindowController *) const override { return false; }
    void filterWithSearchPredicate(platform::WindowController *, const platform::Predicate &) override
    {
        calls << QStringLiteral("filterWithSearchPredicate");
    }
};

// Has nothing to take unless the test says so; notes each snapshot asked for.
class SnapshotRecorder : public TLSnapshotService
{
public:
    int snapshots = 0;
    bool canTake = false;
    bool canTakeSnapshot() const override { return canTake; }
    void takeSnapshot() override { ++snapshots; }
};

// Installs a recorder for each service of the core that the test program has no provider of.
// A program that links the browser tools or the slideshow installs their providers afterwards,
// in place of the recorders.
inline void installCoreServiceDoubles(bool movies = true)
{
    static ShortcutsAndSpeechRecorder shortcuts;
    static MoviePlaybackRecorder playback;
    static BrowserServiceRecorder browsers;
    static RecentItemsRecorder recentItems;
    static SlideshowRecorder slideshows;
    static PanelServiceRecorder panels;
    static PopoverRecorder popovers;
    static SearchServiceRecorder search;
    static SnapshotRecorder snapshot;
    // The destination folders are the core's own, as in the program.
    static TLCoreServices core;
    TLService<TLShortcutsAndSpeechService>::install(&shortcuts);
    TLService<TLBrowserService>::install(&browsers);
    TLService<TLRecentItemsService>::install(&recentItems);
    TLService<TLSlideshowService>::install(&slideshows);
    TLService<TLPanelService>::install(&panels);
    TLService<TLPopoverService>::install(&popovers);
    TLService<TLSearchService>::install(&search);
    TLService<TLSnapshotService>::install(&snapshot);
    TLService<TLDestinationFoldersService>::install(&core);
    if (movies)
        TLService<TLMoviePlaybackService>::install(&playback);
}

} // namespace tl::test
