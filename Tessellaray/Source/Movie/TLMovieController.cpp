/*
 * Runs one movie window: it builds the view, controls bar and toolbar, then passes the document's
 * player to the view and the player's signals on to the controls. Menu and toolbar commands arrive
 * by name through addActions() and go to the parts that own playback, tracks and geometry. Those
 * parts read the movie through callbacks, so they follow whatever the view or document holds at
 * that moment. A new document enters through setDocument(), which ends in syncWithDocument();
 * player signals then lead to refresh(), which updates the bar and emits valueChanged().
 * windowWillClose() undoes the observers and delegates, and runs its body once.
 */
#include "Tessellaray/Source/Movie/TLMovieController.h"
#include "Tessellaray/Source/Movie/TLMovieFullScreen.h"

#include "Platform/Application/Application.h"
#include "Platform/Menus/Menu.h"
#include "Platform/Movies/MovieAsset.h"
#include "Platform/Movies/MoviePlayer.h"
#include "Platform/Notifications/NotificationCenter.h"
#include "Platform/Operations/DelayedPerform.h"
#include "Platform/Preferences/UserDefaults.h"
#include "Platform/Screens/Screen.h"
#include "Shared/TLImageExtensions.h"
#include "Shared/TLMovie.h"
#include "Tessellaray/Source/Core/TLApplication.h"
#include "Tessellaray/Source/Core/TLBorderlessButton.h"
#include "Tessellaray/Source/Core/TLDocumentWindow.h"
#include "Tessellaray/Source/Core/TLPreferenceKeys.h"
#include "Tessellaray/Source/Core/TLPreferences.h"
#include "Tessellaray/Source/Core/TLWindowState.h"
#include "Tessellaray/Source/Core/TLWindowStateKeys.h"
#include "Tessellaray/Source/Metadata/TLDocumentProperties.h"
#include "Tessellaray/Source/Movie/TLMovieActionNames.h"
#include "Tessellaray/Source/Movie/TLMovieChaptersPopover.h"
#include "Tessellaray/Source/Movie/TLMovieControlsBar.h"
#include "Tessellaray/Source/Movie/TLMovieControlsTimeSlider.h"
#include "Tessellaray/Source/Movie/TLMovieDocument.h"
#include "Tessellaray/Source/Movie/TLMovieGeometry.h"
#include "Tessellaray/Source/Movie/TLMovieToolbar.h"
#include "Tessellaray/Source/Movie/TLMovieTracks.h"
#include "Tessellaray/Source/Movie/TLMovieTransport.h"
#include "Tessellaray/Source/Movie/TLMovieView.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QVBoxLayout>

#include <QLoggingCategory>

#include <chrono>
#include <functional>

// Used here for the one warning in frameImageAdjustedForAspectRatioAtTime(), when a frame cannot
// be made and an error was given.
Q_DECLARE_LOGGING_CATEGORY(lcMovieDocument)

namespace {

// Every property the controls show, in the order they are refreshed after a new movie.
const QStringList allKeys{QStringLiteral("currentTimePercent"),    QStringLiteral("hasAudio"),
                          QStringLiteral("hasDuration"),           QStringLiteral("hasSelection"),
                          QStringLiteral("playing"),               QStringLiteral("loop"),
                          QStringLiteral("playSelectionOnly"),     QStringLiteral("selectionEndPercent"),
                          QStringLiteral("selectionStartPercent"), QStringLiteral("volume"),
                          QStringLiteral("volumeButtonImage")};

} // namespace

