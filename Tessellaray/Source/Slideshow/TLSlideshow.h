#pragma once

#include "Platform/Documents/Document.h"
#include "Platform/Errors/Error.h"
#include "Platform/Events/ScrollSwipe.h"
#include "Platform/Geometry/Rect.h"
#include "Platform/Screens/Screen.h"
#include "Platform/Time/MediaTime.h"
#include "Tessellaray/Source/Core/TLDocumentWindowController.h"
#include "Tessellaray/Source/Metadata/TLMetadataSource.h"
#include "Tessellaray/Source/Slideshow/TLSlideshowItem.h"
#include "Tessellaray/Source/Slideshow/TLSlideshowOptions.h"
#include "Tessellaray/Source/Slideshow/TLSlideshowQuickLookDelegate.h"
#include "Tessellaray/Source/Slideshow/TLSlideshowView.h"
#include "Tessellaray/Source/Slideshow/TLSlideshowViewDelegate.h"

#include <QPointer>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

class QKeyEvent;
class QMenu;
class QSystemTrayIcon;
class QWheelEvent;
class TLImageFilter;
class TLSlideshowControlsPanelController;
class TLSlideshowPicturePreparer;
class TLSlideshowSoundtrack;
class TLSlideshowView;

namespace platform {
class Document;
class MoviePlayer;
}

// The full-screen slideshow: its window, its items, options, soundtrack and controls, and one
// run from start to end. One runs at a time; the class keeps it. The class is abstract: the
// folder and browser shows supply the items and open their documents.
//
// A run: the items are collected, the window goes full screen on its screen (retried twice,
// then given up with a log entry), a 0.25-second tick advances the show by its play mode, and
// the end leaves full screen, writes the options back and opens the flagged files. At most
// three item documents are open at a time (previous, current, next); they are made outside the
// document controller and never go into the recent items. Published values change with
// valueChanged(name). Main thread only.
class TLSlideshow : public TLDocumentWindowController, public TLSlideshowViewDelegate, public TLMetadataSource
{
    Q_OBJECT

public:
    static constexpr int tickMilliseconds = 250;
    static constexpr int fullScreenDelayMilliseconds = 250;
    static constexpr int fullScreenRetryMilliseconds = 500;
    static constexpr int endDelayMilliseconds = 100;

    ~TLSlideshow() override;

    // --- The running slideshow --------------------------------------------------------------
    // One runs and has not ended.
    static bool isSlideshow();
    static bool isSlideshowWindow(const platform::Window *window);
    // The running one, until its end has left full screen; nullptr otherwise.
    static TLSlideshow *slideshow();
    // A folder show whose folders are being walked; it becomes slideshow() once they have been.
    static TLSlideshow *startingSlideshow();
    // Starts a show of the folders on the screen (the main one when none). The folders are
    // walked on a worker first: the show answered starts once they have been, or goes without
    // starting, with the error in the log panel when there is nothing to show (quietly when the
    // walk was cancelled). nullptr, and none starts, when one runs or starts already.
    static TLSlideshow *runSlideshowWithFolders(const QStringList &folders,
                                                const std::optional<platform::Screen> &screen,
                                                const std::optional<QVariantMap> &options);
    // The same for browser documents, at once. Nothing when one runs or starts already (nullopt,
    // and none starts); an error when there is nothing to show; nullopt when it started.
    [[nodiscard]] static std::optional<platform::Error>
    runSlideshowWithBrowsers(const QList<platform::Document *> &browsers, const std::optional<platform::Screen> &screen,
                             const std::optional<QVariantMap> &options);

    // --- Lifecycle ------------------------------------------------------------------------
    [[nodiscard]] std::optional<platform::Error> run();
    bool beginPrep();
    void finishPrep();
    void beginCleanup();
    void finishCleanup();
    // Ends the show: it leaves full screen a moment later, which cleans up.
    void endSlideshow();
    // Escape: ends the show.
    void cancel(QObject *sender);
    void makeActive(QObject *sender);
    void setShowsStatusItem(bool shows);
    // The window was resized: the item shown is laid out again without a transition.
    void refreshLayout();
    QString windowTitleForDocumentDisplayName(const QString &displayName) const override;
    bool shouldAddToSnapshot() const override { return false; }
    bool allowsFlaggedItems() const { return true; }
    QVariantList documentProperties() const override;
    // Drops the items' thumbnails; browser shows keep them.
    virtual void emptyThumbnailCache();

