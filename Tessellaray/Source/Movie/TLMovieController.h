#pragma once

#include "Platform/Geometry/Point.h"
#include "Platform/Geometry/Rect.h"
#include "Platform/Geometry/Size.h"
#include "Platform/Time/MediaTime.h"
#include "Tessellaray/Source/Core/TLDocumentWindowController.h"
#include "Tessellaray/Source/Core/TLWindowControllerRoles.h"
#include "Tessellaray/Source/Metadata/TLMetadataSource.h"
#include "Tessellaray/Source/Movie/TLMovieContextMenu.h"
#include "Tessellaray/Source/Movie/TLMovieFullScreenHost.h"
#include "Tessellaray/Source/Movie/TLMovieMenuValidation.h"
#include "Tessellaray/Source/Movie/TLMovieOverlayViewController.h"
#include "Tessellaray/Source/Movie/TLMoviePlayback.h"
#include "Tessellaray/Source/Movie/TLMovieTransport.h"
#include "Tessellaray/Source/Movie/TLMovieViewDelegate.h"
#include "Tessellaray/Source/Movie/TLMovieWindowGeometry.h"
#include "Tessellaray/Source/Movie/TLMovieWindowState.h"

#include "Platform/Movies/MovieAsset.h"
#include "Platform/Movies/MoviePlayer.h"

#include <QIcon>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <memory>
#include <optional>

class QWidget;
class TLMovieDocument;
class TLMovieFullScreen;
class TLMovieChaptersPopover;
class TLMovieControlsBar;
class TLMovieTracks;
class TLMovieView;
class TLMovieToolbar;

class TLToolbar;