// Members are built in the order the header declares them, not in the order of this list.
// Transport, tracks and playback must come first, because m_menuValidation's default initializer
// dereferences the first two, and the controls bar takes the transport and playback by reference.
// The movie() and asset() callbacks may be stored this early because they look up the view or
// document when called; movie() gives nullptr until loadWindow() has made m_view.
TLMovieController::TLMovieController(QObject *parent)
    : TLDocumentWindowController(nullptr, parent), m_transport(new TLMovieTransport([this] { return movie(); }, this)),
      m_tracks(new TLMovieTracks([this] { return movie(); }, this)),
      m_playback(new TLMoviePlayback(*m_transport, *m_tracks, [this] { return asset(); }, this)),
      m_geometry(new TLMovieWindowGeometry(*static_cast<TLMovieWindowGeometry::Host *>(this), this)),
      m_controlsBar(new TLMovieControlsBar(*m_transport, *m_playback, this, [this] { return hasDuration(); }, this)),
      m_fullScreen(new TLMovieFullScreen(*this, *m_geometry, this)),
      m_chaptersPopover(new TLMovieChaptersPopover(*this, this)),
      m_toolbar(new TLMovieToolbar(*this, this))
{
    connect(m_toolbar, &TLMovieToolbar::boundsChanged, m_geometry, &TLMovieWindowGeometry::toolbarBoundsChanged);
    // The idle tick, the transport's timeMoved and the player's timeChanged (through
    // timeChanged()) all end in updateMovieControls(), so the shown time has one path whatever
    // moved it.
    connect(m_controlsBar, &TLMovieControlsBar::ticked, this, &TLMovieController::updateMovieControls);
    // The thumbnail is made anew by the document, which may be absent or of another type;
    // movieDocument() is then nullptr and nothing happens.
    connect(m_geometry, &TLMovieWindowGeometry::aspectRatioChanged, this, [this] {
        if (TLMovieDocument *shown = movieDocument())
            shown->updateThumbnail();
    });
    connect(m_tracks, &TLMovieTracks::chapterChosen, m_chaptersPopover, &TLMovieChaptersPopover::closeSoon);
    connect(m_tracks, &TLMovieTracks::chapterReached, this, &TLMovieController::chapterReached);
    connect(m_transport, &TLMovieTransport::changed, this, &TLMovieController::transportChanged);
    connect(m_transport, &TLMovieTransport::timeMoved, this, &TLMovieController::updateMovieControls);
    // The parts exist before the window does, so this can be reached while m_view is still
    // nullptr.
    connect(m_playback, &TLMoviePlayback::arrowKeysPartChosen, this, [this](int part) {
        if (m_view)
            m_view->setArrowKeysExtendPart(part);
    });
    addActions();
}

TLMovieController::~TLMovieController()
{
    // Cuts the player's connections while this object is still a whole TLMovieController.
    // QObject's own destructor would cut them only after this class's members are gone.
    stopObservingMovie();
}

// The document must not be null: its default state is read before the controller joins it. The
// controller is made without a QObject parent.
TLMovieController *TLMovieController::makeWindowControllerForDocument(TLMovieDocument *document)
{
    auto *controller = new TLMovieController;
    controller->joinDocumentAndPlaceWindow(document, document->defaultWindowState());
    return controller;
}

TLToolbar *TLMovieController::toolbar() const
{
    return m_toolbar->toolbar();
}

// The cast gives nullptr both without a document and for a document of another class, so callers
// need one check for the two cases.
TLMovieDocument *TLMovieController::movieDocument() const
{
    return qobject_cast<TLMovieDocument *>(document());
}

// The player comes from the view, not from the document. It is therefore nullptr before
// loadWindow() and after the view has been given nullptr in setDocument() or windowWillClose(),
// even if the document still has a player.
platform::MoviePlayer *TLMovieController::movie() const
{
    return m_view ? m_view->movie() : nullptr;
}

// Unlike movie(), this asks the document, so it can give an asset while the view holds no player.
const platform::MovieAsset *TLMovieController::asset() const
{
    const TLMovieDocument *shown = movieDocument();
    return shown ? shown->movie() : nullptr;
}

