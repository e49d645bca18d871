#pragma once

#include <functional>

namespace platform {

class PlaneTransactionState;

// Bundles changes of planes: animations added while a transaction is open belong to it and to
// every enclosing one. Its completion runs once, on the main thread, when all of them have
// ended or been removed: at commit when it has none. Transactions nest; each begin() needs
// its commit(). Main thread only.
class PlaneTransaction
{
public:
    PlaneTransaction() = delete;

    static void begin();
    // Runs when the innermost open transaction's animations are over.
    static void setCompletion(std::function<void()> completion);
    // Changes that would animate implicitly do not; planes here never animate implicitly, so
    // this only records the wish for the innermost transaction.
    static void setDisableActions(bool disable);
    static bool disableActions();
    static void commit();
    // How many transactions are open.
    static int depth();

    // For planes: an animation starts inside the open transactions; the returned token is
    // handed to animationEnded() exactly once.
    static void *animationStarted();
    static void animationEnded(void *token);
};

} // namespace platform
