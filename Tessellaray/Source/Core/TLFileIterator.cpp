/*
 * Walks folders on a worker, turns each matching file into a map of values and hands the sorted
 * list to a callback. collectFiles() copies the settings into a request, walkFolders() fills an
 * outcome from it, and the completion function reads that outcome after the walk. The records are
 * also kept in walk order by the iterator, so a later call without extra files only sorts them
 * again. A small cache keeps whole iterators for single folders and drops one when its folder's
 * modification date has changed.
 */
#include "Tessellaray/Source/Core/TLFileIterator.h"

#include "Platform/ExtendedAttributes/ExtendedAttributes.h"
#include "Platform/Files/FileFacts.h"
#include "Platform/Files/FolderWalker.h"
#include "Platform/Operations/DelayedPerform.h"
#include "Platform/Operations/Operation.h"
#include "Platform/Types/TypeRegistry.h"
#include "Shared/TLArray.h"
#include "Shared/TLString.h"
#include "Tessellaray/Source/Core/TLFileInfo.h"
#include "Tessellaray/Source/Core/TLLabel.h"
#include "Tessellaray/Source/Core/TLLogPanelController.h"
#include "Tessellaray/Source/Core/TLMetadata.h"
#include "Tessellaray/Source/Core/TLOperationProgress.h"
#include "Tessellaray/Source/Core/TLPreferenceKeys.h"
#include "Tessellaray/Source/Core/TLPreferences.h"
#include "Tessellaray/Source/Core/TLRating.h"
#include "Tessellaray/Source/Core/TLTagCollection.h"

#include <QCollator>
#include <QCoreApplication>
#include <QFileInfo>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <vector>

using platform::FileFacts;
using platform::FolderWalker;
using platform::TypeRegistry;

namespace {

const QString PathKey = QStringLiteral("path");
const QString VolumeKey = QStringLiteral("volume");
const QString CreationDateKey = QStringLiteral("cdate");
const QString ModificationDateKey = QStringLiteral("mdate");
const QString SizeKey = QStringLiteral("size");
const QString LabelKey = QStringLiteral("label");
const QString RatingKey = QStringLiteral("rating");
const QString TypeKey = QStringLiteral("type");
const QString HostKey = QStringLiteral("host");
const QString SpotlightAttributesKey = QStringLiteral("spotlightAttributes");

// Where the files of one walked folder (or one extra file) live.
struct Place
{
    qint64 volume = 0;
    QString host;
};

Place placeOfPath(const QString &path)
{
    return {TLString::volumeOfPath(path), TLString::hostNameForPath(path)};
}

// The extension is tried first, and the file itself is asked only when the registry does not know
// the extension.
QString identifierForEntry(const QString &path, const QString &extension)
{
    // Without an extension the filter looks at the content, and only then.
    if (extension.isEmpty())
        return TypeRegistry::dataType;
    const QString identifier = TypeRegistry::identifierForExtension(extension);
    return identifier.isNull() ? TypeRegistry::identifierForFile(path) : identifier;
}

struct LabelAndRating
{
    int label = 0;
    int rating = 0;
};

// The order matters: labelAndRatingOfAttributes() takes the tags from position 0 and the rating
// from position 1. The list is built at the first call because the order in which constants of
// different source files are initialised at start-up is not fixed.
const QStringList &markAttributeNames()
{
    static const QStringList names = {TLTagCollection::attributeName, TLRating::attributeName};
    return names;
}

// From the values of markAttributeNames(), or none.
LabelAndRating labelAndRatingOfAttributes(const QList<std::optional<QByteArray>> &values)
{
    // QList::value() gives an empty optional beyond the end, so a short or empty list reads as
    // absent attributes.
    return {TLLabel::labelForTagAttribute(values.value(0)), TLRating::ratingForAttribute(values.value(1))};
}

// Both with one look at the file's attribute names: most files have neither, and then that
// is all it costs.
LabelAndRating labelAndRatingOfFile(const QString &path)
{
    return labelAndRatingOfAttributes(platform::ExtendedAttributes::readEach(path, markAttributeNames()));
}

// Nested folders are read on a few threads while this one makes the records.
int walkThreads()
{
    // One core is left for the thread that makes the records: 8 cores give 4 threads, 3 give 2,
    // and 1 still gives 1.
    return std::clamp(QThread::idealThreadCount() - 1, 1, 4);
}

// Makes the map for one file. Path, modification date, label and rating are in every record; the
// type is there only when the extension is not empty, and the other values only for extended
// records. Readers must therefore allow for absent keys.
class RecordMaker
{
public:
    RecordMaker(bool extended, bool spotlight) : m_extended(extended), m_spotlight(spotlight) {}

