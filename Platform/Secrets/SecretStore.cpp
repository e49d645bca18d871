#include "Platform/Secrets/SecretStore.h"

#include "Platform/Operations/MainThread.h"
#include "Platform/Operations/OperationQueue.h"
#include "Platform/Secrets/SecretServiceStore.h"

#include <QCoreApplication>
#include <QHash>
#include <QMutex>
#include <QPair>

#include <algorithm>
#include <future>
#include <optional>
#include <utility>
#include <vector>

namespace platform {

namespace {

struct LookUpAhead
{
    QString service;
    QString account;
    std::future<QString> answer;
};

// A change on its way to the store: the password saved (null when removed), and which of the
// changes asked for the service and account it is.
struct PendingChange
{
    QString password;
    quint64 number = 0;
};

struct DefaultStore
{
    QMutex lock;
    std::shared_ptr<SecretStore> store;
    std::optional<LookUpAhead> ahead;
    // Lookups dropped while the keyring still answered them: nobody waits for them but the
    // end of the program, which joins their threads as this goes.
    std::vector<std::future<QString>> dropped;
    // The last change asked for each service and account, until the store has it.
    QHash<QPair<QString, QString>, PendingChange> pending;
    quint64 changesAsked = 0;
    // Runs the changes one at a time. Made once and never destroyed: the program's end waits
    // for it through finishChanges() (at quit), not through a destructor that would cancel
    // what is still waiting.
    OperationQueue *changes = nullptr;
};

DefaultStore &defaultStoreHolder()
{
    static DefaultStore holder;
    return holder;
}

// The lookup ahead for the service and account, out of the holder; waited for by its caller,
// outside the lock.
std::optional<LookUpAhead> takeLookUpAhead(const QString &service, const QString &account)
{
    DefaultStore &holder = defaultStoreHolder();
    std::optional<LookUpAhead> taken;
    const QMutexLocker locker(&holder.lock);
    if (holder.ahead && holder.ahead->service == service && holder.ahead->account == account)
        taken.swap(holder.ahead);
    return taken;
}

// Keeps an answer nobody wants now until it ends by itself, without waiting for the keyring
// here; those that ended go.
void dropAnswerLocked(DefaultStore &holder, std::future<QString> answer)
{
    std::erase_if(holder.dropped, [](const std::future<QString> &dropped) {
        return dropped.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    });
    if (answer.valid())
        holder.dropped.push_back(std::move(answer));
}

} // namespace

SecretStore::~SecretStore() = default;

std::shared_ptr<SecretStore> SecretStore::defaultStore()
{
    DefaultStore &holder = defaultStoreHolder();
    QMutexLocker locker(&holder.lock);
    if (!holder.store)
        holder.store = std::make_shared<SecretServiceStore>();
    return holder.store;
}

void SecretStore::setDefaultStore(std::shared_ptr<SecretStore> store)
{
    DefaultStore &holder = defaultStoreHolder();
    const QMutexLocker locker(&holder.lock);
    holder.store = std::move(store);
    // Changes under way go into the store they were asked of; the new one answers for itself.
    holder.pending.clear();
    if (holder.ahead)
        dropAnswerLocked(holder, std::move(holder.ahead->answer));
    holder.ahead.reset();
}

namespace {

// Queues the change for the default store; `change` gets the store on the queue's thread.
void queueChange(const QString &service, const QString &account, const QString &password,
                 std::function<bool(SecretStore &store)> change, SecretStore::ChangeDone done)
{
    // An answer read ahead is older than the change.
    SecretStore::forgetLookUpAhead(service, account);
    const std::shared_ptr<SecretStore> store = SecretStore::defaultStore();
    DefaultStore &holder = defaultStoreHolder();
    const QPair<QString, QString> key(service, account);
    QMutexLocker locker(&holder.lock);
    if (!holder.changes) {
        holder.changes = new OperationQueue;
        holder.changes->setMaxConcurrentOperationCount(1);
        if (QCoreApplication *application = QCoreApplication::instance())
            QObject::connect(application, &QCoreApplication::aboutToQuit, application, &SecretStore::finishChanges);
    }
    const quint64 number = ++holder.changesAsked;
    holder.pending.insert(key, PendingChange{password, number});
    auto changed = std::make_shared<bool>(false);
    auto operation = std::make_shared<Operation>([store, key, number, change = std::move(change), changed](Operation &) mutable {
        *changed = change(*store);
        // What the store holds now answers lookUp(), unless a later change is on its way; an
        // answer read ahead meanwhile may be older.
        SecretStore::forgetLookUpAhead(key.first, key.second);
        DefaultStore &landed = defaultStoreHolder();
        const QMutexLocker landedLocker(&landed.lock);
        const auto found = landed.pending.constFind(key);
        if (found != landed.pending.constEnd() && found->number == number)
            landed.pending.erase(found);
        // The password goes with the change, here, off the caller's hands.
        change = nullptr;
    });
    if (done && MainThread::isCurrent())
        operation->setCompletion([done = std::move(done), changed] { done(*changed); });
    holder.changes->addOperation(operation);
}

} // namespace

void SecretStore::savePasswordInBackground(const QString &service, const QString &account, const QString &label,
                                           const QString &password, ChangeDone done)
{
    queueChange(
        service, account, password,
        [service, account, label, password](SecretStore &store) {
            return store.savePassword(service, account, label, password);
        },
        std::move(done));
}

void SecretStore::removePasswordInBackground(const QString &service, const QString &account, ChangeDone done)
{
    queueChange(
        service, account, QString(),
        [service, account](SecretStore &store) { return store.removePassword(service, account); }, std::move(done));
}

void SecretStore::finishChanges()
{
    DefaultStore &holder = defaultStoreHolder();
    QMutexLocker locker(&holder.lock);
    OperationQueue *changes = holder.changes;
    locker.unlock();
    if (changes)
        changes->waitUntilAllOperationsAreFinished();
}

void SecretStore::lookUpAhead(const QString &service, const QString &account)
{
    const std::shared_ptr<SecretStore> store = defaultStore();
    // std::async's thread is joined by its future: an answer nobody took is still waited for
    // when the program ends, rather than left running into the keyring library's clean-up.
    std::future<QString> answer =
        std::async(std::launch::async, [store, service, account] { return store->password(service, account); });
    DefaultStore &holder = defaultStoreHolder();
    const QMutexLocker locker(&holder.lock);
    if (holder.ahead)
        dropAnswerLocked(holder, std::move(holder.ahead->answer));
    holder.ahead = LookUpAhead{service, account, std::move(answer)};
}

QString SecretStore::lookUp(const QString &service, const QString &account)
{
    {
        DefaultStore &holder = defaultStoreHolder();
        const QMutexLocker locker(&holder.lock);
        const auto found = holder.pending.constFind(qMakePair(service, account));
        if (found != holder.pending.constEnd())
            return found->password;
    }
    if (std::optional<LookUpAhead> taken = takeLookUpAhead(service, account))
        return taken->answer.get();
    return defaultStore()->password(service, account);
}

void SecretStore::forgetLookUpAhead(const QString &service, const QString &account)
{
    std::optional<LookUpAhead> taken = takeLookUpAhead(service, account);
    DefaultStore &holder = defaultStoreHolder();
    const QMutexLocker locker(&holder.lock);
    // The keyring may take its time over the answer nobody wants now: it is not waited for
    // here, on the way to a save.
    dropAnswerLocked(holder, taken ? std::move(taken->answer) : std::future<QString>());
}

} // namespace platform
