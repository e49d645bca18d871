#include "Tessellaray/Source/Browser/TLDuplicateFinder.h"

#include "Platform/Crypto/Crypto.h"
#include "Platform/Operations/Operation.h"
#include "Platform/Operations/OperationQueue.h"

#include <QElapsedTimer>
#include <QHash>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <memory>
#include <vector>

namespace {

// The caller's turn comes this often; the reads' end is noticed sooner.
constexpr int progressMilliseconds = 100;
constexpr int pollMilliseconds = 5;

} // namespace

int TLDuplicateFinder::concurrentReads()
{
    return std::clamp(QThread::idealThreadCount() / 2, 1, 4);
}

std::optional<QSet<quint32>> TLDuplicateFinder::duplicates(const QList<File> &files,
                                                           const std::function<bool(double)> &progress)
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
    std::vector<qsizetype> candidates;
    candidates.reserve(size_t(lastOfPath.size()));
    for (qsizetype i = 0; i < files.size(); ++i) {
        if (lastOfPath.value(files.at(i).path, -1) == i)
            candidates.push_back(i);
    }
    // A size that now occurs only once needs no reading.
    QHash<quint64, int> candidateSizes;
    for (const qsizetype i : candidates)
        ++candidateSizes[files.at(i).size];
    std::erase_if(candidates, [&](qsizetype i) { return candidateSizes.value(files.at(i).size) < 2; });

    const qsizetype count = qsizetype(candidates.size());
    std::vector<QByteArray> digests(candidates.size());
    std::atomic<qsizetype> done{0};
    std::atomic<bool> cancelled{false};
    {
        platform::OperationQueue queue;
        queue.setMaxConcurrentOperationCount(concurrentReads());
        for (qsizetype k = 0; k < count; ++k) {
            queue.addOperation(std::make_shared<platform::Operation>([&, k](platform::Operation &) {
                if (!cancelled.load())
                    digests[size_t(k)] = platform::Crypto::sha256OfFile(files.at(candidates[size_t(k)]).path,
                                                                        [&] { return cancelled.load(); });
                ++done;
            }));
        }
        QElapsedTimer sinceProgress;
        sinceProgress.start();
        bool firstTurn = true;
        while (done.load() < count) {
            const bool turn = firstTurn || sinceProgress.elapsed() >= progressMilliseconds;
            if (turn) {
                firstTurn = false;
                sinceProgress.restart();
            }
            if (turn && progress && progress(double(done.load()) / double(count))) {
                cancelled = true;
                queue.cancelAllOperations();
                // The reads under way write into digests: they end before it goes.
                queue.waitUntilAllOperationsAreFinished();
                return std::nullopt;
            }
            QThread::msleep(pollMilliseconds);
        }
        queue.waitUntilAllOperationsAreFinished();
    }
    if (progress && progress(1.0))
        return std::nullopt;

    // Equal size and equal digest: the same contents.
    QHash<QPair<quint64, QByteArray>, int> groups;
    for (qsizetype k = 0; k < count; ++k) {
        if (!digests[size_t(k)].isNull())
            ++groups[{files.at(candidates[size_t(k)]).size, digests[size_t(k)]}];
    }
    QSet<quint32> found;
    for (qsizetype k = 0; k < count; ++k) {
        const File &file = files.at(candidates[size_t(k)]);
        if (!digests[size_t(k)].isNull() && groups.value({file.size, digests[size_t(k)]}) > 1)
            found.insert(file.ID);
    }
    return found;
}