// Binds action names to handlers through three small adders: one for this controller's methods,
// one for the transport and one for the geometry. Commands that read the sender's tag, or need
// another part, are added directly.
void TLMovieController::addActions()
{
    const auto add = [this](const QString &name, void (TLMovieController::*action)(QObject *)) {
        // The member pointer is captured by value, since the handler runs long after addActions()
        // has returned.
        addActionHandler(name, [this, action](QObject *sender) { (this->*action)(sender); });
    };
    // The transport's commands take no sender.
    TLMovieTransport *transport = m_transport;
    // std::function accepts both member pointers and lambdas here, as either can be called with a
    // TLMovieTransport reference. The inner lambda copies the command; holding the reference
    // parameter would leave it dangling once the adder returns.
    const auto addTransport = [this, transport](const QString &name, const std::function<void(TLMovieTransport &)> &command) {
        addActionHandler(name, [transport, command](QObject *) { command(*transport); });
    };
    addTransport(TLMovieAction::togglePlay, &TLMovieTransport::togglePlay);
    // The toggle reads the state when the command runs, so it inverts the present value even if
    // loop was changed elsewhere in between.
    addTransport(TLMovieAction::toggleLoop, [](TLMovieTransport &t) { t.setLoop(!t.loop()); });
    addTransport(TLMovieAction::toggleMute, &TLMovieTransport::toggleMute);
    addTransport(TLMovieAction::togglePlaySelectionOnly,
                 [](TLMovieTransport &t) { t.setPlaySelectionOnly(!t.playSelectionOnly()); });
    // A click on the volume slider ends mute and leaves the volume value alone here.
    addTransport(TLMovieAction::volumeSliderClicked, [](TLMovieTransport &t) { t.setMuted(false); });
    addTransport(TLMovieAction::increaseVolume, &TLMovieTransport::increaseVolume);
    addTransport(TLMovieAction::decreaseVolume, &TLMovieTransport::decreaseVolume);
    addTransport(TLMovieAction::increaseRate, &TLMovieTransport::increaseRate);
    addTransport(TLMovieAction::decreaseRate, &TLMovieTransport::decreaseRate);
    addTransport(TLMovieAction::goToStart, &TLMovieTransport::goToStart);
    addTransport(TLMovieAction::goToEnd, &TLMovieTransport::goToEnd);
    // The skip and scan commands below go through the controller's own overrides, which forward to
    // m_playback, so a named action and a direct call take the same route.
    add(TLMovieAction::toggleMovieController, &TLMovieController::toggleMovieController);
    add(TLMovieAction::skipBackward, &TLMovieController::skipBackward);
    add(TLMovieAction::skipForward, &TLMovieController::skipForward);
    add(TLMovieAction::scanBackward, &TLMovieController::scanBackward);
    add(TLMovieAction::scanForward, &TLMovieController::scanForward);
    add(TLMovieAction::stopScanning, &TLMovieController::stopScanning);
    addActionHandler(TLMovieAction::showControllerPopUp, [this](QObject *sender) { m_controlsBar->showPopUp(sender); });
    TLMovieWindowGeometry *geometry = m_geometry;
    const auto addGeometry = [this, geometry](const QString &name, void (TLMovieWindowGeometry::*command)(QObject *)) {
        addActionHandler(name, [geometry, command](QObject *sender) { (geometry->*command)(sender); });
    };
    addGeometry(TLMovieAction::makeBigger, &TLMovieWindowGeometry::makeBigger);
    addGeometry(TLMovieAction::makeSmaller, &TLMovieWindowGeometry::makeSmaller);
    addGeometry(TLMovieAction::makeFullSize, &TLMovieWindowGeometry::makeFullSize);
    addGeometry(TLMovieAction::fillScreen, &TLMovieWindowGeometry::fillScreen);
    addGeometry(TLMovieAction::setZoom, &TLMovieWindowGeometry::setZoom);
    addGeometry(TLMovieAction::flipHorizontal, &TLMovieWindowGeometry::flipHorizontal);
    addGeometry(TLMovieAction::flipVertical, &TLMovieWindowGeometry::flipVertical);
    addGeometry(TLMovieAction::rotateLeft, &TLMovieWindowGeometry::rotateLeft);
    addGeometry(TLMovieAction::rotateRight, &TLMovieWindowGeometry::rotateRight);
    addGeometry(TLMovieAction::removeTransformations, &TLMovieWindowGeometry::removeTransformations);
    // The aspect ratio type is the sender's tag, so a menu item must carry the type as its tag to
    // work with this action.
    addActionHandler(TLMovieAction::setMovieAspectRatio,
                     [geometry](QObject *sender) { geometry->setMovieAspectRatioType(tagOfSender(sender)); });
    add(TLMovieAction::playPauseAllMovies, &TLMovieController::playPauseAllMoviesAction);
    // Track and chapter items carry the id or index as their tag.
    TLMovieTracks *tracks = m_tracks;
    addActionHandler(TLMovieAction::setAudioTrack,
                     [tracks](QObject *sender) { tracks->setCurrentAudioTrack(tagOfSender(sender)); });
    addActionHandler(TLMovieAction::setSubtitle,
                     [tracks](QObject *sender) { tracks->setCurrentSubtitle(tagOfSender(sender)); });
    addActionHandler(TLMovieAction::setChapter, [tracks](QObject *sender) { tracks->goToChapter(tagOfSender(sender)); });
    addActionHandler(TLMovieAction::goToNextChapter, [tracks](QObject *) { tracks->goToNextChapter(); });
    addActionHandler(TLMovieAction::goToPreviousChapter, [tracks](QObject *) { tracks->goToPreviousChapter(); });
    add(TLMovieAction::addChapter, &TLMovieController::addChapter);
    add(TLMovieAction::openNewView, &TLMovieController::openNewView);
    add(TLMovieAction::handleSizeGroup, &TLMovieController::handleSizeGroup);
    add(TLMovieAction::handleTransformationGroup, &TLMovieController::handleTransformationGroup);
    add(TLMovieAction::openWithApplication, &TLMovieController::openWithApplication);
    add(TLMovieAction::showChaptersPopover, &TLMovieController::showChaptersPopover);
    addSheetActions();
}

