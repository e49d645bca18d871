// The Open Recent menu and reopening items: resolving their files, searching the volumes for
// files that moved (on a worker, under a progress panel), opening each with its saved window
// state, and forgetting files not found.

#include "Tessellaray/Source/RecentItems/TLRecentItemsController.h"

#include "Platform/Application/Application.h"
#include "Platform/Documents/Document.h"
#include "Platform/Documents/WindowController.h"
#include "Platform/Menus/Menu.h"
#include "Platform/Menus/MenuItem.h"
#include "Platform/Operations/DelayedPerform.h"
#include "Platform/Operations/OperationQueue.h"
#include "Platform/Volumes/Volume.h"
#include "Platform/Windows/Alert.h"
#include "Shared/TLBookmark.h"
#include "Shared/TLString.h"
#include "Tessellaray/Source/Core/TLApplication.h"
#include "Tessellaray/Source/Core/TLDocumentController.h"
#include "Tessellaray/Source/Core/TLDocumentWindowController.h"
#include "Tessellaray/Source/Core/TLItemStatusOperation.h"
#include "Tessellaray/Source/Core/TLMenu.h"
#include "Tessellaray/Source/Core/TLMissingItemsPanelController.h"
#include "Tessellaray/Source/Core/TLOperationProgress.h"
#include "Tessellaray/Source/Core/TLPathItems.h"
#include "Tessellaray/Source/Core/TLPreferenceKeys.h"
#include "Tessellaray/Source/Core/TLPreferences.h"
#include "Tessellaray/Source/Core/TLRelinkItemsOperation.h"
#include "Tessellaray/Source/Core/TLWindowState.h"
#include "Tessellaray/Source/Core/TLWindowStateKeys.h"
#include "Tessellaray/Source/Image/TLThumbnail.h"
#include "Tessellaray/Source/RecentItems/TLRecentItem.h"
#include "Tessellaray/Source/RecentItems/TLRecentItemsPanelController.h"

#include <QCoreApplication>
#include <QIcon>
#include <QTextDocument>
#include <QTimer>
#include <QUrl>

using RecentItemPtr = std::shared_ptr<TLRecentItem>;

// This string ties the menu to the controller: installInMainMenu looks for the template by it,
// menuNeedsUpdate gives it to each row, and validateMenuItem compares against it. It must equal
// the template's action in the main menu, or the Open Recent menu is never taken over.
const QString TLRecentItemsController::openRecentItemAction = QStringLiteral("openRecentItem:");
const QString TLRecentItemsController::runRecentItemsPanelAction = QStringLiteral("runRecentItemsPanel:");
const QString TLRecentItemsController::itemStatusNotificationName =
    QStringLiteral("TLRecentMenuItemStatusOperationDidEnd");

namespace {

// Without an application object there is no modal window to wait for, so the status check goes
// ahead.
bool modalWindowShown()
{
    const platform::Application *application = platform::Application::shared();
    return application && application->modalWindow();
}

bool restoringWindows()
{
    const TLApplication *application = TLApplication::sharedApplication();
    return application && application->restoringWindows();
}

// The mount points to search: local disks, and network volumes only when the person asked
// for them; hidden mounts are passed over.
QStringList volumesToSearch()
{
    // The preference is read once per call, and openRecentItems keeps the resulting list in its
    // Opening, so one choice of items is searched on the same volumes throughout.
    const bool shared = TLPreferences::boolForKey(BookmarksSearchSharedVolumes);
    QStringList volumes;
    for (const platform::Volume &volume : platform::Volumes::mounted()) {
        if (!volume.isValid() || volume.isPseudo() || (volume.isNetwork() && !shared))
            continue;
        // The test looks at the whole path, not just its last part: "/mnt/.cache/disk" is passed
        // over, while "/mnt/my.disk" stays because its dot does not follow a slash.
        if (volume.mountPoint.contains(QStringLiteral("/.")))
            continue;
        volumes.append(volume.mountPoint);
    }
    return volumes;
}

} // namespace

void TLRecentItemsController::setMaximumRecentMenuItems(qint32 maximum)
{
    // Zero and negative values become 1, so while there are items the newest one has a row to
    // carry the shortcut. No rebuild is queued here, unlike in the shortcut setters.
    m_maximumRecentMenuItems = std::max(1, maximum);
}

