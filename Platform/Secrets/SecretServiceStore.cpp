/*
 * Reads, stores and clears passwords through libsecret's blocking calls. Each method passes the
 * shared schema() and hands the resulting GError to succeeded(), which logs and frees it, so no
 * method may touch the error afterwards.
 */
#include "Platform/Secrets/SecretServiceStore.h"

#include <QLoggingCategory>

#include <libsecret/secret.h>

namespace platform {

namespace {

Q_LOGGING_CATEGORY(lcSecrets, "tl.platform.secrets")

const SecretSchema *schema()
{
    static const SecretSchema instance = [] {
        // Zeroing the whole struct leaves a null name after the two attributes, which is how
        // libsecret finds the end of the list.
        SecretSchema value{};
        value.name = "com.tessellaray.Tessellaray.Password";
        value.flags = SECRET_SCHEMA_NONE;
        value.attributes[0] = {"service", SECRET_SCHEMA_ATTRIBUTE_STRING};
        value.attributes[1] = {"account", SECRET_SCHEMA_ATTRIBUTE_STRING};
        return value;
    }();
    return &instance;
}

// The one place libsecret's errors are looked at: logged (never with the password) and freed.
bool succeeded(GError *error, const char *operation)
{
    if (!error)
        return true;
    qCInfo(lcSecrets, "%s: %s", operation, error->message);
    g_error_free(error);
    return false;
}

} // namespace

QString SecretServiceStore::password(const QString &service, const QString &account)
{
    GError *error = nullptr;
    // The UTF-8 temporaries live until the call returns, which is long enough because it is
    // synchronous. The closing nullptr ends the variable list of attribute names and values.
    gchar *secret = secret_password_lookup_sync(schema(), nullptr, &error, "service", service.toUtf8().constData(),
                                                "account", account.toUtf8().constData(), nullptr);
    // A null secret without an error means that no item matched, which is not logged.
    if (!succeeded(error, "Secret Service lookup") || !secret)
        return {};
    const QString result = QString::fromUtf8(secret);
    // The secret belongs to the caller; this function wipes the memory before freeing it, unlike
    // g_free().
    secret_password_free(secret);
    return result;
}

bool SecretServiceStore::savePassword(const QString &service, const QString &account, const QString &label,
                                      const QString &password)
{
    GError *error = nullptr;
    // Items with the same attributes are replaced, so one service and account keep one item.
    const gboolean saved = secret_password_store_sync(
        schema(), SECRET_COLLECTION_DEFAULT, label.toUtf8().constData(), password.toUtf8().constData(), nullptr,
        &error, "service", service.toUtf8().constData(), "account", account.toUtf8().constData(), nullptr);
    // succeeded() comes first so that the error is freed whatever `saved` says.
    return succeeded(error, "Secret Service store") && saved;
}

bool SecretServiceStore::removePassword(const QString &service, const QString &account)
{
    GError *error = nullptr;
    // The call returns false when nothing matched, so its result is ignored: only an error counts
    // as failure, and removing an absent password succeeds.
    secret_password_clear_sync(schema(), nullptr, &error, "service", service.toUtf8().constData(), "account",
                               account.toUtf8().constData(), nullptr);
    return succeeded(error, "Secret Service clear");
}

} // namespace platform