    // --- Metadata -----------------------------------------------------------------------------
    // "SlideshowItem" for the current item; "Camera", "AV", "Location", "Textual" when present.
    TLMetadataProviders metadataProviders() const override;
    void becomeMetadataSource(TLMetadataConsumer *) override {}
    void resignMetadataSource(TLMetadataConsumer *) override {}

    // --- Options ----------------------------------------------------------------------------
    TLSlideshowOptions &options() { return *m_options; }
    // Takes the options (checked) and watches their time between items.
    void setOptions(const QVariantMap &options);
    virtual QVariantMap defaultOptions() const;

    // --- Playback ---------------------------------------------------------------------------
    void idle();
    bool canAdvance();
    void displayNextItem();
    void displayPreviousItem();
    void nextItem(QObject *sender = nullptr);
    void previousItem(QObject *sender = nullptr);
    void togglePause(QObject *sender = nullptr);
    qint32 nextIndex() const;
    qint32 previousIndex() const;
    qint32 index() const { return m_index; }
    // Jumps to the item; an index outside the items or the current one does nothing.
    void setIndex(qint32 index);
    const TLSlideshowItems &items() const { return m_items; }
    void setItems(const TLSlideshowItems &items) { m_items = items; }
    const TLSlideshowItems &unsortedItems() const { return m_unsortedItems; }
    void setUnsortedItems(const TLSlideshowItems &items) { m_unsortedItems = items; }
    void removeItem(const TLSlideshowItemPtr &item);
    void resort();
    bool paused() const { return m_paused; }
    void setPaused(bool paused);
    void resetTimer();
    void resetStartTime();
    qint32 randomTransitionForNextItem(bool forward);
    void transitionWillStart() override;
    void transitionDidEnd() override;

    // Published values.
    qint32 currentTimerDelay() const;
    QString timeRemainingText() const;
    QString currentItemText() const;
    QString currentItemDisplayName() const;
    bool currentItemFlagged() const;
    void setCurrentItemFlagged(bool flagged);
    double currentMovieTimePercent() const;
    void setCurrentMovieTimePercent(double fraction);
    bool transitioning() const;
    platform::Size dimensions() const;
    platform::Size currentDimensions() const;

    // --- Commands (TLSlideshowCommands.cpp) --------------------------------------------------
    // Nothing here acts while the window is on another workspace; commands on the current item
    // do nothing while none is current.
    static constexpr qint32 maximumTimeBetweenItems = 60;
    // The arrows and space without modifiers; false for any other key, which goes on.
    bool keyDown(QKeyEvent *event);
    // A double click plays a paused show and pauses a playing one.
    void doubleClick();
    // Touchpad swipes, one command per gesture: left next, right previous, up or down the
    // Quick Look popover. Wheel notches do nothing.
    void scrollWheel(QWheelEvent *event);
    void swipe(double horizontalDelta, double verticalDelta);
    void pauseSlideshow(QObject *sender = nullptr);
    void playSlideshow(QObject *sender = nullptr);
    void setFileLabel(QObject *sender) override;
    void setFileRating(QObject *sender) override;
    void moveFileToTrash(QObject *sender = nullptr);
    void revealFileInFinder(QObject *sender = nullptr);
    // Removes the current item from the show (moving its file to the Trash when asked) and
    // shows the next one; the last item of a play-once show steps back instead.
    void removeAndMoveFileToTrash(bool trash);
    void rotateLeft(QObject *sender = nullptr);
    void rotateRight(QObject *sender = nullptr);
    void flipHorizontal(QObject *sender = nullptr);
    void flipVertical(QObject *sender = nullptr);
    void removeTransformations(QObject *sender = nullptr);
    void increaseVolume(QObject *sender = nullptr);
    void decreaseVolume(QObject *sender = nullptr);
    // One of 32 steps of the desktop's output volume; false (after a beep) when it cannot be read.
    bool incrementVolume(bool up);
    // The volume (0 to 100) one step up or down the 32-step scale.
    static double steppedVolume(double volume, bool up);
    void showInfoPopover(QObject *sender) override;
    void showQuickLookPopover(QObject *sender) override;
    void setSorting(QObject *sender);
    void shuffle(QObject *sender = nullptr);
    void skipForward(QObject *sender = nullptr);
    void skipBackward(QObject *sender = nullptr);
    void skip(qint32 seconds);
    void scanForward(QObject *sender = nullptr);
    void scanBackward(QObject *sender = nullptr);
    void stopScanning(QObject *sender = nullptr);
    bool scanning() const { return m_scanning; }
    // The current movie's rate while it plays, 0.1 to 10; 0 without a movie.
    float preferredRate() const;
    void setPreferredRate(float rate);
    // The bezel's picture of the time between items.
    QImage imageForTimeBetweenItems() const;
    bool validateMenuItem(platform::MenuItem *item) override;
    // The sort orders the show offers, as items of setSorting:, for menus and Quick Look.
    QMenu *sortingMenu();
    void infoPopoverDidClose() override;
    void quickLookWillClose() override {}
    void quickLookDidClose() override;
    void quickLookItemClicked(const QVariantMap &) override {}
    void quickLookItemClickedAtIndex(qint32 index);