// MARK: Window

void TLMovieController::loadWindow()
{
    // The content widget becomes the window's central widget, and the view is its child, so Qt's
    // parent chain deletes both with the window. m_view is a plain pointer into that tree.
    auto *shown = new TLDocumentWindow;
    shown->setObjectName(QStringLiteral("MovieDocument"));
    auto *content = new QWidget(shown);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_view = new TLMovieView(content);
    m_view->setObjectName(QStringLiteral("view"));
    // The view gets a pointer back to this controller; windowWillClose() clears it again.
    m_view->setDelegate(this);
    // The stretch factor of 1 gives the view the spare height when the window grows, while the bar
    // is added with no stretch.
    column->addWidget(m_view, 1);
    column->addWidget(m_controlsBar->build(content));
    shown->setCentralWidget(content);
    m_toolbar->install(shown);
    // Shift-Tab from the movie reaches the controls pop-up's button before the toolbar.
    QWidget::setTabOrder(m_controlsBar->popUpButton(), m_view);
    // The window is sized around the movie before it shows: its menu bar must be there by then.
    if (platform::Application *app = platform::Application::shared())
        app->attachMainMenu(shown);
    // The window is handed to the base class last, when its content, toolbar and menu are in
    // place.
    setWindow(shown);
}

void TLMovieController::windowDidLoad()
{
    TLDocumentWindowController::windowDidLoad();
    platform::Window *shown = window();
    // Activation, move and resize reach this controller as Qt events through eventFilter(), so
    // without the filter the key, main and resize handlers would not run.
    shown->installEventFilter(this);
    // The start of a live resize carries no position, so the pointer's place is read at that
    // moment and converted from Qt's global coordinates to the platform's.
    connect(shown, &platform::Window::windowWillStartLiveResize, m_geometry, [this] {
        m_geometry->windowWillStartLiveResize(platform::Screen::fromQtGlobalPoint(QCursor::pos()));
    });
    connect(shown, &platform::Window::windowDidEndLiveResize, m_geometry, &TLMovieWindowGeometry::windowDidEndLiveResize);
    platform::NotificationCenter *center = platform::NotificationCenter::defaultCenter();
    // Both movie notifications are registered with m_view as their object, which ties them to this
    // window's view. windowWillClose() removes them together through the observer, this.
    center->addObserver(this, TLMovieSizeChanged, m_view,
                        [this](const platform::Notification &) { movieSizeChanged(); });
    center->addObserver(this, TLMovieWasEdited, m_view,
                        [this](const platform::Notification &) { movieWasEdited(); });
    // The preference is observed per key and needs its own removal in windowWillClose(); the
    // notification center's removeObserver() is a separate call.
    platform::UserDefaults::standard().addObserver(this, PlaySoundInFrontmostMovieOnly,
                                                   [this](const QVariant &) { playSoundInFrontmostMovieOnlyChanged(); });
}

