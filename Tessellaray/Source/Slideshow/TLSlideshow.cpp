/*
 * Carries a full-screen show from its making to its deletion. A starter calls setUp, then start
 * puts the show in running() and run prepares it: beginPrep collects the items and shows a
 * transparent window, finishPrep adds the controls, the tick timer and playback, and full screen
 * follows through delayed calls. Ending goes through endSlideshow, beginCleanup,
 * windowDidExitFullScreen and finishCleanup, in that order. running() and starting() together keep
 * a second show from starting, while m_endRequested, m_isEnding and m_finishedAnimation tell late
 * callbacks how far the show has come.
 */
#include "Tessellaray/Source/Slideshow/TLSlideshow.h"

#include "Platform/Operations/DelayedPerform.h"
#include "Platform/Time/Clock.h"
#include "Platform/Windows/FullScreenDriver.h"
#include "Platform/Windows/WindowAnimator.h"
#include "Shared/TLScreen.h"
#include "Tessellaray/Source/Core/TLApplication.h"
#include "Tessellaray/Source/Core/TLAutohidingWindowController.h"
#include "Tessellaray/Source/Core/TLBezel.h"
#include "Tessellaray/Source/Core/TLPanelService.h"
#include "Tessellaray/Source/Core/TLPopoverService.h"
#include "Tessellaray/Source/Core/TLService.h"
#include "Tessellaray/Source/Core/TLDocumentController.h"
#include "Tessellaray/Source/Core/TLError.h"
#include "Tessellaray/Source/Core/TLLogPanelController.h"
#include "Tessellaray/Source/Image/TLImageDocument.h"
#include "Tessellaray/Source/Image/TLImageFilter.h"
#include "Tessellaray/Source/Metadata/TLDocumentProperties.h"
#include "Tessellaray/Source/Metadata/TLMetadataProviderSets.h"
#include "Tessellaray/Source/Movie/TLMovieController.h"
#include "Tessellaray/Source/Movie/TLMovieDocument.h"
#include "Tessellaray/Source/Slideshow/TLBrowserSlideshow.h"
#include "Tessellaray/Source/Slideshow/TLFolderSlideshow.h"
#include "Tessellaray/Source/Slideshow/TLSlideshowControlsPanelController.h"
#include "Tessellaray/Source/Slideshow/TLSlideshowItemMetadataProvider.h"
#include "Tessellaray/Source/Slideshow/TLSlideshowMetadataSource.h"
#include "Tessellaray/Source/Slideshow/TLSlideshowPicturePreparer.h"
#include "Tessellaray/Source/Slideshow/TLSlideshowSoundtrack.h"
#include "Tessellaray/Source/Slideshow/TLSlideshowView.h"
#include "Tessellaray/Source/Slideshow/TLSlideshowWindow.h"
#include "Tessellaray/Source/Slideshow/TLStartSlideshowPanelController.h"

#include <QApplication>
#include <QFileInfo>
#include <QPainter>
#include <QPointer>
#include <QSystemTrayIcon>
#include <QUrl>

using namespace std::chrono_literals;

namespace {

// The running slideshow; it owns itself from its start to the end of its clean-up.
TLSlideshow *&running()
{
    // The slot is returned by reference, so callers assign to it directly. It is a plain pointer:
    // whoever deletes the show must clear it first, as run, windowDidExitFullScreen and the
    // destructor do.
    static TLSlideshow *slideshow = nullptr;
    return slideshow;
}

// A folder show whose folders are being walked: it becomes the running one once they have been.
QPointer<TLSlideshow> &starting()
{
    // A weak pointer, so the slot empties itself if the show is deleted during the walk.
    static QPointer<TLSlideshow> slideshow;
    return slideshow;
}

// The status item's picture: a play triangle in a rounded frame, drawn in the panel's colour.
QIcon statusItemIcon()
{
    QPixmap pixmap(22, 22);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::white, 1.5));
    painter.drawRoundedRect(QRectF(2.5, 4.5, 17, 13), 2, 2);
    painter.setBrush(Qt::white);
    // The triangle's tip is at y 11, the middle of the frame, which runs from 4.5 to 17.5.
    painter.drawPolygon(QPolygonF({QPointF(9, 8), QPointF(9, 14), QPointF(14, 11)}));
    return QIcon(pixmap);
}

} // namespace

TLSlideshow::TLSlideshow(const std::optional<platform::Screen> &screen)
    : TLDocumentWindowController(nullptr, qApp),
      m_picturePreparer(std::make_unique<TLSlideshowPicturePreparer>()), m_screen(screen)
{
    m_sortingMenuCodes = {-1, 0, 1, 2, 3, 4, 5, 6, 7};
    addCommandActions();
}

