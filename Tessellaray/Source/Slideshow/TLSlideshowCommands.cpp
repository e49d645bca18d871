/*
 * Turns the input of a running slideshow into changes of its state: the wait between items, the
 * pause, the current item's file and transform, the sort order, the system volume and the movie's
 * rate or time. Input from actions, keys, clicks and swipes passes commandsAllowed first, except
 * for ending the show. Wait and sort order live in m_options, from which the bezel picture and the
 * menu's check marks are read back, so they must be written before either is drawn. The info and
 * quick look popovers share the suspended autohiding of the controls, which resumes when neither
 * is open.
 */
#include "Tessellaray/Source/Slideshow/TLSlideshow.h"

#include "Platform/Actions/ModifierFlags.h"
#include "Platform/Audio/SystemVolume.h"
#include "Platform/Bundle/Bundle.h"
#include "Platform/Menus/MenuItem.h"
#include "Platform/Movies/MoviePlayer.h"
#include "Platform/Windows/Window.h"
#include "Shared/TLString.h"
#include "Tessellaray/Source/Core/DocumentConforming.h"
#include "Tessellaray/Source/Core/TLAutohidingWindowController.h"
#include "Tessellaray/Source/Core/TLBezel.h"
#include "Tessellaray/Source/Core/TLBorderlessButton.h"
#include "Tessellaray/Source/Core/TLPopoverService.h"
#include "Tessellaray/Source/Core/TLPreferenceKeys.h"
#include "Tessellaray/Source/Core/TLPreferences.h"
#include "Tessellaray/Source/Core/TLService.h"
#include "Tessellaray/Source/Image/TLThumbnail.h"
#include "Tessellaray/Source/Metadata/TLFolderPopover.h"
#include "Tessellaray/Source/Metadata/TLInfoPopover.h"
#include "Tessellaray/Source/Movie/TLMovieTransport.h"
#include "Tessellaray/Source/Slideshow/TLSlideshowActionNames.h"
#include "Tessellaray/Source/Slideshow/TLSlideshowControlsPanelController.h"
#include "Tessellaray/Source/Slideshow/TLSlideshowView.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

// The commands of a running show: keys, double clicks, swipes, remote buttons and menu
// actions, and what they change.

namespace {

// The system volume's scale: 32 steps of 3.125 %.
constexpr double volumeStep = 100.0 / 32.0;

// Both bounds are positive, so setPreferredRate turns a negative rate into 0.1.
constexpr float minimumRate = 0.1f;
constexpr float maximumRate = 10.0f;

// The text entry marks the picture as a template image. A null image is handed back unmarked.
QImage templateImageNamed(const QString &name)
{
    QImage image = platform::Bundle::imageNamed(name);
    if (!image.isNull())
        image.setText(QString::fromLatin1(TLTemplateImageKey), QStringLiteral("true"));
    return image;
}

// The sort codes' titles in the sorting menu; 0 stands for the line between the source's own
// order and the others.
QString sortingTitle(qint32 code)
{
    // QT_TRANSLATE_NOOP only marks the titles for translation; tr looks them up on the call below,
    // in the language in use at that time.
    static const std::pair<qint32, const char *> titles[] = {
        {-1, QT_TRANSLATE_NOOP("TLSlideshow", "Original Order")}, {1, QT_TRANSLATE_NOOP("TLSlideshow", "Name, A to Z")},
        {2, QT_TRANSLATE_NOOP("TLSlideshow", "Name, Z to A")},    {3, QT_TRANSLATE_NOOP("TLSlideshow", "Path, A to Z")},
        {4, QT_TRANSLATE_NOOP("TLSlideshow", "Path, Z to A")},    {5, QT_TRANSLATE_NOOP("TLSlideshow", "Newest First")},
        {6, QT_TRANSLATE_NOOP("TLSlideshow", "Oldest First")},    {7, QT_TRANSLATE_NOOP("TLSlideshow", "Shuffle")}};
    for (const auto &[tag, title] : titles) {
        if (tag == code)
            return TLSlideshow::tr(title);
    }
    // Code 0 and codes outside the table end here, and sortingMenu makes a separator of the empty
    // title.
    return QString();
}

} // namespace