// Turns the window's Qt events into the handlers below. The event is passed on to the base class
// in each case, so nothing is swallowed here.
bool TLMovieController::eventFilter(QObject *watched, QEvent *event)
{
    // isWindowLoaded() is tested first, so window() is not asked for while there is no window yet.
    if (isWindowLoaded() && watched == window()) {
        switch (event->type()) {
        // Qt has one notion of an active window, so activation stands for both key and main: the
        // view takes the focus first, then sound and full screen follow.
        case QEvent::WindowActivate:
            windowDidBecomeKey();
            windowDidBecomeMain();
            break;
        case QEvent::WindowDeactivate:
            windowDidResignKey();
            windowDidResignMain();
            break;
        case QEvent::Move:
            windowDidMove();
            break;
        case QEvent::Resize:
            windowDidResize();
            break;
        default:
            break;
        }
    }
    return TLDocumentWindowController::eventFilter(watched, event);
}

// MARK: Document

void TLMovieController::setDocument(platform::Document *newDocument)
{
    // A window that opens another file in place keeps the outgoing file's state with it.
    const TLApplication *app = TLApplication::sharedApplication();
    // This must run before the base class takes the new document, because document(),
    // conformingDocument() and windowState() still describe the outgoing one. Setting the same
    // document again stores nothing.
    if (app && app->openingInPlace() != 0 && document() && document() != newDocument) {
        if (auto *outgoing = conformingDocument())
            outgoing->setLastWindowState(TLWindowState::serializedDataFromWindowState(windowState()));
    }
    // With no document to follow, the player is let go here, before the base class drops the
    // document that owns it. syncWithDocument() is skipped in this case, so nothing else would
    // clear the view.
    if (!newDocument) {
        stopObservingMovie();
        if (m_view)
            m_view->setMovie(nullptr);
    }
    // The base class comes first because syncWithDocument() reads the new document back through
    // movieDocument().
    TLDocumentWindowController::setDocument(newDocument);
    if (newDocument)
        syncWithDocument();
}

void TLMovieController::syncWithDocument()
{
    // Called for its effect, not its result: the window must be loaded, since m_view is used below
    // without a check.
    window();
    TLMovieDocument *shown = movieDocument();
    platform::MoviePlayer *player = shown ? shown->player(false) : nullptr;
    // The former player is disconnected before the view changes hands, so its late signals cannot
    // refresh controls that now belong to another movie.
    stopObservingMovie();
    // The view takes the player before the movie is loaded into it, so that its pictures have
    // somewhere to go from the first one.
    m_view->setMovie(player);
    if (shown) {
        shown->player(true);
        // Again, now that the player holds the movie: the view shows a movie with a length.
        m_view->setMovie(player);
    }
    m_tracks->noteDefaults();
    m_view->setTransform(m_geometry->transform());
    // Without a document, or when it has no natural size, the geometry gets an empty size in place
    // of the last movie's.
    const std::optional<QSizeF> natural = shown ? shown->naturalContentSize() : std::nullopt;
    m_geometry->setNaturalSize(natural ? platform::Size{natural->width(), natural->height()} : platform::Size());
    // The controls are laid out before the window is sized, as in movieWasEdited(); the geometry
    // can ask this controller for the bar's height.
    layoutMovieControls();
    sizeWindowToContent();
    // The transport adopts the player before observeMovie() connects it, so changes made to the
    // player during adoption do not arrive here as player signals. The full refresh below covers
    // them.
    m_transport->adoptPlayer();
    if (player)
        observeMovie(player);
    synchronizeWindowTitleWithDocumentName();
    // What the toolbar offers depends on the movie: a sound-only one has nothing to turn or size.
    m_toolbar->validate();
    // Another movie: its chapters' pictures are made when first asked for.
    m_chaptersPopover->forgetThumbnails();
    updateChapterList();
    // The bar forgets the time it last showed before the update, so the former movie's time is not
    // taken for the new one's.
    m_controlsBar->forgetShownTime();
    updateMovieControls();
    // Properties without a signal of their own, such as hasAudio and hasDuration, may differ in
    // the new movie, so the whole list is announced.
    refresh(allKeys);
    m_fullScreen->documentChanged();
}

