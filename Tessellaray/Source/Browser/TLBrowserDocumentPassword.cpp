// Password protection of a browser: how its keyring keeps the document key.

#include "Tessellaray/Source/Browser/TLBrowserDocument.h"

#include "Platform/Store/ObjectStore.h"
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

void TLBrowserDocument::replaceKey(const QByteArray &key)
{
    // Every value is written again with the new key at the next save, in its one transaction:
    // a copy of the file from before (a backup, the Trash) holds the old key in the clear, and
    // must open nothing of what the browser holds from now on.
    m_store->markValuesForRewriting({dataTransformer(), objectTransformer()});
    setKey(key);
}

void TLBrowserDocument::encryptWithPassword(const QString &password)
{
    if (password.isNull() || m_encrypted || !m_keyring || !m_store)
        return;
    if (m_keyring->value(QStringLiteral("changeKey")).toByteArray().isEmpty())
        return;
    const QByteArray key = TLSecurity::randomKey();
    const QByteArray protectedKey = TLData::dataEncryptedWithPassword(key, password, passwordRounds());
    if (protectedKey.isNull())
        return;
    setUndoEnabled(false);
    replaceKey(key);
    m_keyring->setValue(QStringLiteral("changeKey"), protectedKey);
    m_keyring->setValue(QStringLiteral("passwordHash"), TLSecurity::hashForPassword(password, passwordRounds()));
    setUndoEnabled(true);
    markChanged();
    setEncrypted(true);
}

void TLBrowserDocument::unencryptWithPassword(const QString &password)
{
    if (password.isNull() || !m_encrypted || !m_keyring || !m_store)
        return;
    const QByteArray protectedKey = m_keyring->value(QStringLiteral("changeKey")).toByteArray();
    const QByteArray hash = m_keyring->value(QStringLiteral("passwordHash")).toByteArray();
    if (protectedKey.isEmpty() || !TLSecurity::verifyPassword(password, hash))
        return;
    if (TLData::dataDecryptedWithPassword(protectedKey, password).size() != TLData::keySize)
        return;
    // The key kept in the clear from now on is a new one: the protected key never is.
    const QByteArray key = TLSecurity::randomKey();
    setUndoEnabled(false);
    replaceKey(key);
    m_keyring->setValue(QStringLiteral("changeKey"), key);
    m_keyring->setValue(QStringLiteral("passwordHash"), QVariant());
    setUndoEnabled(true);
    markChanged();
    setEncrypted(false);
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
              tr("The password of \"%1\" was not saved in the keyring because the browser has no file of its "
                 "own yet. It will be asked for when the browser is opened.")
                  .arg(displayName())}}));
        return;
    }
    TLSecurity::savePassword(password, uuid, displayName());
}

void TLBrowserDocument::setEncrypted(bool encrypted)
{
    if (m_encrypted == encrypted)
        return;
    m_encrypted = encrypted;
    Q_EMIT encryptedChanged();
}
