/*
 * Keeps labels and passwords in a hash keyed by service and account. Every method holds m_lock for
 * its whole body, so calls may come from several threads.
 */
#include "Platform/Secrets/MemorySecretStore.h"

namespace platform {

QString MemorySecretStore::password(const QString &service, const QString &account)
{
    QMutexLocker locker(&m_lock);
    // A missing key yields a default Item, whose null password means that none is saved.
    return m_items.value(Key(service, account)).password;
}

bool MemorySecretStore::savePassword(const QString &service, const QString &account, const QString &label,
                                     const QString &password)
{
    QMutexLocker locker(&m_lock);
    m_items.insert(Key(service, account), Item{label, password});
    return true;
}

bool MemorySecretStore::removePassword(const QString &service, const QString &account)
{
    QMutexLocker locker(&m_lock);
    // Removing an absent key also succeeds, since the result says only that no password is left.
    m_items.remove(Key(service, account));
    return true;
}

QString MemorySecretStore::label(const QString &service, const QString &account)
{
    QMutexLocker locker(&m_lock);
    return m_items.value(Key(service, account)).label;
}

qsizetype MemorySecretStore::count()
{
    QMutexLocker locker(&m_lock);
    return m_items.size();
}

} // namespace platform
