/*
 * Puts SecretServiceStore through the shared contract and checks that passwords outlast the object
 * that saved them. Both tests skip themselves when serviceRunning() says no.
 */
#include "tests/Platform/Secrets/SecretServiceStoreTest.h"

#include "Platform/Secrets/SecretServiceStore.h"
#include "tests/Platform/Secrets/SecretStoreContract.h"

#include <QTest>

namespace {

// Goes by an environment variable and does not probe the bus; when it is unset, the tests are
// skipped.
bool serviceRunning()
{
    return qEnvironmentVariable("TL_SECRET_SERVICE") == QLatin1String("running");
}

} // namespace

void SecretServiceStoreTest::keepsOnePasswordPerServiceAndAccount()
{
    if (!serviceRunning())
        QSKIP("gnome-keyring-daemon could not be started");
    platform::SecretServiceStore store;
    tl::test::checkSecretStoreContract(store);
}

void SecretServiceStoreTest::passwordsOutliveTheStoreObject()
{
    if (!serviceRunning())
        QSKIP("gnome-keyring-daemon could not be started");
    // Each call uses a new temporary store, so nothing remembered inside one object can supply the
    // answer.
    QVERIFY(platform::SecretServiceStore().savePassword("Tessellaray", "Session Password", "Tessellaray Session", "kept"));
    QCOMPARE(platform::SecretServiceStore().password("Tessellaray", "Session Password"), QStringLiteral("kept"));
    QVERIFY(platform::SecretServiceStore().removePassword("Tessellaray", "Session Password"));
    QVERIFY(platform::SecretServiceStore().password("Tessellaray", "Session Password").isNull());
}
