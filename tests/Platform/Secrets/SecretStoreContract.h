#pragma once

namespace platform {
class SecretStore;
}

namespace tl::test {

// What every secret store must do, checked with Qt Test macros; the calling test stops when
// QTest::currentTestFailed() says so.
void checkSecretStoreContract(platform::SecretStore &store);

} // namespace tl::test
