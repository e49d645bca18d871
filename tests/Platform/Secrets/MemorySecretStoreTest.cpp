/*
 * Puts the in-memory store through the shared secret store contract, then checks what a second
 * save does to an existing item.
 */
#include "tests/Platform/Secrets/MemorySecretStoreTest.h"

#include "Platform/Secrets/MemorySecretStore.h"
#include "tests/Platform/Secrets/SecretStoreContract.h"

#include <QTest>

void MemorySecretStoreTest::keepsOnePasswordPerServiceAndAccount()
{
    platform::MemorySecretStore store;
    tl::test::checkSecretStoreContract(store);
}

void MemorySecretStoreTest::replacingKeepsOneItemWithTheNewLabel()
{
    platform::MemorySecretStore store;
    QVERIFY(store.savePassword("service", "account", "old", "one"));
    QVERIFY(store.savePassword("service", "account", "new", "two"));
    // Service and account together identify an item, so the second save replaces it.
    QCOMPARE(store.count(), 1);
    QCOMPARE(store.label("service", "account"), QStringLiteral("new"));
}