TLSlideshow::~TLSlideshow()
{
    // A folder show can be deleted without ever having run, so the slot is cleared only when it
    // holds this show.
    if (running() == this)
        running() = nullptr;
    setShowsStatusItem(false);
    // The list copies the three pointers before the body clears the members, so releaseIfUnused no
    // longer finds any of them held by the show.
    for (platform::Document *document : {m_previous.data(), m_next.data(), m_current.data()}) {
        m_previous = m_next = m_current = nullptr;
        releaseIfUnused(document);
    }
    // The window is deleted later than the show, and its view must not call a delegate that no
    // longer exists.
    if (m_view)
        m_view->setDelegate(nullptr);
    if (platform::Window *shown = window())
        shown->deleteLater();
}

// Must run after construction, because defaultOptions and slideshowWindowDidLoad are virtual and
// reach the subclass only then. The options come first, since slideshowWindowDidLoad may adjust
// them, and the window must be set before that call too.
void TLSlideshow::setUp(const std::optional<QVariantMap> &options)
{
    setOptions(options ? *options : defaultOptions());

    auto *shown = new TLSlideshowWindow(this);
    m_view = new TLSlideshowView(shown);
    m_view->setDelegate(this);
    // Asks whichever show is running at that moment instead of holding on to this one. With none
    // running yet, the answer is true.
    m_view->setMayPlayMovies([] { return !(running() && running()->paused()); });
    if (TLMovieDocument::playerOutput() == platform::MoviePlayer::Output::View)
        m_view->prepareForOpenGLMovies();
    shown->setCentralWidget(m_view);
    setWindow(shown);
    // Lifted before the frame is set, so that the content can cover the whole screen.
    shown->setSuspendConstrainingToScreen(true);
    const std::optional<platform::Screen> screen = m_screen ? m_screen : TLScreen::mainMenuScreen();
    if (screen)
        shown->setFrame(shown->frameRectForContentRect(screen->frame()), false);
    slideshowWindowDidLoad();

    m_soundtrack = std::make_unique<TLSlideshowSoundtrack>(this);
    m_active = true;
}

void TLSlideshow::setOptions(const QVariantMap &options)
{
    // Replacing the options object also drops the observer set on the old one, so the observer is
    // installed again each time. It may capture this because the show owns the options.
    m_options = std::make_unique<TLSlideshowOptions>(options);
    m_options->setTimeBetweenItemsObserver([this] {
        // The timer is reset before the announcement, so listeners read the delay after the
        // change.
        resetTimer();
        announce("currentTimerDelay");
    });
}

QVariantMap TLSlideshow::defaultOptions() const
{
    return TLSlideshowOptions::defaultOptions();
}

void TLSlideshow::removeFirstSortingMenuCodes()
{
    if (m_sortingMenuCodes.size() >= 2) {
        // Index 1 goes before index 0 so that both indexes still mean the original entries: {-1,
        // 0, 1, ... 7} becomes {1, ... 7}. A second call would take off two more codes.
        m_sortingMenuCodes.removeAt(1);
        m_sortingMenuCodes.removeAt(0);
    }
}

bool TLSlideshow::isSlideshow()
{
    return running() && !running()->hasEnded();
}

bool TLSlideshow::isSlideshowWindow(const platform::Window *window)
{
    // Without the null test, a null window would match a running show that has no window.
    return window && running() && running()->window() == window;
}

TLSlideshow *TLSlideshow::slideshow()
{
    return running();
}

TLSlideshow *TLSlideshow::startingSlideshow()
{
    return starting();
}

std::optional<platform::Error> TLSlideshow::start(std::unique_ptr<TLSlideshow> slideshow)
{
    // From here the show belongs to no smart pointer and must delete itself, which run does on
    // failure and windowDidExitFullScreen does at the end.
    running() = slideshow.release();
    return running()->run();
}

// Returns nullopt both when the show started and when it was cancelled, so a caller cannot tell
// these apart by the result. Only an empty show that was not cancelled gives an error.
std::optional<platform::Error> TLSlideshow::run()
{
    if (beginPrep()) {
        finishPrep();
        return std::nullopt;
    }
    std::optional<platform::Error> error;
    if (!m_cancelled)
        error = TLError::errorWithType(TLError::SlideshowFoundNoItems);
    if (platform::Window *shown = window())
        shown->close();
    running() = nullptr;
    // Deletion waits for the event loop, because this method and its callers are still on the
    // stack.
    deleteLater();
    return error;
}

