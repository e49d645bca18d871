#include "Platform/Secrets/SecretStore.h"

#include "Platform/Secrets/SecretServiceStore.h"

#include <QMutex>

#include <future>
#include <optional>
#include <utility>

namespace platform {

namespace {

struct LookUpAhead
{
    QString service;
    QString account;
    std::future<QString> answer;
};

struct DefaultStore
{
    QMutex lock;
    std::shared_ptr<SecretStore> store;
    std::optional<LookUpAhead> ahead;
};

DefaultStore &defaultStoreHolder()
{
    static DefaultStore holder;
    return holder;
}

// The lookup ahead for the service and account, out of the holder; waited for by its caller,
// outside the lock.
std::optional<LookUpAhead> takeLookUpAhead(const QString &service, const QString &account)
{
    DefaultStore &holder = defaultStoreHolder();
    std::optional<LookUpAhead> taken;
    const QMutexLocker locker(&holder.lock);
    if (holder.ahead && holder.ahead->service == service && holder.ahead->account == account)
        taken.swap(holder.ahead);
    return taken;
}

} // namespace

SecretStore::~SecretStore() = default;

std::shared_ptr<SecretStore> SecretStore::defaultStore()
{
    DefaultStore &holder = defaultStoreHolder();
    QMutexLocker locker(&holder.lock);
    if (!holder.store)
        holder.store = std::make_shared<SecretServiceStore>();
    return holder.store;
}

void SecretStore::setDefaultStore(std::shared_ptr<SecretStore> store)
{
    DefaultStore &holder = defaultStoreHolder();
    std::optional<LookUpAhead> dropped;
    QMutexLocker locker(&holder.lock);
    holder.store = std::move(store);
    dropped.swap(holder.ahead);
    // The dropped lookup is waited for outside the lock as it goes out of scope.
    locker.unlock();
}

void SecretStore::lookUpAhead(const QString &service, const QString &account)
{
    const std::shared_ptr<SecretStore> store = defaultStore();
    // std::async's thread is joined by its future: an answer nobody took is still waited for
    // when the program ends, rather than left running into the keyring library's clean-up.
    std::future<QString> answer =
        std::async(std::launch::async, [store, service, account] { return store->password(service, account); });
    DefaultStore &holder = defaultStoreHolder();
    std::optional<LookUpAhead> replaced;
    QMutexLocker locker(&holder.lock);
    replaced.swap(holder.ahead);
    holder.ahead = LookUpAhead{service, account, std::move(answer)};
    locker.unlock();
}

QString SecretStore::lookUp(const QString &service, const QString &account)
{
    if (std::optional<LookUpAhead> taken = takeLookUpAhead(service, account))
        return taken->answer.get();
    return defaultStore()->password(service, account);
}

void SecretStore::forgetLookUpAhead(const QString &service, const QString &account)
{
    // Waited for, if it is still going, as it goes out of scope.
    takeLookUpAhead(service, account);
}

} // namespace platform
