/*
 * Keeps a document's file facts, suggested name, window state and thumbnail, and carries out its
 * two file commands. The constructor registers each command under its action name, and the menu
 * validation compares against the same two strings, so an item's enabling and its action stay in
 * step. File information is a cache stamped with the URL it was read for, so a change of URL by
 * any route is noticed at the next request. The window-related answers all go through the last
 * window controller, and they allow for there being none.
 */
#include "Tessellaray/Source/Image/TLMediaDocument.h"

#include "Platform/Desktop/FileManager.h"
#include "Platform/Documents/WindowController.h"
#include "Platform/Menus/MenuItem.h"
#include "Platform/Volumes/Trash.h"
#include "Platform/Windows/Window.h"
#include "Tessellaray/Source/Core/TLDocumentController.h"
#include "Tessellaray/Source/Core/TLDocumentWindowController.h"
#include "Tessellaray/Source/Core/TLWindowControllerRoles.h"
#include "Tessellaray/Source/Core/TLWindowState.h"
#include "Tessellaray/Source/Image/TLThumbnail.h"

#include <QApplication>

namespace {

const QString moveFileToTrashAction = QStringLiteral("moveFileToTrash:");
const QString revealFileInFinderAction = QStringLiteral("revealFileInFinder:");

} // namespace

TLMediaDocument::TLMediaDocument(QObject *parent)
    : platform::Document(parent), m_documentID(TLDocumentController::uniqueDocumentID()),
      m_thumbnail(TLThumbnail::thumbnail())
{
    addActionHandler(moveFileToTrashAction, [this](QObject *sender) { moveFileToTrash(sender); });
    addActionHandler(revealFileInFinderAction, [this](QObject *sender) { revealFileInFinder(sender); });
}

// Defaulted here rather than in the header, because destroying the unique_ptr needs TLThumbnail to
// be a complete type and the header only declares it.
TLMediaDocument::~TLMediaDocument() = default;

QString TLMediaDocument::displayName() const
{
    // A suggested name gives way as soon as the document has a file, but it is kept, so it would
    // show again if the URL became empty.
    if (!m_suggestedName.isEmpty() && fileURL().isEmpty())
        return m_suggestedName;
    return platform::Document::displayName();
}

void TLMediaDocument::setSuggestedName(const QString &name)
{
    m_suggestedName = name;
    // Comes after the assignment because displayName() reads m_suggestedName.
    synchronizeWindowTitles();
}

void TLMediaDocument::setFileURL(const QUrl &url)
{
    platform::Document::setFileURL(url);
    m_fileInfo = TLFileInfo::fileInfoWithPath(url.toLocalFile());
    // Stamping the URL keeps fileInfo() from reading the same file a second time.
    m_fileInfoURL = url;
}

TLFileInfo TLMediaDocument::fileInfo() const
{
    // For a document that has never had a file both URLs are empty, so the default information is
    // returned without a lookup.
    if (m_fileInfoURL != fileURL()) {
        m_fileInfo = TLFileInfo::fileInfoWithPath(filePath());
        m_fileInfoURL = fileURL();
    }
    return m_fileInfo;
}

void TLMediaDocument::setFileInfo(const TLFileInfo &info)
{
    m_fileInfo = info;
    // Stamped with the current URL so that fileInfo() returns the given information until the URL
    // changes, instead of replacing it at once.
    m_fileInfoURL = fileURL();
}

void TLMediaDocument::setThumbnail(std::unique_ptr<TLThumbnail> thumbnail)
{
    // A null argument is replaced by a fresh thumbnail. The previous object is destroyed here, so
    // pointers obtained earlier from thumbnail() must not be used afterwards.
    m_thumbnail = thumbnail ? std::move(thumbnail) : TLThumbnail::thumbnail();
}

platform::WindowController *TLMediaDocument::lastWindowController() const
{
    const QList<platform::WindowController *> controllers = windowControllers();
    return controllers.isEmpty() ? nullptr : controllers.last();
}

bool TLMediaDocument::isOnActiveSpace() const
{
    platform::WindowController *controller = lastWindowController();
    platform::Window *window = controller ? controller->window() : nullptr;
    return window && window->isOnActiveSpace();
}

void TLMediaDocument::showWindows()
{
    // The windows are collected first so that exactly those whose constraining was suspended get
    // it back after the base class has shown them. Windows of other kinds fail the cast and are
    // left alone.
    QList<TLScreenConstraining *> windows;
    for (platform::WindowController *controller : windowControllers()) {
        if (auto *window = dynamic_cast<TLScreenConstraining *>(controller->window()))
            windows.append(window);
    }
    for (TLScreenConstraining *window : windows)
        window->setSuspendConstrainingToScreen(true);
    platform::Document::showWindows();
    for (TLScreenConstraining *window : windows)
        window->setSuspendConstrainingToScreen(false);
}

bool TLMediaDocument::validateMenuItem(platform::MenuItem *item)
{
    if (!isOnActiveSpace())
        return false;
    const QString action = item->actionName();
    if (action == moveFileToTrashAction || action == revealFileInFinderAction)
        return !fileURL().isEmpty();
    // Undo, Redo and the like follow the document's own state.
    return platform::Document::validateMenuItem(item);
}

QByteArray TLMediaDocument::lastWindowState()
{
    // Asked for before the window exists, nothing is stored, so that the window's own state
    // is taken once it does.
    if (m_lastWindowState.isNull()) {
        // The cast also gives null when there is no controller, and an empty state is not stored
        // either, so the member stays null and the next call tries again.
        if (auto *controller = qobject_cast<TLDocumentWindowController *>(lastWindowController())) {
            const QVariantMap state = controller->windowState();
            if (!state.isEmpty())
                m_lastWindowState = TLWindowState::serializedDataFromWindowState(state);
        }
    }
    return m_lastWindowState;
}

void TLMediaDocument::moveFileToTrash(QObject *)
{
    // The order matters: the file is moved only once it is known that there is one and that no
    // unsaved edits exist. A null result from the move counts as failure and leaves the document
    // open.
    if (fileURL().isEmpty() || isDocumentEdited() || platform::Trash::moveToTrash(filePath()).isNull()) {
        beep();
        return;
    }
    // Cleared before close() so that anything asking addToOpenRecentList() during closing already
    // gets false for the trashed file.
    m_addToOpenRecentList = false;
    close();
}

void TLMediaDocument::revealFileInFinder(QObject *)
{
    const QString path = filePath();
    if (path.isEmpty()) {
        beep();
        return;
    }
    platform::FileManager::revealFile(path);
}

void TLMediaDocument::beep()
{
    QApplication::beep();
}

QObject *TLMediaDocument::thumbnailObject() const
{
    return m_thumbnail.get();
}