// Without an asset the geometry is given an empty size.
void TLMovieController::sizeWindowToContent()
{
    const platform::MovieAsset *shown = asset();
    m_geometry->sizeWindowToMovie(shown ? TLMovie::size(*shown) : platform::Size());
}

platform::Size TLMovieController::contentSize() const
{
    return m_geometry->contentSize();
}

// Gives a null image without a movie or when no frame can be made; a warning is logged only if the
// movie supplied an error. Callers should test the image before use.
QImage TLMovieController::frameImageAdjustedForAspectRatioAtTime(const platform::MediaTime &time)
{
    const platform::MovieAsset *shown = asset();
    if (!shown)
        return {};
    const int type = m_geometry->movieAspectRatioType();
    const platform::Size size = TLMovieGeometry::frameImageSize(TLMovie::size(*shown), type);
    platform::Error error;
    // Type 0 asks for the frame with an empty size, so the adjusted size is passed for the other
    // types only.
    const platform::Bitmap frame = shown->frameImage(time, type == 0 ? platform::Size() : size, &error);
    if (frame.isNull()) {
        if (!error.isNull())
            qCWarning(lcMovieDocument, "%s", qUtf8Printable(error.localizedDescription()));
        return {};
    }
    return frame.toImage();
}

void TLMovieController::observeMovie(platform::MoviePlayer *player)
{
    // Set before observeRate(), which connects to m_observedMovie and does nothing while it is
    // null.
    m_observedMovie = player;
    observeRate(true);
    connect(player, &platform::MoviePlayer::timeChanged, this, &TLMovieController::timeChanged);
    connect(player, &platform::MoviePlayer::selectionChanged, this, &TLMovieController::selectionChanged);
    connect(player, &platform::MoviePlayer::volumeChanged, this, &TLMovieController::volumeChanged);
    connect(player, &platform::MoviePlayer::loopChanged, this, &TLMovieController::loopChanged);
    connect(player, &platform::MoviePlayer::chapterChanged, this, &TLMovieController::chapterListChanged);
    // The end of the movie is handled as a rate change: rateChanged() reads the rate from the
    // player and not from the signal, so it serves both.
    connect(player, &platform::MoviePlayer::ended, this, &TLMovieController::rateChanged);
}

void TLMovieController::observeRate(bool observe)
{
    // Disconnecting first keeps the rate connection single: two calls of observeRate(true) in a
    // row still leave one. On an empty connection handle this does nothing.
    disconnect(m_rateConnection);
    if (observe && m_observedMovie)
        m_rateConnection =
            connect(m_observedMovie.data(), &platform::MoviePlayer::rateChanged, this, &TLMovieController::rateChanged);
}

// May be called repeatedly and without a player, as setDocument(), syncWithDocument(),
// windowWillClose() and the destructor do. m_observedMovie is a QPointer, so a player deleted
// earlier reads as null and is not touched.
void TLMovieController::stopObservingMovie()
{
    disconnect(m_rateConnection);
    // The null signal and slot cut everything this player sends to this controller, while other
    // receivers of the same player stay connected.
    if (m_observedMovie)
        disconnect(m_observedMovie.data(), nullptr, this, nullptr);
    m_observedMovie = nullptr;
}

bool TLMovieController::hasSelection() const
{
    const platform::MoviePlayer *player = movie();
    // A selection of zero length counts as none, wherever it starts.
    return player && player->selection().duration.value != 0;
}

QVariantList TLMovieController::documentProperties() const
{
    const TLMovieDocument *shown = movieDocument();
    return shown ? TLDocumentProperties::documentPropertiesFromMetadata(shown->metadata()) : QVariantList();
}

std::optional<TLOpenTypes> TLMovieController::openTypes() const
{
    return TLOpenTypes::openTypesWithTypes(openInPlace() ? 3 : 1);
}

// MARK: The player's changes

void TLMovieController::refresh(const QStringList &keys)
{
    // The bar is brought up to date before valueChanged() goes out, so listeners meet a bar that
    // already shows the new values.
    m_controlsBar->refresh(keys);
    Q_EMIT valueChanged(keys);
}