bool TLSlideshow::beginPrep()
{
    m_items = cacheItems();
    // Leaving before the window is shown means an empty show never appears and has no full screen
    // to undo.
    if (m_items.isEmpty())
        return false;
    platform::Window *shown = window();
    // The window stays transparent until windowDidEnterFullScreen fades it in, so the change to
    // full screen is not seen.
    shown->setWindowOpacity(0);
    shown->show();
    // The screen stays awake from the moment the show's window is up: going full screen and
    // preparing the first picture can outlast a short screen-saver time before the first tick.
    if (TLApplication *app = TLApplication::sharedApplication())
        app->delaySleep();
    platform::DelayedPerform::perform(this, std::chrono::milliseconds(fullScreenDelayMilliseconds),
                                      [this] { enterFullScreen(); });
    using Panel = TLPanelService::Panel;
    TLPanelService &panels = TLService<TLPanelService>::shared();
    for (Panel panel : {Panel::DestinationFoldersPanel, Panel::ImageAdjustmentPanel, Panel::KeywordsPanel}) {
        if (panels.isPanelVisible(panel))
            panels.closePanel(panel);
    }
    TLLogPanelController::hide();
    TLMovieController::playPauseAllMovies(false);
    resort();
    return true;
}

void TLSlideshow::finishPrep()
{
    m_controlsPanel = std::make_unique<TLSlideshowControlsPanelController>(this);
    if (platform::Window *panel = m_controlsPanel->window())
        panel->setWindowOpacity(0);
    m_controlsPanel->showWindow();
    TLAutohidingWindowController::setHidden(true);
    // Only now that the controls listen: a selected file that is gone or no sound must leave
    // their list, and the person hears why the music does not start.
    m_soundtrack->loadSoundtrackFileAtIndex(m_soundtrack->index());

    m_idleTimer = new QTimer(this);
    m_idleTimer->setInterval(tickMilliseconds);
    connect(m_idleTimer, &QTimer::timeout, this, &TLSlideshow::idle);
    m_idleTimer->start();

    // The flag is up only during this call, so the start of playback goes without a transition
    // while later changes of item keep theirs.
    m_suppressTransition = true;
    setPaused(false);
    m_suppressTransition = false;
    // m_startTime stays empty in the other play modes, so having a value marks a show limited by
    // time.
    if (m_options->intValue(TLSlideshowOptions::playModeKey) == TLSlideshowOptions::playForTime)
        m_startTime = platform::Clock::now();
}

void TLSlideshow::enterFullScreen()
{
    platform::Window *shown = window();
    // The call comes delayed, so the show may have begun to end in the meantime.
    if (!shown || m_isEnding)
        return;
    const std::optional<platform::Screen> screen = m_screen ? m_screen : TLScreen::mainMenuScreen();
    // The driver may answer after the show has been deleted; the weak pointer turns such an answer
    // into nothing.
    QPointer<TLSlideshow> self(this);
    platform::FullScreenDriver::shared()->enterFullScreen(shown, screen.value_or(platform::Screen()),
                                                          [self](bool succeeded) {
                                                              if (!self)
                                                                  return;
                                                              if (succeeded)
                                                                  self->windowDidEnterFullScreen();
                                                              else
                                                                  self->windowDidFailToEnterFullScreen();
                                                          });
}

void TLSlideshow::windowDidEnterFullScreen()
{
    if (m_isEnding)
        return;
    platform::WindowAnimator::animateAlphaValue(window(), 1.0);
    // Tells endSlideshow that there is a full screen to leave.
    m_finishedAnimation = true;
}

void TLSlideshow::windowDidFailToEnterFullScreen()
{
    if (m_isEnding)
        return;
    ++m_failedAttemptsToEnterFullScreen;
    // Failures 1 and 2 each schedule another try 500 ms later; failure 3 falls through and gives
    // up.
    if (m_failedAttemptsToEnterFullScreen <= 2) {
        platform::DelayedPerform::perform(this, std::chrono::milliseconds(fullScreenRetryMilliseconds),
                                          [this] { enterFullScreen(); });
        return;
    }
    // No full screen was reached, so the steps of an ordinary end are called directly, without
    // waiting for the driver. The log entry can still follow, as the show is only deleted once
    // control returns to the event loop.
    beginCleanup();
    windowDidExitFullScreen();
    TLLogPanelController::sharedInstance()->addEntry(tr("Unable to start slideshow."), true);
}

