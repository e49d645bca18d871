#include "Platform/Secrets/SecretStore.h"

#include "Platform/Secrets/SecretServiceStore.h"

#include <QMutex>

#include <algorithm>
#include <future>
#include <optional>
#include <utility>
#include <vector>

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
    // Lookups dropped while the keyring still answered them: nobody waits for them but the
    // end of the program, which joins their threads as this goes.
    std::vector<std::future<QString>> dropped;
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
    std::optional<LookUpAhead> taken = takeLookUpAhead(service, account);
    DefaultStore &holder = defaultStoreHolder();
    const QMutexLocker locker(&holder.lock);
    // The keyring may take its time over the answer nobody wants now: it is not waited for
    // here, on the way to a save. Those that ended go.
    std::erase_if(holder.dropped, [](const std::future<QString> &answer) {
        return answer.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    });
    if (taken)
        holder.dropped.push_back(std::move(taken->answer));
}

} // namespace platform
