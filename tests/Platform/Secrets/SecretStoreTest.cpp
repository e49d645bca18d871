#include "tests/Platform/Secrets/SecretStoreTest.h"

#include "Platform/Secrets/MemorySecretStore.h"
#include "Platform/Secrets/SecretServiceStore.h"
#include "tests/Support/CountingSecretStore.h"

#include <QCoreApplication>
#include <QScopeGuard>
#include <QTest>
#include <QThread>

#include <future>
#include <mutex>
#include <optional>
#include <utility>

using platform::SecretStore;

using CountingStore = tl::test::CountingSecretStore;

namespace {

// A keyring that answers lookups (and takes saves, with slowSaves) only once let, or after 20 s.
class SlowStore : public platform::MemorySecretStore
{
public:
    QString password(const QString &service, const QString &account) override
    {
        ++asked;
        m_gate.wait_for(std::chrono::seconds(20));
        ++answered;
        return MemorySecretStore::password(service, account);
    }
    bool savePassword(const QString &service, const QString &account, const QString &label,
                      const QString &password) override
    {
        if (slowSaves) {
            ++asked;
            m_gate.wait_for(std::chrono::seconds(20));
        }
        return MemorySecretStore::savePassword(service, account, label, password);
    }
    void let()
    {
        std::call_once(m_once, [this] { m_let.set_value(); });
    }

    bool slowSaves = false;
    std::atomic<int> asked = 0;
    std::atomic<int> answered = 0;

private:
    std::promise<void> m_let;
    std::shared_future<void> m_gate = m_let.get_future().share();
    std::once_flag m_once;
};

} // namespace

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

void SecretStoreTest::answerLookedUpAheadIsTakenOnce()
{
    auto store = std::make_shared<CountingStore>();
    SecretStore::setDefaultStore(store);
    const auto restore = qScopeGuard([] { SecretStore::setDefaultStore(nullptr); });
    QVERIFY(store->savePassword("service", "account", "label", "ahead"));

    SecretStore::lookUpAhead("service", "account");
    // Another account is asked for at once and leaves the answer ahead in place.
    QVERIFY(SecretStore::lookUp("service", "other").isNull());
    QCOMPARE(SecretStore::lookUp("service", "account"), QStringLiteral("ahead"));
    QCOMPARE(store->lookups.load(), 2);
    QCOMPARE(store->lookupsElsewhere.load(), 1);

    // Taken once: the next lookup asks the store again and sees what it holds now.
    QVERIFY(store->savePassword("service", "account", "label", "now"));
    QCOMPARE(SecretStore::lookUp("service", "account"), QStringLiteral("now"));
    QCOMPARE(store->lookups.load(), 3);
}

void SecretStoreTest::answerLookedUpAheadIsDropped()
{
    auto store = std::make_shared<CountingStore>();
    SecretStore::setDefaultStore(store);
    const auto restore = qScopeGuard([] { SecretStore::setDefaultStore(nullptr); });
    QVERIFY(store->savePassword("service", "account", "label", "old"));

    // Before a save, so that the old answer, read already, is not taken after it.
    SecretStore::lookUpAhead("service", "account");
    QTRY_COMPARE(store->lookups.load(), 1);
    SecretStore::forgetLookUpAhead("service", "account");
    QVERIFY(store->savePassword("service", "account", "label", "saved"));
    QCOMPARE(SecretStore::lookUp("service", "account"), QStringLiteral("saved"));

    // With the default store replaced: the answer came from the store that is gone.
    SecretStore::lookUpAhead("service", "account");
    QTRY_COMPARE(store->lookups.load(), 3);
    auto replacement = std::make_shared<platform::MemorySecretStore>();
    SecretStore::setDefaultStore(replacement);
    QVERIFY(SecretStore::lookUp("service", "account").isNull());
}

void SecretStoreTest::droppingALookupUnderWayDoesNotWaitForIt()
{
    auto store = std::make_shared<SlowStore>();
    SecretStore::setDefaultStore(store);
    const auto restore = qScopeGuard([&store] {
        store->let();
        SecretStore::setDefaultStore(nullptr);
    });
    QVERIFY(store->savePassword("service", "account", "label", "old"));

    SecretStore::lookUpAhead("service", "account");
    QTRY_COMPARE(store->asked.load(), 1);
    // The keyring has not answered; forgetting returns all the same.
    SecretStore::forgetLookUpAhead("service", "account");
    QCOMPARE(store->answered.load(), 0);
    QVERIFY(store->savePassword("service", "account", "label", "saved"));
    store->let();
    QCOMPARE(SecretStore::lookUp("service", "account"), QStringLiteral("saved"));
    QCOMPARE(store->asked.load(), 2);
}

void SecretStoreTest::changesAndReplacingDoNotWaitForTheKeyring()
{
    auto store = std::make_shared<SlowStore>();
    store->slowSaves = true;
    SecretStore::setDefaultStore(store);
    const auto restore = qScopeGuard([&store] {
        store->let();
        SecretStore::finishChanges();
        SecretStore::setDefaultStore(nullptr);
    });
    QVERIFY(store->MemorySecretStore::savePassword("service", "gone", "label", "old"));

    std::optional<bool> saved;
    bool toldOnTheMainThread = false;
    SecretStore::savePasswordInBackground("service", "account", "label", "new", [&](bool changed) {
        saved = changed;
        toldOnTheMainThread = QThread::currentThread() == QCoreApplication::instance()->thread();
    });
    SecretStore::removePasswordInBackground("service", "gone");
    // Back at once while the keyring writes: lookups answer what was asked, not what it holds.
    QTRY_COMPARE(store->asked.load(), 1);
    QCOMPARE(SecretStore::lookUp("service", "account"), QStringLiteral("new"));
    QVERIFY(SecretStore::lookUp("service", "gone").isNull());
    // Nor does replacing the store wait for a lookup the keyring is still answering.
    SecretStore::lookUpAhead("service", "other");
    QTRY_COMPARE(store->asked.load(), 2);
    SecretStore::setDefaultStore(std::make_shared<platform::MemorySecretStore>());
    QCOMPARE(store->answered.load(), 0);
    QVERIFY(!saved);

    store->let();
    QTRY_VERIFY(saved.has_value());
    QVERIFY(*saved);
    QVERIFY(toldOnTheMainThread);
    SecretStore::finishChanges();
    QCOMPARE(store->MemorySecretStore::password("service", "account"), QStringLiteral("new"));
    QVERIFY(store->MemorySecretStore::password("service", "gone").isNull());
}
