#pragma once

#include "Platform/CollectionView/Popover.h"
#include "Platform/Geometry/Point.h"
#include "Platform/Geometry/Rect.h"
#include "Platform/Geometry/Size.h"
#include "Platform/Screens/Screen.h"
#include "Platform/Time/MediaTime.h"
#include "Tessellaray/Source/Core/TLDocumentWindowController.h"
#include "Tessellaray/Source/Core/TLLabelMenuDelegate.h"
#include "Tessellaray/Source/Core/TLRatingMenuDelegate.h"
#include "Tessellaray/Source/Core/TLToolbar.h"
#include "Tessellaray/Source/Core/TLTransform.h"
#include "Tessellaray/Source/Core/TLWindowContentArea.h"
#include "Tessellaray/Source/Core/TLWindowControllerRoles.h"
#include "Tessellaray/Source/Image/TLZooming.h"
#include "Tessellaray/Source/Metadata/TLMetadataSource.h"
#include "Tessellaray/Source/Movie/TLMovieChapterItem.h"
#include "Tessellaray/Source/Movie/TLMovieControlsDelegate.h"
#include "Tessellaray/Source/Movie/TLMovieFullScreenHost.h"
#include "Tessellaray/Source/Movie/TLMovieOverlayViewController.h"
#include "Tessellaray/Source/Movie/TLMovieViewDelegate.h"

#include "Platform/Movies/MovieAsset.h"
#include "Platform/Movies/MoviePlayer.h"

#include <QIcon>
#include <QList>
#include <QPointer>
#include <QStyle>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <memory>
#include <optional>

class QKeyEvent;
class QLabel;
class QSlider;
class QTimer;
class QWidget;
class TLBorderlessButton;
class TLMovieControlsTimeSlider;
class TLMovieDocument;
class TLMovieFullScreen;
class TLMovieChaptersViewController;
class TLMovieTracks;
class TLMovieTransport;
class TLMovieView;
class TLVideoFrameGrabber;
class TLVolumeSliderCell;
class TLTrackMenuDelegate;

namespace platform {
class ToolbarItem;
}