void TLMovieController::transportChanged(const QStringList &keys)
{
    // The window title shows a preferred rate other than 1, so it must follow this key.
    if (keys.contains(QStringLiteral("preferredRate")))
        synchronizeWindowTitleWithDocumentName();
    if (keys.contains(QStringLiteral("playSelectionOnly"))) {
        // The slider may not exist, hence the check; it is told the new mode before
        // updateMovieControls() shows the time again.
        if (TLMovieControlsTimeSlider *slider = m_controlsBar->timeSlider()) {
            slider->setPlaysSelectionOnly(m_transport->playSelectionOnly());
            slider->update();
        }
        updateMovieControls();
    }
    refresh(keys);
}

void TLMovieController::refreshAll()
{
    refresh(allKeys);
}

// Handles start and stop alike. At rate 2 or -1 the full-screen part hears that the movie plays
// and the tick runs; at 0, or without a player, a scan is ended, the time is shown once more and
// the tick stops.
void TLMovieController::rateChanged()
{
    platform::MoviePlayer *player = movie();
    const double rate = player ? player->rate() : 0.0;
    if (rate != 0) {
        m_fullScreen->moviePlays();
    } else {
        if (m_transport->scanning()) {
            // The rate changes that ending the scan makes are not this handler's business.
            observeRate(false);
            // Runs with the rate connection cut, since a rate change made here would otherwise
            // call rateChanged() again from within itself. The other player signals stay
            // connected.
            m_transport->stopScanning();
            observeRate(true);
        }
        updateMovieControls();
    }
    m_controlsBar->setTicking(rate != 0);
    refresh({QStringLiteral("playing")});
}

void TLMovieController::timeChanged()
{
    updateMovieControls();
}

void TLMovieController::selectionChanged()
{
    refresh({QStringLiteral("currentTimePercent"), QStringLiteral("hasSelection"), QStringLiteral("selectionEndPercent"),
             QStringLiteral("selectionStartPercent")});
}

void TLMovieController::volumeChanged()
{
    // The button's image is announced along with the volume, so that the two change together.
    refresh({QStringLiteral("volume"), QStringLiteral("volumeButtonImage")});
}

void TLMovieController::loopChanged()
{
    refresh({QStringLiteral("loop")});
}

void TLMovieController::chapterListChanged()
{
    updateChapterList();
}

// An edit can change pictures, size, length and tracks, so the stored chapter pictures go first
// and the window is sized again. The refresh leaves out playing, loop and playSelectionOnly from
// the full list.
void TLMovieController::movieWasEdited()
{
    m_chaptersPopover->forgetThumbnails();
    layoutMovieControls();
    sizeWindowToContent();
    noteMetadataChanged();
    refresh({QStringLiteral("currentTimePercent"), QStringLiteral("hasAudio"), QStringLiteral("hasDuration"),
             QStringLiteral("hasSelection"), QStringLiteral("selectionEndPercent"),
             QStringLiteral("selectionStartPercent"), QStringLiteral("volume"), QStringLiteral("volumeButtonImage")});
}

void TLMovieController::movieSizeChanged()
{
    // A resize changes the size many times in a row: the title and the metadata follow once
    // it settles.
    platform::DelayedPerform::perform(
        this, std::chrono::milliseconds(100), [this] { synchronizeWindowTitleWithDocumentName(); },
        QStringLiteral("title"));
    platform::DelayedPerform::perform(
        this, std::chrono::milliseconds(100), [this] { noteMetadataChanged(); }, QStringLiteral("metadata"));
}

// MARK: Key and main window

void TLMovieController::windowDidBecomeKey()
{
    // Puts the keyboard focus on the movie whenever the window becomes active.
    if (m_view)
        m_view->setFocus(Qt::ActiveWindowFocusReason);
}

void TLMovieController::windowDidResignKey()
{
    // Without this, a scan begun in this window would run on after the window lost activation.
    stopScanning(nullptr);
}

void TLMovieController::windowDidBecomeMain()
{
    if (TLPreferences::boolForKey(PlaySoundInFrontmostMovieOnly))
        setMuted(false);
    m_fullScreen->windowBecameMain();
}

