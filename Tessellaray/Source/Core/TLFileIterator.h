#pragma once

#include "Tessellaray/Source/Core/TLOpenTypes.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

class QObject;
class TLOperationProgress;

// Turns folders into the list of files a browser, slideshow or next/previous-file command
// works on: walks them (one level or all nested folders), keeps the files the filter accepts
// and describes each by a record, in one of eight orders. A walk that lasts shows a
// cancellable "Fetching files" panel; folders that cannot be read or hold nothing suitable are
// reported in the log panel. Hidden files are skipped, symbolic links are never followed into
// folders.
//
// Records: "path", "mdate", "label", "rating", "type" (when the name has an extension) in
// short records; full records add "volume", "cdate", "size", "host" (network volumes) and,
// when notes are collected, "spotlightAttributes". Numbers are qint64, dates UTC; what cannot
// be read is 0 or 1970-01-01.
//
// Sort codes: -1 walk order; 0 and 1 name ascending, 2 descending (numbers in names by
// value); 3 path ascending, 4 descending; 5 newest first, 6 oldest first; 7 random; any other
// code as 0.
//
// The walk runs on a worker and reports back on the main thread; nothing waits for it there.
// Main thread only, but for sortedFiles(), which may run on any thread.
class TLFileIterator : public std::enable_shared_from_this<TLFileIterator>
{
public:
    // What one collection brought: the records in the asked order (none when it was
    // cancelled), whether Cancel was pressed, and the problems it reported in the log panel
    // (folders that could not be read or held no matching file).
    struct Collection
    {
        QList<QVariantMap> files;
        bool cancelled = false;
        QStringList messages;
    };
    using Collected = std::function<void(const Collection &collection)>;

    // No folders, no filter, one level, short records.
    TLFileIterator();
    TLFileIterator(const QStringList &directories, const TLOpenTypes &types, bool skipDescendents,
                   bool extendedAttributes);
    static std::shared_ptr<TLFileIterator> iteratorForDirectories(const QStringList &directories,
                                                                  const TLOpenTypes &types, bool skipDescendents,
                                                                  bool extendedAttributes);
    // A one-level iterator of the folder, from the cache of the five most recently used ones
    // while the folder's modification date is unchanged (a walked iterator keeps its records).
    static std::shared_ptr<TLFileIterator> cachedIteratorForDirectory(const QString &directory,
                                                                      const TLOpenTypes &types,
                                                                      bool extendedAttributes);
    static constexpr int cacheSize = 5;

    // Answers the sorted records through `collected`, on the main thread from the event loop,
    // never before this returns. Walks on a worker unless walked already; extra files are
    // recorded after the walked ones, without the filter and also when they do not exist, and
    // always make a fresh walk. A walk that lasts shows the "Fetching files" panel, whose
    // Cancel ends it without records; the problems it meets are logged (shown when
    // displayMessages) in one message group, which `collected` still belongs to, so what it
    // logs is listed with them. An iterator held by a std::shared_ptr keeps what it walked,
    // unless the walk was cancelled. Nothing is answered once `owner` has been destroyed: the
    // walk is then cancelled, and the main thread does not wait for it to return.
    //
    // Answers the walk's progress object (its panel), which lives until `collected` has run;
    // nullptr when the records were walked already.
    TLOperationProgress *collectFiles(int sorting, const QStringList &mixInFiles, bool displayMessages,
                                      QObject *owner, Collected collected);

    static QList<QVariantMap> sortedFiles(const QList<QVariantMap> &files, int sorting);

    QStringList directories() const { return m_directories; }
    void setDirectories(const QStringList &directories) { m_directories = directories; }
    std::optional<TLOpenTypes> types() const { return m_types; }
    void setTypes(const std::optional<TLOpenTypes> &types) { m_types = types; }
    bool skipDescendents() const { return m_skipDescendents; }
    void setSkipDescendents(bool skip) { m_skipDescendents = skip; }
    bool extendedAttributes() const { return m_extendedAttributes; }
    void setExtendedAttributes(bool extended) { m_extendedAttributes = extended; }
    bool spotlightAttributes() const { return m_spotlightAttributes; }
    void setSpotlightAttributes(bool collect) { m_spotlightAttributes = collect; }
    // Absent until the first walk; walk order.
    std::optional<QList<QVariantMap>> files() const { return m_files; }
    void setFiles(const std::optional<QList<QVariantMap>> &files) { m_files = files; }
    QDateTime cachedModificationDate() const { return m_cachedModificationDate; }
    void setCachedModificationDate(const QDateTime &date) { m_cachedModificationDate = date; }
    QDateTime cachedAccessDate() const { return m_cachedAccessDate; }
    void setCachedAccessDate(const QDateTime &date) { m_cachedAccessDate = date; }

private:
    QStringList m_directories;
    std::optional<TLOpenTypes> m_types;
    bool m_skipDescendents = true;
    bool m_extendedAttributes = false;
    bool m_spotlightAttributes = false;
    std::optional<QList<QVariantMap>> m_files;
    QDateTime m_cachedModificationDate;
    QDateTime m_cachedAccessDate;
};