// Registers the handlers in two groups: a table of methods that share one signature and one guard,
// then two actions that need a different body.
void TLSlideshow::addCommandActions()
{
    namespace A = TLSlideshowAction;
    const std::pair<QString, void (TLSlideshow::*)(QObject *)> actions[] = {
        {A::togglePause, &TLSlideshow::togglePause},
        {A::pauseSlideshow, &TLSlideshow::pauseSlideshow},
        {A::playSlideshow, &TLSlideshow::playSlideshow},
        {A::nextItem, &TLSlideshow::nextItem},
        {A::previousItem, &TLSlideshow::previousItem},
        {A::moveFileToTrash, &TLSlideshow::moveFileToTrash},
        {A::revealFileInFinder, &TLSlideshow::revealFileInFinder},
        {A::rotateLeft, &TLSlideshow::rotateLeft},
        {A::rotateRight, &TLSlideshow::rotateRight},
        {A::flipHorizontal, &TLSlideshow::flipHorizontal},
        {A::flipVertical, &TLSlideshow::flipVertical},
        {A::removeTransformations, &TLSlideshow::removeTransformations},
        {A::increaseVolume, &TLSlideshow::increaseVolume},
        {A::decreaseVolume, &TLSlideshow::decreaseVolume},
        {A::setSorting, &TLSlideshow::setSorting},
        {A::shuffle, &TLSlideshow::shuffle},
        {A::skipForward, &TLSlideshow::skipForward},
        {A::skipBackward, &TLSlideshow::skipBackward},
        {A::scanForward, &TLSlideshow::scanForward},
        {A::scanBackward, &TLSlideshow::scanBackward},
        {A::stopScanning, &TLSlideshow::stopScanning},
        {A::cancel, &TLSlideshow::cancel},
        // The remote's buttons.
        {A::remoteButtonLeftDown, &TLSlideshow::previousItem},
        {A::remoteButtonRightDown, &TLSlideshow::nextItem},
        {A::remoteButtonPlusDown, &TLSlideshow::increaseVolume},
        {A::remoteButtonMinusDown, &TLSlideshow::decreaseVolume},
    };
    // The method pointer is copied into the lambda, since the table is a local that is gone by the
    // time an action arrives. The guard runs on each call, not at registration, because the window
    // can move to another space in between.
    for (const auto &[action, handler] : actions) {
        addActionHandler(action, [this, method = handler](QObject *sender) {
            if (commandsAllowed())
                (this->*method)(sender);
        });
    }
    // No commandsAllowed here, so the show can be ended even while its window is on another space.
    addActionHandler(A::endSlideshow, [this](QObject *) { TLSlideshow::endSlideshow(); });
    // The toggle must come first: showPlayPauseBezel picks its picture from m_paused.
    addActionHandler(A::remoteButtonPlayDown, [this](QObject *sender) {
        if (!commandsAllowed())
            return;
        togglePause(sender);
        showPlayPauseBezel();
    });
}

// False without a window as well as on another space. The popovers' close handlers also ask this
// before they let the controls hide again.
bool TLSlideshow::commandsAllowed() const
{
    const platform::Window *shown = window();
    return shown && shown->isOnActiveSpace();
}

// MARK: Keys, clicks and swipes

