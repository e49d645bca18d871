#pragma once

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

// Finds the files whose contents equal those of another, distinct file. Files are compared by
// size first, so only files whose size occurs more than once are read, and then by SHA-256
// digest. Each file is streamed through the digest in blocks on worker threads, so large
// movies neither fill memory nor hold up the caller, who gets a turn about every tenth of a
// second to show progress and to cancel.
class TLDuplicateFinder
{
public:
    struct File
    {
        quint32 ID = 0;   // the caller's number for the file
        QString path;     // null when the file cannot be found
        quint64 size = 0; // as the caller knows it: only files of equal size are read
    };

    TLDuplicateFinder() = delete;

    // How many files are read at once.
    static int concurrentReads();

    // The IDs of the files that share their contents with another file of the list. Files
    // without a path or that cannot be read take no part; of several entries for the same path
    // only the last counts (the others would only match themselves). progress gets the
    // fraction of candidates read and answers true to cancel: nullopt then, once the reads
    // under way have stopped.
    static std::optional<QSet<quint32>> duplicates(const QList<File> &files,
                                                   const std::function<bool(double)> &progress = {});
};
