#include "Pinwheel/TLRenderedFileCache.h"

#include "Pinwheel/TLPinwheel.h"

namespace {

// What a result holds, as the budget counts it: the thumbnail's bytes and about a kilobyte of
// metadata.
qsizetype costOf(const QVariantMap &result)
{
    return result.value(TLPinwheel::thumbnailDataKey).toByteArray().size() + 1024;
}

} // namespace

TLRenderedFileCache::TLRenderedFileCache(qsizetype budgetBytes) : m_kept(budgetBytes)
{
}

QVariantMap TLRenderedFileCache::resultFor(const QString &key, const std::function<QVariantMap()> &render)
{
    std::promise<QVariantMap> promise;
    {
        QMutexLocker lock(&m_mutex);
        if (const QVariantMap *kept = m_kept.object(key))
            return *kept;
        if (const auto rendering = m_rendering.constFind(key); rendering != m_rendering.cend()) {
            const std::shared_future<QVariantMap> earlier = *rendering;
            lock.unlock();
            return earlier.get();
        }
        m_rendering.insert(key, promise.get_future().share());
    }
    QVariantMap result;
    try {
        result = render();
    } catch (...) {
        promise.set_exception(std::current_exception());
        QMutexLocker lock(&m_mutex);
        m_rendering.remove(key);
        throw;
    }
    promise.set_value(result);
    QMutexLocker lock(&m_mutex);
    m_rendering.remove(key);
    // A file that could not be read is tried again when it is asked for again.
    if (!result.isEmpty())
        m_kept.insert(key, new QVariantMap(result), costOf(result));
    return result;
}
