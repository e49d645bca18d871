/*
 * Keeps a stack of open transactions and counts, for each, the animations it still waits for.
 * animationStarted() raises the count of every open transaction and records them in a token;
 * animationEnded() lowers the same counts. A completion runs from whichever comes last, the commit
 * or the end of the last animation.
 */
#include "Platform/Planes/PlaneTransaction.h"

#include <QList>
#include <QtGlobal>

#include <memory>

namespace platform {

namespace {

struct Transaction
{
    std::function<void()> completion;
    bool disableActions = false;
    bool committed = false;
    // Animations started inside and not yet ended, those of nested transactions included.
    int pending = 0;
    bool done = false;
};

using TransactionRef = std::shared_ptr<Transaction>;

// The transactions an animation keeps waiting.
struct AnimationToken
{
    QList<TransactionRef> transactions;
};

QList<TransactionRef> &openTransactions()
{
    static QList<TransactionRef> open;
    return open;
}

void finishIfOver(const TransactionRef &transaction)
{
    if (transaction->done || !transaction->committed || transaction->pending > 0)
        return;
    // Set before the callback runs, so that a callback which ends or commits something itself
    // cannot make it run twice.
    transaction->done = true;
    if (auto completion = std::move(transaction->completion))
        completion();
}

} // namespace

void PlaneTransaction::begin()
{
    openTransactions().append(std::make_shared<Transaction>());
}

void PlaneTransaction::setCompletion(std::function<void()> completion)
{
    if (openTransactions().isEmpty())
        return;
    openTransactions().last()->completion = std::move(completion);
}

void PlaneTransaction::setDisableActions(bool disable)
{
    if (!openTransactions().isEmpty())
        openTransactions().last()->disableActions = disable;
}

bool PlaneTransaction::disableActions()
{
    return !openTransactions().isEmpty() && openTransactions().last()->disableActions;
}

void PlaneTransaction::commit()
{
    if (openTransactions().isEmpty()) {
        qWarning("PlaneTransaction::commit without begin");
        return;
    }
    // Taken off the stack before its completion can run, so a begin() in there nests only in the
    // enclosing transactions. If animations are pending, their tokens keep it alive.
    const TransactionRef transaction = openTransactions().takeLast();
    transaction->committed = true;
    finishIfOver(transaction);
}

int PlaneTransaction::depth()
{
    return int(openTransactions().size());
}

void *PlaneTransaction::animationStarted()
{
    auto *token = new AnimationToken;
    // A copy, so later begin() and commit() calls do not alter which counts this animation will
    // lower.
    token->transactions = openTransactions();
    for (const TransactionRef &transaction : std::as_const(token->transactions))
        ++transaction->pending;
    return token;
}

void PlaneTransaction::animationEnded(void *opaque)
{
    // Frees the token on return, which is why a token may be handed in only once.
    std::unique_ptr<AnimationToken> token(static_cast<AnimationToken *>(opaque));
    if (!token)
        return;
    // Innermost first, as their animations end together.
    for (qsizetype i = token->transactions.size() - 1; i >= 0; --i) {
        const TransactionRef &transaction = token->transactions.at(i);
        --transaction->pending;
        finishIfOver(transaction);
    }
}

} // namespace platform