    QVariantMap record(const QString &path, const QString &extension, const std::optional<FileFacts> &facts,
                       LabelAndRating marks, const Place &place) const
    {
        QVariantMap record;
        record.insert(PathKey, path);
        // A file without facts, such as an extra file that has gone, still gets a valid date,
        // which sorting by date relies on.
        record.insert(ModificationDateKey, facts ? facts->modificationDate : TLFileInfo::unknownDate());
        record.insert(LabelKey, qint64(marks.label));
        record.insert(RatingKey, qint64(marks.rating));
        if (!extension.isEmpty())
            record.insert(TypeKey, extension);
        // The notes are added further down, so asking for them without extended records has no
        // effect.
        if (!m_extended)
            return record;
        record.insert(VolumeKey, place.volume);
        record.insert(CreationDateKey, facts && facts->creationDate.isValid() ? facts->creationDate
                                                                               : TLFileInfo::unknownDate());
        record.insert(SizeKey, qint64(facts ? facts->size : 0));
        if (!place.host.isNull())
            record.insert(HostKey, place.host);
        if (m_spotlight) {
            if (const std::optional<QVariantMap> notes = TLMetadata::normalizedSpotlightAttributesAtPath(path))
                record.insert(SpotlightAttributesKey, *notes);
        }
        return record;
    }

private:
    bool m_extended;
    bool m_spotlight;
};

QString folderName(const QString &folder)
{
    return QFileInfo(folder).fileName();
}

// What a walk needs, copied from the iterator so that it runs on a worker without it.
struct WalkRequest
{
    QStringList directories;
    // Without types no walked file matches, and only the extra files are recorded.
    std::optional<TLOpenTypes> types;
    bool skipDescendents = true;
    bool extendedAttributes = false;
    bool spotlightAttributes = false;
    QStringList mixInFiles;
    int sorting = 0;
};

// Written by the walk on its worker, read on the main thread once the walk has ended.
struct WalkOutcome
{
    // Unreadable means the folder could not be opened; NothingMatched means it was walked to the
    // end and no file passed the filter.
    enum class Problem { Unreadable, NothingMatched };
    // Walk order, what the iterator keeps.
    QList<QVariantMap> files;
    // The same records in the order asked for, which go to the caller. Sorting them here keeps
    // that work on the worker.
    QList<QVariantMap> sorted;
    // At most one entry for each folder, in the order of the request.
    QList<std::pair<Problem, QString>> problems;
    bool stopped = false;
};

QString messageForProblem(WalkOutcome::Problem problem, const QString &folder)
{
    // The macro only marks the texts for the translation tools; the lookup happens in translate().
    // Both must name the same context, or no translation is found.
    const char *text =
        problem == WalkOutcome::Problem::Unreadable
            ? QT_TRANSLATE_NOOP("TLFileIterator", "Unable to fetch contents of \"%1\".")
            : QT_TRANSLATE_NOOP("TLFileIterator",
                                "No files matching the selected criteria were found in \"%1\".");
    return QCoreApplication::translate("TLFileIterator", text).arg(folderName(folder));
}

// Runs on a worker: touches nothing but the request and the outcome.
void walkFolders(const WalkRequest &request, const platform::Operation &operation, WalkOutcome &outcome)
{
    QList<QVariantMap> &files = outcome.files;
    const RecordMaker maker(request.extendedAttributes, request.spotlightAttributes);
    FolderWalker::Options options;
    options.descend = !request.skipDescendents;
    options.threads = walkThreads();
    // The walker reads these along with each entry, so the filter needs no second visit to the
    // file for its label and rating.
    options.attributeNames = markAttributeNames();
    for (const QString &folder : request.directories) {
        // Looked up once for each starting folder and shared by the files found under it, as
        // asking for every file would be slow.
        const Place place = placeOfPath(folder);
        bool matched = false;
        const bool opened = FolderWalker::walk(folder, options, [&](const FolderWalker::Entry &entry) {
            // A link is described by its target; one still seen as a link leads nowhere.
            if (!entry.facts.isDirectory && !entry.facts.isSymbolicLink) {
                const QString extension = TLString::pathExtensionOrType(entry.path);
                const LabelAndRating marks = labelAndRatingOfAttributes(entry.attributes);
                if (request.types &&
                    request.types->isCandidateAtPath(entry.path, identifierForEntry(entry.path, extension),
                                                     marks.label, marks.rating)) {
                    files.append(maker.record(entry.path, extension, entry.facts, marks, place));
                    matched = true;
                }
            }
            // Cancelling is noticed after each entry, whether it matched or not, so a large folder
            // without matches can be left early too.
            return operation.isCancelled() ? FolderWalker::Step::Stop : FolderWalker::Step::Continue;
        });
        // This must come before the problems are noted: a walk cut short has not seen the whole
        // folder, so "nothing matched" could be untrue.
        if (operation.isCancelled())
            break;
        if (!opened)
            outcome.problems.append({WalkOutcome::Problem::Unreadable, folder});
        else if (!matched)
            outcome.problems.append({WalkOutcome::Problem::NothingMatched, folder});
    }
    // Extra files are taken as given, without the type filter. They may come from different
    // places, so each has its own look at facts, attributes and volume.
    for (const QString &path : request.mixInFiles) {
        if (operation.isCancelled())
            break;
        const QString extension = TLString::pathExtensionOrType(path);
        files.append(maker.record(path, extension, FileFacts::atPath(path), labelAndRatingOfFile(path),
                                  placeOfPath(path)));
    }
    // Asked once and stored, so that the choice below and the completion function agree even if a
    // cancel arrives in between.
    outcome.stopped = operation.isCancelled();
    // A partial list is thrown away; the problems found before the stop stay in the outcome.
    if (outcome.stopped)
        files.clear();
    else
        outcome.sorted = TLFileIterator::sortedFiles(files, request.sorting);
}

// The cache is shared by the whole program and has no lock, so it must be used from one thread
// only.
QList<std::shared_ptr<TLFileIterator>> &iteratorCache()
{
    static QList<std::shared_ptr<TLFileIterator>> cache;
    return cache;
}

// An unreadable folder gives a null date. Two null dates compare equal, so its cached iterator
// counts as unchanged for as long as the folder stays unreadable.
QDateTime folderModificationDate(const QString &folder)
{
    const std::optional<FileFacts> facts = FileFacts::atPath(folder);
    return facts ? facts->modificationDate : QDateTime();
}

// Sorting by collation keys: one key per record instead of one collation per comparison.
QList<QVariantMap> sortedByText(const QList<QVariantMap> &files, bool byName, bool descending)
{
    const QCollator collator = TLString::localizedNumericCollator();
    std::vector<std::pair<QCollatorSortKey, qsizetype>> keys;
    keys.reserve(size_t(files.size()));
    for (qsizetype index = 0; index < files.size(); ++index) {
        const QString path = files.at(index).value(PathKey).toString();
        // For "/a/b.jpg" the last slash is at 2, so the name starts at 3. Without a slash, -1 + 1
        // gives 0 and the whole text is used.
        const QString text = byName ? path.mid(path.lastIndexOf(QLatin1Char('/')) + 1) : path;
        // The index travels with the key, so sorting moves small pairs and the records are fetched
        // once at the end.
        keys.emplace_back(collator.sortKey(text), index);
    }
    // Descending turns the comparison round instead of reversing the result, so records with equal
    // keys keep their walk order in both directions.
    std::stable_sort(keys.begin(), keys.end(), [descending](const auto &a, const auto &b) {
        const int order = a.first.compare(b.first);
        return descending ? order > 0 : order < 0;
    });
    QList<QVariantMap> sorted;
    sorted.reserve(files.size());
    for (const auto &key : keys)
        sorted.append(files.at(key.second));
    return sorted;
}

// The list is taken by value and sorted in place; the caller's list keeps its order. Files with
// equal dates stay in walk order.
QList<QVariantMap> sortedByDate(QList<QVariantMap> files, bool newestFirst)
{
    std::stable_sort(files.begin(), files.end(), [newestFirst](const QVariantMap &a, const QVariantMap &b) {
        const QDateTime first = a.value(ModificationDateKey).toDateTime();
        const QDateTime second = b.value(ModificationDateKey).toDateTime();
        return newestFirst ? first > second : first < second;
    });
    return files;
}

QList<QVariantMap> shuffled(const QList<QVariantMap> &files)
{
    // The positions are shuffled rather than the records: for three files 0, 1, 2 might come back
    // as 2, 0, 1, and the records are then picked in that order.
    QVariantList order;
    order.reserve(files.size());
    for (qsizetype index = 0; index < files.size(); ++index)
        order.append(index);
    QList<QVariantMap> result;
    result.reserve(files.size());
    for (const QVariant &index : TLArray::randomizedArray(order))
        result.append(files.at(index.toLongLong()));
    return result;
}

} // namespace

