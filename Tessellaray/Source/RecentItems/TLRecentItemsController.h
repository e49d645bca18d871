#pragma once

#include "Platform/Actions/ModifierFlags.h"
#include "Platform/Actions/Responder.h"
#include "Platform/Errors/Error.h"
#include "Platform/Menus/Menu.h"
#include "Platform/Menus/MenuDelegate.h"
#include "Platform/Store/StoredObject.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

class QUrl;
class TLEncryptedDataTransformer;
class TLEncryptedObjectTransformer;
class TLFileInfo;
class TLRecentItem;

namespace platform {
class Document;
class ObjectStore;
class OperationQueue;
class StoreModel;
}

// The one keeper of the recent-items database "Recent Items.sqlite" in the application's data
// folder: the documents the person closed (and those still open at quit), so that each can be
// reopened later in its window state. The store may be protected by a password: its values
// are encrypted with a random store key, and the password only wraps that key, so protecting,
// unprotecting and changing the password never rewrite the items.
//
// The store is opened on the first request for it. A file that is not a store or is damaged
// is moved aside (its number before the extension) and replaced by an empty store; one that
// is busy, locked, unreadable or written by a newer version is left alone, and nothing is
// recorded for the rest of the run. Failures go to the log only.
//
// It also fills the Open Recent menu each time it opens (the newest items, the first with the
// shortcut the keyboard shortcuts table gives it) and reopens items.
//
// Main thread only.
class TLRecentItemsController : public QObject, public platform::MenuDelegate, public platform::Responder
{
    Q_OBJECT

public:
    // Asks for the store's password; check tells whether an entry is right. *saveInKeychain
    // holds the keychain box's state on the way in and out. nullopt: the person cancelled.
    using PasswordRequest = std::function<std::optional<QString>(
        const QString &prompt, const std::function<bool(const QString &)> &check, bool *saveInKeychain)>;

    static const QString fileName;              // "Recent Items.sqlite"
    static const QString dataTransformerName;   // "TLEncryptedDataTransformer"
    static const QString objectTransformerName; // "TLEncryptedObjectTransformer"
    static const QString passwordPrompt;
    static const QString openRecentItemAction;       // "openRecentItem:"
    static const QString runRecentItemsPanelAction;  // "runRecentItemsPanel:"
    static const QString itemStatusNotificationName; // "TLRecentMenuItemStatusOperationDidEnd"
    // Set in the store's metadata once no entry of an unprotected store holds what earlier
    // versions kept of protected catalogs, so later starts do not read every catalog again.
    static const QString protectedContentsForgottenKey; // "ProtectedCatalogContentsForgotten"

    // The store's path; empty when the application's data folder cannot be made.
    static QString recentItemsFilePath();
    // The first controller made; made here when there is none yet.
    static TLRecentItemsController *sharedInstance();
    // The store's model: the RecentItem, ThumbnailData and Keyring entities.
    static std::shared_ptr<platform::StoreModel> makeModel();

    // Tests answer the password prompt themselves (empty: the password panel) and derive
    // password keys with fewer rounds.
    static void setPasswordRequest(PasswordRequest request);
    static void setPasswordRounds(int rounds);

    explicit TLRecentItemsController(QObject *parent = nullptr);
    ~TLRecentItemsController() override;

    std::shared_ptr<const platform::StoreModel> managedObjectModel() const;
    // The open store, opened on first use; nullptr while the database is unavailable (each
    // later request tries again, unless the file was left alone for this run).
    platform::ObjectStore *managedObjectContext();
    // The store's keyring (the last one when there are several), made when missing; the new
    // key is wrapped with the password when one is given.
    platform::StoredObjectPtr keyringForManagedObjectContext(platform::ObjectStore *store, const QString &password);

    // Whether documents are recorded: on until quit, and only while the database is open.
    bool enabled() const;
    void setEnabled(bool enabled);
    // Whether the open store is protected by a password.
    bool encrypted() const { return m_encrypted; }
    void setEncrypted(bool encrypted) { m_encrypted = encrypted; }