void TLRecentItemsController::installInMainMenu()
{
    platform::Menu *menu = nullptr;
    // The call also sets menu through its reference. Any index other than 0 means there is no
    // template in the expected place, and the menu then keeps its items and gets no delegate.
    if (TLMenu::indexOfItemWithAction(openRecentItemAction, menu) != 0 || !menu)
        return;
    // The first item is the template of the first recent item's key equivalent.
    const platform::MenuItem *templateItem = menu->itemAtIndex(0);
    m_shortcut = templateItem->keyEquivalent();
    // A template without a key leaves the modifier as it was, Command by default, ready for a key
    // set later through setShortcut.
    if (!m_shortcut.isEmpty())
        m_shortcutModifier = templateItem->keyEquivalentModifierMask();
    menu->removeItemAtIndex(0);
    m_menu = menu;
    menu->setDelegate(this);
    // Show All is answered here, not by any window: without a target its item would find no
    // responder and stay disabled.
    for (platform::MenuItem *item : menu->items()) {
        if (item->actionName() == runRecentItemsPanelAction)
            item->setTarget(this);
    }
    setMaximumRecentMenuItems(TLPreferences::intForKey(NumberOfRecentMenuItems));
    // Reading the items opens the store, whose password the keyring may still be looking up:
    // on the next turn of the event loop, as the menu's rebuild.
    QTimer::singleShot(0, this, [this] { updateItemStatus(); });
    menuNeedsRebuild();
}

void TLRecentItemsController::setShortcut(const QString &shortcut)
{
    // An empty shortcut is allowed: the rebuilt first row then gets neither key nor modifier.
    m_shortcut = shortcut;
    menuNeedsRebuild();
}

void TLRecentItemsController::setShortcutModifier(quint32 modifier)
{
    m_shortcutModifier = modifier;
    menuNeedsRebuild();
}

void TLRecentItemsController::menuNeedsRebuild()
{
    // Requests made in the same turn of the event loop share one rebuild. Calling setShortcut and
    // then setShortcutModifier queues a single timer, which runs after both fields hold their new
    // values.
    if (!m_menu || m_menuRebuildQueued)
        return;
    m_menuRebuildQueued = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before the rebuild, so a change that arrives while the menu is being filled can
        // queue another one.
        m_menuRebuildQueued = false;
        // The menu may have been destroyed between the request and this turn; the QPointer is null
        // then.
        if (m_menu)
            menuNeedsUpdate(m_menu);
    });
}

void TLRecentItemsController::updateItemStatus()
{
    // The queue is gone once the application is terminating, so a late idle call must stop here.
    if (!m_queue || modalWindowShown())
        return;
    const QList<RecentItemPtr> list = items();
    QList<TLItemStatusOperation::Request> requests;
    // The limit counts positions in the list, not requests: with a maximum of 50 and 80 items,
    // positions 0 to 49 are looked at, the same ones that menuNeedsUpdate shows.
    for (qsizetype index = 0; index < list.size() && index < m_maximumRecentMenuItems; ++index) {
        const RecentItemPtr &item = list.at(index);
        // An item that already has its folder name is not asked about again, which keeps repeated
        // idle calls cheap.
        if (!item->parentPathForDisplay().isEmpty())
            continue;
        if (const std::optional<TLItemStatusOperation::Request> request = item->statusRequest())
            requests.append(*request);
    }
    if (requests.isEmpty())
        return;
    TLItemStatusOperation::Options options;
    options.notificationName = itemStatusNotificationName;
    options.wantsDisplayPaths = true;
    auto operation = TLItemStatusOperation::itemStatusOperationWithItems(requests, options);
    operation->setQueuePriority(platform::Operation::Priority::VeryHigh);
    m_queue->addOperation(operation);
}

void TLRecentItemsController::itemStatusOperationDidEnd(const QVariantMap &userInfo)
{
    // The next idle time asks again.
    if (modalWindowShown())
        return;
    for (const TLItemStatusOperation::Result &result :
         TLItemStatusOperation::resultsOfNotification(userInfo)) {
        // Results are matched by number because the list may have changed while the operation ran;
        // a result whose item is gone is dropped.
        if (const RecentItemPtr item = itemWithID(result.itemID))
            item->applyStatusResult(result);
    }
}

