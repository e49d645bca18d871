/*
 * Runs the window of one document: it steps through the files of the document's folder, opens
 * files, moves, labels and rates the current file, shows its popovers and carries its window state
 * through restoration. Commands arrive as named actions, and those that need a choice read it from
 * the sender's tag. Next, previous and a click in the Quick Look popover end in openFileAtPath,
 * which either swaps the document under this controller or hands the new one to the document
 * controller. Label and rating commands change the file first, then the document's file info, then
 * tell the popover and the thumbnail listeners. A wish for full screen is kept in a flag until the
 * window comes to the front, and a single-shot timer then carries it out.
 */
#include "Tessellaray/Source/Core/TLDocumentWindowController.h"

#include "Platform/Application/Application.h"
#include "Platform/Documents/Document.h"
#include "Platform/Documents/DocumentController.h"
#include "Platform/Files/FileFacts.h"
#include "Platform/Menus/Menu.h"
#include "Platform/Menus/MenuItem.h"
#include "Platform/Notifications/NotificationCenter.h"
#include "Platform/Toolbars/SegmentedControl.h"
#include "Platform/Toolbars/Toolbar.h"
#include "Platform/Toolbars/ToolbarItem.h"
#include "Platform/Windows/Window.h"
#include "Shared/TLBookmark.h"
#include "Shared/TLScreen.h"
#include "Shared/TLString.h"
#include "Tessellaray/Source/Core/DocumentConforming.h"
#include "Tessellaray/Source/Core/TLActionNames.h"
#include "Tessellaray/Source/Core/TLApplication.h"
#include "Tessellaray/Source/Core/TLBezel.h"
#include "Tessellaray/Source/Core/TLBrowserService.h"
#include "Tessellaray/Source/Core/TLDestinationFoldersService.h"
#include "Tessellaray/Source/Core/TLPopoverService.h"
#include "Tessellaray/Source/Core/TLRecentItemsService.h"
#include "Tessellaray/Source/Core/TLService.h"
#include "Tessellaray/Source/Core/TLDestinationFoldersPanelController.h"
#include "Tessellaray/Source/Core/TLDocumentController.h"
#include "Tessellaray/Source/Core/TLDocumentFileIcon.h"
#include "Tessellaray/Source/Core/TLDocumentWindow.h"
#include "Tessellaray/Source/Core/TLError.h"
#include "Tessellaray/Source/Core/TLFileIterator.h"
#include "Tessellaray/Source/Core/TLLabel.h"
#include "Tessellaray/Source/Core/TLLabelMenuDelegate.h"
#include "Tessellaray/Source/Core/TLLogPanelController.h"
#include "Tessellaray/Source/Core/TLMenu.h"
#include "Tessellaray/Source/Core/TLPreferenceKeys.h"
#include "Tessellaray/Source/Core/TLPreferences.h"
#include "Tessellaray/Source/Core/TLRating.h"
#include "Tessellaray/Source/Core/TLRatingMenuDelegate.h"
#include "Tessellaray/Source/Core/TLSlideshowService.h"
#include "Tessellaray/Source/Core/TLWindowState.h"
#include "Tessellaray/Source/Core/TLWindowStateKeys.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMenuBar>
#include <QTimer>
#include <QUrl>
#include <QWidget>

// These keys name entries in the saved restoration state, so a changed key leaves entries saved
// under the old one unread.
const QString TLDocumentWindowController::windowStateRestorationKey = QStringLiteral("com.tessellaray.Tessellaray.windowState");
const QString TLDocumentWindowController::documentBookmarkRestorationKey =
    QStringLiteral("com.tessellaray.Tessellaray.documentBookmark");