// Only the first request counts. The work is put off by 100 ms, so a caller such as dropItem can
// finish with the show still whole.
void TLSlideshow::endSlideshow()
{
    if (m_endRequested)
        return;
    m_endRequested = true;
    platform::DelayedPerform::perform(this, std::chrono::milliseconds(endDelayMilliseconds), [this] {
        beginCleanup();
        QPointer<TLSlideshow> self(this);
        // A show ended before it reached full screen has nothing to leave, so its clean-up is
        // finished at once.
        if (!m_finishedAnimation) {
            windowDidExitFullScreen();
            return;
        }
        platform::WindowAnimator::animateAlphaValue(window(), 0.0);
        platform::FullScreenDriver::shared()->exitFullScreen(window(), [self](bool) {
            if (self)
                self->windowDidExitFullScreen();
        });
    });
}

void TLSlideshow::windowDidExitFullScreen()
{
    // Lets the end run once: a second call finds the slot empty or taken by another show and does
    // nothing.
    if (running() != this)
        return;
    // Cleared before finishCleanup, so slideshow() already answers null while the documents are
    // let go.
    running() = nullptr;
    finishCleanup();
    if (platform::Window *shown = window())
        shown->close();
    deleteLater();
}

// Closes one layer per call: first Quick Look, then the info popover, and the show itself only
// when neither is open.
void TLSlideshow::cancel(QObject *)
{
    if (QObject *popover = quickLook()) {
        TLService<TLPopoverService>::shared().closePopover(popover, true);
        return;
    }
    if (QObject *popover = infoPopover()) {
        TLService<TLPopoverService>::shared().closePopover(popover, false);
        return;
    }
    endSlideshow();
}

// Stops everything that is seen, heard or ticking, while the window and documents stay for
// finishCleanup. Setting m_isEnding first makes a repeated call harmless and turns away
// full-screen callbacks that are still due.
void TLSlideshow::beginCleanup()
{
    if (m_isEnding)
        return;
    m_isEnding = true;
    TLBezel::hideShared();
    if (m_controlsPanel) {
        TLAutohidingWindowController::remove(m_controlsPanel.get());
        if (platform::Window *panel = m_controlsPanel->window())
            panel->setWindowOpacity(0);
        m_controlsPanel.reset();
    }
    if (platform::MoviePlayer *movie = currentMovie())
        movie->setVolume(0);
    if (m_soundtrack)
        m_soundtrack->play(false);
    if (m_idleTimer) {
        // Stopped at once because deleteLater leaves the timer alive until the event loop runs,
        // and no tick may arrive in between.
        m_idleTimer->stop();
        m_idleTimer->deleteLater();
    }
    // No item comes any more: its picture need not be made.
    m_picturePreparer->dropAll();
    setShowsStatusItem(false);
    // Takes one cursor off the application's stack, another reason why this method may run through
    // only once.
    QApplication::restoreOverrideCursor();
}

void TLSlideshow::finishCleanup()
{
    for (platform::Document *document : {m_current.data(), m_next.data(), m_previous.data()}) {
        // The show is a window controller of the documents it displays and must be taken off them
        // before it is deleted.
        if (document)
            document->removeWindowController(this);
    }
    QStringList flagged;
    for (const TLSlideshowItemPtr &item : std::as_const(m_items)) {
        if (item->flagged())
            flagged.append(item->path());
    }
    m_options->writeBack(m_oneShot);
    if (!flagged.isEmpty()) {
        // Queued so that the files open only after the show's window has been closed. The list is
        // captured by value, since the show may be gone by then.
        QMetaObject::invokeMethod(
            qApp, [flagged] { TLDocumentController::sharedDocumentController()->openFiles(flagged); },
            Qt::QueuedConnection);
    }
    m_hasEnded = true;
}

void TLSlideshow::makeActive(QObject *)
{
    qApp->setActiveWindow(window());
    // The window is brought forward once more after a quarter of a second, if it still exists.
    platform::DelayedPerform::perform(this, 250ms, [this] {
        if (platform::Window *shown = window())
            shown->makeKeyAndOrderFront();
    });
}

void TLSlideshow::setShowsStatusItem(bool shows)
{
    if (!shows) {
        // Deleting a null pointer does nothing, so hiding twice is harmless; the reset lets a
        // later call create the icon again.
        delete m_statusItem;
        m_statusItem = nullptr;
        return;
    }
    // A tray icon where the desktop has a tray; nothing otherwise.
    if (m_statusItem || !QSystemTrayIcon::isSystemTrayAvailable())
        return;
    m_statusItem = new QSystemTrayIcon(statusItemIcon(), this);
    m_statusItem->setToolTip(tr("Resume slideshow"));
    connect(m_statusItem, &QSystemTrayIcon::activated, this, [this] { makeActive(nullptr); });
    m_statusItem->show();
}