TLFileIterator::TLFileIterator() = default;

// The preference for notes is read here once, so changing it later does not affect an iterator
// that already exists, including a cached one.
TLFileIterator::TLFileIterator(const QStringList &directories, const TLOpenTypes &types, bool skipDescendents,
                               bool extendedAttributes)
    : m_directories(directories), m_types(types), m_skipDescendents(skipDescendents),
      m_extendedAttributes(extendedAttributes),
      m_spotlightAttributes(TLPreferences::boolForKey(CollectSpotlightAttributes))
{
}

// Shared ownership is needed, not just handy: collectFiles() calls weak_from_this(), which gives
// an empty pointer for an iterator that no shared pointer owns, and the walked records would then
// not be kept.
std::shared_ptr<TLFileIterator> TLFileIterator::iteratorForDirectories(const QStringList &directories,
                                                                       const TLOpenTypes &types,
                                                                       bool skipDescendents, bool extendedAttributes)
{
    return std::make_shared<TLFileIterator>(directories, types, skipDescendents, extendedAttributes);
}

// Looks for an iterator of the same folder and equal types, and returns it if the folder's date is
// still the one noted when it was made. Otherwise a new one takes its place, and the least
// recently used ones go while the cache is over its size.
std::shared_ptr<TLFileIterator> TLFileIterator::cachedIteratorForDirectory(const QString &directory,
                                                                           const TLOpenTypes &types,
                                                                           bool extendedAttributes)
{
    QList<std::shared_ptr<TLFileIterator>> &cache = iteratorCache();
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // Read before any walk starts, so a change made to the folder during the walk shows as a
    // different date at the next request.
    const QDateTime modified = folderModificationDate(directory);
    const auto found = std::find_if(cache.begin(), cache.end(), [&](const std::shared_ptr<TLFileIterator> &iterator) {
        return !iterator->m_directories.isEmpty() && iterator->m_directories.constLast() == directory &&
               iterator->m_types && iterator->m_types->isEqualToOpenTypes(types);
    });
    if (found != cache.end()) {
        // This copy keeps the iterator alive when its entry is erased below, which also makes
        // found unusable.
        std::shared_ptr<TLFileIterator> iterator = *found;
        iterator->m_cachedAccessDate = now;
        // Removed in either case: an unchanged iterator is put back at the end, an outdated one is
        // replaced.
        cache.erase(found);
        if (iterator->m_cachedModificationDate == modified) {
            // Most recently used last, so equal access dates still leave the oldest first.
            cache.append(iterator);
            return iterator;
        }
    }
    // Subfolders are left out because a folder's modification date follows its own entries only; a
    // change deeper down would go unnoticed.
    auto iterator = iteratorForDirectories({directory}, types, true, extendedAttributes);
    iterator->m_cachedModificationDate = modified;
    iterator->m_cachedAccessDate = now;
    cache.append(iterator);
    // An iterator dropped here lives on for as long as a caller still holds it.
    while (cache.size() > cacheSize) {
        const auto oldest = std::min_element(cache.begin(), cache.end(), [](const auto &a, const auto &b) {
            return a->m_cachedAccessDate < b->m_cachedAccessDate;
        });
        cache.erase(oldest);
    }
    return iterator;
}

