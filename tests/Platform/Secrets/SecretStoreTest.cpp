#include "tests/Platform/Secrets/SecretStoreTest.h"

#include "Platform/Secrets/MemorySecretStore.h"
#include "Platform/Secrets/SecretServiceStore.h"

#include <QTest>

using platform::SecretStore;

void SecretStoreTest::defaultStoreCanBeReplaced()
{
    QVERIFY(dynamic_cast<platform::SecretServiceStore *>(SecretStore::defaultStore().get()));
    auto memory = std::make_shared<platform::MemorySecretStore>();
    SecretStore::setDefaultStore(memory);
    QCOMPARE(SecretStore::defaultStore(), memory);
    SecretStore::setDefaultStore(nullptr);
    QVERIFY(dynamic_cast<platform::SecretServiceStore *>(SecretStore::defaultStore().get()));
}

void SecretStoreTest::remembersNothingWithoutASecretService()
{
    // A session bus nobody listens on: the first connection of this process fails.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/tessellaray-test-bus");
    platform::SecretServiceStore store;
    QVERIFY(!store.savePassword("Tessellaray Test", "account", "label", "secret"));
    QVERIFY(store.password("Tessellaray Test", "account").isNull());
}
