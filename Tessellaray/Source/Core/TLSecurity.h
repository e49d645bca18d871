#pragma once

#include "Tessellaray/Source/Core/TLData.h"

#include <QByteArray>
#include <QMap>
#include <QString>

namespace TLSecurityCodes {
constexpr quint32 fourCharCode(const char (&code)[5])
{
    return quint32(quint8(code[0])) << 24 | quint32(quint8(code[1])) << 16 | quint32(quint8(code[2])) << 8
        | quint32(quint8(code[3]));
}
} // namespace TLSecurityCodes

// Key handling: passwords remembered in the desktop keyring (the default platform secret
// store), keys and verifiers derived from passwords, random passwords and keys.
//
// Password verifiers: hashForPassword() makes the salted form (magic "TLEV", a version byte,
// the PBKDF2 round count and salt, the PBKDF2-HMAC-SHA-256 output). Stored files may hold the
// older form, the SHA-256 digest of derivedKeyForPassword(). Compare entered passwords only
// through verifyPassword(), which knows both.
class TLSecurity
{
public:
    // Keychain attribute codes: the keys of an attribute map.
    static constexpr quint32 serviceAttribute = TLSecurityCodes::fourCharCode("svce");
    static constexpr quint32 accountAttribute = TLSecurityCodes::fourCharCode("acct");
    static constexpr quint32 labelAttribute = TLSecurityCodes::fourCharCode("labl");
    static constexpr quint32 descriptionAttribute = TLSecurityCodes::fourCharCode("desc");
    static constexpr quint32 commentAttribute = TLSecurityCodes::fourCharCode("icmt");
    using Attributes = QMap<quint32, QString>;

    static constexpr int randomPasswordLength = 31;

    TLSecurity() = delete;

    // The SHA-256 digest of the password's UTF-8 bytes: the key of the older password form,
    // kept for reading it. Null for a null password.
    static QByteArray derivedKeyForPassword(const QString &password);
    // A new salted verifier of the password; null for a null password.
    static QByteArray hashForPassword(const QString &password, int rounds = TLData::passwordRounds);
    // Whether the password is the one the verifier (either form) was made from.
    [[nodiscard]] static bool verifyPassword(const QString &password, const QByteArray &stored);

    // The remembered password; null when there is none, it is empty, or the store is out of reach.
    static QString passwordForService(const QString &service, const QString &account);
    static QString passwordForBrowserWithUUID(const QString &uuid);
    static QString recentItemsPassword();
    // Starts the keyring's round trip for the recent items' password on another thread; the
    // next recentItemsPassword() takes its answer.
    static void lookUpRecentItemsPasswordAhead();

    // Saves the password under the service and account attributes, or removes it when the
    // password is null or empty, in the background (platform::SecretStore). Without a service
    // or an account nothing changes. Failures of the store are not reported: the password is
    // then asked for again next time.
    static void savePassword(const QString &password, const Attributes &attributes);
    static void savePassword(const QString &password, const QString &uuid, const QString &label);
    static void saveRecentItemsPassword(const QString &password);

    // One password for the life of the process, remembered across processes; made and saved
    // on first use when there is none.
    static QString sessionPassword();

    // randomPasswordLength characters drawn uniformly from passwordAlphabet().
    static QString randomPassword();
    // keySize bytes from the system's random source.
    static QByteArray randomKey();
    static QString passwordAlphabet();
};
