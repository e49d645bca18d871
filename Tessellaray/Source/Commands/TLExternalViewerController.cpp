/*
 * Keeps the list of applications offered for opening files and answers, by position in that list,
 * what each can open and how to start it. The preference holds an id and a bookmark per viewer;
 * the constructor turns these into records through validateViewer(), which fills in name, icon and
 * types, and save() writes only the two stored fields back. Queries about availability and opening
 * resolve the bookmark again at each call, while queries about kinds use the types cached in the
 * record. An observer owned by the application renews the cached parts on activation.
 */
#include "Tessellaray/Source/Commands/TLExternalViewerController.h"

#include "Platform/Types/DefaultApplications.h"
#include "Platform/Types/DesktopEntry.h"
#include "Shared/TLBookmark.h"
#include "Shared/TLString.h"
#include "Shared/TLURL.h"
#include "Tessellaray/Source/Core/TLLogPanelController.h"
#include "Tessellaray/Source/Core/TLOpenTypes.h"
#include "Tessellaray/Source/Core/TLPreferenceKeys.h"
#include "Tessellaray/Source/Core/TLPreferences.h"

#include <QApplication>
#include <QFileInfo>
#include <QIcon>
#include <QPointer>

#include <memory>

namespace {

using Viewer = TLExternalViewerController::Viewer;

// The stored form of a viewer, read and written here only.
const QString bookmarkKey = QStringLiteral("bookmark");
const QString identifierKey = QStringLiteral("identifier");

Viewer viewerOfStoredEntry(const QVariant &stored)
{
    const QVariantMap entry = stored.toMap();
    Viewer viewer;
    viewer.identifier = entry.value(identifierKey).toString();
    viewer.bookmark = entry.value(bookmarkKey).toByteArray();
    return viewer;
}

QVariantMap storedEntryOfViewer(const Viewer &viewer)
{
    QVariantMap entry;
    // Empty fields are left out of the entry. Reading copes with that, since a missing key
    // converts to an empty string or byte array.
    if (!viewer.bookmark.isEmpty())
        entry.insert(bookmarkKey, viewer.bookmark);
    if (!viewer.identifier.isEmpty())
        entry.insert(identifierKey, viewer.identifier);
    return entry;
}

std::unique_ptr<TLExternalViewerController> &sharedController()
{
    // Kept in a function so that sharedInstance(), resetSharedInstance() and the observer all
    // reach the same pointer, made on first use.
    static std::unique_ptr<TLExternalViewerController> controller;
    return controller;
}

// Refreshes the shared records whenever the application becomes active.
class ActivationObserver : public QObject
{
public:
    ActivationObserver()
    {
        if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
            connect(app, &QGuiApplication::applicationStateChanged, this, [](Qt::ApplicationState state) {
                // The pointer is tested instead of calling sharedInstance(), so an activation
                // before first use, or after a reset, does not create a controller.
                if (state == Qt::ApplicationActive && sharedController())
                    sharedController()->validateViewers();
            });
    }
};

QString resolvedPath(const QByteArray &bookmark)
{
    // toLocalFile() is also empty for a URL that is no local file, so callers need to test only
    // for an empty path.
    return bookmark.isEmpty() ? QString() : TLBookmark::resolvedBookmarkWithUI(bookmark, false).toLocalFile();
}

QIcon applicationIcon(const QString &desktopFilePath)
{
    const QString name = platform::DesktopEntry::value(desktopFilePath, QStringLiteral("Icon"));
    QIcon icon;
    // The Icon value is either an absolute path, as in "/opt/viewer/icon.png", or a name to look
    // up in the icon theme, as in "eog".
    if (QFileInfo(name).isAbsolute())
        icon = QIcon(name);
    else if (!name.isEmpty())
        icon = QIcon::fromTheme(name);
    // The generic picture can be missing from the theme too, so validateViewer() tests the
    // returned icon again.
    if (icon.isNull())
        icon = QIcon::fromTheme(QStringLiteral("application-x-executable"));
    return icon;
}

QString withoutDesktopExtension(const QString &name)
{
    // 8 is the length of ".desktop": "org.gnome.eog.desktop" becomes "org.gnome.eog".
    return name.endsWith(QLatin1String(".desktop")) ? name.chopped(8) : name;
}

} // namespace