    // --- State --------------------------------------------------------------------------------
    bool finishedPrep() const { return m_finishedPrep; }
    bool finishedAnimation() const { return m_finishedAnimation; }
    bool isEnding() const { return m_isEnding; }
    bool hasEnded() const { return m_hasEnded; }
    bool active() const { return m_active; }
    bool cancelled() const { return m_cancelled; }
    void setCancelled(bool cancelled) { m_cancelled = cancelled; }
    bool oneShot() const { return m_oneShot; }
    void setOneShot(bool oneShot) { m_oneShot = oneShot; }
    bool sleepAfter() const { return m_sleepAfter; }
    void setSleepAfter(bool sleep) { m_sleepAfter = sleep; }
    bool suppressTransition() const { return m_suppressTransition; }
    qint32 failedAttemptsToEnterFullScreen() const { return m_failedAttemptsToEnterFullScreen; }
    qint32 currentTransitionType() const { return m_currentTransitionType; }
    platform::Document *currentDocument() const { return m_current; }
    platform::Document *nextDocument() const { return m_next; }
    platform::Document *previousDocument() const { return m_previous; }
    // The next item's picture, made on a worker while the current item shows.
    TLSlideshowPicturePreparer *picturePreparer() const { return m_picturePreparer.get(); }
    platform::MoviePlayer *currentMovie() const;
    TLSlideshowView *view() const { return m_view; }
    TLSlideshowSoundtrack *soundtrack() const { return m_soundtrack.get(); }
    TLSlideshowControlsPanelController *controlsPanel() const { return m_controlsPanel.get(); }
    QTimer *idleTimer() const { return m_idleTimer; }
    // The sort codes the sorting menu offers; folder shows and single unsaved browsers have
    // no own order to offer (-1) nor the first code after it.
    QList<qint32> sortingMenuCodes() const { return m_sortingMenuCodes; }

    // --- For the item sources ----------------------------------------------------------------
    // The items in show order, each a new item; the source order goes to unsortedItems.
    virtual TLSlideshowItems cacheItems() = 0;
    // The opened document of the item at the index, or nullptr after the item was dropped.
    virtual platform::Document *documentAtIndex(qint32 index) = 0;
    // Opens the file as a slideshow document: not in the document controller's list nor the
    // recent items; the image index when not 0, the crop (a null rectangle: none), the filter.
    platform::Document *openDocumentAtPath(const QString &path, const std::shared_ptr<TLImageFilter> &filter,
                                           const platform::Rect &crop, qint32 imageIndex);
    // The file of an item could not be opened: logged, removed, and the show ends when none is left.
    void dropItem(const TLSlideshowItemPtr &item);

Q_SIGNALS:
    // A published value changed: "currentTimerDelay", "timeRemainingText", "currentItemText",
    // "currentItemDisplayName", "currentItemFlagged", "currentMovieTimePercent", "index".
    void valueChanged(const QString &name);

protected:
    TLSlideshow(const std::optional<platform::Screen> &screen);
    // The second half of making a show, once the subclass exists: options, window, soundtrack.
    void setUp(const std::optional<QVariantMap> &options);
    // The window has loaded and the options are in place: the sources adjust them.
    virtual void slideshowWindowDidLoad() {}
    void removeFirstSortingMenuCodes();
    // The system's alert sound.
    void beep() override;

private:
    friend class TLSlideshowWindow;