void TLRecentItemsController::menuNeedsUpdate(platform::Menu *menu)
{
    if (!menu)
        return;
    // The Show All item, when there is one, stays last.
    platform::MenuItem *showAll = nullptr;
    // The count is tested first, since an empty menu has no last item to look at.
    if (const int count = menu->numberOfItems();
        count > 0 && menu->itemAtIndex(count - 1)->actionName() == runRecentItemsPanelAction) {
        showAll = menu->itemAtIndex(count - 1);
        // Without a parent the item is not the menu's child while the loop below empties the menu;
        // it gets its parent back when it is added again at the end.
        showAll->setParent(nullptr);
    }
    // The first item is taken out each time because the rest move up. The old separator goes as
    // well and is made anew below.
    while (menu->numberOfItems() > 0)
        menu->removeItemAtIndex(0);

    const QList<RecentItemPtr> list = items();
    QList<QVariantMap> rows;
    QList<quint32> ids;
    for (qsizetype index = 0; index < list.size() && index < m_maximumRecentMenuItems; ++index) {
        const RecentItemPtr &item = list.at(index);
        QVariantMap row;
        const QString path = item->path();
        if (!path.isEmpty()) {
            row.insert(TLPathItemKey::path, path);
            row.insert(TLPathItemKey::displayPath, item->pathForDisplay());
            if (!item->type().isEmpty())
                row.insert(TLPathItemKey::type, item->type());
        }
        // An item without a path still adds an empty row, so that rows and ids keep the same
        // length and ids.at(row) belongs to rows.at(row).
        rows.append(row);
        ids.append(item->ID());
    }
    // A throwaway item asks validateMenuItem the same question the real rows will be asked, so the
    // titles are made for the state in which the rows appear.
    platform::MenuItem probe(QString(), openRecentItemAction);
    const bool enabled = validateMenuItem(&probe);
    // This call completes the rows in place: the title, display name and image read in the loop
    // below were not put in above.
    AttributedTitlesForPathItems(rows, QStringLiteral("attributedTitle"), false, false, enabled);

    for (qsizetype row = 0; row < rows.size(); ++row) {
        const QVariantMap &values = rows.at(row);
        const auto title = values.value(QStringLiteral("attributedTitle")).value<TLPathItemTitle>();
        // The plain text of a rich title holds a replacement character wherever a picture is
        // embedded; it is removed because the icon is set separately. A row without a rich title
        // falls back to its display name.
        auto *item = new platform::MenuItem(title ? title->toPlainText().remove(QChar::ObjectReplacementCharacter)
                                                  : values.value(TLPathItemKey::displayName).toString(),
                                            openRecentItemAction, menu);
        item->setIcon(values.value(TLPathItemKey::itemImage).value<QIcon>());
        item->setTarget(this);
        // The item's number rides in the data, not the tag: every row is the same command
        // ("openRecentItem:", tag 0) to the keyboard shortcuts.
        item->setData(ids.at(row));
        item->setToolTip(TLString::displayStringForDisplayPath(values.value(TLPathItemKey::displayPath).toString()));
        // Row 0 is the newest item, so the shortcut always goes to that one and moves on when the
        // list changes.
        if (row == 0 && !m_shortcut.isEmpty()) {
            item->setKeyEquivalent(m_shortcut);
            item->setKeyEquivalentModifierMask(m_shortcutModifier);
        }
        menu->addItem(item);
    }
    // The separator needs something on both sides: an empty list leaves Show All alone in the
    // menu.
    if (!list.isEmpty() && showAll)
        menu->addItem(platform::MenuItem::separatorItem(menu));
    if (showAll) {
        showAll->setParent(menu);
        // The number is that of the whole list, not of the rows shown: 80 items with a maximum of
        // 50 give 50 rows and "(80)".
        showAll->setTitle(tr("Show All Recent Items (%1)").arg(list.size()));
        menu->addItem(showAll);
    }
}

bool TLRecentItemsController::validateMenuItem(platform::MenuItem *item)
{
    if (item->actionName() == openRecentItemAction)
        return !restoringWindows();
    // The restoring test comes first, so the item list, whose reading may open the store, is not
    // asked for by this check while windows are being restored.
    if (item->actionName() == runRecentItemsPanelAction)
        return !restoringWindows() && !items().isEmpty();
    return true;
}

