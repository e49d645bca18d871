/*
 * Makes, reads and resolves file bookmarks without keeping state between calls. Each reader
 * decodes the bytes anew through stored(), and data that yields no record leads to an empty value
 * or a fixed fallback. Resolving asks the record itself first and then, given both base paths,
 * tries the matching place near the moved document. Searching whole volumes is a separate, slow
 * call that resolving never starts by itself. The path joined from the stored parent and name
 * serves both as a fallback and as the measure of whether a bookmark is stale.
 */
#include "Shared/TLBookmark.h"

#include "Platform/Bookmarks/FileBookmark.h"
#include "Platform/Files/FolderWalker.h"
#include "Platform/Volumes/Volume.h"
#include "Shared/TLString.h"

#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSet>

namespace {

Q_LOGGING_CATEGORY(lcBookmark, "tl.shared.bookmark")

using platform::FileBookmark;

std::optional<FileBookmark> stored(const QByteArray &bookmark)
{
    return bookmark.isEmpty() ? std::nullopt : FileBookmark::fromData(bookmark);
}

} // namespace

QByteArray TLBookmark::bookmarkWithURL(const QUrl &url)
{
    if (!url.isLocalFile()) {
        qCWarning(lcBookmark, "Not a file path URL");
        return {};
    }
    QString error;
    const std::optional<FileBookmark> bookmark = FileBookmark::fromFile(url.toLocalFile(), &error);
    if (!bookmark) {
        qCWarning(lcBookmark, "%s", qUtf8Printable(error));
        return {};
    }
    return bookmark->data();
}

QList<QByteArray> TLBookmark::bookmarksWithPaths(const QStringList &paths)
{
    QList<QByteArray> result;
    for (const QString &path : paths) {
        const QByteArray bookmark = bookmarkWithURL(QUrl::fromLocalFile(path));
        // Paths that give no bookmark are dropped, so the result can be shorter than the input and
        // its indexes need not match.
        if (!bookmark.isEmpty())
            result.append(bookmark);
    }
    return result;
}

QStringList TLBookmark::resolvedOrStoredPathsFromBookmarks(const QList<QByteArray> &bookmarks)
{
    QStringList result;
    for (const QByteArray &bookmark : bookmarks) {
        // A file that cannot be found still contributes its stored path; only a bookmark without a
        // stored name drops out.
        const QString path = resolvedOrStoredBookmarkPath(bookmark);
        if (!path.isEmpty())
            result.append(path);
    }
    return result;
}

QUrl TLBookmark::resolvedBookmarkRelativeToBasePath(const QByteArray &bookmark, const QString &basePath,
                                                    const QString &originalBasePath, bool withUI, bool *stale)
{
    // There is no one to ask to mount a volume here, so withUI changes nothing.
    Q_UNUSED(withUI)
    if (stale)
        *stale = false;
    const std::optional<FileBookmark> record = stored(bookmark);
    if (!record)
        return {};
    if (const std::optional<FileBookmark::Resolution> found = record->resolve()) {
        // A file found somewhere other than its stored path makes the bookmark stale even if the
        // record does not say so itself.
        if (stale)
            *stale = found->path != bookmarkPath(bookmark) || found->stale;
        return QUrl::fromLocalFile(found->path);
    }
    if (basePath.isEmpty() || originalBasePath.isEmpty())
        return {};
    const QString relative = TLString::relativePathTo(originalBasePath, bookmarkPath(bookmark));
    // An empty or absolute result cannot be carried over to the new document's folder.
    if (relative.isEmpty() || relative.startsWith(QLatin1Char('/')))
        return {};
    // basePath names the document, so its last part is dropped before joining: "/new/doc" with
    // "img/x.jpg" gives "/new/img/x.jpg". cleanPath folds any "..", so "../x.jpg" gives "/x.jpg".
    const QString moved = QDir::cleanPath(QFileInfo(basePath).absolutePath() + QLatin1Char('/') + relative);
    if (!QFileInfo::exists(moved))
        return {};
    // The record itself did not resolve, so a file found this way always calls for a fresh
    // bookmark.
    if (stale)
        *stale = true;
    return QUrl::fromLocalFile(moved);
}

QString TLBookmark::resolvedPath(const QByteArray &bookmark, const QString &storedPath, const QString &basePath,
                                 const QString &originalBasePath, bool withUI)
{
    // A bookmark, when present, has the last word: if it does not resolve, the stored path is not
    // tried, even if a file exists there.
    if (!bookmark.isEmpty()) {
        const QUrl url = resolvedBookmarkRelativeToBasePath(bookmark, basePath, originalBasePath, withUI);
        return url.isEmpty() ? QString() : url.toLocalFile();
    }
    return !storedPath.isEmpty() && QFileInfo::exists(storedPath) ? storedPath : QString();
}

QUrl TLBookmark::resolvedBookmarkWithUI(const QByteArray &bookmark, bool withUI)
{
    return resolvedBookmarkRelativeToBasePath(bookmark, QString(), QString(), withUI);
}

QString TLBookmark::resolvedOrStoredBookmarkPath(const QByteArray &bookmark)
{
    const QUrl url = resolvedBookmarkWithUI(bookmark, false);
    return url.isEmpty() ? bookmarkPath(bookmark) : url.toLocalFile();
}

