// Stored file bookmarks. Only reading the record is fuzzed: resolving one searches the file
// system, which is not outside data.

#include "fuzz/FuzzSupport.h"

#include "Platform/Bookmarks/FileBookmark.h"

#include <QCoreApplication>

using platform::FileBookmark;

namespace tl::fuzz {

QList<QByteArray> seeds()
{
    QList<QByteArray> seeds;
    for (const QString &path :
         {QCoreApplication::applicationFilePath(), QCoreApplication::applicationDirPath()}) {
        if (const std::optional<FileBookmark> bookmark = FileBookmark::fromFile(path))
            seeds.append(bookmark->data());
    }
    return seeds;
}

void run(const QByteArray &input)
{
    const std::optional<FileBookmark> bookmark = FileBookmark::fromData(input);
    if (!bookmark)
        return;
    const std::optional<FileBookmark> again = FileBookmark::fromData(bookmark->data());
    check(again.has_value(), "a bookmark that reads cannot be stored and read again");
    check(again->path() == bookmark->path() && again->device() == bookmark->device(),
          "a bookmark changed on its way through the stored form");
}

} // namespace tl::fuzz

TL_FUZZ_TARGET()
