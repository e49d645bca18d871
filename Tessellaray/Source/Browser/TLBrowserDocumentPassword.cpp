// Password protection of a browser: how its keyring keeps the document key.

#include "Tessellaray/Source/Browser/TLBrowserDocument.h"

#include "Tessellaray/Source/Browser/TLBrowserLogging.h"
#include "Tessellaray/Source/Core/TLData.h"
#include "Tessellaray/Source/Core/TLSecurity.h"

namespace {

int &passwordRounds()
{
    static int rounds = TLData::passwordRounds;
    return rounds;
}

} // namespace

void TLBrowserDocument::setPasswordRounds(int rounds)
{
    passwordRounds() = rounds;
}

void TLBrowserDocument::encryptWithPassword(const QString &password)
{
    if (password.isNull() || m_encrypted || !m_keyring)
        return;
    const QByteArray key = m_keyring->value(QStringLiteral("changeKey")).toByteArray();
    if (key.isEmpty())
        return;
    const QByteArray protectedKey = TLData::dataEncryptedWithPassword(key, password, passwordRounds());
    if (protectedKey.isNull())
        return;
    setUndoEnabled(false);
    m_keyring->setValue(QStringLiteral("changeKey"), protectedKey);
    m_keyring->setValue(QStringLiteral("passwordHash"), TLSecurity::hashForPassword(password, passwordRounds()));
    setUndoEnabled(true);
    markChanged();
    m_encrypted = true;
}

void TLBrowserDocument::unencryptWithPassword(const QString &password)
{
    if (password.isNull() || !m_encrypted || !m_keyring)
        return;
    const QByteArray protectedKey = m_keyring->value(QStringLiteral("changeKey")).toByteArray();
    const QByteArray hash = m_keyring->value(QStringLiteral("passwordHash")).toByteArray();
    if (protectedKey.isEmpty() || !TLSecurity::verifyPassword(password, hash))
        return;
    const QByteArray key = TLData::dataDecryptedWithPassword(protectedKey, password);
    if (key.size() != TLData::keySize)
        return;
    setUndoEnabled(false);
    m_keyring->setValue(QStringLiteral("changeKey"), key);
    m_keyring->setValue(QStringLiteral("passwordHash"), QVariant());
    setUndoEnabled(true);
    markChanged();
    m_encrypted = false;
}

void TLBrowserDocument::savePendingPassword()
{
    if (m_passwordToSave.isEmpty())
        return;
    const QString password = m_passwordToSave;
    m_passwordToSave.clear();
    const QString uuid = storeUUID();
    if (uuid.isEmpty()) {
        // Without a file the store has no identity to file the password under; the person
        // must know that it was not remembered.
        qCWarning(lcBrowser, "Browser missing UUID for persistent store.");
        presentError(platform::Error(
            QStringLiteral("tl.browser"), 1,
            {{platform::Error::localizedDescriptionKey,
              tr("The password of \"%1\" was not saved in the keychain because the browser has no file of its "
                 "own yet. It will be asked for when the browser is opened.")
                  .arg(displayName())}}));
        return;
    }
    TLSecurity::savePassword(password, uuid, displayName());
}