bool TLSlideshow::keyDown(QKeyEvent *event)
{
    // With Shift, Control, Option or Command held the key is someone else's.
    if (!commandsAllowed() || (platform::modifierMaskFromQt(event->modifiers()) & platform::ShortcutModifierMask))
        return false;
    // True means the key was used here; any other key is left to the caller.
    switch (event->key()) {
    case Qt::Key_Up:
        changeTimeBetweenItems(1);
        return true;
    case Qt::Key_Down:
        changeTimeBetweenItems(-1);
        return true;
    case Qt::Key_Left:
        previousItem(nullptr);
        return true;
    case Qt::Key_Right:
        nextItem(nullptr);
        return true;
    case Qt::Key_Space:
        // Unlike pauseSlideshow and playSlideshow, the toggle is followed by an explicit call for
        // the bezel.
        togglePause(nullptr);
        showPlayPauseBezel();
        return true;
    default:
        return false;
    }
}

// Moves the wait by delta and keeps it from 0 to maximumTimeBetweenItems. At a wait of 0 the Down
// key gives clamp(-1) = 0, which equals the old value, so the option is not written again. The
// bezel's picture reads the option, so it has to be made after the write.
void TLSlideshow::changeTimeBetweenItems(qint32 delta)
{
    const qint32 wait = m_options->intValue(TLSlideshowOptions::timeBetweenItemsKey);
    const qint32 changed = std::clamp(wait + delta, 0, maximumTimeBetweenItems);
    if (changed != wait)
        m_options->setValue(TLSlideshowOptions::timeBetweenItemsKey, changed);
    // At either end the bezel still shows, so the key visibly did something.
    TLBezel::sharedInstance()->showWithImage(imageForTimeBetweenItems(), platform::Size{0, 0}, window());
}

void TLSlideshow::showPlayPauseBezel()
{
    // The picture shows the state just reached, not what the next press would do.
    const QImage image = templateImageNamed(m_paused ? QStringLiteral("PauseLargeTemplate")
                                                     : QStringLiteral("PlayLargeTemplate"));
    TLBezel::sharedInstance()->showWithImage(image, window());
}

// Calls the two one-way commands instead of toggling, because each shows the bezel itself.
void TLSlideshow::doubleClick()
{
    if (!commandsAllowed())
        return;
    if (m_paused)
        playSlideshow(nullptr);
    else
        pauseSlideshow(nullptr);
}

void TLSlideshow::scrollWheel(QWheelEvent *event)
{
    // One wheel event need not make a swipe; nothing happens until take returns a distance.
    if (const std::optional<QPointF> fingers = m_scrollSwipe.take(*event))
        swipe(fingers->x(), fingers->y());
}

// The horizontal direction wins: (-1, 3) goes to the next item, and the vertical part counts only
// when the horizontal one is exactly 0. Two zeros do nothing.
void TLSlideshow::swipe(double horizontalDelta, double verticalDelta)
{
    if (!commandsAllowed())
        return;
    if (horizontalDelta < 0)
        nextItem(nullptr);
    else if (horizontalDelta > 0)
        previousItem(nullptr);
    else if (verticalDelta != 0)
        showQuickLookPopover(nullptr);
}

// MARK: Pausing

void TLSlideshow::pauseSlideshow(QObject *)
{
    // A show already paused gets neither a second setPaused nor another bezel.
    if (m_paused)
        return;
    setPaused(true);
    showPlayPauseBezel();
}

void TLSlideshow::playSlideshow(QObject *)
{
    if (!m_paused)
        return;
    setPaused(false);
    showPlayPauseBezel();
}

// MARK: The current item's file

// The file takes the value through the base class; the item keeps the tag, for the show's
// records and its end.
void TLSlideshow::setCurrentItemFileValue(const QString &key, QObject *sender, const std::function<void()> &apply)
{
    // The item is fetched before apply runs, so the tag lands on the item that was current at the
    // start even if apply changes the current one.
    const TLSlideshowItemPtr item = currentItem();
    if (!item)
        return;
    apply();
    item->values.insert(key, tagOfSender(sender));
}

void TLSlideshow::setFileLabel(QObject *sender)
{
    // The base class must be named in the call; a plain setFileLabel would come back to this
    // method without end.
    setCurrentItemFileValue(QStringLiteral("label"), sender,
                            [this, sender] { TLDocumentWindowController::setFileLabel(sender); });
}

