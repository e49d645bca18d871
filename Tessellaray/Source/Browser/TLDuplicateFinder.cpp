/*
 * Narrows a list of files down to those that share a size, hands out one operation per remaining
 * file that locates and digests it, and groups the digests to name the files with equal contents.
 * The constructor fixes the candidates, the operations fill a state they share with the finder,
 * and the answer is worked out from that state afterwards. The result vectors carry no lock, so
 * the duplicates may be asked for only after the operations have ended; progress rests on an
 * atomic count and can be read meanwhile.
 */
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
    // Each read writes its own entries only; they are read once every read has ended.
    std::vector<QString> paths;
    std::vector<QByteArray> digests;
    std::atomic<qsizetype> ended{0};
};

int TLDuplicateFinder::concurrentReads()
{
    // Half the threads, held between 1 and 4: 6 threads give 3, a single one gives 0 and is raised
    // to 1, 16 give 4.
    return std::clamp(QThread::idealThreadCount() / 2, 1, 4);
}

TLDuplicateFinder::TLDuplicateFinder(const QList<File> &files) : m_state(std::make_shared<State>())
{
    // Candidates: a size that occurs more than once.
    QHash<quint64, int> sizes;
    for (const File &file : files) {
        if (file.locate)
            ++sizes[file.size];
    }
    for (const File &file : files) {
        if (file.locate && sizes.value(file.size) > 1)
            m_state->candidates.push_back(file);
    }
    // Sized here once, so that reads on different threads write their own elements while the
    // storage stays put.
    m_state->paths.resize(m_state->candidates.size());
    m_state->digests.resize(m_state->candidates.size());
}

QList<platform::OperationPtr> TLDuplicateFinder::reads() const
{
    QList<platform::OperationPtr> reads;
    for (size_t k = 0; k < m_state->candidates.size(); ++k) {
        reads.append(std::make_shared<platform::Operation>([state = m_state, k](platform::Operation &read) {
            if (!read.isCancelled())
                state->paths[k] = state->candidates[k].locate();
            if (!read.isCancelled() && !state->paths[k].isEmpty())
                state->digests[k] = platform::Crypto::sha256OfFile(state->paths[k], [&read] { return read.isCancelled(); });
            // A digest cut short by the cancel is no digest.
            if (read.isCancelled())
                state->digests[k] = QByteArray();
            // Cancelled and unreadable files count too, so the fraction still reaches 1.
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
    // A copy, because the next steps blank entries that the shared state must keep.
    std::vector<QByteArray> digests = m_state->digests;
    // Of several entries for one file the last one stands for it.
    QHash<QString, size_t> lastOfPath;
    for (size_t k = 0; k < candidates.size(); ++k) {
        if (!digests[k].isNull())
            lastOfPath.insert(m_state->paths[k], k);
    }
    // With IDs 1 and 2 at one path and 3 elsewhere, all of equal contents, 1 is blanked and 2 and
    // 3 are found; without 3, nothing is.
    for (size_t k = 0; k < candidates.size(); ++k) {
        if (!digests[k].isNull() && lastOfPath.value(m_state->paths[k]) != k)
            digests[k] = QByteArray();
    }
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