namespace {

// Posted with the document's thumbnail object as sender, so a listener can tell which thumbnail is
// out of date.
const QString thumbnailChanged = QStringLiteral("TLThumbnailChanged");

// The values of the preference "OpenInPlace" that decide regardless of the toolbar.
constexpr int alwaysOpenInPlace = 2;
// Any other value leaves the choice to the toolbar, see openInPlace; full screen overrides even
// this one.
constexpr int neverOpenInPlace = 3;

// The toolbar display mode in which items show their labels only.
constexpr auto labelsOnly = platform::Toolbar::DisplayMode::LabelOnly;

// A remembered state never changes the toolbar of the window it comes to; opened in place it
// keeps the window's place, size, full screen and scrolling as well.
const QStringList toolbarKeys = {TLWindowStateToolbarVisibleKey, TLWindowStateToolbarDisplayModeKey,
                                 TLWindowStateToolbarSizeModeKey};
const QStringList inPlaceKeys = {TLWindowStateTopLeftKey,     TLWindowStateContentSizeKey,
                                 TLWindowStateImageContentSizeKey, TLWindowStateFullScreenKey,
                                 TLWindowStateRestoresScrollingKey, TLWindowStateScrollPositionKey};

// The application's openingInPlace is set for as long as a file opens into a window, and
// back to 0 however the opening ends.
class OpeningInPlace
{
public:
    // Meant to live on the stack of the function that opens the file, so that early returns are
    // covered too.
    explicit OpeningInPlace(bool inPlace)
    {
        if (inPlace && TLApplication::sharedApplication())
            TLApplication::sharedApplication()->setOpeningInPlace(1);
    }
    ~OpeningInPlace()
    {
        // Written even when the constructor set nothing. The flag is not counted, so a second
        // guard inside the life of another would clear it for both.
        if (TLApplication *app = TLApplication::sharedApplication())
            app->setOpeningInPlace(0);
    }
    // A copy would set the flag back to 0 when it is destroyed, while the first guard is still at
    // work.
    OpeningInPlace(const OpeningInPlace &) = delete;
    OpeningInPlace &operator=(const OpeningInPlace &) = delete;
};

// Case-sensitive, but composed and decomposed forms of a character are the same.
bool samePath(const QString &a, const QString &b)
{
    // An "é" stored as one code point and an "é" stored as "e" plus a combining accent both become
    // the single code point here, so the two spellings of a file name match.
    return a.normalized(QString::NormalizationForm_C) == b.normalized(QString::NormalizationForm_C);
}

QString parentFolder(const QString &path)
{
    // "/a/b/c.jpg" gives "/a/b". An empty path stays empty, so that having no file never turns
    // into some real folder.
    return path.isEmpty() ? QString() : QFileInfo(path).absolutePath();
}

platform::Toolbar *toolbarOf(const platform::Window *window)
{
    // The cast gives null for a null window and for a window of another class; both count as
    // having no toolbar.
    const auto *documentWindow = qobject_cast<const TLDocumentWindow *>(window);
    return documentWindow ? documentWindow->toolbar() : nullptr;
}

// A moved file keeps its inode, so the destination is the file when it is the same one.
bool isSameFile(const QString &path, const std::optional<platform::FileFacts> &before)
{
    const std::optional<platform::FileFacts> after = platform::FileFacts::atPath(path, false);
    // Inode numbers are unique only within one file system, hence the device as well. When either
    // set of facts is missing the answer is no, so an unreadable file is not taken for a match.
    return before && after && after->device == before->device && after->inode == before->inode;
}

} // namespace

TLDocumentWindowController::TLDocumentWindowController(platform::Window *window, QObject *parent)
    : platform::WindowController(window, parent)
{
    // Takes effect only when the window passed in is loaded already; otherwise windowDidLoad makes
    // the connection.
    observeWindow();
    // Pairs each action name with its method, so a new command of this kind needs one more row
    // here and, if it can be unavailable, a case in validateMenuItem.
    const std::pair<QString, void (TLDocumentWindowController::*)(QObject *)> actions[] = {
        {TLAction::moveFileToFolder, &TLDocumentWindowController::moveFileToFolder},
        {TLAction::openNextFile, &TLDocumentWindowController::openNextFile},
        {TLAction::openPreviousFile, &TLDocumentWindowController::openPreviousFile},
        {TLAction::openParentFolder, &TLDocumentWindowController::openParentFolder},
        {TLAction::setFileLabel, &TLDocumentWindowController::setFileLabel},
        {TLAction::setFileRating, &TLDocumentWindowController::setFileRating},
        {TLAction::showInfoPopover, &TLDocumentWindowController::showInfoPopover},
        {TLAction::showQuickLookPopover, &TLDocumentWindowController::showQuickLookPopover},
        {TLAction::slideshowWithParentFolder, &TLDocumentWindowController::slideshowWithParentFolder},
        {TLAction::remoteButtonMenuDown, &TLDocumentWindowController::remoteButtonMenuDown},
        {TLAction::handleNavigationGroup, &TLDocumentWindowController::handleNavigationGroup},
    };
    // An init-capture: clang 14 cannot capture a structured binding itself.
    for (const auto &[action, handler] : actions)
        addActionHandler(action, [this, method = handler](QObject *sender) { (this->*method)(sender); });
}

TLDocumentWindowController::~TLDocumentWindowController() = default;

// Null both without a document and for a document that does not implement the interface, so
// callers must test the result.
DocumentConforming *TLDocumentWindowController::conformingDocument() const
{
    return dynamic_cast<DocumentConforming *>(document());
}

// Empty without a document as well as for a document without a file. The commands below use the
// empty path as their one test for "nothing to work on", and a non-empty path proves that
// document() is not null.
QString TLDocumentWindowController::filePath() const
{
    const platform::Document *owner = document();
    return owner ? owner->filePath() : QString();
}

void TLDocumentWindowController::windowDidLoad()
{
    platform::WindowController::windowDidLoad();
    // May repeat what the constructor did; observeWindow is written to stand a second call.
    observeWindow();
    installFileIcon();
}

// Attaches the controller to a document and settles the window's frame. The document must not be
// null, and the shared document controller must exist.
void TLDocumentWindowController::joinDocumentAndPlaceWindow(platform::Document *document,
                                                            const QVariantMap &windowState)
{
    // Switched off before the document gets the controller, as the place of the window is left to
    // positionNewWindow.
    setShouldCascadeWindows(false);
    document->addWindowController(this);
    TLDocumentController *placement = TLDocumentController::sharedDocumentController();
    const TLApplication *app = TLApplication::sharedApplication();
    // Looked up once, so that both placements below are measured against the same front window. It
    // stays null when there is no application object.
    platform::Window *front = app ? app->frontDocumentWindow() : nullptr;
    placement->positionNewWindow(window(), front, TLScreen::mainMenuScreen());
    applyWindowState(windowState);
    // The state can carry a top-left corner and a content size, so the window may have moved or
    // changed size since the first placement; this one works on the window as the state left it.
    placement->positionNewWindow(window(), front, TLScreen::mainMenuScreen());
}

