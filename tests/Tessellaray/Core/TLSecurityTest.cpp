/*
 * Checks password verifiers, the saving and looking up of passwords, and the making of random
 * passwords and keys. Before each test init() puts a new, empty CountingSecretStore in place as
 * the process-wide default, so TLSecurity works on that store and the test can look into it
 * through m_store. Saved changes may still be pending when savePassword() returns, so tests call
 * finishChanges() before they count entries or read the store directly. Reads through TLSecurity
 * need no such wait.
 */
#include "tests/Tessellaray/Core/TLSecurityTest.h"

#include "Platform/Crypto/Crypto.h"
#include "Tessellaray/Source/Core/TLSecurity.h"
#include "tests/Support/CountingSecretStore.h"
#include "tests/Tessellaray/Core/EncryptionVectors.h"

#include <QRegularExpression>
#include <QSet>
#include <QTest>

using tl::test::encryptionVectors;
using tl::test::vectorBytes;
using tl::test::vectorPassword;

namespace {

// Handed to hashForPassword() to set the cost of the derivations made from this file's own
// verifier.
constexpr int testRounds = 1000;

} // namespace

void TLSecurityTest::init()
{
    // Held here as well as by SecretStore, so tests can inspect the very object that TLSecurity
    // writes to.
    m_store = std::make_shared<tl::test::CountingSecretStore>();
    platform::SecretStore::setDefaultStore(m_store);
}

void TLSecurityTest::cleanupTestCase()
{
    // Lets go of the last test's store, which would otherwise stay the default after the tests.
    platform::SecretStore::setDefaultStore(nullptr);
}

// The older verifier is SHA-256 applied twice: the key is the digest of the UTF-8 password, and
// the verifier is the digest of that key. Storing the verifier therefore does not store the key
// itself.
void TLSecurityTest::olderVerifierIsReadExactly()
{
    const QString password = vectorPassword();
    const QByteArray older = vectorBytes(encryptionVectors().value("olderVerifier"));
    const QByteArray derived = TLSecurity::derivedKeyForPassword(password);
    QCOMPARE(derived, platform::Crypto::sha256(password.toUtf8()));
    QVERIFY(older != derived);
    QCOMPARE(platform::Crypto::sha256(derived), older);
    QVERIFY(TLSecurity::verifyPassword(password, older));
    // One trailing space must be enough to fail, so the password may not be trimmed before
    // hashing.
    QVERIFY(!TLSecurity::verifyPassword(password + QLatin1Char(' '), older));
    QVERIFY(!TLSecurity::verifyPassword(QString(), older));
    // A null password gives no key at all, rather than the digest of empty input.
    QVERIFY(TLSecurity::derivedKeyForPassword(QString()).isNull());
}

// Each rejected row but the wrong password and the empty one damages a single part of a good
// verifier. The bytes touched show the layout relied on: version at 4, round count at 5 to 8, salt
// around 20 and the derived output at the end.
void TLSecurityTest::saltedVerifiers_data()
{
    const QString password = QStringLiteral("geheim ✓");
    const QByteArray stored = TLSecurity::hashForPassword(password, testRounds);
    // Flips the lowest bit of one byte in a copy; `stored` itself stays intact for the other rows.
    auto changed = [&stored](qsizetype index) {
        QByteArray bytes = stored;
        bytes[index] = char(bytes[index] ^ 0x01);
        return bytes;
    };
    QByteArray noRounds = stored;
    // Zeroes the whole four-byte round count. A count of zero has to be refused, not run as a
    // derivation without rounds.
    noRounds.replace(5, 4, QByteArray(4, '\0'));

    QTest::addColumn<QString>("password");
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("made here") << password << stored << true;
    // Comes from the shared vectors and not from hashForPassword(), so a mistake made alike in
    // writing and checking would still show here.
    QTest::newRow("made outside") << vectorPassword() << vectorBytes(encryptionVectors().value("newVerifier")) << true;
    // The wrong password is the beginning of the right one, which catches a comparison that stops
    // early.
    QTest::newRow("wrong password") << QStringLiteral("geheim") << stored << false;
    // Byte 8 is the last of the four round-count bytes.
    QTest::newRow("rounds changed") << password << changed(8) << false;
    QTest::newRow("no rounds") << password << noRounds << false;
    QTest::newRow("salt changed") << password << changed(20) << false;
    QTest::newRow("output changed") << password << changed(stored.size() - 1) << false;
    QTest::newRow("version changed") << password << changed(4) << false;
    QTest::newRow("cut short") << password << stored.chopped(1) << false;
    QTest::newRow("empty") << password << QByteArray() << false;
}

