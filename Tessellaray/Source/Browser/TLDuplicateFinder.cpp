#include "Tessellaray/Source/Browser/TLDuplicateFinder.h"

#include "Platform/Crypto/Crypto.h"

#include <QHash>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <vector>

struct TLDuplicateFinder::State
{
    std::vector<File> candidates;
    // Each read writes its own entry only; they are read once every read has ended.
    std::vector<QByteArray> digests;
    std::atomic<qsizetype> ended{0};
};

int TLDuplicateFinder::concurrentReads()
{
    return std::clamp(QThread::idealThreadCount() / 2, 1, 4);
}

TLDuplicateFinder::TLDuplicateFinder(const QList<File> &files) : m_state(std::make_shared<State>())
{
    QHash<quint64, int> sizes;
    for (const File &file : files)
        ++sizes[file.size];
    // Candidates: a size that occurs more than once; one entry per path, the last one.
    QHash<QString, qsizetype> lastOfPath;
    for (qsizetype i = 0; i < files.size(); ++i) {
        if (!files.at(i).path.isEmpty() && sizes.value(files.at(i).size) > 1)
            lastOfPath.insert(files.at(i).path, i);
    }
    std::vector<File> candidates;
    candidates.reserve(size_t(lastOfPath.size()));
    for (qsizetype i = 0; i < files.size(); ++i) {
        if (lastOfPath.value(files.at(i).path, -1) == i)
            candidates.push_back(files.at(i));
    }
    // A size that now occurs only once needs no reading.
    QHash<quint64, int> candidateSizes;
    for (const File &file : candidates)
        ++candidateSizes[file.size];
    std::erase_if(candidates, [&](const File &file) { return candidateSizes.value(file.size) < 2; });
    m_state->digests.resize(candidates.size());
    m_state->candidates = std::move(candidates);
}

QList<platform::OperationPtr> TLDuplicateFinder::reads() const
{
    QList<platform::OperationPtr> reads;
    for (size_t k = 0; k < m_state->candidates.size(); ++k) {
        reads.append(std::make_shared<platform::Operation>([state = m_state, k](platform::Operation &read) {
            if (!read.isCancelled())
                state->digests[k] = platform::Crypto::sha256OfFile(state->candidates[k].path,
                                                                   [&read] { return read.isCancelled(); });
            // A digest cut short by the cancel is no digest.
            if (read.isCancelled())
                state->digests[k] = QByteArray();
            ++state->ended;
        }));
    }
    return reads;
}

double TLDuplicateFinder::fraction() const
{
    const qsizetype count = qsizetype(m_state->candidates.size());
    return count > 0 ? double(m_state->ended.load()) / double(count) : 1.0;
}

QSet<quint32> TLDuplicateFinder::duplicates() const
{
    const std::vector<File> &candidates = m_state->candidates;
    const std::vector<QByteArray> &digests = m_state->digests;
    // Equal size and equal digest: the same contents.
    QHash<QPair<quint64, QByteArray>, int> groups;
    for (size_t k = 0; k < candidates.size(); ++k) {
        if (!digests[k].isNull())
            ++groups[{candidates[k].size, digests[k]}];
    }
    QSet<quint32> found;
    for (size_t k = 0; k < candidates.size(); ++k) {
        if (!digests[k].isNull() && groups.value({candidates[k].size, digests[k]}) > 1)
            found.insert(candidates[k].ID);
    }
    return found;
}