platform::MenuItem *TLDocumentWindowController::addContextMenuItem(platform::Menu *menu, const QString &title,
                                                                   const QString &action, int tag)
{
    auto *item = new platform::MenuItem(title, action, menu);
    // The tag is how the item tells its handler what was chosen: setFileLabel and setFileRating
    // read it back through tagOfSender.
    item->setTag(tag);
    menu->addItem(item);
    return item;
}

// Returns the inner menu, not the item that holds it, so the caller can fill it directly. The
// holder has an empty action because it only opens the submenu.
platform::Menu *TLDocumentWindowController::addContextSubmenu(platform::Menu *menu, const QString &title)
{
    auto *holder = new platform::MenuItem(title, QString(), menu);
    auto *inner = new platform::Menu(title, menu);
    holder->setSubmenu(inner);
    menu->addItem(holder);
    return inner;
}

// The menu refers to both delegates after this returns, so they must outlive it.
void TLDocumentWindowController::addFileContextMenuItems(platform::Menu *menu, TLLabelMenuDelegate &labels,
                                                         TLRatingMenuDelegate &ratings)
{
    platform::Menu *label = addContextSubmenu(menu, tr("Label"));
    // The untitled item puts the action into the submenu; removeFileContextMenuItems looks the
    // submenu up by that action, as it does for the rating.
    addContextMenuItem(label, QString(), TLAction::setFileLabel);
    label->setDelegate(&labels);
    platform::Menu *rating = addContextSubmenu(menu, tr("Rating"));
    addContextMenuItem(rating, QString(), TLAction::setFileRating);
    rating->setDelegate(&ratings);
    menu->addItem(platform::MenuItem::separatorItem(menu));
    addContextMenuItem(menu, tr("Show in File Manager"), TLAction::revealFileInFinder);
}

void TLDocumentWindowController::removeFileContextMenuItems(platform::Menu *menu)
{
    // All three lookups are done before the first removal, so none of them sees a menu that is
    // already changed. Label and rating are found through the action inside their submenus, the
    // last one directly by its own action and tag 0.
    for (platform::MenuItem *item : {TLMenu::itemHoldingAction(menu, TLAction::setFileLabel),
                                     TLMenu::itemHoldingAction(menu, TLAction::setFileRating),
                                     TLMenu::itemInMenu(menu, TLAction::revealFileInFinder, 0)}) {
        // A lookup gives null when the menu does not have the item, so a menu with only some of
        // them is handled too.
        if (item)
            menu->removeItem(item);
    }
}

void TLDocumentWindowController::installFileIcon()
{
    // In the menu bar's corner, where a title bar would have its file icon; only where windows
    // show the main menu, so that windows without one keep their layout.
    const platform::Application *app = platform::Application::shared();
    // The test of m_fileIcon keeps a second call from replacing the icon and connecting to the
    // title again.
    if (!isWindowLoaded() || !app || !app->mainMenu() || m_fileIcon)
        return;
    m_fileIcon = new TLDocumentFileIcon(window());
    window()->menuBar()->setCornerWidget(m_fileIcon, Qt::TopRightCorner);
    const auto update = [this] {
        if (m_fileIcon)
            m_fileIcon->setFilePath(filePath());
    };
    // The title follows the document's file, through saves and renames.
    connect(window(), &QWidget::windowTitleChanged, m_fileIcon, update);
    // The signal reports only later changes of the title, so the path known by now is set by hand.
    update();
}

void TLDocumentWindowController::observeWindow()
{
    if (!isWindowLoaded())
        return;
    // Both the constructor and windowDidLoad come here; the unique connection keeps
    // windowWillClose from being called twice for one closing. It works only with a member
    // function as the slot, not with a lambda.
    connect(window(), &platform::Window::windowWillClose, this, &TLDocumentWindowController::windowWillClose,
            Qt::UniqueConnection);
}

void TLDocumentWindowController::beep()
{
    QApplication::beep();
}

void TLDocumentWindowController::showNote(const QString &text)
{
    TLBezel::sharedInstance()->showWithString(text, window());
}

// Window restoration

void TLDocumentWindowController::encodeRestorableState(QVariantMap &state) const
{
    platform::WindowController::encodeRestorableState(state);
    // With the test as defined below, a true answer means a non-empty file path and therefore a
    // document, so document() is used without a null test. An override has to keep that promise.
    if (shouldSaveWithSession()) {
        const QByteArray bookmark = TLBookmark::bookmarkWithURL(document()->fileURL());
        if (!bookmark.isEmpty())
            state.insert(documentBookmarkRestorationKey, bookmark);
    }
    // The bookmark above is independent of this: a window without a state to keep still saves
    // which file it showed.
    const QVariantMap current = windowStateKeptOutside();
    if (current.isEmpty())
        return;
    const QByteArray data = TLWindowState::serializedDataFromWindowState(current);
    if (!data.isEmpty())
        state.insert(windowStateRestorationKey, data);
}