QByteArray TLBookmark::updatedBookmark(const QByteArray &bookmark)
{
    bool stale = false;
    const QUrl url = resolvedBookmarkRelativeToBasePath(bookmark, QString(), QString(), false, &stale);
    // An empty result means either that the bookmark is still good or that its file was not found,
    // so callers should not take it as a reason to discard the old one.
    return url.isEmpty() || !stale ? QByteArray() : bookmarkWithURL(url);
}

QString TLBookmark::bookmarkName(const QByteArray &bookmark)
{
    const std::optional<FileBookmark> record = stored(bookmark);
    return record ? record->name() : QString();
}

QString TLBookmark::bookmarkDisplayName(const QByteArray &bookmark)
{
    const QString name = bookmarkName(bookmark);
    const QString extension = QFileInfo(name).suffix();
    // The comparison is case-sensitive, and the extra 1 removes the dot: "a.brsr" has 6
    // characters, 6 - 4 - 1 = 1, which leaves "a".
    if (extension == QLatin1String("brsr") || extension == QLatin1String("sshw"))
        return name.left(name.size() - extension.size() - 1);
    return name;
}

QDateTime TLBookmark::bookmarkCreationDate(const QByteArray &bookmark)
{
    const std::optional<FileBookmark> record = stored(bookmark);
    return record ? record->creationDate() : QDateTime();
}

QDateTime TLBookmark::bookmarkModificationDate(const QByteArray &bookmark)
{
    const std::optional<FileBookmark> record = stored(bookmark);
    return record ? record->modificationDate() : QDateTime();
}

quint64 TLBookmark::bookmarkFileSize(const QByteArray &bookmark)
{
    const std::optional<FileBookmark> record = stored(bookmark);
    // 0 can mean an empty file, no stored size or no bookmark. Code that must tell these apart has
    // to ask the record, as resolvedBookmarkBySearchingVolumes does.
    return record ? record->fileSize().value_or(0) : 0;
}

QString TLBookmark::bookmarkParentPath(const QByteArray &bookmark)
{
    const std::optional<FileBookmark> record = stored(bookmark);
    // Data that is no bookmark gives "/" too, so this value alone does not show that a record
    // exists.
    return record && !record->parentPath().isEmpty() ? record->parentPath() : QStringLiteral("/");
}

QString TLBookmark::bookmarkPath(const QByteArray &bookmark)
{
    const QString name = bookmarkName(bookmark);
    // Checked first because the parent falls back to "/", which would otherwise turn a bookmark
    // without a name into the path "/".
    if (name.isEmpty())
        return {};
    const QString parent = bookmarkParentPath(bookmark);
    // The root already ends in a slash; joining it like other parents would give "//name".
    return parent == QLatin1String("/") ? QLatin1Char('/') + name : parent + QLatin1Char('/') + name;
}

QString TLBookmark::bookmarkVolumeName(const QByteArray &bookmark)
{
    return TLString::volumeNameForPath(bookmarkParentPath(bookmark));
}

namespace {

QStringList searchableVolumes()
{
    QStringList roots;
    QSet<QString> seen;
    for (const platform::Volume &volume : platform::Volumes::mounted()) {
        // A mount point can be listed more than once, for instance when one mount covers another,
        // and should be walked only once.
        if (!volume.isPseudo() && !seen.contains(volume.mountPoint)) {
            seen.insert(volume.mountPoint);
            roots.append(volume.mountPoint);
        }
    }
    return roots;
}

} // namespace

QUrl TLBookmark::resolvedBookmarkBySearchingVolumes(const QByteArray &bookmark, const std::optional<QStringList> &volumes,
                                                    const std::function<bool(double)> &progress)
{
    const std::optional<FileBookmark> record = stored(bookmark);
    if (!record || record->name().isEmpty())
        return {};
    // Nothing compares equal to a value that was never stored.
    if (!record->modificationDate().isValid() || !record->fileSize())
        return {};

    platform::FolderWalker::Options options;
    // Keeps each walk on its root's file system. Disks mounted below a root come up as roots of
    // their own in the default list, so they would otherwise be walked twice.
    options.sameDevice = true;
    options.followLinksToFiles = false;
    QString found;
    bool cancelled = false;
    // A given but empty list searches nothing; only an absent one stands for the mounted volumes.
    for (const QString &root : volumes ? *volumes : searchableVolumes()) {
        platform::FolderWalker::walk(
            root, options,
            [&](const platform::FolderWalker::Entry &entry) {
                // The match is tested before progress gets its turn, so a found file is returned
                // even if a cancel is waiting. Stop is used for both outcomes, and found and
                // cancelled tell the loop outside which one it was.
                if (record->isFoundAs(entry.facts)) {
                    found = entry.path;
                    return platform::FolderWalker::Step::Stop;
                }
                // The argument is always 0.0: the call is a chance to cancel, not a measure of how
                // far the search has come.
                if (progress && progress(0.0)) {
                    cancelled = true;
                    return platform::FolderWalker::Step::Stop;
                }
                return platform::FolderWalker::Step::Continue;
            },
            [](const QString &path, int error) {
                // An error is only logged; it sets neither found nor cancelled, so the remaining
                // roots are still searched.
                qCWarning(lcBookmark, "%s", qUtf8Printable(QStringLiteral("%1: %2").arg(path, qt_error_string(error))));
            });
        if (!found.isNull())
            return QUrl::fromLocalFile(found);
        if (cancelled)
            return {};
    }
    return {};
}