void TLSlideshow::setFileRating(QObject *sender)
{
    setCurrentItemFileValue(QStringLiteral("rating"), sender,
                            [this, sender] { TLDocumentWindowController::setFileRating(sender); });
}

void TLSlideshow::moveFileToTrash(QObject *)
{
    // True sends the file to the Trash too; false would only take the item out of the show.
    removeAndMoveFileToTrash(true);
}

void TLSlideshow::revealFileInFinder(QObject *sender)
{
    // The cast gives null both without a current document and for one that does not implement
    // DocumentConforming, and the command then does nothing.
    if (auto *conforming = dynamic_cast<DocumentConforming *>(m_current.data()))
        conforming->revealFileInFinder(sender);
}

// Works in a fixed order: show a replacement, trash the file, drop the item from the list, then
// correct the index. The replacement is the next item; at the end of the list it is the previous
// one when playing once, otherwise the first. With a single item there is no replacement and the
// show ends.
void TLSlideshow::removeAndMoveFileToTrash(bool trash)
{
    const TLSlideshowItemPtr removed = currentItem();
    if (!removed)
        return;
    // Showing the replacement may destroy this document. The QPointer then becomes null, and the
    // Trash step below is skipped instead of using a dangling pointer.
    QPointer<platform::Document> document = m_current.data();
    const qsizetype countBefore = m_items.size();
    // Set only after the early return above, so the path that leaves there cannot keep transitions
    // switched off.
    m_suppressTransition = true;
    // The item that takes the removed one's place shows at once: the list changes under it next.
    if (countBefore >= 2) {
        if (!isLastItem()) {
            // The neighbour may not be loaded yet. If it cannot be had even now, nothing new is
            // displayed and the removal still goes on.
            if (!m_next)
                setNext(documentAtIndex(nextIndex()));
            if (m_next) {
                // nextIndex() still counts the item being removed; m_index is corrected after the
                // removal. The previous neighbour is then cleared, since on that side lies the
                // removed item.
                displayItem(m_next, nextIndex(), true, false, PictureWait::never);
                setPrevious(nullptr);
            }
        } else if (m_options->intValue(TLSlideshowOptions::playModeKey) == TLSlideshowOptions::playOnce) {
            // Playing once has nothing after the last item, so the show steps back, and here the
            // next neighbour is the one to clear.
            if (!m_previous)
                setPrevious(documentAtIndex(previousIndex()));
            if (m_previous) {
                displayItem(m_previous, previousIndex(), false, true, PictureWait::never);
                setNext(nullptr);
            }
        } else {
            // The other play modes wrap round to index 0, whose previous neighbour would be the
            // removed last item.
            if (!m_next)
                setNext(documentAtIndex(0));
            if (m_next) {
                displayItem(m_next, 0, true, false, PictureWait::never);
                setPrevious(nullptr);
            }
        }
    }
    // Closing the document that left the screen does not take its file along; the Trash does.
    if (trash && document) {
        if (auto *conforming = dynamic_cast<DocumentConforming *>(document.data()))
            conforming->moveFileToTrash(nullptr);
    }
    if (countBefore > 1) {
        // The shown item is remembered across the removal because positions shift. With A, B, C
        // and B removed, C is displayed at index 2 and found at 1 afterwards. The index becomes -1
        // if there is no shown item or it is no longer in the list.
        const TLSlideshowItemPtr shownItem = currentItem();
        removeItem(removed);
        const qsizetype position = shownItem ? m_items.indexOf(shownItem) : -1;
        m_index = qint32(position);
        announce("index");
        announce("currentItemText");
    } else {
        // The only item is gone, so there is nothing left to show.
        endSlideshow();
    }
    m_suppressTransition = false;
}

// MARK: Turns and flips