    [[nodiscard]] static std::optional<platform::Error> start(std::unique_ptr<TLSlideshow> slideshow);

    void enterFullScreen();
    void windowDidEnterFullScreen();
    void windowDidFailToEnterFullScreen();
    void windowDidExitFullScreen();
    // Whether a change of item waits for the item's picture while a worker makes it, or shows
    // the item at once with a picture made then.
    enum class PictureWait { whenMade, never };
    void displayItem(platform::Document *document, qint32 newIndex, bool forward, bool reversed,
                     PictureWait wait = PictureWait::whenMade);
    void tickWhenTheWaitEnds();
    void announce(const char *name);
    // The documents held: a document no longer previous, current or next is closed.
    void setCurrent(platform::Document *document);
    void setNext(platform::Document *document);
    void setPrevious(platform::Document *document);
    void releaseIfUnused(platform::Document *document);
    void stopCurrentMovie();
    TLSlideshowItemPtr currentItem() const;
    bool isLastItem() const;
    bool applicationIsBusy() const;
    void addCommandActions();
    bool commandsAllowed() const;
    void changeTimeBetweenItems(qint32 delta);
    void showPlayPauseBezel();
    void changeTransform(const std::function<void(TLTransform &)> &change, bool noteMetadata);
    void flipOnScreen(bool horizontal);
    void setCurrentItemFileValue(const QString &key, QObject *sender, const std::function<void()> &apply);
    void scan(bool forward);
    QWidget *controlsAnchor(bool info) const;

    bool m_finishedPrep = false;
    bool m_paused = false;
    // A show played once came to its end: resuming starts it over.
    bool m_reachedEnd = false;
    bool m_sleepAfter = false;
    bool m_isEnding = false;
    bool m_active = true;
    bool m_cancelled = false;
    bool m_hasEnded = false;
    bool m_finishedAnimation = false;
    bool m_oneShot = false;
    bool m_suppressTransition = false;
    bool m_endRequested = false;
    qint32 m_failedAttemptsToEnterFullScreen = 0;
    qint32 m_currentTransitionType = 0;
    qint32 m_index = -1;
    std::unique_ptr<TLSlideshowOptions> m_options;
    std::unique_ptr<TLSlideshowSoundtrack> m_soundtrack;
    QList<qint32> m_sortingMenuCodes;
    QPointer<TLSlideshowView> m_view;
    std::unique_ptr<TLSlideshowControlsPanelController> m_controlsPanel;
    QPointer<platform::Document> m_current;
    QPointer<platform::Document> m_next;
    QPointer<platform::Document> m_previous;
    std::unique_ptr<TLSlideshowPicturePreparer> m_picturePreparer;
    QPointer<QTimer> m_idleTimer;
    double m_lastAdvanceTime = 0;
    std::optional<double> m_startTime;
    QSystemTrayIcon *m_statusItem = nullptr;
    TLSlideshowItems m_items;
    TLSlideshowItems m_unsortedItems;
    std::optional<platform::MediaTime> m_currentMovieTime;
    std::optional<platform::Screen> m_screen;
    // Commands.
    bool m_scanning = false;
    bool m_scanStatePlaying = false;
    float m_scanStateRate = 1.0f;
    float m_preferredRate = 1.0f;
    QPointer<platform::MoviePlayer> m_rateMovie;
    platform::ScrollSwipe m_scrollSwipe;
    TLSlideshowQuickLookDelegate m_quickLookDelegate{this};
    QPointer<QMenu> m_sortingMenu;
};