TLExternalViewerController *TLExternalViewerController::sharedInstance()
{
    if (!sharedController())
        sharedController() = std::make_unique<TLExternalViewerController>();
    // The static pointer keeps ownership; what is returned here is valid until
    // resetSharedInstance() is called.
    return sharedController().get();
}

void TLExternalViewerController::resetSharedInstance()
{
    sharedController().reset();
}

TLExternalViewerController::TLExternalViewerController()
{
    for (const QVariant &stored : TLPreferences::objectForKey(ExternalViewers).toList()) {
        Viewer record = viewerOfStoredEntry(stored);
        if (validateViewer(record))
            m_viewers.append(record);
    }
    // Stores the shortened list together with any bookmark that validateViewer() renewed, so the
    // next start reads the repaired entries.
    save();
    // One observer serves every controller: being static, it is not connected a second time after
    // a reset. It is deleted with the application that owns it, and the QPointer then reads null,
    // so a later application gets a new one.
    static QPointer<QObject> observer;
    if (!observer && QCoreApplication::instance()) {
        observer = new ActivationObserver;
        observer->setParent(QCoreApplication::instance());
    }
}

TLExternalViewerController::~TLExternalViewerController() = default;

void TLExternalViewerController::setExternalViewers(const QList<Viewer> &viewers)
{
    // The records are taken as given, without validateViewer(), so name, icon and types must
    // already be filled in, as recordForDesktopFile() does.
    m_viewers = viewers;
    save();
}

void TLExternalViewerController::save() const
{
    QVariantList stored;
    for (const Viewer &record : m_viewers)
        stored.append(storedEntryOfViewer(record));
    TLPreferences::setObject(stored, ExternalViewers);
}

bool TLExternalViewerController::validateViewer(Viewer &record)
{
    // First a path is sought, from the bookmark or else from the id; then a bookmark is required;
    // then name, icon and types are derived from the path. True does not mean that the application
    // exists: a bookmark that leads nowhere still passes, with the name kept in it, the missing
    // picture and both kinds.
    QByteArray bookmark = record.bookmark;
    const QString identifier = record.identifier;
    if (bookmark.isEmpty() && identifier.isEmpty())
        return false;
    QString path = resolvedPath(bookmark);
    if (path.isEmpty()) {
        // Desktop files have no creator codes: an id in that old form finds nothing.
        const QString found = TLString::OSType(identifier) != 0
                                  ? QString()
                                  : platform::DefaultApplications::desktopFilePath(identifier);
        if (!found.isEmpty()) {
            // If no bookmark can be made, the local copy is now empty and the function returns
            // false below, while the record keeps its old bookmark, name, icon and types.
            bookmark = TLBookmark::bookmarkWithURL(QUrl::fromLocalFile(found));
            if (!bookmark.isEmpty()) {
                record.bookmark = bookmark;
                path = resolvedPath(bookmark);
            }
        }
    }
    if (bookmark.isEmpty())
        return false;

    QString name;
    if (!path.isEmpty())
        name = platform::DesktopEntry::value(path, QStringLiteral("Name"));
    // Without a Name value the file name serves: "/usr/share/applications/eog.desktop" gives
    // "eog".
    if (name.isEmpty())
        name = withoutDesktopExtension(path.isEmpty() ? TLBookmark::bookmarkDisplayName(bookmark)
                                                      : QFileInfo(path).fileName());
    record.name = name;

    QIcon icon = path.isEmpty() ? QIcon() : applicationIcon(path);
    if (icon.isNull())
        icon = QIcon(QStringLiteral(":/MissingItem.svg"));
    record.icon = icon;

    // Without a path both answers are false. Equal answers give ImagesAndMovies below, so only a
    // viewer with exactly one true answer is limited to that kind.
    const bool images = !path.isEmpty() && TLURL::canAcceptImages(QUrl::fromLocalFile(path));
    const bool movies = !path.isEmpty() && TLURL::canAcceptMovies(QUrl::fromLocalFile(path));
    // An application that declares neither kind is offered for both.
    record.types = images == movies ? ImagesAndMovies : images ? Images : Movies;
    return true;
}