    // The password operations of the preferences window. None of them touches the keychain.
    // Protects an unprotected store; nothing changes for an empty password.
    void encryptWithPassword(const QString &password);
    // Removes the protection when the password is the store's.
    void unencryptWithPassword(const QString &password);
    // Rewraps the key; true only when the old password was right and the store was saved.
    [[nodiscard]] bool changePassword(const QString &oldPassword, const QString &newPassword);
    // Whether the password is the protected store's.
    bool validatePassword(const QString &password);

    // Saves the store's changes; false (logged) when that failed.
    [[nodiscard]] bool save();

    // Recording. Nothing is recorded while the database is unavailable, after quit, while the
    // maximum "NumberOfRecentItems" is 0 (a negative one counts as 0) or while Caps Lock is down.
    // Opens the database and reads the item list; a maximum below the number of items stored
    // rises to that number.
    void setUpItemList();
    // The item list, newest first.
    QList<std::shared_ptr<TLRecentItem>> items();
    std::shared_ptr<TLRecentItem> itemWithID(quint32 ID);
    // The newest item of the file as it is now: same size and dates, and the bookmark leads to
    // (or names) the same path. nullptr when none matches.
    std::shared_ptr<TLRecentItem> itemWithURL(const QUrl &url, const TLFileInfo &info);
    std::optional<QVariantMap> windowStateForItemWithURL(const QUrl &url, const TLFileInfo &info);
    // A document that closed becomes the newest item.
    void addDocument(platform::Document *document);
    // A document that opened loses its item.
    void removeDocument(platform::Document *document);
    // The thumbnail of a document that closed before it was made: the file's item takes it
    // when it has none.
    void takeLateThumbnail(const QUrl &url, const TLFileInfo &info, const QByteArray &data);
    void removeOpenDocuments();
    void removeItem(const std::shared_ptr<TLRecentItem> &item);
    // Deletes the oldest items above the maximum.
    void trimItemCountToMaximum(qint32 maximum);
    bool needsAutosave() const { return m_needsAutosave; }
    void setNeedsAutosave(bool needs) { m_needsAutosave = needs; }
    // The idle task: saves waiting changes unless a movie plays; a failed save is tried again
    // at the next idle time.
    Q_INVOKABLE void autosave();
    // Saves, then lets every item drop its thumbnail (each takes a new number).
    void purgeThumbnails();
    // At quit: records the open documents, back-most last, then stops recording and saves.
    void applicationWillTerminate();

    // The Open Recent menu: the main menu's menu whose first item sends "openRecentItem:"
    // (the template of the first recent item's key equivalent, taken out here). It gets this
    // controller as its delegate and lists "NumberOfRecentMenuItems" items (at least one).
    void installInMainMenu();
    platform::Menu *menu() const { return m_menu; }
    void setMenu(platform::Menu *menu) { m_menu = menu; }
    QString shortcut() const { return m_shortcut; }
    void setShortcut(const QString &shortcut);
    quint32 shortcutModifier() const { return m_shortcutModifier; }
    void setShortcutModifier(quint32 modifier);
    qint32 maximumRecentMenuItems() const { return m_maximumRecentMenuItems; }
    void setMaximumRecentMenuItems(qint32 maximum);
    void menuNeedsUpdate(platform::Menu *menu) override;
    // The menu is built again soon after the list or the shortcut changed, not only when it
    // opens: the first item's shortcut must open the newest item before the menu was ever
    // shown, and never an item that is gone.
    void menuNeedsRebuild();
    // The items are disabled while windows are being restored at launch.
    bool validateMenuItem(platform::MenuItem *item) override;
    void openRecentItem(QObject *sender);
    // The idle task that keeps the menu's folder names current: the menu's items without one
    // are checked in the background. Nothing is asked or applied while a modal window is up.
    Q_INVOKABLE void updateItemStatus();
    void itemStatusOperationDidEnd(const QVariantMap &userInfo);
    // Until will-terminate, which ends it.
    platform::OperationQueue &queue() { return *m_queue; }
    // Shows the Recent Items panel; returns when it closes.
    void runRecentItemsPanel(QObject *sender);
    // Returns to the main screen from full screen first.
    void openItems(const QList<std::shared_ptr<TLRecentItem>> &items);
    // Files that cannot be found are listed in the missing-items panel, which decides whether
    // the volumes are searched; found files get a new bookmark. Each file opens with its saved
    // window state (the toolbar keeps its settings), in the order given; files still missing
    // may be forgotten. A search runs on a worker under a progress panel and this returns
    // before it ends: the items after it open once it has. The panel's Cancel ends the search
    // and skips the searches of the items after it; those items are not offered for removal.
    void openRecentItems(const QList<std::shared_ptr<TLRecentItem>> &items);

private:
    enum class StoreState {
        Closed,      // not opened yet, or the last attempt failed: the next request tries again
        Open,
        LeftAlone,   // the file is kept as it is and nothing is recorded in this run
    };