void TLDocumentWindowController::restoreState(const QVariantMap &state)
{
    platform::WindowController::restoreState(state);
    // A missing entry gives an empty byte array. The state is applied only if decoding yields one,
    // so otherwise the window stays as the base class restored it.
    const QByteArray data = state.value(windowStateRestorationKey).toByteArray();
    if (const std::optional<QVariantMap> restored = TLWindowState::windowStateFromSerializedData(data))
        applyWindowState(*restored);
}

// Popovers

void TLDocumentWindowController::quickLookWillClose()
{
    // While the pointer is set, showQuickLookPopover takes its next call as a wish to close.
    // Clearing it here makes that call open a new popover.
    m_quickLook = nullptr;
}

void TLDocumentWindowController::quickLookItemClicked(const QVariantMap &item)
{
    const QString path = item.value(QStringLiteral("path")).toString();
    if (path.isEmpty()) {
        beep();
        return;
    }
    // Choosing the file already shown only dismisses the popover; opening it again would gain
    // nothing. For another file the popover is closed first, because the opening may replace this
    // window's document.
    const bool ownFile = path == filePath();
    TLService<TLPopoverService>::shared().closePopover(m_quickLook, ownFile);
    if (!ownFile)
        openFileAtPath(path);
}

// Finds what a popover points at: the visible toolbar item whose identifier ends in the suffix, or
// else a small spot in the content's top right corner. Nothing is returned only when there is no
// window or no content widget.
std::optional<TLDocumentWindowController::Anchor> TLDocumentWindowController::popoverAnchor(const QString &itemSuffix,
                                                                                            QObject *sender) const
{
    platform::Window *shown = window();
    if (!shown)
        return std::nullopt;
    const platform::Toolbar *toolbar = toolbarOf(shown);
    // In full screen the toolbar may be out of sight; a click on it still points there.
    const bool toolbarUsable = !fullscreen() || qobject_cast<QWidget *>(sender);
    // In full screen only a sender that is a widget, such as a toolbar control, lets the toolbar
    // be used. A menu item as sender leads to the corner of the content instead.
    if (toolbar && toolbar->isVisible() && toolbar->effectiveDisplayMode() != labelsOnly && toolbarUsable) {
        for (platform::ToolbarItem *item : toolbar->items()) {
            QWidget *view = item->view();
            // An item without a view, or with one that is hidden, cannot be pointed at; the search
            // goes on and may end at the fallback below.
            if (item->itemIdentifier().endsWith(itemSuffix) && view && view->isVisible())
                return Anchor{view, view->rect()};
        }
    }
    // For content 800 points wide the fallback rectangle starts at x 787 and y 2 and is 2 points
    // wide and high.
    QWidget *content = shown->centralWidget();
    if (!content)
        return std::nullopt;
    // 2 by 2 points, 13 points in from the right edge and 4 down from the top (Qt's y grows
    // downwards, so the rectangle's top is 2 points below the content's top).
    return Anchor{content, QRect(content->width() - 13, 2, 2, 2)};
}

void TLDocumentWindowController::bringWindowFront()
{
    if (platform::Window *shown = window())
        shown->makeKeyAndOrderFront();
}

void TLDocumentWindowController::closeInfoPopover()
{
    if (!m_infoPopover)
        return;
    TLService<TLPopoverService>::shared().closePopover(m_infoPopover, true);
    m_infoPopover = nullptr;
}

void TLDocumentWindowController::closeQuickLook()
{
    if (!m_quickLook)
        return;
    TLService<TLPopoverService>::shared().closePopover(m_quickLook, true);
    // Cleared here as well, so the toggle in showQuickLookPopover is right whether or not
    // quickLookWillClose has been called by now.
    m_quickLook = nullptr;
}

// Works as a toggle: with the popover open the call closes it and does nothing else. Opening it
// closes the Quick Look popover first, so the two are not up together.
void TLDocumentWindowController::showInfoPopover(QObject *sender)
{
    if (m_infoPopover) {
        closeInfoPopover();
        return;
    }
    closeQuickLook();
    // The window comes forward before the anchor is sought, since popoverAnchor accepts only views
    // that are visible at that moment.
    bringWindowFront();
    const std::optional<Anchor> anchor = popoverAnchor(QStringLiteral("showInfo"), sender);
    if (!anchor) {
        beep();
        return;
    }
    m_infoPopover = TLService<TLPopoverService>::shared().showInfoPopover(this, anchor->view, anchor->rect);
}

void TLDocumentWindowController::showQuickLookPopover(QObject *sender)
{
    if (m_quickLook) {
        closeQuickLook();
        return;
    }
    closeInfoPopover();
    bringWindowFront();
    const std::optional<Anchor> anchor = popoverAnchor(QStringLiteral("navigationGroup"), sender);
    const QString path = filePath();
    // Tested after the other popover has closed and the window has come forward, so both have
    // happened even when this ends in a beep.
    if (!anchor || path.isEmpty()) {
        beep();
        return;
    }
    m_quickLook = TLService<TLPopoverService>::shared().showFolderPopover(parentFolder(path), openTypes(), path, anchor->view, this);
}