void TLMovieController::windowDidResignMain()
{
    // Mutes when another window of this program takes over, but not when the whole application has
    // gone inactive: the movie then keeps its sound in the background.
    if (QGuiApplication::applicationState() == Qt::ApplicationActive && TLPreferences::boolForKey(PlaySoundInFrontmostMovieOnly))
        setMuted(true);
    // On deactivation eventFilter() has already stopped the scan through windowDidResignKey();
    // this covers windowDidResignMain() being called by itself.
    stopScanning(nullptr);
}

void TLMovieController::windowDidMove()
{
    // Window restoration reads the frame when the program quits; nothing is kept here.
}

void TLMovieController::windowDidResize()
{
    // The popover points at a button that has just moved with the window's new shape.
    m_chaptersPopover->close();
}

void TLMovieController::flashControls()
{
    m_fullScreen->flashControls();
}

// Applies the preference at once instead of at the next activation. When it is on, the main window
// sounds and the others are muted; when it is off, this window is unmuted, whatever had muted it.
// A window not yet loaded counts as not main.
void TLMovieController::playSoundInFrontmostMovieOnlyChanged()
{
    if (TLPreferences::boolForKey(PlaySoundInFrontmostMovieOnly))
        setMuted(!(isWindowLoaded() && window()->isMainWindow()));
    else
        setMuted(false);
}

void TLMovieController::flagsChanged(Qt::KeyboardModifiers modifiers)
{
    // Modifier keys go to the floating controls while the bar is hidden and such controls exist.
    // In the other cases, including a hidden bar without floating controls, the bar's slider gets
    // them if there is one.
    if (!m_fullScreen->barVisible() && m_fullScreen->overlay())
        m_fullScreen->overlay()->handleFlagsChanged(modifiers);
    else if (TLMovieControlsTimeSlider *slider = m_controlsBar->timeSlider())
        slider->handleFlagsChanged(modifiers);
}

void TLMovieController::playPauseAllMovies(bool play)
{
    // Top-level widgets that are not platform windows, and windows with another kind of
    // controller, fall out through the casts. The same value goes to each movie window, so those
    // already in that state are told again.
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        auto *shown = qobject_cast<platform::Window *>(widget);
        if (auto *controller = shown ? qobject_cast<TLMovieController *>(shown->windowController()) : nullptr)
            controller->transport()->play(play);
    }
}

void TLMovieController::playPauseAllMoviesAction(QObject *)
{
    // This window decides for the rest: if it plays while a second one is paused, play(false) goes
    // to both and both end up paused.
    playPauseAllMovies(!m_transport->playing());
}

// MARK: Closing

void TLMovieController::windowWillClose()
{
    // A second close call returns here, so the state is not stored again after the movie has been
    // let go.
    if (m_windowClosed)
        return;
    m_windowClosed = true;
    const TLApplication *app = TLApplication::sharedApplication();
    // While a file opens in place nothing is stored here; setDocument() does that when a different
    // document takes over. The state has to be read before the steps below, which pause the movie
    // and empty the view.
    if (!(app && app->openingInPlace() != 0)) {
        if (auto *shown = conformingDocument())
            shown->setLastWindowState(TLWindowState::serializedDataFromWindowState(windowState()));
    }
    // Observers go before the teardown, so that pausing and clearing the view cannot call back
    // through a preference or notification.
    platform::UserDefaults::standard().removeObserver(this, PlaySoundInFrontmostMovieOnly);
    platform::NotificationCenter::defaultCenter()->removeObserver(this);
    platform::NotificationCenter::defaultCenter()->removeObserver(m_toolbar);
    // Pausing must come before the view loses its player, because the transport reaches the player
    // through movie(), which is nullptr afterwards.
    m_transport->play(false);
    m_chaptersPopover->close();
    m_fullScreen->dropOverlay();
    stopObservingMovie();
    // Stopped explicitly, since with the player no longer observed rateChanged() will not do it.
    m_controlsBar->setTicking(false);
    // The slider and the view hold plain pointers to their delegates and may outlast this call, so
    // both are cleared.
    if (TLMovieControlsTimeSlider *slider = m_controlsBar->timeSlider())
        slider->setDelegate(nullptr);
    if (m_view) {
        m_view->setDelegate(nullptr);
        m_view->setMovie(nullptr);
    }
    // The base class closes last, when the movie, observers and delegates are already released.
    TLDocumentWindowController::windowWillClose();
}