void TLSecurityTest::saltedVerifiers()
{
    QFETCH(QString, password);
    QFETCH(QByteArray, stored);
    QFETCH(bool, accepted);
    QCOMPARE(TLSecurity::verifyPassword(password, stored), accepted);
}

// An entry is identified by service and account together: saving again under the same pair
// replaces the password, and saving a null password removes it.
void TLSecurityTest::savesReplacesAndRemovesPasswords()
{
    const TLSecurity::Attributes attributes{{TLSecurity::serviceAttribute, QStringLiteral("Tessellaray")},
                                            {TLSecurity::accountAttribute, QStringLiteral("Someone")},
                                            {TLSecurity::labelAttribute, QStringLiteral("A label")}};
    TLSecurity::savePassword(QStringLiteral("first"), attributes);
    TLSecurity::savePassword(QStringLiteral("second"), attributes);
    // Read before finishChanges(), so the newer password must already be visible while its write
    // may be pending.
    QCOMPARE(TLSecurity::passwordForService("Tessellaray", "Someone"), QStringLiteral("second"));
    platform::SecretStore::finishChanges();
    QCOMPARE(m_store->count(), 1);
    QCOMPARE(TLSecurity::passwordForService("Tessellaray", "Someone"), QStringLiteral("second"));
    QCOMPARE(m_store->label("Tessellaray", "Someone"), QStringLiteral("A label"));

    // An empty password in the store counts as none.
    QVERIFY(m_store->savePassword("Tessellaray", "Empty", "label", QString("")));
    QVERIFY(TLSecurity::passwordForService("Tessellaray", "Empty").isNull());

    TLSecurity::savePassword(QString(), attributes);
    QVERIFY(TLSecurity::passwordForService("Tessellaray", "Someone").isNull());
}

void TLSecurityTest::savingWithoutServiceOrAccountChangesNothing_data()
{
    QTest::addColumn<quint32>("missing");
    QTest::newRow("no service") << TLSecurity::serviceAttribute;
    QTest::newRow("no account") << TLSecurity::accountAttribute;
}

// Tries both a replacement and a removal with one required attribute missing. The entry saved
// first under the full attributes must survive both.
void TLSecurityTest::savingWithoutServiceOrAccountChangesNothing()
{
    QFETCH(quint32, missing);
    TLSecurity::Attributes attributes{{TLSecurity::serviceAttribute, QStringLiteral("Tessellaray")},
                                      {TLSecurity::accountAttribute, QStringLiteral("Someone")}};
    TLSecurity::savePassword(QStringLiteral("kept"), attributes);
    attributes.remove(missing);
    for (const QString &password : {QStringLiteral("new"), QString()}) {
        // Needed anew before each call, because one ignoreMessage() covers one message. The test
        // also fails if the warning does not come.
        QTest::ignoreMessage(QtWarningMsg, "Unable to save password to keychain: required parameters missing.");
        TLSecurity::savePassword(password, attributes);
    }
    platform::SecretStore::finishChanges();
    QCOMPARE(m_store->count(), 1);
    QCOMPARE(TLSecurity::passwordForService("Tessellaray", "Someone"), QStringLiteral("kept"));
}