void TLDocumentWindowController::noteMetadataChanged()
{
    // The popover shows the file's data as it was when it was filled; without a reload a new label
    // or rating would not appear in it.
    if (m_infoPopover)
        TLService<TLPopoverService>::shared().reloadInfoPopover(m_infoPopover);
}

void TLDocumentWindowController::remoteButtonMenuDown(QObject *sender)
{
    platform::Window *shown = window();
    if (shown && shown->isOnActiveSpace())
        showQuickLookPopover(sender);
}

// Menus

bool TLDocumentWindowController::validateMenuItem(platform::MenuItem *item)
{
    platform::Window *shown = window();
    // A window on another desktop space has its commands disabled. Having no window at all does
    // not stop here; the tests below then decide.
    if (shown && !shown->isOnActiveSpace())
        return false;
    const QString action = item->actionName();
    const bool hasFile = !filePath().isEmpty();
    const TLSlideshowService &slideshows = TLService<TLSlideshowService>::shared();
    // These commands lead away from the current file or browse its folder, so they need a file and
    // are off in the slideshow's own window. A slideshow running elsewhere does not disable them.
    if (action == TLAction::moveFileToFolder || action == TLAction::openNextFile || action == TLAction::openParentFolder
        || action == TLAction::openPreviousFile || action == TLAction::showQuickLookPopover)
        return hasFile && !slideshows.isSlideshowWindow(shown);
    if (action == TLAction::setFileLabel || action == TLAction::setFileRating) {
        const DocumentConforming *conforming = conformingDocument();
        bool checked = false;
        if (conforming && action == TLAction::setFileLabel)
            checked = conforming->fileInfo().tags().containsLabel(item->tag());
        else if (conforming)
            checked = item->tag() == conforming->fileInfo().rating();
        // Written on each validation, also as Off for a document without file info, so a mark from
        // an earlier file does not linger on the item.
        item->setState(checked ? platform::MenuItem::State::On : platform::MenuItem::State::Off);
        return hasFile;
    }
    // Stricter than the test above: a slideshow in whatever window blocks the start of another.
    if (action == TLAction::slideshowWithParentFolder)
        return hasFile && !slideshows.isSlideshowRunning();
    if (action == TLAction::showInfoPopover)
        return TLService<TLPopoverService>::shared().canShowInfoPopover();
    // Actions not named above are enabled, so a command that can be unavailable must get its own
    // case here.
    return true;
}

// Lets one handler serve menu items, toolbar items, segmented controls and plain objects. For a
// segmented control the tag belongs to the selected segment, not to the control.
int TLDocumentWindowController::tagOfSender(QObject *sender)
{
    if (const auto *item = qobject_cast<const platform::MenuItem *>(sender))
        return item->tag();
    if (const auto *item = qobject_cast<const platform::ToolbarItem *>(sender))
        return item->tag();
    if (const auto *control = qobject_cast<const platform::SegmentedControl *>(sender))
        return control->tagForSegment(control->selectedSegment());
    // An object without a "tag" property gives 0, as does a null sender. 0 is a real choice for
    // some callers: handleNavigationGroup reads it as "previous".
    return sender ? sender->property("tag").toInt() : 0;
}

// Window

void TLDocumentWindowController::windowDidOrderFront()
{
    // The window may report the same ordering more than once. takeFullScreenAfterDelay clears the
    // flag, so a repeated report finds nothing to do.
    if (m_wantsFullScreen)
        takeFullScreenAfterDelay();
}

void TLDocumentWindowController::windowWillClose()
{
    // Stops a full-screen switch that is still waiting, which would otherwise fire on a window
    // that is closing. Deleting at once is fine here, as this is not called from the timer's own
    // signal, and a null pointer does no harm.
    delete m_fullScreenTimer.data();
    m_fullScreenTimer = nullptr;
}

bool TLDocumentWindowController::fullscreen() const
{
    const platform::Window *shown = isWindowLoaded() ? window() : nullptr;
    return shown && shown->isInFullScreen();
}

// Decides whether a file replaces this document or gets a window of its own. Full screen comes
// first, even before the preference that says never, so stepping through files does not leave full
// screen.
bool TLDocumentWindowController::openInPlace() const
{
    if (fullscreen())
        return true;
    switch (TLPreferences::intForKey(OpenInPlace)) {
    case alwaysOpenInPlace:
        return true;
    case neverOpenInPlace:
        return false;
    default: {
        // With an undecided preference a visible toolbar means in place. A window that is not
        // loaded, or that is not a document window, counts as having none.
        const platform::Toolbar *toolbar = isWindowLoaded() ? toolbarOf(window()) : nullptr;
        return toolbar && toolbar->isVisible();
    }
    }
}

// No file gives no value rather than an empty set, so a caller can tell the two apart. With a file
// the set holds its one volume.
std::optional<TLCountedSet<qint16>> TLDocumentWindowController::representedVolumes() const
{
    const QString path = filePath();
    if (path.isEmpty())
        return std::nullopt;
    TLCountedSet<qint16> volumes;
    volumes.add(TLString::volumeOfPath(path));
    return volumes;
}

bool TLDocumentWindowController::shouldAddToSnapshot() const
{
    const platform::Document *owner = document();
    // Asks for more than shouldSaveWithSession, which is content with a file: a document with
    // unsaved edits is left out of a snapshot.
    return owner && !owner->filePath().isEmpty() && !owner->isDocumentEdited();
}