void TLSlideshow::changeTransform(const std::function<void(TLTransform &)> &change, bool noteMetadata)
{
    const TLSlideshowItemPtr item = currentItem();
    if (!item)
        return;
    // An item without a transform starts from the default one. The change is made on a copy, which
    // then goes to the view, the item and its thumbnail, so that all three agree.
    TLTransform transform = item->transform.value_or(TLTransform::transform());
    change(transform);
    if (m_view)
        m_view->setTransform(transform);
    item->transform = transform;
    if (item->thumbnail)
        item->thumbnail->setTransform(transform);
    // Turns ask for this note; flips do not.
    if (noteMetadata)
        noteMetadataChanged();
    resetTimer();
}

void TLSlideshow::rotateLeft(QObject *)
{
    changeTransform([](TLTransform &transform) { transform.rotateBy(-90); }, true);
}

void TLSlideshow::rotateRight(QObject *)
{
    changeTransform([](TLTransform &transform) { transform.rotateBy(90); }, true);
}

// Mirrors are meant as seen on screen: on a turned item the screen's left-right axis is the
// picture's up-down one.
void TLSlideshow::flipOnScreen(bool horizontal)
{
    changeTransform(
        [horizontal](TLTransform &transform) {
            // On an upright item a horizontal flip compares true with false and toggles the
            // horizontal mirror. On a sideways one it compares true with true and toggles the
            // vertical mirror instead; a vertical flip works the other way round.
            if (horizontal != transform.sideways())
                transform.setFlippedHorizontal(!transform.flippedHorizontal());
            else
                transform.setFlippedVertical(!transform.flippedVertical());
        },
        false);
}

void TLSlideshow::flipHorizontal(QObject *)
{
    flipOnScreen(true);
}

void TLSlideshow::flipVertical(QObject *)
{
    flipOnScreen(false);
}

void TLSlideshow::removeTransformations(QObject *)
{
    const TLSlideshowItemPtr item = currentItem();
    if (!item)
        return;
    // Empties the optional instead of storing a default transform, which is why this does not go
    // through changeTransform: that would always leave a value in the item.
    item->transform.reset();
    if (m_view)
        m_view->setTransform(TLTransform::transform());
    if (item->thumbnail)
        item->thumbnail->setTransform(TLTransform::transform());
    noteMetadataChanged();
    resetTimer();
}

// MARK: System volume

void TLSlideshow::increaseVolume(QObject *)
{
    incrementVolume(true);
}

void TLSlideshow::decreaseVolume(QObject *)
{
    incrementVolume(false);
}

// Snaps the volume to the nearest step, moves one step and rounds to a whole percentage. From 50,
// step 16, up gives step 17, 53.125, so 53. The next call reads 53 as 16.96, again step 17, and
// goes on to 56: rounding by at most half a percent cannot lose a step of 3.125.
double TLSlideshow::steppedVolume(double volume, bool up)
{
    // The clamp keeps 100 at 100 when going up and 0 at 0 when going down.
    const qint32 step = std::clamp(qint32(std::lround(volume / volumeStep)) + (up ? 1 : -1), 0, 32);
    return double(std::lround(step * volumeStep));
}

bool TLSlideshow::incrementVolume(bool up)
{
    platform::SystemVolume *mixer = platform::SystemVolume::shared();
    const std::optional<double> volume = mixer->outputVolume();
    // Without a readable volume there is no step to start from, so the call beeps and reports
    // failure.
    if (!volume) {
        beep();
        return false;
    }
    // A mixer that takes the read but not the write changes nothing worth telling.
    mixer->setOutputVolume(steppedVolume(*volume, up));
    return true;
}

// MARK: Popovers

QWidget *TLSlideshow::controlsAnchor(bool info) const
{
    // The popover points at its button in the controls panel; without the panel or the button it
    // points at the slideshow view.
    if (m_controlsPanel) {
        if (QWidget *button = info ? m_controlsPanel->infoButton() : m_controlsPanel->quickLookButton())
            return button;
    }
    return m_view;
}

