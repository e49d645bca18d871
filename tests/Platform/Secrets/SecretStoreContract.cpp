/*
 * Takes a secret store through one sequence of saves, lookups and removals. The steps build on
 * each other: the store must start without these items, and the last removals take them out again.
 */
#include "tests/Platform/Secrets/SecretStoreContract.h"

#include "Platform/Secrets/SecretStore.h"

#include <QTest>

namespace tl::test {

void checkSecretStoreContract(platform::SecretStore &store)
{
    const QString service = QStringLiteral("Tessellaray Test");
    const QString account = QStringLiteral("ünïcode account");
    // A missing item answers a null string.
    QVERIFY(store.password(service, account).isNull());

    QVERIFY(store.savePassword(service, account, QStringLiteral("Label"), QStringLiteral("first")));
    QVERIFY(store.savePassword(service, QStringLiteral("other"), QStringLiteral("Label"), QStringLiteral("other")));
    // The same service and account again, so this replaces the first password. Its non-ASCII text
    // must come back unchanged.
    QVERIFY(store.savePassword(service, account, QStringLiteral("Label"), QStringLiteral("pässword ✓")));
    QCOMPARE(store.password(service, account), QStringLiteral("pässword ✓"));
    QCOMPARE(store.password(service, QStringLiteral("other")), QStringLiteral("other"));
    QVERIFY(store.password(QStringLiteral("Other Service"), account).isNull());

    QVERIFY(store.removePassword(service, account));
    QVERIFY(store.password(service, account).isNull());
    QCOMPARE(store.password(service, QStringLiteral("other")), QStringLiteral("other"));
    // The item is already gone, and removing it again must still report success.
    QVERIFY(store.removePassword(service, account));
    QVERIFY(store.removePassword(service, QStringLiteral("other")));
}

} // namespace tl::test
