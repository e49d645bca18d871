#pragma once

#include "Platform/Secrets/SecretStore.h"

namespace platform {

// Passwords in the desktop keyring through the Secret Service (libsecret): items of the
// program's own schema with the attributes "service" and "account", in the default
// collection. Calls block until the service answers; a locked keyring may ask the person to
// unlock it. Without a session bus or a Secret Service nothing is saved and nothing is found.
class SecretServiceStore : public SecretStore
{
public:
    QString password(const QString &service, const QString &account) override;
    [[nodiscard]] bool savePassword(const QString &service, const QString &account, const QString &label,
                      const QString &password) override;
    [[nodiscard]] bool removePassword(const QString &service, const QString &account) override;
};

} // namespace platform
