/*
 * Holds the process-wide table of named transformers behind a read-write lock, and gives
 * transformers one-way defaults. Look-ups share the lock, while registration takes it alone.
 */
#include "Platform/Transformers/ValueTransformer.h"

#include <QHash>
#include <QReadWriteLock>

#include <utility>

namespace platform {

namespace {

struct Registry
{
    QReadWriteLock lock;
    QHash<QString, std::shared_ptr<const ValueTransformer>> transformers;
};

Registry &registry()
{
    // Built on first use, which C++ makes thread-safe, so static initialisers elsewhere can
    // already register transformers.
    static Registry instance;
    return instance;
}

} // namespace

ValueTransformer::~ValueTransformer() = default;

bool ValueTransformer::allowsReverseTransformation() const
{
    return false;
}

QVariant ValueTransformer::reverseTransformedValue(const QVariant &) const
{
    return {};
}

void ValueTransformer::setValueTransformer(std::shared_ptr<const ValueTransformer> transformer,
                                           const QString &name)
{
    Registry &shared = registry();
    // The replaced transformer is released after the lock, in case its destructor looks
    // something up.
    std::shared_ptr<const ValueTransformer> previous;
    {
        QWriteLocker locker(&shared.lock);
        // For a new name operator[] first inserts a null pointer, so previous stays null and
        // nothing is released.
        if (transformer)
            previous = std::exchange(shared.transformers[name], std::move(transformer));
        else
            previous = shared.transformers.take(name);
    }
}

std::shared_ptr<const ValueTransformer> ValueTransformer::valueTransformerForName(const QString &name)
{
    Registry &shared = registry();
    QReadLocker locker(&shared.lock);
    // The shared pointer is copied while the lock is held, so the caller's transformer stays alive
    // even if the name is replaced or removed right afterwards.
    return shared.transformers.value(name);
}

} // namespace platform
