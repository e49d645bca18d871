/*
 * Slots for the password and key tests; init() runs before each test and each data row.
 */
#pragma once

#include <QObject>

#include <memory>

namespace tl::test {
/* Declaring it is enough for the shared pointer below. */
class CountingSecretStore;
}

class TLSecurityTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanupTestCase();

    void olderVerifierIsReadExactly();
    void saltedVerifiers_data();
    void saltedVerifiers();
    void savesReplacesAndRemovesPasswords();
    void savingWithoutServiceOrAccountChangesNothing_data();
    void savingWithoutServiceOrAccountChangesNothing();
    void browserAndRecentItemsPasswords();
    void sessionPasswordIsMadeOnceAndKept();
    void randomPasswordsAndKeys();

private:
    /* Replaced by init(), so entries do not carry over between tests. */
    std::shared_ptr<tl::test::CountingSecretStore> m_store;
};