// Answers from the kept records when it can, and otherwise starts a walk. The result comes through
// collected in both cases; the returned progress is null when no walk was needed, so callers must
// test it.
TLOperationProgress *TLFileIterator::collectFiles(int sorting, const QStringList &mixInFiles,
                                                  bool displayMessages, QObject *owner, Collected collected)
{
    // Only a walk makes records for extra files, so asking for any of them forces a new one.
    if (m_files && mixInFiles.isEmpty()) {
        // Delivered by a delayed call, so that collected does not run before this method has
        // returned, just as a caller expects after a walk.
        platform::DelayedPerform::perform(
            owner, std::chrono::milliseconds(0),
            [files = sortedFiles(*m_files, sorting), collected = std::move(collected)] {
                // Not cancelled and without messages: the problems of the earlier walk are not
                // reported again.
                collected({files, false, {}});
            });
        return nullptr;
    }

    auto request = std::make_shared<WalkRequest>();
    request->directories = m_directories;
    request->types = m_types;
    request->skipDescendents = m_skipDescendents;
    request->extendedAttributes = m_extendedAttributes;
    request->spotlightAttributes = m_spotlightAttributes;
    request->mixInFiles = mixInFiles;
    request->sorting = sorting;
    // Owned jointly by the walk and the completion function, so it stays valid for the worker even
    // if the owner has gone and the completion is discarded.
    auto outcome = std::make_shared<WalkOutcome>();
    const auto walk = std::make_shared<platform::Operation>(
        [request, outcome](platform::Operation &operation) { walkFolders(*request, operation, *outcome); });

    TLOperationProgress::Options options;
    options.title = QCoreApplication::translate("TLFileIterator", "Fetching files");
    options.indeterminate = true;
    options.threshold = 2.0;
    // The walk holds all it needs: an owner that goes never waits for a slow folder.
    options.ending = platform::OperationQueue::Ending::LeavesBodies;
    // Held weakly so that a running walk does not keep the iterator alive. If it has gone by the
    // end, the caller still gets the files and only their reuse is lost.
    const std::weak_ptr<TLFileIterator> kept = weak_from_this();
    return TLOperationProgress::start(
        {walk}, options, [] { return TLOperationProgress::Reading{}; }, owner,
        [outcome, kept, displayMessages, collected = std::move(collected)](bool cancelled) {
            Collection collection;
            // Either side may report the stop: the progress, or the walk that noticed it. The
            // collection then has no files, and records kept from an earlier walk are left alone.
            collection.cancelled = cancelled || outcome->stopped;
            if (!collection.cancelled) {
                collection.files = outcome->sorted;
                if (const std::shared_ptr<TLFileIterator> iterator = kept.lock())
                    iterator->m_files = outcome->files;
            }
            TLLogPanelController *log = TLLogPanelController::sharedInstance();
            log->beginMessageGrouping();
            // This runs for a cancelled walk too, so folders that failed before the stop are still
            // reported.
            for (const auto &[problem, folder] : std::as_const(outcome->problems)) {
                collection.messages.append(messageForProblem(problem, folder));
                log->addEntry(collection.messages.constLast(), displayMessages);
            }
            // Called before the group is closed, so entries that the callback logs fall into the
            // same group as the folder messages.
            collected(collection);
            log->endMessageGrouping();
        });
}

QList<QVariantMap> TLFileIterator::sortedFiles(const QList<QVariantMap> &files, int sorting)
{
    // -1 keeps the walk order. Names are sorted by 2 (descending) and by any number not listed
    // (ascending), whole paths by 3 and 4, dates by 5 (newest first) and 6, and 7 shuffles anew at
    // each call.
    switch (sorting) {
    case -1:
        return files;
    case 2:
        return sortedByText(files, true, true);
    case 3:
        return sortedByText(files, false, false);
    case 4:
        return sortedByText(files, false, true);
    case 5:
        return sortedByDate(files, true);
    case 6:
        return sortedByDate(files, false);
    case 7:
        return shuffled(files);
    default:
        return sortedByText(files, true, false);
    }
}