// The window controller of one movie window. The movie and its player belong to the document;
// the controller hands the player to its TLMovieView and ties the movie to the window: it
// follows the player's changes, keeps the controls current, and answers the window's commands.
// The movie's state is offered as properties (time and selection as fractions 0 to 1, volume 0
// to 3, preferred rate 0.125 to 8, loop, mute, play selection only) that the controls read and
// write; valueChanged() names the properties that may have changed.
//
// Its parts own state of their own, and the controller wires them to the window, the menus and
// the toolbar: TLMovieTransport (playing, rate, scanning, loop, sound), TLMovieTracks (tracks and
// chapters), TLMoviePlayback (the time sliders' answers, skipping and scanning),
// TLMovieWindowGeometry (the window's size, zoom, turns, the aspect ratio, resizes),
// TLMovieControlsBar (the controls bar, its fields, its pop-up and the idle tick),
// TLMovieFullScreen (full screen, the bar shown or hidden, the floating controls and the
// pointer), TLMovieChaptersPopover (the chapters popover and its pictures),
// TLMovieMenuValidation (which commands are enabled, checked and titled) and TLMovieContextMenu
// (the view's context menu). A window state travels as a TLMovieWindowState.
//
// Its sources: set-up, the document, the player's changes, the window and closing here; the
// bar or the floating controls in TLMovieControllerTransport.cpp; the window state in
// TLMovieControllerState.cpp; chapters added and reached in TLMovieControllerTracks.cpp; the
// title and what the menus are shown and validated with in TLMovieControllerMenus.cpp; full
// screen and the parts' view of the window in TLMovieControllerFullScreen.cpp; the toolbar in
// TLMovieControllerToolbar.cpp; the sheets in TLMovieControllerSheets.cpp. Main thread only.
class TLMovieController : public TLDocumentWindowController,
                          public TLFullScreenObserving,
                          public TLMovieViewDelegate,
                          public TLMetadataSource,
                          public TLWindowMenuImageProviding,
                          public TLMutable,
                          private TLMovieWindowGeometry::Host,
                          private TLMovieFullScreenHost
{
    Q_OBJECT

public:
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
    // The controls bar under the movie: its buttons, fields, sliders and pop-up.
    TLMovieControlsBar *controlsBar() const { return m_controlsBar; }

    // The document.
    void setDocument(platform::Document *document) override;
    void syncWithDocument() override;
    bool hasSelection() const override;
    QVariantList documentProperties() const override;
    std::optional<TLOpenTypes> openTypes() const override;

    // --- Window state (TLMovieControllerState.cpp) -------------------------------------------
    // A new state on every call: place, zoom, controls, turn, time, selection, sound, rate and
    // tracks, each only where it differs from what a window starts with.
    QVariantMap windowState() const override;
    TLMovieWindowState movieWindowState() const;
    // Applies a stored state, its values of the wrong type skipped; an empty one changes nothing.
    void applyWindowState(const QVariantMap &windowState) override;
    // In a fixed order: the turn first, the tracks last.
    void applyMovieWindowState(const TLMovieWindowState &state);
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

    // --- Playback ------------------------------------------------------------------------------
    // Playing, the rate, scanning, skipping, the time and the selection, loop and sound.
    TLMovieTransport *transport() const { return m_transport; }
    // The time sliders' delegate, and the skip and scan commands of the view and the controls.
    TLMoviePlayback *playback() const { return m_playback; }
    // The answers the application asks of every sounding window, from the transport.
    void setMuted(bool muted) override { m_transport->setMuted(muted); }
    bool isPlaying() const override { return m_transport->playing(); }
    bool hasDuration() const { return m_playback->hasDuration(); }
    bool hasVideo() const { return m_playback->hasVideo(); }
    void scanBackward(QObject *) override { m_playback->scanBackward(); }
    void scanForward(QObject *) override { m_playback->scanForward(); }
    void stopScanning(QObject *) override { m_playback->stopScanning(); }
    void skipBackward(QObject *sender) override { m_playback->skipBackward(sender); }
    void skipForward(QObject *sender) override { m_playback->skipForward(sender); }

    // --- The controls, the bar's or the floating ones (TLMovieControllerTransport.cpp) --------
    // Shows or hides the bar; the menu command sets the preference too.
    void toggleMovieController(QObject *sender);
    // The time shows anew in the bar, or in the floating controls while the bar is hidden.
    void updateMovieControls();
    void updateChapterList();
    void layoutMovieControls();
    void flashControls() override;
    void cycleMovieControlsSelectedPart() override;
    void showTimeForMovieControlsPart(int part) override;
    double movieControllerHeight() const;

    // --- Tracks and chapters (TLMovieControllerTracks.cpp) ------------------------------------
    // The sound tracks, subtitles and chapters, and stepping between chapters.
    TLMovieTracks *tracks() const { return m_tracks; }
    // A chapter at the current time (at the end: at the last frame's start), named "New
    // Chapter" with a number counted across all windows, joins the movie's chapters; it is
    // saved with the movie.
    void addChapter(QObject *sender);

    // --- Size, zoom, turns and the aspect ratio ------------------------------------------------
    // The window's size and the movie's place in it.
    TLMovieWindowGeometry *geometry() const { return m_geometry; }
    // The picture's size at 100 %, after the aspect ratio and a quarter turn.
    platform::Size contentSize() const override;
    // The movie's frame at the window's aspect ratio.
    QImage frameImageAdjustedForAspectRatioAtTime(const platform::MediaTime &time) override;

    // The context menu of the movie view, less what the movie does not have (TLMovieContextMenu).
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
    // Which commands are enabled, checked and titled for what the movie has.
    const TLMovieMenuValidation &menuValidation() const { return m_menuValidation; }
    QIcon imageForWindowMenu() const override { return m_menuValidation.windowMenuImage(); }
    bool validateMenuItem(platform::MenuItem *item) override;

    // --- Toolbar, external viewers and metadata (TLMovieControllerToolbar.cpp) ----------------
    TLMovieToolbar *movieToolbar() const { return m_toolbar; }
    TLToolbar *toolbar() const;
    // The size group: tag 0 smaller, 1 actual size (the zoom sheet with option held), 2 bigger
    // (fill the screen with option held).
    void handleSizeGroup(QObject *sender);
    // The transform group: tag 1 rotate left, 2 flip horizontally, -1 rotate right, -2 flip
    // vertically; the option key swaps the segments between the two pairs.
    void handleTransformationGroup(QObject *sender);
    // Opens the movie's file in the external viewer of the sender's tag; beeps when that
    // viewer is gone. Nothing for a movie without a file.
    void openWithApplication(QObject *sender);
    void openWithViewer(quint32 index);
    // "File"; "AV", "Location", "Textual" when the movie has them.
    TLMetadataProviders metadataProviders() const override;
    void becomeMetadataSource(TLMetadataConsumer *) override {}
    void resignMetadataSource(TLMetadataConsumer *) override {}

    // --- The chapters popover ------------------------------------------------------------------
    TLMovieChaptersPopover *chaptersPopover() const { return m_chaptersPopover; }
    // Opens the chapters popover beside the sender, a button of the controls; a second press
    // closes it.
    void showChaptersPopover(QObject *sender);

Q_SIGNALS:
    // The named properties may have changed ("currentTimePercent", "playing", "volume" ...).
    void valueChanged(const QStringList &keys);

protected:
    void loadWindow() override;
    void windowDidLoad() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // What the menu items depend on besides the transport and the tracks.
    TLMovieMenuFacts menuFacts() const;
    // The geometry's view of the window.
    platform::Window *geometryWindow() const override;
    TLMovieView *geometryView() const override { return m_view; }
    bool geometryHasVideo() const override { return hasVideo(); }
    double geometryBarHeight() const override { return movieControllerHeight(); }
    double geometryToolbarHeight() const override;
    TLThumbnail *geometryThumbnail() const override;
    // The full-screen part's view of the window.
    bool hostWindowShown() const override;
    bool hostWindowIsMain() const override;
    bool hostTakingWindowsFullScreen() const override;
    void setHostTakingWindowsFullScreen(bool taking) override;
    void showHostControlsBar(bool shown) override;
    TLMovieOverlayViewController *makeHostOverlay(bool likeTheBar) override;
    bool hostPointerOnMovie() const override;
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
    // Sizes the window to the document's movie.
    void sizeWindowToContent();

    TLMovieView *m_view = nullptr;
    TLMovieTransport *m_transport = nullptr;
    TLMovieTracks *m_tracks = nullptr;
    TLMoviePlayback *m_playback = nullptr;
    TLMovieMenuValidation m_menuValidation{*m_transport, *m_tracks, [this] { return menuFacts(); }};
    TLMovieWindowGeometry *m_geometry = nullptr;
    TLMovieControlsBar *m_controlsBar = nullptr;
    mutable TLMovieContextMenu m_contextMenu;
    TLMovieFullScreen *m_fullScreen = nullptr;
    TLMovieChaptersPopover *m_chaptersPopover = nullptr;
    TLMovieToolbar *m_toolbar = nullptr;

    QPointer<platform::MoviePlayer> m_observedMovie;
    QMetaObject::Connection m_rateConnection;
    bool m_windowClosed = false;
};
