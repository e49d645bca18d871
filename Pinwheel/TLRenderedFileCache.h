#pragma once

#include <QCache>
#include <QHash>
#include <QMutex>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <future>

// The results of the files one run of the thumbnail service has rendered, so that a file met
// again under another name (a folder of hard links names a few pictures many times over) is
// decoded once. The caller's key says what makes two results the same: the file's identity
// and what the request asks of it. Results are kept up to a budget of bytes, the least
// recently used going first; a key asked for while its file is being rendered waits for that
// rendering instead of decoding the file a second time. Safe to use from any thread.
class TLRenderedFileCache
{
public:
    explicit TLRenderedFileCache(qsizetype budgetBytes);

    // The result kept for the key, or else render()'s, which is then kept.
    QVariantMap resultFor(const QString &key, const std::function<QVariantMap()> &render);

private:
    QMutex m_mutex;
    QCache<QString, QVariantMap> m_kept;
    QHash<QString, std::shared_future<QVariantMap>> m_rendering;
};