bool TLDocumentWindowController::shouldSaveWithSession() const
{
    return !filePath().isEmpty();
}

// Files of the folder

QString TLDocumentWindowController::noAdjacentFileNote(qint64 types, bool next)
{
    // Named after what the window steps through, so that a folder of other files explains itself.
    if (types == 3)
        return next ? tr("No next movie in this folder") : tr("No previous movie in this folder");
    if (types == 2)
        return next ? tr("No next picture in this folder") : tr("No previous picture in this folder");
    return next ? tr("No next file in this folder") : tr("No previous file in this folder");
}

void TLDocumentWindowController::openNextFile(QObject *)
{
    openAdjacentFile(true);
}

void TLDocumentWindowController::openPreviousFile(QObject *)
{
    openAdjacentFile(false);
}

void TLDocumentWindowController::openAdjacentFile(bool next)
{
    // Without a value this window has no kind of file to step through, which is treated like
    // having no file.
    const std::optional<TLOpenTypes> types = openTypes();
    const QString path = filePath();
    if (!types || path.isEmpty()) {
        beep();
        return;
    }
    const std::shared_ptr<TLFileIterator> iterator =
        TLFileIterator::cachedIteratorForDirectory(parentFolder(path), *types, false);
    if (!iterator) {
        beep();
        return;
    }
    // The folder is walked on a worker (at once when its records are cached); the step is taken
    // when it reports back, unless the window has gone meanwhile.
    const qint64 typeSet = types->types();
    // The path is captured by value, so the step starts from the file shown when the command came,
    // even if the document has changed by the time the list arrives. A cancelled walk ends without
    // a step, beep or note.
    iterator->collectFiles(TLPreferences::intForKey(QuickLookSorting), {}, true, this,
                           [this, path, next, typeSet](const TLFileIterator::Collection &walked) {
                               if (!walked.cancelled)
                                   openAdjacentFileAmong(walked.files, path, next, typeSet);
                           });
}

// Picks the neighbour of the path in the sorted list and opens it. The list does not wrap: at
// either end, or when the path is not in it, there is a beep and a note.
void TLDocumentWindowController::openAdjacentFileAmong(const QList<QVariantMap> &files, const QString &path,
                                                       bool next, qint64 types)
{
    const QString pathKey = QStringLiteral("path");
    QString candidate;
    // The whole list is scanned, so the last entry of the path wins.
    for (qsizetype i = 0; i < files.size(); ++i) {
        // Going on, the list is scanned from the front; going back, from the end. With files a, b,
        // c and path b, next matches at i = 1 with neighbour 2, which is c; previous matches at i
        // = 1 with entry 1 and neighbour 3 - 2 - 1 = 0, which is a.
        const qsizetype neighbour = next ? i + 1 : files.size() - 2 - i;
        const qsizetype entry = next ? i : files.size() - 1 - i;
        // Drops the entry at the end that has no neighbour. For previous with three files, i = 2
        // gives neighbour -1.
        if (neighbour < 0 || neighbour >= files.size())
            continue;
        if (samePath(files.at(entry).value(pathKey).toString(), path))
            candidate = files.at(neighbour).value(pathKey).toString();
    }
    if (candidate.isEmpty()) {
        beep();
        showNote(noAdjacentFileNote(types, next));
    } else {
        openFileAtPath(candidate);
    }
}

void TLDocumentWindowController::openParentFolder(QObject *)
{
    const QString path = filePath();
    if (path.isEmpty())
        beep();
    else
        TLService<TLBrowserService>::shared().runBrowseFoldersPanel({parentFolder(path)}, {});
}

void TLDocumentWindowController::slideshowWithParentFolder(QObject *)
{
    const QString path = filePath();
    if (path.isEmpty())
        beep();
    else
        TLService<TLSlideshowService>::shared().runStartSlideshowPanelWithFolders({parentFolder(path)});
}

void TLDocumentWindowController::handleNavigationGroup(QObject *sender)
{
    // The sender is passed on, not just its tag: in full screen popoverAnchor needs it to see that
    // a toolbar control was clicked. Tags other than 0, 1 and 2 are ignored.
    switch (tagOfSender(sender)) {
    case 0:
        openPreviousFile(sender);
        break;
    case 1:
        showQuickLookPopover(sender);
        break;
    case 2:
        openNextFile(sender);
        break;
    default:
        break;
    }
}