void TLSlideshow::refreshLayout()
{
    const TLSlideshowItemPtr item = currentItem();
    if (!m_current || !item || !m_view)
        return;
    // Stays null for a document that is not an image, and the view then has only the movie to lay
    // out.
    QImage image;
    if (auto *picture = dynamic_cast<TLImageDocument *>(m_current.data()))
        image = picture->copyImageForSlideshow().toImage();
    m_view->setImage(image, currentMovie(), item->transform.value_or(TLTransform::transform()), 0, false);
}

QString TLSlideshow::windowTitleForDocumentDisplayName(const QString &) const
{
    return tr("Slideshow");
}

QVariantList TLSlideshow::documentProperties() const
{
    const auto *conforming = dynamic_cast<const DocumentConforming *>(m_current.data());
    // The cast gives null both with no current document and with one that has no metadata
    // interface, and either yields an empty list.
    return conforming ? TLDocumentProperties::documentPropertiesFromMetadata(conforming->metadata()) : QVariantList();
}

TLMetadataProviders TLSlideshow::metadataProviders() const
{
    const TLSlideshowMetadataSource source(*this);
    TLMetadataProviders providers = TLMetadataProviderSets::forSlideshow(source);
    providers.insert(TLSlideshowItemMetadataProvider::kindName, std::make_shared<TLSlideshowItemMetadataProvider>(source));
    return providers;
}

void TLSlideshow::emptyThumbnailCache()
{
    // Both lists are walked because an item may be in only one of them; resetting an item twice
    // does no harm.
    for (const TLSlideshowItems *list : {&m_items, &m_unsortedItems}) {
        for (const TLSlideshowItemPtr &item : *list)
            item->thumbnail.reset();
    }
}

// Opens the file for documentAtIndex and sets it up before it is shown. A failure gives nullptr
// and the error's text is not passed on; dropItem is there to log it and remove the item.
platform::Document *TLSlideshow::openDocumentAtPath(const QString &path, const std::shared_ptr<TLImageFilter> &filter,
                                                    const platform::Rect &crop, qint32 imageIndex)
{
    stopCurrentMovie();
    platform::Error error;
    platform::Document *document = TLDocumentController::sharedDocumentController()->makeDocumentWithContentsOfURL(
        QUrl::fromLocalFile(path), &error);
    if (!document)
        return nullptr;
    if (auto *conforming = dynamic_cast<DocumentConforming *>(document))
        conforming->setAddToOpenRecentList(false);
    if (auto *picture = dynamic_cast<TLImageDocument *>(document)) {
        // Index 0 keeps the image the document opens with.
        if (imageIndex != 0)
            picture->setImageIndex(quint64(imageIndex));
        picture->setCropRect(crop);
        if (filter)
            picture->setFilter(filter);
    }
    return document;
}

void TLSlideshow::dropItem(const TLSlideshowItemPtr &item)
{
    const QString name = QFileInfo(item->path()).fileName();
    TLLogPanelController::sharedInstance()->addEntry(
        tr("Removed \"%1\" from slideshow because it could not be opened.").arg(name), true);
    removeItem(item);
    // The end comes delayed, so the show still exists when this returns, but without items.
    if (m_items.isEmpty())
        endSlideshow();
}

void TLSlideshow::beep()
{
    QApplication::beep();
}

TLSlideshow *TLSlideshow::runSlideshowWithFolders(const QStringList &folders,
                                                  const std::optional<platform::Screen> &screen,
                                                  const std::optional<QVariantMap> &options)
{
    // A walk in progress counts as a show, so a second start is refused before anything is
    // created.
    if (running() || starting())
        return nullptr;
    auto *slideshow = new TLFolderSlideshow(folders, screen);
    slideshow->setUp(options);
    starting() = slideshow;
    slideshow->collectItems([slideshow] {
        // Cleared before start fills running(), so the show is never in both slots. This callback
        // takes ownership of the show, which had no owner during the walk.
        starting() = nullptr;
        if (const std::optional<platform::Error> error = start(std::unique_ptr<TLSlideshow>(slideshow)))
            TLLogPanelController::sharedInstance()->addEntry(error->localizedDescription(), true);
    });
    return slideshow;
}

std::optional<platform::Error> TLSlideshow::runSlideshowWithBrowsers(const QList<platform::Document *> &browsers,
                                                                     const std::optional<platform::Screen> &screen,
                                                                     const std::optional<QVariantMap> &options)
{
    if (running() || starting())
        return std::nullopt;
    auto slideshow = std::unique_ptr<TLSlideshow>(new TLBrowserSlideshow(browsers, screen));
    slideshow->setUp(options);
    // The unique pointer covers the time until here; start then takes the show over.
    return start(std::move(slideshow));
}

