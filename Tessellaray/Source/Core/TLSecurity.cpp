/*
 * Hashes and checks passwords, keeps them in the platform's secret store and generates random
 * ones. Lookups that return a password pass through passwordForService() and saves through the
 * savePassword() that takes attributes, so a password is found again only under the service and
 * account it was saved with. sessionPassword() joins these parts: it looks up, and when nothing is
 * stored it generates and saves. The hashing functions refuse a null password, while an empty one
 * is hashed like any other.
 */
#include "Tessellaray/Source/Core/TLSecurity.h"

#include "Platform/Crypto/Crypto.h"
#include "Platform/Secrets/SecretStore.h"

#include <QLoggingCategory>
#include <QMutex>

using platform::Crypto;

namespace {

Q_LOGGING_CATEGORY(lcSecurity, "tl.core.security")

const QString browserService = QStringLiteral("Tessellaray Browser");
const QString applicationService = QStringLiteral("Tessellaray");
// Service and account together are the lookup key, so changing one of these texts leaves passwords
// saved under the old one unfindable.
const QString recentItemsAccount = QStringLiteral("Recent Items Database");
const QString sessionAccount = QStringLiteral("Session Password");

constexpr char verifierMagic[5] = "TLEV";

} // namespace

QByteArray TLSecurity::derivedKeyForPassword(const QString &password)
{
    if (password.isNull())
        return {};
    return TLData::sha256Digest(password.toUtf8());
}

QByteArray TLSecurity::hashForPassword(const QString &password, int rounds)
{
    if (password.isNull())
        return {};
    const QByteArray header = TLSaltedKey::makeHeader(verifierMagic, rounds);
    if (header.isNull())
        return {};
    // keyForHeader() reads the salt and rounds back out of the new header, so creating and
    // verifying take the same path. The result is 25 header bytes followed by a 32-byte key.
    return header + TLSaltedKey::keyForHeader(header, verifierMagic, password);
}

bool TLSecurity::verifyPassword(const QString &password, const QByteArray &stored)
{
    if (password.isNull())
        return false;
    // A value as long as a bare key has no header: it is SHA-256 applied twice to the password.
    // Length alone tells the two forms apart.
    if (stored.size() == TLData::keySize)
        return Crypto::constantTimeEquals(TLData::sha256Digest(derivedKeyForPassword(password)), stored);
    if (stored.size() != TLSaltedKey::headerSize + TLData::keySize)
        return false;
    const QByteArray key = TLSaltedKey::keyForHeader(stored, verifierMagic, password);
    // The key is null for a wrong magic, version or round count, and that must fail before any
    // comparison.
    return !key.isNull() && Crypto::constantTimeEquals(key, stored.mid(TLSaltedKey::headerSize));
}

QString TLSecurity::passwordForService(const QString &service, const QString &account)
{
    const QString password = platform::SecretStore::lookUp(service, account);
    return password.isEmpty() ? QString() : password;
}

QString TLSecurity::passwordForBrowserWithUUID(const QString &uuid)
{
    return passwordForService(browserService, uuid);
}

QString TLSecurity::recentItemsPassword()
{
    return passwordForService(applicationService, recentItemsAccount);
}

void TLSecurity::lookUpRecentItemsPasswordAhead()
{
    // Must name the same pair as recentItemsPassword(), or the early lookup would not serve it.
    platform::SecretStore::lookUpAhead(applicationService, recentItemsAccount);
}

void TLSecurity::savePassword(const QString &password, const Attributes &attributes)
{
    const QString service = attributes.value(serviceAttribute);
    const QString account = attributes.value(accountAttribute);
    if (service.isEmpty() || account.isEmpty()) {
        qCWarning(lcSecurity, "Unable to save password to keychain: required parameters missing.");
        return;
    }
    // The Secret Service keeps a label beside the service and account; it has no place for
    // a description or a comment. The keyring is written off the main thread; lookups answer
    // the new password from now on.
    if (password.isEmpty())
        platform::SecretStore::removePasswordInBackground(service, account);
    else
        platform::SecretStore::savePasswordInBackground(service, account, attributes.value(labelAttribute, service), password);
}

void TLSecurity::savePassword(const QString &password, const QString &uuid, const QString &label)
{
    savePassword(password, Attributes{{serviceAttribute, browserService},
                                      {accountAttribute, uuid},
                                      {labelAttribute, label},
                                      {descriptionAttribute, QStringLiteral("Tessellaray browser password")}});
}

void TLSecurity::saveRecentItemsPassword(const QString &password)
{
    savePassword(password, Attributes{{serviceAttribute, applicationService},
                                      {accountAttribute, recentItemsAccount},
                                      {labelAttribute, QStringLiteral("Tessellaray Recent Items")}});
}

QString TLSecurity::sessionPassword()
{
    static QMutex lock;
    static QString password;
    // Held through lookup, generation and saving, so two threads cannot each make a different
    // session password.
    QMutexLocker locker(&lock);
    if (password.isEmpty()) {
        password = passwordForService(applicationService, sessionAccount);
        if (password.isEmpty()) {
            password = randomPassword();
            savePassword(password,
                         Attributes{{serviceAttribute, applicationService},
                                    {accountAttribute, sessionAccount},
                                    {labelAttribute, QStringLiteral("Tessellaray Session")},
                                    {commentAttribute,
                                     QStringLiteral("Used to encrypt temporary files for your privacy.")}});
        }
    }
    return password;
}

QString TLSecurity::passwordAlphabet()
{
    return QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"
                          "\"!@#$%^&*()-_=+[{]}\\|;:',<.>/?~");
}

QString TLSecurity::randomPassword()
{
    const QString alphabet = passwordAlphabet();
    // Bytes at or above the largest multiple of the alphabet's size are drawn again, so
    // every character is equally likely.
    const int limit = 256 - 256 % int(alphabet.size());
    // The alphabet has 93 characters, so limit is 256 - 70 = 186 and each character owns exactly
    // two byte values: 7 and 100 both give 'h', while 200 is drawn again.
    QString password;
    while (password.size() < randomPasswordLength) {
        // A batch can lose bytes to the limit, so batches repeat until the length is reached;
        // surplus bytes are skipped.
        for (char byte : Crypto::randomBytes(randomPasswordLength)) {
            // Where char is signed, bytes from 128 up would otherwise be negative, pass the limit
            // test and give a negative index.
            const int value = quint8(byte);
            if (value < limit && password.size() < randomPasswordLength)
                password += alphabet.at(value % alphabet.size());
        }
    }
    return password;
}

QByteArray TLSecurity::randomKey()
{
    return Crypto::randomBytes(TLData::keySize);
}
