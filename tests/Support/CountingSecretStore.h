#pragma once

#include "Platform/Secrets/MemorySecretStore.h"

#include <QCoreApplication>
#include <QThread>

#include <atomic>

namespace tl::test {

// An in-memory secret store that counts its lookups and those made off the main thread, so
// that a test can wait until a lookup ahead has read the store.
class CountingSecretStore : public platform::MemorySecretStore
{
public:
    QString password(const QString &service, const QString &account) override
    {
        const QString found = MemorySecretStore::password(service, account);
        if (QThread::currentThread() != QCoreApplication::instance()->thread())
            ++lookupsElsewhere;
        ++lookups;
        return found;
    }

    std::atomic<int> lookups = 0;
    std::atomic<int> lookupsElsewhere = 0;
};

} // namespace tl::test
