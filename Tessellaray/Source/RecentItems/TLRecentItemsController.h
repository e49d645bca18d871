#pragma once

#include "Platform/Errors/Error.h"
#include "Platform/Store/StoredObject.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class TLEncryptedDataTransformer;
class TLEncryptedObjectTransformer;

namespace platform {
class ObjectStore;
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
// Main thread only.
class TLRecentItemsController : public QObject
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
    bool changePassword(const QString &oldPassword, const QString &newPassword);
    // Whether the password is the protected store's.
    bool validatePassword(const QString &password);

    // Saves the store's changes; false (logged) when that failed.
    bool save();

private:
    enum class StoreState {
        Closed,      // not opened yet, or the last attempt failed: the next request tries again
        Open,
        LeftAlone,   // the file is kept as it is and nothing is recorded in this run
    };

    bool openStore();
    std::unique_ptr<platform::ObjectStore> makeStore() const;
    // Opens the file at path; false with the reason when it cannot.
    bool openStoreAtPath(platform::ObjectStore &store, const QString &path, platform::Error *error) const;
    // A new empty store written at path.
    std::unique_ptr<platform::ObjectStore> createStoreAtPath(const QString &path) const;
    // Moves the file to the next free numbered name beside it.
    bool moveAside(const QString &path) const;
    // The password that unlocks the keyring: none for an unprotected store, the keychain's
    // when it is right, else what the person enters; nullopt when the person cancelled.
    std::optional<QString> unlockingPassword(const platform::StoredObjectPtr &keyring, const QString &keychainPassword);
    void setKey(const QByteArray &key);
    platform::StoredObjectPtr currentKeyring();
    bool saveStore(platform::ObjectStore &store) const;

    bool m_enabled = true;
    bool m_encrypted = false;
    StoreState m_state = StoreState::Closed;
    std::shared_ptr<platform::StoreModel> m_model;
    std::unique_ptr<platform::ObjectStore> m_store;
    std::shared_ptr<TLEncryptedDataTransformer> m_dataTransformer;
    std::shared_ptr<TLEncryptedObjectTransformer> m_objectTransformer;
};