// The window controller of one movie window. The movie and its player belong to the document;
// the controller hands the player to its TLMovieView and ties the movie to the window: it
// follows the player's changes, keeps the controls bar (play, scan buttons, time fields, time
// slider, chapters button, volume, the controls pop-up) current, sizes the window to the movie, and answers the window's
// playback, zoom and transform commands. The movie's state is offered as properties (time and
// selection as fractions 0 to 1, volume 0 to 3, preferred rate 0.125 to 8, loop, mute, play
// selection only) that the controls read and write; valueChanged() names the properties that
// may have changed.
//
// Its sources: set-up, the document, the player's changes, the window and closing here;
// playback properties and actions in TLMovieControllerPlayback.cpp; transport and controls in
// TLMovieControllerTransport.cpp; window geometry, zoom and transforms in
// TLMovieControllerGeometry.cpp; the window state in TLMovieControllerState.cpp; tracks and
// chapters in TLMovieControllerTracks.cpp; the title and menu validation in
// TLMovieControllerMenus.cpp; the aspect ratio, live resizes and the full-screen part's view of
// the window in TLMovieControllerFullScreen.cpp; the control buttons, the volume controls, the
// rate steps and the controls pop-up in TLMovieControllerControls.cpp.
//
// Its parts own state of their own: TLMovieTransport (playing, rate, scanning, loop, sound),
// TLMovieTracks (tracks and chapters) and TLMovieFullScreen (full screen, the controls bar shown
// or hidden, the floating controls and the pointer); the controller wires them to the window.
//
// Frames are y-up screen coordinates. The window's content, as sized here, is the movie area
// with the controls bar under it; the menu bar on top counts as decoration. Main thread only.
class TLMovieController : public TLDocumentWindowController,
                          public TLFullScreenObserving,
                          public TLMovieViewDelegate,
                          public TLMovieControlsDelegate,
                          public Zooming,
                          public TLMetadataSource,
                          public TLWindowMenuImageProviding,
                          public TLMutable,
                          private TLMovieFullScreenHost
{
    Q_OBJECT

public:
    static constexpr int idleIntervalMilliseconds = 100;
    // Ticks of all playing windows together after which the display's sleep is put off again.
    static constexpr quint32 sleepDelayTicks = 300;

    explicit TLMovieController(QObject *parent = nullptr);
    ~TLMovieController() override;

    // The window of a new movie document: made, attached, placed beside the front document
    // window on the screen with the menu bar, given the document's default state, and placed
    // again now that it has its size.
    static TLMovieController *makeWindowControllerForDocument(TLMovieDocument *document);

    TLMovieDocument *movieDocument() const;
    // The player the view holds; nullptr without a movie.
    platform::MoviePlayer *movie() const;
    // The document's movie (edit list and tracks); nullptr without one.
    const platform::MovieAsset *asset() const;

    TLMovieView *view() const { return m_view; }
    QWidget *controls() const { return m_controls; }
    TLMovieControlsTimeSlider *movieTimeSlider() const { return m_movieTimeSlider; }
    TLBorderlessButton *playButton() const { return m_playButton; }
    TLBorderlessButton *scanBackwardButton() const { return m_scanBackwardButton; }
    TLBorderlessButton *scanForwardButton() const { return m_scanForwardButton; }
    TLBorderlessButton *chaptersButton() const { return m_chaptersButton; }
    QLabel *currentTimeText() const { return m_currentTimeText; }
    QLabel *timeRemainingText() const { return m_timeRemainingText; }
    TLBorderlessButton *volumeButton() const { return m_volumeButton; }
    TLVolumeSliderCell *volumeSlider() const { return m_volumeSlider; }
    TLBorderlessButton *controllerPopUpButton() const { return m_controllerPopUpButton; }

    // The document.
    void setDocument(platform::Document *document) override;
    void syncWithDocument() override;
    bool hasSelection() const override;
    QVariantList documentProperties() const override;
    std::optional<TLOpenTypes> openTypes() const override;

    // --- Window state (TLMovieControllerState.cpp) -------------------------------------------
    // A new state on every call: place, zoom, controls, turn, time, selection, sound, rate and
    // tracks, each key only where it differs from what a window starts with.
    QVariantMap windowState() const override;
    // Applies the keys in a fixed order (the turn first, the tracks last); a value of the wrong
    // type is skipped and the others still apply. An empty state changes nothing.
    void applyWindowState(const QVariantMap &windowState) override;
    QVariantMap windowStateForOpenInPlace() const override;
    // Opens the movie's file again in a window of its own, with this window's state but its
    // own place; the two movies are edited apart. Nothing for a movie without a file.
    void openNewView(QObject *sender);

    // The player's changes.
    void rateChanged();
    void timeChanged();
    void selectionChanged();
    void volumeChanged();
    void loopChanged();
    void chapterListChanged();
    void movieWasEdited();
    void movieSizeChanged();

    // Window-delegate answers.
    void windowDidBecomeKey();
    void windowDidResignKey();
    void windowDidBecomeMain();
    void windowDidResignMain();
    void windowDidMove();
    void windowDidResize();
    void windowWillClose() override;
    // The preference "PlaySoundInFrontmostMovieOnly" changed.
    void playSoundInFrontmostMovieOnlyChanged();
    void flagsChanged(Qt::KeyboardModifiers modifiers);

    // Plays every movie window (play) or pauses them all.
    static void playPauseAllMovies(bool play);
    // The action: all play when this one is paused, all stop when it plays.
    void playPauseAllMoviesAction(QObject *sender);

    // --- Playback (TLMovieControllerPlayback.cpp) ---------------------------------------------
    // Playing, the rate, scanning, skipping, the time and the selection, loop and sound.
    TLMovieTransport *transport() const { return m_transport; }
    // The time slider's fractions and the answers the application asks of every sounding
    // window, from the transport.
    double currentTimePercent() const override;
    double selectionStartPercent() const override;
    double selectionEndPercent() const override;
    void setMuted(bool muted) override;
    bool isPlaying() const override;
    bool hasDuration() const;
    bool hasVideo() const;

    // The time slider's delegate.
    QVariantList chapters() const override;
    QString stringForTime() const override;
    QString stringForSelection() const override;
    void movieControlsSelectedPartChanged(int part) override;
    void movieControlsTimeSliderOptionClicked(double fraction) override;

    // Scans at twice the preferred rate until stopScanning(); asking again while scanning
    // changes nothing.
    void scanBackward(QObject *sender) override;
    void scanForward(QObject *sender) override;
    void stopScanning(QObject *sender) override;
    // Skips by "MovieSkipTime" seconds; Option-clicking a skip button steps a chapter instead.
    void skipBackward(QObject *sender) override;
    void skipForward(QObject *sender) override;

    // --- Transport and controls (TLMovieControllerTransport.cpp) -----------------------------
    void toggleMovieController(QObject *sender);
    void idle();
    QTimer *idleTimer() const { return m_idleTimer; }
    static quint32 idleTicks();
    void updateMovieControls();
    void updateChapterList();
    void layoutMovieControls();
    void flashControls() override;
    void cycleMovieControlsSelectedPart() override;
    void showTimeForMovieControlsPart(int part) override;
    // The movie time last shown in the time fields; none before the first showing.
    std::optional<platform::MediaTime> currentTime() const { return m_currentTime; }
    double movieControllerHeight() const;

    // --- Volume controls, rate steps and the controls pop-up (TLMovieControllerControls.cpp) ---
    // The picture of the volume button for volumeButtonImage().
    static TLScalableImage volumeControlImage(const QString &imageName);
    // A volume slider from 0 to 300 (per cent of the movie's level): it follows the volume,
    // and moving it unmutes and sets the volume.
    void bindVolumeSlider(TLVolumeSliderCell *slider);
    // The menu that showControllerPopUp() opens: the playback rate on a slider of the rate
    // ladder, loop, play selection only, mute and hiding the controls. Made when first asked.
    platform::Menu *controllerPopUp();
    // The rate slider of the pop-up: positions -5 to 5 of the rate ladder.
    QSlider *rateSlider();
    // A key for the pop-up's speed slider: true when it was taken.
    bool rateSliderKey(QKeyEvent *event);
    // Opens the controls pop-up upward from the top edge of the sender's superview (the controls
    // bar), overlapping it by 2 points; a sender without one does nothing.
    void showControllerPopUp(QObject *sender);

    // --- Tracks and chapters (TLMovieControllerTracks.cpp) ------------------------------------
    // The sound tracks, subtitles and chapters, and stepping between chapters.
    TLMovieTracks *tracks() const { return m_tracks; }
    // A chapter at the current time (at the end: at the last frame's start), named "New
    // Chapter" with a number counted across all windows, joins the movie's chapters; it is
    // saved with the movie.
    void addChapter(QObject *sender);
    // The tip of Animated GIF… while it waits for a selection.
    static QString animatedGIFHint();

    // --- Geometry, zoom and transforms (TLMovieControllerGeometry.cpp) -----------------------
    platform::Size contentSize() const override { return m_contentSize; }
    void setContentSize(platform::Size size) { m_contentSize = size; }
    platform::Size naturalContentSize() const { return m_naturalContentSize; }
    platform::Size currentSize() const;
    void setCurrentSize(platform::Size size);
    float currentZoom() const override;
    void setZoomPercent(float zoom) override;
    void makeBigger(QObject *sender);
    void makeSmaller(QObject *sender);
    void makeFullSize(QObject *sender);
    void fillScreen(QObject *sender);
    void setZoom(QObject *sender);
    void runSetZoomSheet();
    platform::Rect windowFrameForContentSize(platform::Size size) const;
    platform::Rect idealFrameForScreen(const std::optional<platform::Screen> &screen) const;
    platform::Rect fullscreenFrameForContentSize(platform::Size size) const;
    void sizeWindowToContent();
    TLTransform transform() const { return m_transform; }
    void setTransform(const TLTransform &transform);
    bool sideways() const { return m_transform.sideways(); }
    void flipHorizontal(QObject *sender);
    void flipVertical(QObject *sender);
    void rotateLeft(QObject *sender);
    void rotateRight(QObject *sender);
    void removeTransformations(QObject *sender);
    void rotateWindowFrameAndContents();
    int movieAspectRatioType() const { return m_movieAspectRatioType; }
    // A shape tag (0 the movie's own, 32 3:2, 43 4:3, 54 5:4, 169 16:9, 1851, 2351): the picture
    // takes that shape at the same zoom; any other tag changes nothing.
    void setMovieAspectRatioType(int type);
    void setMovieAspectRatio(QObject *sender);
    QImage frameImageAdjustedForAspectRatioAtTime(const platform::MediaTime &time) override;
    // The content area of the window for a frame, and back (y-up).
    platform::Rect contentRectForFrameRect(const platform::Rect &frame) const;
    platform::Rect frameRectForContentRect(const platform::Rect &content) const;

    // The context menu of the movie view, made afresh from the template on every call: without
    // a file no label, rating or reveal; without a picture no zoom or turns; without a length no
    // loop, play-selection-only or time sheet.
    platform::Menu *menu() const override;

    // --- Full screen, the controls bar and the floating controls (TLMovieFullScreen) --------
    TLMovieFullScreen *fullScreen() const { return m_fullScreen; }
    void windowWillEnterFullScreen() override;
    void windowDidEnterFullScreen() override;
    void windowWillExitFullScreen() override;
    void windowDidExitFullScreen() override;
    void windowDidFailToEnterFullScreen() override;
    void windowDidFailToExitFullScreen() override;
    quint64 windowWillUseFullScreenPresentationOptions(quint64 proposedOptions) const override;

    // --- Live resizes (TLMovieControllerFullScreen.cpp) ---------------------------------------
    // A drag that starts within 15 points of the top or bottom edge follows the height, any
    // other the width.
    void windowWillStartLiveResize();
    bool resizePrefersWidth() const { return m_resizePrefersWidth; }
    // The frame size a drag to that size leaves: the movie's shape kept, within the screen's
    // space, the picture at least 44 high and the window at least 480 wide.
    platform::Size windowWillResize(platform::Size proposedFrameSize) const;
    // The window manager gets no shape to keep: the window takes the movie's shape when the
    // drag ends, and comes back onto the screen.
    void windowDidEndLiveResize();
    // The toolbar was shown, hidden or resized. Unless it moved the window's edges itself,
    // the window takes the picture's shape again for the content height it now has, its
    // top-left corner kept; nothing changes in full screen.
    void toolbarBoundsChanged(bool windowFrameChanged);

    // --- Sheets (TLMovieControllerSheets.cpp) ------------------------------------------------
    // The time-and-selection sheet, the contact sheet and the animated GIF sheet of the
    // window; the GIF sheet only for a selection no longer than "MovieAnimationMaximumSeconds",
    // else an alert says so.
    void setTimeAndSelection(QObject *sender);
    void createContactSheet(QObject *sender);
    void createAnimatedGIF(QObject *sender);

    // --- Title and menus (TLMovieControllerMenus.cpp) -----------------------------------------
    // The name, " [rate x]" at a preferred rate other than 1, and the zoom in percent while the
    // window shows at another zoom than 100 % (in full screen, the zoom it had before).
    QString windowTitleForDocumentDisplayName(const QString &displayName) const override;
    // The play mark of the Window menu while the movie plays; null while it does not.
    QIcon imageForWindowMenu() const override;
    // Enables the window's commands for what the movie has and checks the chosen track,
    // chapter, shape, loop, controls bar and play-selection-only items.
    bool validateMenuItem(platform::MenuItem *item) override;

    // --- Toolbar, external viewers and metadata (TLMovieControllerToolbar.cpp) ----------------
    TLToolbar *toolbar() const { return m_toolbar; }
    // The menu of the tracks item: the movie's sound and subtitle tracks, made when first asked.
    platform::Menu *trackMenu();
    // The size group: tag 0 smaller, 1 actual size (the zoom sheet with option held), 2 bigger
    // (fill the screen with option held).
    void handleSizeGroup(QObject *sender);
    // The transform group: tag 1 rotate left, 2 flip horizontally, -1 rotate right, -2 flip
    // vertically; the option key swaps the segments between the two pairs.
    void handleTransformationGroup(QObject *sender);
    void optionKeyStateChanged(bool state);
    void toolbarWillAddItem(platform::ToolbarItem *item);
    // Opens the movie's file in the external viewer of the sender's tag; beeps when that
    // viewer is gone. Nothing for a movie without a file.
    void openWithApplication(QObject *sender);
    void openWithViewer(quint32 index);
    // "File"; "AV", "Location", "Textual" when the movie has them.
    TLMetadataProviders metadataProviders() const override;
    void becomeMetadataSource(TLMetadataConsumer *) override {}
    void resignMetadataSource(TLMetadataConsumer *) override {}

    // --- The controls (TLMovieControllerControls.cpp) ------------------------------------------
    // A button of the movie controls sending its action to the target.
    static TLBorderlessButton *makeControlButton(QWidget *parent, const QString &name, QStyle::StandardPixmap pixmap,
                                                 QObject *target);
    static TLScalableImage controlImage(QStyle::StandardPixmap pixmap);
    // The slider's edits move the movie's time and selection.
    void bindTimeSlider(TLMovieControlsTimeSlider *slider);
    // Writes the time and the time remaining into the fields when the movie's time differs from
    // the one they show (`shown`, none before the first time); answers whether it did.
    static bool updateTimeFields(const platform::MoviePlayer *movie, QLabel *currentTimeText, QLabel *timeRemainingText,
                                 std::optional<platform::MediaTime> &shown);

    // --- The chapters popover (TLMovieControllerChapters.cpp) ---------------------------------
    // The chapters popover while it is open.
    platform::Popover *chaptersPopover() const { return m_chaptersPopover; }
    // The chapters with the pictures fetched for the popover so far; made when first asked and
    // again after the movie's chapter list changed.
    QList<std::shared_ptr<TLMovieChapterItem::Chapter>> chapterThumbnails() const;
    // Opens the chapters popover beside the sender, a button of the controls; a second press
    // closes it. Menu items do nothing.
    void showChaptersPopover(QObject *sender);
    void closeChaptersPopover();
    TLMovieChaptersViewController *chaptersViewController() const;
    // Where the popover asks for pictures; the shared grabber unless a test sets another.
    void setFrameGrabber(TLVideoFrameGrabber *grabber) { m_frameGrabber = grabber; }

Q_SIGNALS:
    // The named properties may have changed ("currentTimePercent", "playing", "volume" ...).
    void valueChanged(const QStringList &keys);

protected:
    void loadWindow() override;
    void windowDidLoad() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    using Chrome = TLWindowContentArea::Chrome;

    void buildControls(QWidget *parent);
    void buildVolumeControls();
    // The controls that follow the volume, the sound and the rate show the movie's.
    void refreshVolumeAndRateControls(const QStringList &keys);
    void makeToolbar(platform::Window *shown);
    platform::Menu *makeContextMenu() const;
    // The full-screen part's view of the window.
    bool hostWindowLoaded() const override;
    bool hostWindowShown() const override;
    bool hostWindowIsMain() const override;
    bool hostInFullScreen() const override;
    platform::Rect hostWindowFrame() const override;
    void setHostWindowFrame(const platform::Rect &frame) override;
    platform::Rect hostFrameForPicture() const override;
    float hostZoom() const override;
    void setHostConstrainingSuspended(bool suspended) override;
    bool hostTakingWindowsFullScreen() const override;
    void setHostTakingWindowsFullScreen(bool taking) override;
    void showHostControlsBar(bool shown) override;
    TLMovieOverlayViewController *makeHostOverlay(bool likeTheBar) override;
    bool hostPointerOnMovie() const override;
    void chaptersPopoverDidClose();
    // The chosen chapter is shown first, then the popover goes.
    void closeChaptersPopoverSoon();
    void followChapterInPopover();
    void addActions();
    void addSheetActions();
    void observeMovie(platform::MoviePlayer *player);
    void stopObservingMovie();
    void observeRate(bool observe);
    // The transport's own changes reach the controls and the title.
    void transportChanged(const QStringList &keys);
    // The bezel names a chapter reached by a step or a click.
    void chapterReached(qint64 index);
    // Tells the bound controls and valueChanged() that the properties may have changed.
    void refresh(const QStringList &keys);
    void refreshAll();
    void setWindowFrame(const platform::Rect &frame);
    platform::Rect availableContentSpace(const std::optional<platform::Screen> &screen) const;
    Chrome chrome() const;
    platform::Rect contentRect() const;
    void applyZoom(float zoom);
    // The movie frame while the window is in full screen.
    void setMovieFrame(platform::Size size);

    TLMovieView *m_view = nullptr;
    TLMovieTransport *m_transport = nullptr;
    TLMovieTracks *m_tracks = nullptr;
    QPointer<TLToolbar> m_toolbar;
    mutable QPointer<platform::Menu> m_contextMenu;
    mutable TLLabelMenuDelegate m_labelMenuDelegate;
    mutable TLRatingMenuDelegate m_ratingMenuDelegate;
    TLMovieFullScreen *m_fullScreen = nullptr;
    QPointer<platform::Popover> m_chaptersPopover;
    mutable std::optional<QList<std::shared_ptr<TLMovieChapterItem::Chapter>>> m_chapterThumbnails;
    TLVideoFrameGrabber *m_frameGrabber = nullptr;
    QMetaObject::Connection m_popoverChapterConnection;
    std::unique_ptr<platform::Menu> m_trackMenu;
    TLTrackMenuDelegate *m_trackMenuDelegate = nullptr;
    QWidget *m_controls = nullptr;
    TLMovieControlsTimeSlider *m_movieTimeSlider = nullptr;
    TLBorderlessButton *m_playButton = nullptr;
    TLBorderlessButton *m_scanBackwardButton = nullptr;
    TLBorderlessButton *m_scanForwardButton = nullptr;
    TLBorderlessButton *m_chaptersButton = nullptr;
    QLabel *m_currentTimeText = nullptr;
    QLabel *m_timeRemainingText = nullptr;
    TLBorderlessButton *m_volumeButton = nullptr;
    TLVolumeSliderCell *m_volumeSlider = nullptr;
    TLBorderlessButton *m_controllerPopUpButton = nullptr;
    std::unique_ptr<platform::Menu> m_controllerPopUp;
    QPointer<QSlider> m_rateSlider;
    QPointer<QLabel> m_rateText;

    QPointer<platform::MoviePlayer> m_observedMovie;
    QMetaObject::Connection m_rateConnection;
    TLTransform m_transform;
    QTimer *m_idleTimer = nullptr;
    platform::Size m_contentSize;
    platform::Size m_naturalContentSize;
    std::optional<platform::MediaTime> m_currentTime;
    int m_movieAspectRatioType = 0;
    bool m_resizePrefersWidth = true;
    bool m_windowClosed = false;
};