void TLRecentItemsController::openRecentItem(QObject *sender)
{
    const auto *item = qobject_cast<const platform::MenuItem *>(sender);
    // A sender that is no menu item, or a number whose item has left the list since the menu was
    // built, opens nothing.
    if (const RecentItemPtr recent = item ? itemWithID(item->data().toUInt()) : nullptr)
        openItems({recent});
}

void TLRecentItemsController::runRecentItemsPanel(QObject *)
{
    TLRecentItemsPanelController::recentItemsPanelController()->run();
}

void TLRecentItemsController::openItems(const QList<RecentItemPtr> &list)
{
    TLApplication *application = TLApplication::sharedApplication();
    if (!application || !application->fullscreen()) {
        openRecentItems(list);
        return;
    }
    application->switchToMainSpace();
    // Weak pointers keep the half-second wait from holding on to items that are dropped meanwhile.
    QList<std::weak_ptr<TLRecentItem>> later;
    for (const RecentItemPtr &item : list)
        later.append(item);
    platform::DelayedPerform::perform(this, std::chrono::milliseconds(500), [this, later] {
        QList<RecentItemPtr> alive;
        // An item can be deleted from the list and yet be held elsewhere, so being alive is not
        // enough and isDeleted is asked too.
        for (const std::weak_ptr<TLRecentItem> &item : later)
            if (RecentItemPtr strong = item.lock(); strong && !strong->isDeleted())
                alive.append(strong);
        openRecentItems(alive);
    });
}

// Reopening a choice of items, one after the other in the order chosen. A search for a moved
// file runs on a worker; the items after it wait for its end.
struct TLRecentItemsController::Opening
{
    // Held strongly, so that an item deleted from the list during a search can still be asked
    // whether it is deleted.
    QList<RecentItemPtr> items;
    // Moved on before the item is handled, so a call made after a search starts with the following
    // item.
    qsizetype next = 0;
    bool searching = false;
    // Cancel ended a search: later missing items are neither looked for nor offered for removal.
    bool cancelled = false;
    QStringList volumes;
    QList<RecentItemPtr> notFound;
};

void TLRecentItemsController::openRecentItems(const QList<RecentItemPtr> &list)
{
    // First: which files cannot be found as they are.
    QList<QVariantMap> missing;
    for (const RecentItemPtr &item : list) {
        // This first pass resolves without any user interface; it only sorts out what to list in
        // the panel. Each bookmark is resolved again when its turn comes.
        if (!TLBookmark::resolvedBookmarkWithUI(item->bookmark(), false).isEmpty())
            continue;
        const TLThumbnail *thumbnail = item->thumbnail();
        QVariantMap row{{QStringLiteral("name"), item->name()}, {QStringLiteral("volume"), item->volumeName()}};
        // The panel shows the thumbnail as a picture (QImage).
        if (thumbnail && thumbnail->hasImage())
            row.insert(QStringLiteral("thumbnail"),
                       const_cast<TLThumbnail *>(thumbnail)->NSImageRepresentation());
        missing.append(row);
    }
    // Stays true when nothing is missing now, so a file that disappears before its turn is still
    // searched for.
    bool searching = true;
    if (!missing.isEmpty()) {
        const int answer = TLMissingItemsPanelController::runWithItems(missing);
        // A negative answer gives up the whole choice, including the items whose files were found.
        if (answer < 0)
            return;
        // Any other answer opens what can be found and passes over the missing items without a
        // search or an offer to remove them.
        searching = answer == 1;
    }
    auto opening = std::make_shared<Opening>();
    opening->items = list;
    opening->searching = searching;
    opening->volumes = searching ? volumesToSearch() : QStringList();
    continueOpening(opening);
}

