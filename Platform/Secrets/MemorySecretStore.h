#pragma once

#include "Platform/Secrets/SecretStore.h"

#include <QHash>
#include <QMutex>
#include <QPair>

namespace platform {

// Keeps passwords in memory for the life of the object: the store tests use.
class MemorySecretStore : public SecretStore
{
public:
    QString password(const QString &service, const QString &account) override;
    [[nodiscard]] bool savePassword(const QString &service, const QString &account, const QString &label,
                      const QString &password) override;
    [[nodiscard]] bool removePassword(const QString &service, const QString &account) override;

    // The label saved with the password; null when there is none.
    QString label(const QString &service, const QString &account);
    qsizetype count();

private:
    struct Item
    {
        QString label;
        QString password;
    };
    using Key = QPair<QString, QString>;

    QMutex m_lock;
    QHash<Key, Item> m_items;
};

} // namespace platform
