#pragma once

#include "Platform/Operations/Operation.h"

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>

// Finds the files whose contents equal those of another, distinct file. Files are compared by
// size first, so only files whose size occurs more than once are read, and then by SHA-256
// digest. Each candidate is one read: an operation that streams the file through the digest in
// blocks on the queue that runs it, so large movies neither fill memory nor hold up anyone.
// Whoever runs the reads learns of their end from their completions, or waits for their
// queue off the main thread.
class TLDuplicateFinder
{
public:
    struct File
    {
        quint32 ID = 0;   // the caller's number for the file
        // Finds the file's path, on the thread of its read (finding a file the user moved may
        // wait on a slow or absent disk); null when the file cannot be found. A file that is
        // never read (its size is nobody else's, or the read was cancelled) is never looked for.
        std::function<QString()> locate;
        quint64 size = 0; // as the caller knows it: only files of equal size are read
    };

    // Files not found take no part; of several entries for the same path only the last counts
    // (the others would only match themselves).
    explicit TLDuplicateFinder(const QList<File> &files);

    // How many files are best read at once.
    static int concurrentReads();

    // One operation per candidate; each may run on any queue and holds what it writes, so the
    // finder may go before them. A cancelled read takes no part.
    QList<platform::OperationPtr> reads() const;
    // The fraction of the reads that have ended; any thread.
    double fraction() const;
    // The IDs of the files that share their contents with another file of the list, once every
    // read has ended. A file that could not be read takes no part.
    QSet<quint32> duplicates() const;

private:
    struct State;
    std::shared_ptr<State> m_state;
};