void TLSlideshow::showInfoPopover(QObject *)
{
    // A second call closes the open popover, so the command works as a toggle.
    if (QObject *open = infoPopover()) {
        TLService<TLPopoverService>::shared().closePopover(open, true);
        setInfoPopover(nullptr);
        return;
    }
    // The controls are brought out and kept from hiding before the popover is anchored to one of
    // their buttons.
    TLAutohidingWindowController::setHidden(false);
    TLAutohidingWindowController::setSuspended(true);
    if (m_controlsPanel) {
        if (platform::Window *panel = m_controlsPanel->window())
            panel->makeKeyAndOrderFront();
    }
    QWidget *anchor = controlsAnchor(true);
    TLInfoPopover *popover = anchor ? TLInfoPopover::showForController(this, anchor, anchor->rect()) : nullptr;
    // Nothing will close later to release the controls, so the suspension is undone here.
    if (!popover) {
        TLAutohidingWindowController::setSuspended(false);
        beep();
        return;
    }
    // Recorded before the quick look popover is closed, so that quickLookDidClose finds an info
    // popover and leaves the controls suspended.
    setInfoPopover(popover);
    if (QObject *quickLookPopover = quickLook())
        TLService<TLPopoverService>::shared().closePopover(quickLookPopover, true);
}

void TLSlideshow::infoPopoverDidClose()
{
    setInfoPopover(nullptr);
    resetTimer();
    // While the quick look popover is open it still needs the controls, so the release is left to
    // its own close.
    if (commandsAllowed() && !quickLook())
        TLAutohidingWindowController::setSuspended(false);
}

void TLSlideshow::showQuickLookPopover(QObject *)
{
    if (QObject *open = quickLook()) {
        TLService<TLPopoverService>::shared().closePopover(open, true);
        return;
    }
    TLAutohidingWindowController::setHidden(false);
    TLAutohidingWindowController::setSuspended(true);
    if (m_controlsPanel) {
        if (platform::Window *panel = m_controlsPanel->window())
            panel->makeKeyAndOrderFront();
    }
    // The records are in the order of m_items, so a position among them is also an index of the
    // show, as quickLookItemClickedAtIndex needs.
    QVariantList records;
    records.reserve(m_items.size());
    for (const TLSlideshowItemPtr &item : std::as_const(m_items))
        records.append(item->values);
    const QString reference = m_current ? m_current->filePath() : QString();
    TLFolderPopover *popover =
        TLFolderPopover::quickLookItems(records, reference, sortingMenu(), controlsAnchor(false), &m_quickLookDelegate);
    if (!popover) {
        TLAutohidingWindowController::setSuspended(false);
        beep();
        return;
    }
    // Same order as in showInfoPopover: with the new popover recorded first, infoPopoverDidClose
    // does not release the controls.
    setQuickLook(popover);
    if (QObject *info = infoPopover()) {
        TLService<TLPopoverService>::shared().closePopover(info, false);
        setInfoPopover(nullptr);
    }
}

void TLSlideshow::quickLookDidClose()
{
    resetTimer();
    if (commandsAllowed() && !infoPopover())
        TLAutohidingWindowController::setSuspended(false);
    setQuickLook(nullptr);
}

void TLSlideshow::quickLookItemClickedAtIndex(qint32 index)
{
    if (QObject *open = quickLook())
        TLService<TLPopoverService>::shared().closePopover(open, true);
    setIndex(index);
}

// MARK: Sorting

void TLSlideshow::setSorting(QObject *sender)
{
    const qint32 code = tagOfSender(sender);
    // Read before the write below, or the comparison would find no change.
    const qint32 before = m_options->intValue(TLSlideshowOptions::sortingKey);
    m_options->setValue(TLSlideshowOptions::sortingKey, code);
    // Every shuffle command shuffles again.
    if (code != before || code == TLSlideshowOptions::shuffled)
        resort();
}

void TLSlideshow::shuffle(QObject *)
{
    m_options->setValue(TLSlideshowOptions::sortingKey, TLSlideshowOptions::shuffled);
    resort();
}