void TLExternalViewerController::validateViewers()
{
    // A viewer whose application is gone keeps its place; the menus disable it.
    for (Viewer &record : m_viewers)
        (void)validateViewer(record);
}

std::optional<Viewer> TLExternalViewerController::recordForDesktopFile(const QString &desktopFilePath)
{
    // The id is set only if looking it up leads back to this same file. A desktop file from
    // elsewhere, or one hidden by another of the same name, is known by its bookmark alone.
    Viewer record;
    const QFileInfo file(desktopFilePath);
    // An entry of an applications folder is known by its file name, its desktop file id.
    if (platform::DefaultApplications::desktopFilePath(file.fileName()) == file.absoluteFilePath())
        record.identifier = file.fileName();
    record.bookmark = TLBookmark::bookmarkWithURL(QUrl::fromLocalFile(file.absoluteFilePath()));
    if (!validateViewer(record))
        return std::nullopt;
    return record;
}

bool TLExternalViewerController::isViewerAtIndexAvailable(qint32 index) const
{
    return !viewerURLAtIndex(index).isEmpty();
}

QString TLExternalViewerController::viewerURLAtIndex(qint32 index) const
{
    if (index < 0 || index >= m_viewers.size())
        return {};
    return resolvedPath(m_viewers.at(index).bookmark);
}

bool TLExternalViewerController::viewerAtIndexCanOpenFile(qint32 index, const QString &path) const
{
    const QString viewer = viewerURLAtIndex(index);
    return !viewer.isEmpty() && TLString::pathCanAcceptPath(viewer, path);
}

bool TLExternalViewerController::viewerAtIndexCanOpenType(qint32 index, const QString &type) const
{
    if (index < 0 || index >= m_viewers.size())
        return false;
    // Decided from the cached types without resolving the bookmark, so a viewer whose application
    // is gone can still answer true; isViewerAtIndexAvailable() tells whether it can be found.
    switch (m_viewers.at(index).types) {
    case ImagesAndMovies:
        return true;
    case Images:
        return TLOpenTypes::isImageType(type);
    case Movies:
        return TLOpenTypes::isMovieType(type);
    default:
        return false;
    }
}

bool TLExternalViewerController::viewerAtIndexCanOpenTypes(qint32 index, qint32 mask) const
{
    if (index < 0 || index >= m_viewers.size())
        return false;
    switch (m_viewers.at(index).types) {
    case ImagesAndMovies:
        return true;
    case Images:
        // Adding the other kind must give exactly 3. Mask 1 gives 1|2 = 3 and mask 3 stays 3, so
        // both pass; mask 2 stays 2 and mask 0 gives 2, so both fail.
        return (mask | Movies) == ImagesAndMovies;
    case Movies:
        return (mask | Images) == ImagesAndMovies;
    default:
        return false;
    }
}

TLExternalViewerController::OpenResult TLExternalViewerController::openFileWithViewerAtIndex(qint32 index,
                                                                                          const QString &path) const
{
    const QString viewer = viewerURLAtIndex(index);
    if (viewer.isEmpty())
        return OpenResult::NoViewer;
    return platform::DesktopEntry::openFile(viewer, path) ? OpenResult::Opened : OpenResult::CannotStart;
}

bool TLExternalViewerController::openFileWithViewerAtIndexReportingFailure(qint32 index, const QString &path) const
{
    const OpenResult result = openFileWithViewerAtIndex(index, path);
    if (result == OpenResult::CannotStart) {
        // CannotStart comes only after viewerURLAtIndex() has accepted the index, so at() is
        // within range here.
        const QString name = m_viewers.at(index).name;
        TLLogPanelController::sharedInstance()->addEntry(
            QApplication::translate("TLExternalViewerController",
                                    "The application \u201c%1\u201d could not be started to open \u201c%2\u201d: "
                                    "its desktop entry has no command that can run.")
                .arg(name, QFileInfo(path).fileName()),
            true);
    }
    if (result != OpenResult::Opened)
        QApplication::beep();
    return result == OpenResult::Opened;
}
