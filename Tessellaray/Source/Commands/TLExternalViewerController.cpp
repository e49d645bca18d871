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

const QString TLExternalViewerController::bookmarkKey = QStringLiteral("bookmark");
const QString TLExternalViewerController::identifierKey = QStringLiteral("identifier");
const QString TLExternalViewerController::nameKey = QStringLiteral("name");
const QString TLExternalViewerController::iconKey = QStringLiteral("icon");
const QString TLExternalViewerController::typesKey = QStringLiteral("types");

namespace {

std::unique_ptr<TLExternalViewerController> &sharedController()
{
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
                if (state == Qt::ApplicationActive && sharedController())
                    sharedController()->validateViewers();
            });
    }
};

QString resolvedPath(const QByteArray &bookmark)
{
    return bookmark.isEmpty() ? QString() : TLBookmark::resolvedBookmarkWithUI(bookmark, false).toLocalFile();
}

QIcon applicationIcon(const QString &desktopFilePath)
{
    const QString name = platform::DesktopEntry::value(desktopFilePath, QStringLiteral("Icon"));
    QIcon icon;
    if (QFileInfo(name).isAbsolute())
        icon = QIcon(name);
    else if (!name.isEmpty())
        icon = QIcon::fromTheme(name);
    if (icon.isNull())
        icon = QIcon::fromTheme(QStringLiteral("application-x-executable"));
    return icon;
}

QString withoutDesktopExtension(const QString &name)
{
    return name.endsWith(QLatin1String(".desktop")) ? name.chopped(8) : name;
}

} // namespace

TLExternalViewerController *TLExternalViewerController::sharedInstance()
{
    if (!sharedController())
        sharedController() = std::make_unique<TLExternalViewerController>();
    return sharedController().get();
}

void TLExternalViewerController::resetSharedInstance()
{
    sharedController().reset();
}

TLExternalViewerController::TLExternalViewerController()
{
    for (const QVariant &stored : TLPreferences::objectForKey(ExternalViewers).toList()) {
        QVariantMap record = stored.toMap();
        if (validateViewer(record))
            m_viewers.append(record);
    }
    save();
    static QPointer<QObject> observer;
    if (!observer && QCoreApplication::instance()) {
        observer = new ActivationObserver;
        observer->setParent(QCoreApplication::instance());
    }
}

TLExternalViewerController::~TLExternalViewerController() = default;

void TLExternalViewerController::setExternalViewers(const QList<QVariantMap> &viewers)
{
    m_viewers = viewers;
    save();
}

void TLExternalViewerController::save() const
{
    QVariantList stored;
    for (const QVariantMap &record : m_viewers) {
        QVariantMap entry;
        if (record.contains(bookmarkKey))
            entry.insert(bookmarkKey, record.value(bookmarkKey).toByteArray());
        if (record.contains(identifierKey))
            entry.insert(identifierKey, record.value(identifierKey).toString());
        stored.append(entry);
    }
    TLPreferences::setObject(stored, ExternalViewers);
}

bool TLExternalViewerController::validateViewer(QVariantMap &record)
{
    QByteArray bookmark = record.value(bookmarkKey).toByteArray();
    const QString identifier = record.value(identifierKey).toString();
    if (bookmark.isEmpty() && identifier.isEmpty())
        return false;
    QString path = resolvedPath(bookmark);
    if (path.isEmpty()) {
        // Desktop files have no creator codes: an id in that old form finds nothing.
        const QString found = TLString::OSType(identifier) != 0
                                  ? QString()
                                  : platform::DefaultApplications::desktopFilePath(identifier);
        if (!found.isEmpty()) {
            bookmark = TLBookmark::bookmarkWithURL(QUrl::fromLocalFile(found));
            if (!bookmark.isEmpty()) {
                record.insert(bookmarkKey, bookmark);
                path = resolvedPath(bookmark);
            }
        }
    }
    if (bookmark.isEmpty())
        return false;

    QString name;
    if (!path.isEmpty())
        name = platform::DesktopEntry::value(path, QStringLiteral("Name"));
    if (name.isEmpty())
        name = withoutDesktopExtension(path.isEmpty() ? TLBookmark::bookmarkDisplayName(bookmark)
                                                      : QFileInfo(path).fileName());
    record.insert(nameKey, name);

    QIcon icon = path.isEmpty() ? QIcon() : applicationIcon(path);
    if (icon.isNull())
        icon = QIcon(QStringLiteral(":/MissingItem.svg"));
    record.insert(iconKey, icon);

    const bool images = !path.isEmpty() && TLURL::canAcceptImages(QUrl::fromLocalFile(path));
    const bool movies = !path.isEmpty() && TLURL::canAcceptMovies(QUrl::fromLocalFile(path));
    // An application that declares neither kind is offered for both.
    record.insert(typesKey, images == movies ? ImagesAndMovies : images ? Images : Movies);
    return true;
}

void TLExternalViewerController::validateViewers()
{
    for (QVariantMap &record : m_viewers)
        validateViewer(record);
}

std::optional<QVariantMap> TLExternalViewerController::recordForDesktopFile(const QString &desktopFilePath)
{
    QVariantMap record;
    const QFileInfo file(desktopFilePath);
    // An entry of an applications folder is known by its file name, its desktop file id.
    if (platform::DefaultApplications::desktopFilePath(file.fileName()) == file.absoluteFilePath())
        record.insert(identifierKey, file.fileName());
    const QByteArray bookmark = TLBookmark::bookmarkWithURL(QUrl::fromLocalFile(file.absoluteFilePath()));
    if (!bookmark.isEmpty())
        record.insert(bookmarkKey, bookmark);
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
    return resolvedPath(m_viewers.at(index).value(bookmarkKey).toByteArray());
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
    switch (m_viewers.at(index).value(typesKey).toInt()) {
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
    switch (m_viewers.at(index).value(typesKey).toInt()) {
    case ImagesAndMovies:
        return true;
    case Images:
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
        const QString name = m_viewers.at(index).value(nameKey).toString();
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