// Builds the menu on the first call and returns the same one afterwards. The window becomes its
// parent and deletes it.
QMenu *TLSlideshow::sortingMenu()
{
    if (m_sortingMenu)
        return m_sortingMenu;
    auto *menu = new QMenu(tr("Sort"));
    // The window flags are passed along because setParent with a parent alone clears the window
    // type, and the menu would become an embedded child instead of a popup.
    menu->setParent(window(), menu->windowFlags());
    for (const qint32 code : std::as_const(m_sortingMenuCodes)) {
        const QString title = sortingTitle(code);
        if (title.isEmpty()) {
            menu->addAction(platform::MenuItem::separatorItem(menu));
            continue;
        }
        // The items share one action; the tag is what tells setSorting which order was chosen.
        auto *item = new platform::MenuItem(title, TLSlideshowAction::setSorting, menu);
        item->setTag(code);
        item->setTarget(this);
        item->setCheckable(true);
        menu->addAction(item);
    }
    // The check marks follow the show's order each time the menu opens.
    connect(menu, &QMenu::aboutToShow, this, [this, menu] {
        // validateMenuItem both sets the check mark and returns whether the item is enabled, so
        // this one call refreshes both.
        for (QAction *action : menu->actions()) {
            if (auto *item = qobject_cast<platform::MenuItem *>(action); item && !item->isSeparator())
                item->setEnabled(validateMenuItem(item));
        }
    });
    m_sortingMenu = menu;
    return menu;
}

// MARK: Movies

float TLSlideshow::preferredRate() const
{
    // 0 stands for no movie. The stored rate counts only for the movie it was set on, so it does
    // not carry over to the next one.
    platform::MoviePlayer *movie = currentMovie();
    if (!movie)
        return 0.0f;
    // A movie not yet given a rate plays at its normal one.
    return movie == m_rateMovie ? m_preferredRate : 1.0f;
}

void TLSlideshow::setPreferredRate(float rate)
{
    platform::MoviePlayer *movie = currentMovie();
    if (!movie)
        return;
    m_rateMovie = movie;
    // NaN is caught first because it fails each comparison in clamp and would come out unchanged.
    m_preferredRate = std::isnan(rate) ? 1.0f : std::clamp(rate, minimumRate, maximumRate);
    movie->setPreferredRate(double(m_preferredRate));
}

void TLSlideshow::scan(bool forward)
{
    platform::MoviePlayer *movie = currentMovie();
    // A second scan during the first would save the scanning rate as the one to return to.
    if (!movie || m_scanning)
        return;
    m_scanning = true;
    // Saved before anything changes, for stopScanning: the preferred rate and whether the movie
    // was running.
    m_scanStateRate = preferredRate();
    m_scanStatePlaying = movie->rate() != 0;
    const float rate = (forward ? 2.0f : -2.0f) * std::fabs(m_scanStateRate);
    // A backward rate leaves the lowest forward one as the preferred rate.
    setPreferredRate(rate);
    // The movie gets the unclamped rate. From a normal rate of 1, a backward scan runs at -2 while
    // the preferred rate becomes 0.1.
    movie->setRate(double(rate));
}

void TLSlideshow::scanForward(QObject *)
{
    scan(true);
}

void TLSlideshow::scanBackward(QObject *)
{
    scan(false);
}

void TLSlideshow::stopScanning(QObject *)
{
    platform::MoviePlayer *movie = currentMovie();
    if (!movie || !m_scanning)
        return;
    // The movie is stopped first and started again only if it ran before the scan, so a paused
    // movie ends up paused with its old preferred rate.
    movie->setRate(0);
    if (m_scanStatePlaying)
        movie->setRate(double(m_scanStateRate));
    setPreferredRate(m_scanStateRate);
    m_scanning = false;
}

void TLSlideshow::skipForward(QObject *)
{
    skip(TLPreferences::intForKey(MovieSkipTime));
}