// Opens a file from this window. A file that is already open only has its window brought forward;
// otherwise a document is made, its window state is worked out, and it either takes over this
// window or gets its own.
void TLDocumentWindowController::openFileAtPath(const QString &path)
{
    // Asked once, before anything changes, so the guard, the choice of state and the final branch
    // all follow the same answer.
    const bool inPlace = openInPlace();
    const OpeningInPlace opening(inPlace);
    TLDocumentController *documents = TLDocumentController::sharedDocumentController();
    if (!documents)
        return;
    const QUrl url = QUrl::fromLocalFile(path);
    if (platform::Document *open = documents->documentForURL(url)) {
        if (platform::Window *shown = open->windowForSheet())
            shown->makeKeyAndOrderFront();
        return;
    }
    platform::Error error;
    // The new document is not registered yet. addDocument or addWithWindows does that at the end,
    // which is why the path that gives up in between has to delete it.
    platform::Document *opened = documents->makeDocumentWithContentsOfURL(url, &error);
    if (!opened) {
        // A null error is a failure without a message, so nothing is presented.
        if (!error.isNull())
            documents->presentError(error);
        return;
    }

    const auto *conforming = dynamic_cast<const DocumentConforming *>(opened);
    const TLFileInfo info = conforming ? conforming->fileInfo() : TLFileInfo(path);
    // A remembered state for this file is preferred. Only when there is none, and the file opens
    // in place, is a state derived from what the window shows now.
    std::optional<QVariantMap> state = TLService<TLRecentItemsService>::shared().windowStateForRecentItem(url, info);
    if (state) {
        for (const QString &key : toolbarKeys)
            state->remove(key);
        if (inPlace) {
            for (const QString &key : inPlaceKeys)
                state->remove(key);
        }
    } else if (inPlace) {
        // An empty map means there is nothing to carry over; state then stays without a value and
        // applyWindowState is not called.
        QVariantMap fresh = windowStateForOpenInPlace();
        const std::optional<qint32> orientation = conforming ? conforming->embeddedOrientation() : std::nullopt;
        if (!fresh.isEmpty() && orientation)
            fresh = TLWindowState::windowStateByApplyingEmbeddedOrientation(*orientation, fresh);
        if (!fresh.isEmpty())
            state = fresh;
    }

    if (inPlace) {
        platform::Document *previous = document();
        // The old document closes with this: unsaved changes are asked about first.
        if (previous && previous->isDocumentEdited() && !previous->canCloseDocument()) {
            // Up to here the old document still has this controller, so a refused close leaves the
            // window as it was. The new document has no controller and is not registered, so it
            // can simply be deleted.
            delete opened;
            return;
        }
        if (previous) {
            // The controller is detached before the old document closes, so the closing does not
            // take along the window that the new document is about to use.
            previous->removeWindowController(this);
            previous->close();
        }
        documents->addDocument(opened);
        opened->addWindowController(this);
        // Applied after the new document has its controller, because the state is meant for the
        // window showing that document.
        if (state)
            applyWindowState(*state);
        return;
    }
    documents->addWithWindows(opened, state);
}

// Moving, labels and ratings

void TLDocumentWindowController::moveFileToFolder(QObject *sender)
{
    platform::Document *owner = document();
    const QString path = filePath();
    // A non-empty path also means that owner is not null, so it needs no test of its own below.
    if (path.isEmpty())
        return;
    // Bookmark and file facts must be taken before the move; afterwards the old path no longer
    // leads to the file.
    const QByteArray bookmark = TLBookmark::bookmarkWithURL(owner->fileURL());
    const std::optional<platform::FileFacts> before = platform::FileFacts::atPath(path, false);
    const QString folder = TLService<TLDestinationFoldersService>::shared().destinationFolderAtIndex(tagOfSender(sender));
    int errorType = 0;
    switch (TLDestinationFoldersPanelController::moveFile(path, folder)) {
    case TLDestinationFoldersPanelController::MoveDone: {
        QUrl moved = bookmark.isEmpty() ? QUrl() : TLBookmark::resolvedBookmarkWithUI(bookmark, false);
        // The bookmark looks for a moved file near its old folder only; a file moved farther
        // is still the same file at its new place.
        const QString destination = QDir::cleanPath(folder) + QLatin1Char('/') + QFileInfo(path).fileName();
        // Moving "/a/pic.jpg" to "/b" makes "/b/pic.jpg" the place to look. Comparing device and
        // inode keeps another file of that name from becoming the document's file.
        if (moved.isEmpty() && isSameFile(destination, before))
            moved = QUrl::fromLocalFile(destination);
        // If neither way finds the file, the document keeps the URL it had.
        if (!moved.isEmpty())
            owner->setFileURL(moved);
        return;
    }
    case TLDestinationFoldersPanelController::NameExists:
        errorType = TLError::MoveTargetExists;
        break;
    case TLDestinationFoldersPanelController::NotEnoughSpace:
        errorType = TLError::NoSpaceForCopy;
        break;
    case TLDestinationFoldersPanelController::FolderNotWritable:
        errorType = TLError::DestinationReadOnly;
        break;
    default:
        beep();
        return;
    }
    // Reached only by the three results that have an error of their own; they go to the log panel
    // with the file's path, while other results just beep.
    const platform::Error error = TLError::errorWithType(errorType, path);
    TLLogPanelController::sharedInstance()->addEntry(TLError::localizedDescription(error), true);
}

void TLDocumentWindowController::setFileLabel(QObject *sender)
{
    DocumentConforming *conforming = conformingDocument();
    const QString path = filePath();
    if (!conforming || path.isEmpty()) {
        beep();
        return;
    }
    const int label = tagOfSender(sender);
    // Works on a local copy: the document sees the new tags only when fileInfoChanged hands the
    // copy back, so the early returns below leave it untouched.
    TLFileInfo info = conforming->fileInfo();
    TLTagCollection tags = info.tags();
    if (!tags.shouldApplyLabel(label, path))
        return;
    // The result says what was done with the label, and the image shown is chosen by it. 0 means
    // that nothing was done, so there is neither an image nor an update.
    const int operation = tags.applyLabel(label, path);
    if (operation == 0)
        return;
    showBezelImage(TLLabel::largeImageForLabel(label, operation));
    tags.updateWithFileAtPath(path);
    info.setTags(tags);
    fileInfoChanged(info);
}