    [[nodiscard]] bool openStore();
    std::unique_ptr<platform::ObjectStore> makeStore() const;
    // Opens the file at path; false with the reason when it cannot.
    [[nodiscard]] bool openStoreAtPath(platform::ObjectStore &store, const QString &path, platform::Error *error) const;
    // A new empty store written at path.
    std::unique_ptr<platform::ObjectStore> createStoreAtPath(const QString &path) const;
    // Moves the file to the next free numbered name beside it.
    [[nodiscard]] bool moveAside(const QString &path) const;
    // The password that unlocks the keyring: none for an unprotected store, the keychain's
    // when it is right, else what the person enters; nullopt when the person cancelled.
    std::optional<QString> unlockingPassword(const platform::StoredObjectPtr &keyring, const QString &keychainPassword);
    void setKey(const QByteArray &key);
    platform::StoredObjectPtr currentKeyring();
    // Saves the store; false, said in the log, when that failed.
    bool saveStore(platform::ObjectStore &store) const;
    // Entries recorded before protected catalogs were kept out (or imported from the older
    // file), or while the recent items had a password, may hold a protected catalog's collage,
    // item count and window state: these are dropped once, when unprotected items are first
    // read, and whenever their password is removed. Marks in the metadata whether every entry
    // was handled. Not saved here; true when the store changed.
    bool forgetContentsOfProtectedCatalogs();

    // Reopening a choice of items, which outlives a call while a search runs.
    struct Opening;
    // Opens the items from the next one on until one must be searched for (the search's end
    // goes on from the item after it); at the last, offers to forget the files not found.
    void continueOpening(const std::shared_ptr<Opening> &opening);
    void searchForItem(const std::shared_ptr<Opening> &opening, const std::shared_ptr<TLRecentItem> &item);
    void openItemAtURL(const TLRecentItem &item, const QUrl &url);

    qint32 maximumItems() const;
    bool canRecord(platform::Document *document);

    bool m_enabled = true;
    bool m_encrypted = false;
    bool m_needsAutosave = false;
    quint32 m_shortcutModifier = platform::ModifierCommand;
    qint32 m_maximumRecentMenuItems = 50;
    bool m_menuRebuildQueued = false;
    QString m_shortcut;
    QPointer<platform::Menu> m_menu;
    StoreState m_state = StoreState::Closed;
    std::shared_ptr<platform::StoreModel> m_model;
    std::unique_ptr<platform::ObjectStore> m_store;
    std::unique_ptr<platform::OperationQueue> m_queue;
    std::shared_ptr<TLEncryptedDataTransformer> m_dataTransformer;
    std::shared_ptr<TLEncryptedObjectTransformer> m_objectTransformer;
};