void TLSlideshow::skipBackward(QObject *)
{
    skip(-TLPreferences::intForKey(MovieSkipTime));
}

void TLSlideshow::skip(qint32 seconds)
{
    platform::MoviePlayer *movie = currentMovie();
    if (!movie)
        return;
    // Skips land on whole seconds, counted from the second the movie is in.
    const platform::MediaTime now = movie->currentTime();
    const qint64 scale = now.effectiveScale();
    // The position is rounded down to a full second in the movie's own scale: 12.7 seconds at a
    // scale of 600 becomes 12 * 600 = 7200.
    const platform::MediaTime whole{qint64(std::floor(now.seconds())) * scale, scale, now.flags};
    platform::MediaTime duration = movie->duration();
    // Brings the duration to the position's scale, so that both values count the same units.
    if (duration.effectiveScale() != scale)
        duration = platform::MediaTime::fromSeconds(duration.seconds(), scale);
    movie->setCurrentTime(TLMovieTransport::skippedTime(whole, duration, seconds));
}

// MARK: Pictures and menus

QImage TLSlideshow::imageForTimeBetweenItems() const
{
    constexpr double width = 288;
    constexpr double height = 162;
    constexpr double scale = 2;
    QImage image(int(width * scale), int(height * scale), QImage::Format_ARGB32_Premultiplied);
    // The image has 576 by 324 pixels, but with this ratio set before painting the painter works
    // in 288 by 162 units.
    image.setDevicePixelRatio(scale);
    image.fill(Qt::transparent);
    {
        // The inner block ends the painter before the image is marked and returned.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgbF(0, 0, 0, 0.1f));
        painter.drawRoundedRect(QRectF(0, 0, width, height), 12, 12);

        // A centred square as high as the picture: it starts at x = 63, with its centre at (144,
        // 81). Cross, circles and number all use that centre.
        const QRectF square((width - height) / 2, 0, height, height);
        const QPointF centre = square.center();
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(QColor::fromRgbF(0, 0, 0, 0.25f), 2));
        painter.drawLine(QPointF(0, centre.y()), QPointF(width, centre.y()));
        painter.drawLine(QPointF(centre.x(), 0), QPointF(centre.x(), height));
        // The insets give circles 142 and 122 units across.
        for (const double inset : {10.0, 20.0})
            painter.drawEllipse(square.adjusted(inset, inset, -inset, -inset));

        // The desktop's font, whose digits share one width, so the number keeps its place.
        QFont font = QGuiApplication::font();
        font.setPointSizeF(72);
        font.setWeight(QFont::Normal);
        painter.setFont(font);
        painter.setPen(Qt::black);
        const qint32 seconds = m_options->intValue(TLSlideshowOptions::timeBetweenItemsKey);
        painter.drawText(square.translated(0, -1), Qt::AlignCenter, QString::number(seconds));
    }
    image.setText(QString::fromLatin1(TLTemplateImageKey), QStringLiteral("true"));
    return image;
}

// Answers whether an item is enabled, and for sorting items also sets the check mark. Actions not
// decided here go to the base class.
bool TLSlideshow::validateMenuItem(platform::MenuItem *item)
{
    if (!commandsAllowed())
        return false;
    const QString action = item->actionName();
    if (action == TLSlideshowAction::setSorting) {
        // Exactly the item whose tag equals the stored sort code is checked; the others are
        // cleared, so an old mark does not stay.
        item->setState(item->tag() == m_options->intValue(TLSlideshowOptions::sortingKey)
                           ? platform::MenuItem::State::On
                           : platform::MenuItem::State::Off);
        return true;
    }
    if (action == TLSlideshowAction::setZoom)
        return false;
    if (action == TLSlideshowAction::showQuickLookPopover)
        return true;
    // Skipping needs a movie as the current item.
    if (action == TLSlideshowAction::skipBackward || action == TLSlideshowAction::skipForward)
        return currentMovie() != nullptr;
    return TLDocumentWindowController::validateMenuItem(item);
}