// Browser passwords are filed under the browser's UUID with the document name as label, while the
// recent items password has one fixed service and account.
void TLSecurityTest::browserAndRecentItemsPasswords()
{
    const QString uuid = QStringLiteral("6F9619FF-8B86-D011-B42D-00C04FC964FF");
    TLSecurity::savePassword(QStringLiteral("browser"), uuid, QStringLiteral("Holiday.tessellaray"));
    TLSecurity::saveRecentItemsPassword(QStringLiteral("recent"));
    platform::SecretStore::finishChanges();
    QCOMPARE(m_store->password("Tessellaray Browser", uuid), QStringLiteral("browser"));
    QCOMPARE(m_store->label("Tessellaray Browser", uuid), QStringLiteral("Holiday.tessellaray"));
    QCOMPARE(m_store->password("Tessellaray", "Recent Items Database"), QStringLiteral("recent"));
    QCOMPARE(m_store->label("Tessellaray", "Recent Items Database"), QStringLiteral("Tessellaray Recent Items"));
    QCOMPARE(TLSecurity::passwordForBrowserWithUUID(uuid), QStringLiteral("browser"));
    QCOMPARE(TLSecurity::recentItemsPassword(), QStringLiteral("recent"));

    // Looked up ahead, as at launch: a change made before the answer is taken wins over it,
    // also when the keyring has already answered.
    TLSecurity::lookUpRecentItemsPasswordAhead();
    // Waits until the look-ahead has reached the store, so that the save below really comes after
    // it.
    QTRY_COMPARE(m_store->lookupsElsewhere.load(), 1);
    TLSecurity::saveRecentItemsPassword(QStringLiteral("changed"));
    QCOMPARE(TLSecurity::recentItemsPassword(), QStringLiteral("changed"));
    TLSecurity::lookUpRecentItemsPasswordAhead();
    // Here the look-ahead runs after the change and has to find the new value, not the one first
    // saved.
    QCOMPARE(TLSecurity::recentItemsPassword(), QStringLiteral("changed"));

    TLSecurity::savePassword(QString(), uuid, QStringLiteral("Holiday.tessellaray"));
    TLSecurity::lookUpRecentItemsPasswordAhead();
    // Three look-aheads have been started by now and each counts once; the direct reads in between
    // add nothing.
    QTRY_COMPARE(m_store->lookupsElsewhere.load(), 3);
    // A removal must win over an answer already fetched, just as a new password does.
    TLSecurity::saveRecentItemsPassword(QString());
    QVERIFY(TLSecurity::passwordForBrowserWithUUID(uuid).isNull());
    QVERIFY(TLSecurity::recentItemsPassword().isNull());
    platform::SecretStore::finishChanges();
    QCOMPARE(m_store->count(), 0);
}

// The password is kept for the life of the process while init() changes the store for each test.
// If an earlier test asked for it, it would have been saved to that test's store and not be found
// in this one.
void TLSecurityTest::sessionPasswordIsMadeOnceAndKept()
{
    // The first use in this process: there is none yet, so one is made and saved.
    const QString session = TLSecurity::sessionPassword();
    QCOMPARE(session.size(), TLSecurity::randomPasswordLength);
    platform::SecretStore::finishChanges();
    QCOMPARE(m_store->password("Tessellaray", "Session Password"), session);
    QCOMPARE(m_store->label("Tessellaray", "Session Password"), QStringLiteral("Tessellaray Session"));

    QVERIFY(m_store->savePassword("Tessellaray", "Session Password", "Tessellaray Session", "changed elsewhere"));
    // The store now holds another value, so getting the first one back shows that it comes from
    // memory.
    QCOMPARE(TLSecurity::sessionPassword(), session);
}

void TLSecurityTest::randomPasswordsAndKeys()
{
    const QString alphabet = TLSecurity::passwordAlphabet();
    // 93 matches the 95 printable ASCII characters less the space and the backquote. Comparing
    // with the size of the set rules out duplicates, which would be drawn more often than the
    // rest.
    QCOMPARE(alphabet.size(), 93);
    QCOMPARE(QSet<QChar>(alphabet.begin(), alphabet.end()).size(), 93);
    QVERIFY(!alphabet.contains(QLatin1Char(' ')) && !alphabet.contains(QLatin1Char('`')));
    QVERIFY(alphabet.contains(QLatin1Char('"')) && alphabet.contains(QLatin1Char('\\')));

    QSet<QChar> seen;
    const QString first = TLSecurity::randomPassword();
    for (int i = 0; i < 50; ++i) {
        const QString password = TLSecurity::randomPassword();
        QCOMPARE(password.size(), 31);
        for (QChar c : password) {
            QVERIFY2(alphabet.contains(c), qPrintable(password));
            seen.insert(c);
        }
        QVERIFY(password != first);
    }
    // 1,550 draws from 93 characters leave none out unless the draw is broken.
    QCOMPARE(seen.size(), 93);

    const QByteArray key = TLSecurity::randomKey();
    // 32 bytes make a 256-bit key.
    QCOMPARE(key.size(), 32);
    QVERIFY(key != TLSecurity::randomKey());
}
