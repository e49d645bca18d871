#include "Platform/Secrets/SecretStore.h"

#include "Platform/Secrets/SecretServiceStore.h"

#include <QMutex>

#include <utility>

namespace platform {

namespace {

struct DefaultStore
{
    QMutex lock;
    std::shared_ptr<SecretStore> store;
};

DefaultStore &defaultStoreHolder()
{
    static DefaultStore holder;
    return holder;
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
    QMutexLocker locker(&holder.lock);
    holder.store = std::move(store);
}

} // namespace platform
