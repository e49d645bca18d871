#pragma once

#include <QString>

#include <functional>
#include <memory>

namespace platform {

// Where the program remembers passwords: one password per service and account, with a label
// people see in their keyring manager. A store that cannot be reached remembers nothing:
// reads give no password, and the program asks the person again.
//
// The default store is shared by the whole program; tests replace it with an in-memory one.
class SecretStore
{
public:
    virtual ~SecretStore();

    // The password saved for the service and account; null when there is none or the store
    // cannot be reached.
    virtual QString password(const QString &service, const QString &account) = 0;
    // Saves the password, replacing any saved before for the same service and account.
    // False when it was not saved.
    [[nodiscard]] virtual bool savePassword(const QString &service, const QString &account, const QString &label,
                              const QString &password) = 0;
    // True when no password is left for the service and account.
    [[nodiscard]] virtual bool removePassword(const QString &service, const QString &account) = 0;

    // The Secret Service unless another store was set.
    static std::shared_ptr<SecretStore> defaultStore();
    // A null store puts the Secret Service back. An answer looked up ahead is dropped without
    // waiting for the keyring; changes under way go on into the store they were made for.
    static void setDefaultStore(std::shared_ptr<SecretStore> store);

    // Changes of the default store, made on a thread of its own, one after another in the
    // order asked, while the caller goes on: the keyring may take its time or ask the person
    // to unlock it. lookUp() answers what was asked last for the service and account from the
    // moment it is asked. `done` gets whether the store took the change, on the main thread
    // (asked from the main thread only). The password is held only until it is handed to the
    // store, and never logged.
    using ChangeDone = std::function<void(bool changed)>;
    static void savePasswordInBackground(const QString &service, const QString &account, const QString &label,
                                         const QString &password, ChangeDone done = {});
    static void removePasswordInBackground(const QString &service, const QString &account, ChangeDone done = {});
    // Blocks until the changes asked for so far have reached the store: at quit, so that none
    // is lost.
    static void finishChanges();

    // Starts asking the default store for the password on a thread of its own, so that the
    // round trip to the keyring overlaps the caller's other work; the next lookUp() of the
    // same service and account takes the answer, once. Another lookup ahead replaces it.
    static void lookUpAhead(const QString &service, const QString &account);
    // The default store's password: the change still on its way to the store, or the answer
    // looked up ahead for the service and account when there is one, waited for if need be,
    // or else asked for now.
    static QString lookUp(const QString &service, const QString &account);
    // Drops an answer looked up ahead for the service and account: called before its
    // password is saved or removed, so that the answer cannot be older than the store. Returns
    // at once: a lookup the keyring is still answering ends by itself.
    static void forgetLookUpAhead(const QString &service, const QString &account);
};

} // namespace platform