void TLDocumentWindowController::setFileRating(QObject *sender)
{
    DocumentConforming *conforming = conformingDocument();
    const QString path = filePath();
    const int rating = tagOfSender(sender);
    // setRating stands last in the test, so nothing is written without a fitting document and a
    // path. If the writing fails, the document keeps its old rating and stays in step with the
    // file.
    if (!conforming || path.isEmpty() || !TLRating::setRating(rating, path)) {
        beep();
        return;
    }
    showBezelImage(TLRating::largeImageForRating(rating));
    TLFileInfo info = conforming->fileInfo();
    // The rating is narrowed to 8 bits, so the tag must lie within -128 to 127 to be stored
    // unchanged.
    info.setRating(qint8(rating));
    fileInfoChanged(info);
}

void TLDocumentWindowController::showBezelImage(const TLScalableImage &image)
{
    platform::Window *shown = window();
    // The bitmap is picked for the window's pixel ratio, so it stays sharp on a dense screen;
    // without a window a ratio of 1.0 is used.
    TLBezel::sharedInstance()->showWithImage(image.bitmapForScale(shown ? shown->devicePixelRatioF() : 1.0), shown);
}

void TLDocumentWindowController::fileInfoChanged(const TLFileInfo &info)
{
    // The document gets the new info first, because the popover's reload and the listeners of the
    // notification may read it from there.
    if (DocumentConforming *conforming = conformingDocument())
        conforming->setFileInfo(info);
    noteMetadataChanged();
    postThumbnailChanged();
}

void TLDocumentWindowController::postThumbnailChanged()
{
    auto *conforming = dynamic_cast<DocumentConforming *>(document());
    // A document without the interface still causes the notification, but with a null sender.
    platform::NotificationCenter::defaultCenter()->post(thumbnailChanged,
                                                        conforming ? conforming->thumbnailObject() : nullptr);
}

// Brings the document's info in line with the label and rating the file has now, for changes made
// outside this controller. It calls setFileInfo directly, so unlike fileInfoChanged it neither
// reloads the popover nor posts the notification.
void TLDocumentWindowController::syncFileInfo()
{
    DocumentConforming *conforming = conformingDocument();
    const QString path = filePath();
    if (!conforming || path.isEmpty())
        return;
    TLFileInfo info = conforming->fileInfo();
    bool changed = false;
    const TLTagCollection tags = TLTagCollection::tagCollectionWithFileAtPath(path);
    if (!tags.isEqualToTagCollection(info.tags())) {
        info.setTags(tags);
        changed = true;
    }
    const qint8 rating = TLRating::ratingForFileAtPath(path);
    if (rating != info.rating()) {
        info.setRating(rating);
        changed = true;
    }
    // With nothing different the document is left alone, which spares it whatever an update sets
    // off.
    if (changed)
        conforming->setFileInfo(info);
}

// Full screen

void TLDocumentWindowController::takeFullScreenAfterDelay()
{
    // A timer that exists is already on its way to full screen, so it is not started anew and its
    // delay does not grow.
    if (m_wantsFullScreen && !m_fullScreenTimer)
        scheduleFullScreenTimer();
    m_wantsFullScreen = false;
}

void TLDocumentWindowController::scheduleFullScreenTimer()
{
    // The timer is made once and then reused: when takeFullScreen has to wait, it comes back here
    // and the same timer runs for another interval.
    if (!m_fullScreenTimer) {
        m_fullScreenTimer = new QTimer(this);
        m_fullScreenTimer->setSingleShot(true);
        m_fullScreenTimer->setInterval(fullScreenDelayMilliseconds);
        connect(m_fullScreenTimer, &QTimer::timeout, this, &TLDocumentWindowController::takeFullScreen);
    }
    m_fullScreenTimer->start();
}

void TLDocumentWindowController::takeFullScreen()
{
    const TLApplication *app = TLApplication::sharedApplication();
    // While the application is taking windows full screen this one stands back and asks again
    // after each delay, until the application is done.
    if (app && app->takingWindowsFullScreen()) {
        scheduleFullScreenTimer();
        return;
    }
    platform::Window *shown = isWindowLoaded() ? window() : nullptr;
    // The state is tested first because toggleFullScreen works both ways: on a window already in
    // full screen it would leave it.
    if (shown && !shown->isInFullScreen()) {
        // A document window goes through its own toggle, which posts the notification and tells
        // the full-screen observer; another kind of window is just shown full screen.
        if (auto *documentWindow = qobject_cast<TLDocumentWindow *>(shown))
            documentWindow->toggleFullScreen(this);
        else
            shown->showFullScreen();
    }
    // This runs inside the timer's own timeout signal, so the timer may not be deleted on the spot
    // as windowWillClose does. The pointer is cleared at once, so a later wish makes a new timer.
    if (m_fullScreenTimer)
        m_fullScreenTimer->deleteLater();
    m_fullScreenTimer = nullptr;
}
