/*
 * Classifies the direct entries of one folder and sends the totals to the main thread as a
 * notification. main() is the guarded entry point around count(), which reads the path, walks,
 * checks for cancellation and posts. The type tables are filled while an operation is being
 * constructed, so a running count only reads them. The path is the one field of its own that the
 * class shares between threads, and each access takes the mutex.
 */
#include "Tessellaray/Source/Commands/TLOpenTypesOperation.h"

#include "Platform/Files/FolderWalker.h"
#include "Platform/Notifications/Notification.h"
#include "Platform/Notifications/NotificationCenter.h"
#include "Platform/Types/TypeRegistry.h"
#include "Shared/TLString.h"
#include "Tessellaray/Source/Commands/TLCommandsLogging.h"
#include "Tessellaray/Source/Core/TLOpenTypes.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <exception>

using platform::FolderWalker;
using platform::TypeRegistry;

const QString TLOpenTypesOperation::didEndNotification = QStringLiteral("TLOpenTypesOperationDidEndNotification");

namespace {

// Filled once, before the first count, and only read afterwards (from any number of threads).
struct MediaIdentifiers
{
    QStringList images = TLOpenTypes::identifiersForTypes(2, std::nullopt);
    QStringList movies = TLOpenTypes::identifiersForTypes(3, std::nullopt);
};

const MediaIdentifiers &mediaIdentifiers()
{
    // A local static is initialised once even if several threads arrive together, and being const
    // it needs no lock afterwards.
    static const MediaIdentifiers identifiers;
    return identifiers;
}

bool conformsToAny(const QString &identifier, const QStringList &types)
{
    return std::any_of(types.begin(), types.end(),
                       [&identifier](const QString &type) { return TypeRegistry::conformsTo(identifier, type); });
}

// By the name's extension, as the walk of a browser sees it; only a name without a known one
// makes us look at the file.
QString identifierOfEntry(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    // The dot must come after the first character of the name. For "/a/b.png" the slash is at 2
    // and the dot at 4, so "png" is looked up; for "/a/.png" the dot is at 3, which is not above
    // 3, and the file itself is examined. A dot in a folder name lies before the slash and fails
    // as well.
    if (dot > slash + 1) {
        const QString identifier = TypeRegistry::identifierForExtension(path.mid(dot + 1));
        if (!identifier.isNull())
            return identifier;
    }
    return TypeRegistry::identifierForFile(path);
}

QString countPart(int count, const char *singular, const char *plural)
{
    // Only exactly 1 takes the singular, so 0 reads "0 images".
    return QStringLiteral("%1 %2").arg(count).arg(
        QCoreApplication::translate("TLOpenTypesOperation", count == 1 ? singular : plural));
}

} // namespace

std::shared_ptr<TLOpenTypesOperation> TLOpenTypesOperation::openTypesOperationWithPath(const QString &path)
{
    // The tables are built here, on the caller's thread, before any body reads them.
    mediaIdentifiers();
    return std::make_shared<TLOpenTypesOperation>(path);
}

TLOpenTypesOperation::TLOpenTypesOperation(const QString &path) : m_path(path)
{
    mediaIdentifiers();
}

QString TLOpenTypesOperation::path() const
{
    // The lock covers the copying of the string, so the caller gets a value that a later setPath
    // cannot change.
    const std::lock_guard<std::mutex> lock(m_pathMutex);
    return m_path;
}

void TLOpenTypesOperation::setPath(const QString &path)
{
    const std::lock_guard<std::mutex> lock(m_pathMutex);
    m_path = path;
}

TLOpenTypesOperation::MediaType TLOpenTypesOperation::mediaTypeForIdentifier(const QString &identifier)
{
    if (identifier.isEmpty())
        return OtherMedia;
    const MediaIdentifiers &identifiers = mediaIdentifiers();
    // Images first: a type that is both counts as an image.
    if (conformsToAny(identifier, identifiers.images))
        return ImageMedia;
    if (conformsToAny(identifier, identifiers.movies))
        return MovieMedia;
    return OtherMedia;
}

QString TLOpenTypesOperation::descriptionForCounts(int images, int movies, int folders)
{
    QStringList parts;
    // Zero counts are left out: 3, 0 and 2 give "3 images, 2 folders".
    if (images != 0)
        parts.append(countPart(images, "image", "images"));
    if (movies != 0)
        parts.append(countPart(movies, "movie", "movies"));
    if (folders != 0)
        parts.append(countPart(folders, "folder", "folders"));
    if (parts.isEmpty())
        return countPart(0, "image", "images");
    return parts.join(QStringLiteral(", "));
}

void TLOpenTypesOperation::postNotification(const platform::Notification &notification)
{
    QCoreApplication *application = QCoreApplication::instance();
    if (!application)
        return;
    // The call is queued to the application object's thread even when made from that thread. The
    // notification is captured by value because this function returns before the lambda runs, and
    // the center is looked up only at delivery.
    QMetaObject::invokeMethod(
        application,
        [notification] {
            if (platform::NotificationCenter *center = platform::NotificationCenter::defaultCenter())
                center->post(notification);
        },
        Qt::QueuedConnection);
}

void TLOpenTypesOperation::main()
{
    // A failed count ends without a result; nothing of it may escape into the queue's thread.
    try {
        count();
    } catch (const std::exception &exception) {
        qCWarning(lcCommands, "TLOpenTypesOperation::main: %s", exception.what());
    } catch (...) {
        qCWarning(lcCommands, "TLOpenTypesOperation::main: unknown exception");
    }
}

void TLOpenTypesOperation::count()
{
    // The path is read once, so a setPath during the walk affects neither the folder being counted
    // nor the one named in the result.
    const QString folder = path();
    if (folder.isEmpty() || isCancelled())
        return;

    int images = 0;
    int movies = 0;
    int folders = 0;
    FolderWalker::Options options;
    options.descend = false;
    // Walk errors leave the counts as far as they got.
    FolderWalker::walk(folder, options, [&](const FolderWalker::Entry &entry) {
        // Directories are tested first, so a folder named "x.png" counts as a folder and its
        // extension is never looked up.
        if (entry.facts.isDirectory) {
            ++folders;
        } else if (!entry.facts.isSymbolicLink) {
            // Still a link after following it: it leads nowhere and is nothing.
            switch (mediaTypeForIdentifier(identifierOfEntry(entry.path))) {
            case ImageMedia:
                ++images;
                break;
            case MovieMedia:
                ++movies;
                break;
            case OtherMedia:
                break;
            }
        }
        // Cancellation is polled after each entry, which bounds the delay to the handling of one
        // entry.
        return isCancelled() ? FolderWalker::Step::Stop : FolderWalker::Step::Continue;
    });
    // A stopped walk leaves partial counts, which must not be announced as a result.
    if (isCancelled())
        return;

    const QString description = descriptionForCounts(images, movies, folders);
    const QString displayPath = TLString::displayStringForDisplayPath(TLString::displayPath(folder));
    if (description.isEmpty() || displayPath.isEmpty())
        return;
    // "path" is the folder exactly as it was read above, so a receiver can match the result to its
    // own entry; "displayPath" is the form for showing.
    postNotification(platform::Notification(didEndNotification, nullptr,
                                            {{QStringLiteral("path"), folder},
                                             {QStringLiteral("description"), description},
                                             {QStringLiteral("displayPath"), displayPath}}));
}