// Runs once from openRecentItems and again after each search. With items A, B and C where B has
// moved, the first call opens A, starts the search for B and returns with next at 2; the search's
// end calls again and C opens.
void TLRecentItemsController::continueOpening(const std::shared_ptr<Opening> &opening)
{
    while (opening->next < opening->items.size()) {
        const RecentItemPtr item = opening->items.at(opening->next++);
        if (item->isDeleted())
            continue;
        const QUrl url = TLBookmark::resolvedBookmarkWithUI(item->bookmark(), opening->searching);
        if (url.isEmpty() && opening->searching && !opening->cancelled) {
            searchForItem(opening, item);
            return;
        }
        if (url.isEmpty()) {
            if (opening->searching && !opening->cancelled)
                opening->notFound.append(item);
            continue;
        }
        openItemAtURL(*item, url);
    }

    // Reached only when no item is left, so the person is asked once for all files not found
    // rather than after each search.
    if (opening->notFound.isEmpty())
        return;
    platform::Alert alert;
    alert.messageText = tr("Files not found");
    alert.informativeText =
        tr("One or more items could not be opened because the files they reference could not be found. Remove them?");
    alert.addButton(tr("Remove"));
    alert.addButton(tr("Don't Remove"));
    if (alert.runModal() == platform::Alert::FirstButtonReturn)
        for (const RecentItemPtr &item : std::as_const(opening->notFound))
            removeItem(item);
}

// Starts the search for one item and returns. The callback holds opening and item by shared
// pointers, which keeps both alive until the search ends.
void TLRecentItemsController::searchForItem(const std::shared_ptr<Opening> &opening,
                                            const RecentItemPtr &item)
{
    TLOperationProgress::Options panel;
    panel.title = tr("Searching for \"%1\"").arg(item->name());
    panel.indeterminate = true;
    panel.threshold = 0;
    panel.showTimeRemaining = false;
    // Belonging to this controller, the search goes with it, and the rest of the items with it.
    TLRelinkItemsOperation::relinkWithProgress(
        {{item->ID(), item->bookmark(), {}}}, opening->volumes, this,
        [this, opening, item](const QList<TLRelinkItemsOperation::Item> &results, bool cancelled) {
            // Set before continueOpening is called below, which reads it to decide whether later
            // missing items are searched for.
            opening->cancelled = cancelled;
            // No result at all is treated like a result without a URL: the file was not found.
            const QUrl url = results.isEmpty() ? QUrl() : results.first().url;
            // The item may have been deleted from the list while the search ran.
            if (!item->isDeleted()) {
                if (!url.isEmpty()) {
                    // The new bookmark lets the next opening find the file without a search; the
                    // stored path is emptied with it so that the old location does not linger. The
                    // idle autosave writes both.
                    item->setBookmark(TLBookmark::bookmarkWithURL(url));
                    item->setStoredPath(QString());
                    m_needsAutosave = true;
                    openItemAtURL(*item, url);
                } else if (!cancelled) {
                    opening->notFound.append(item);
                }
            }
            // Called however the search ended, even for a deleted item or after Cancel; otherwise
            // the items after this one would never be opened.
            continueOpening(opening);
        },
        panel);
}

void TLRecentItemsController::openItemAtURL(const TLRecentItem &item, const QUrl &url)
{
    TLDocumentController *documents = TLDocumentController::sharedDocumentController();
    // An item whose file is open already brings that window forward: a file is never open
    // in two windows.
    if (documents->bringOpenDocumentForward(url))
        return;
    platform::Error error;
    platform::Document *document = documents->makeDocumentWithContentsOfURL(url, &error);
    // A failure that carries no error is passed over without an alert.
    if (!document) {
        if (!error.isNull())
            documents->presentError(error);
        return;
    }
    std::optional<QVariantMap> state = TLWindowState::windowStateFromSerializedData(item.windowState());
    if (state) {
        // The toolbar keeps the settings it has now.
        state->remove(TLWindowStateToolbarVisibleKey);
        state->remove(TLWindowStateToolbarDisplayModeKey);
        state->remove(TLWindowStateToolbarSizeModeKey);
    }
    // This is the document controller's addDocument, which takes in an open document, not this
    // class's method of the same name, which records a closed one.
    documents->addDocument(document);
    // The order matters from here: the state can be applied only once the window controllers
    // exist, and it is applied before showWindows so that the windows first appear in their saved
    // state.
    document->makeWindowControllers();
    if (state) {
        for (platform::WindowController *controller : document->windowControllers())
            if (auto *window = qobject_cast<TLDocumentWindowController *>(controller))
                window->applyWindowState(*state);
    }
    document->showWindows();
}
