/*
 * Runs a document's life from reading through editing and saving to closing. Menu actions enter
 * through the handlers set in the constructor; saves go through saveDocumentWithOperation(),
 * saveToURL() and writeSafelyToURL(), which has writeToURL() fill a temporary file and then
 * renames it over the target. The undo manager's notifications move the change count, whose
 * distance from zero is the edited state that the window titles, the revert item and
 * canCloseDocument() rely on. File, type and date are taken over only after a read or write has
 * succeeded. close() does not ask about unsaved changes, so callers that care have to use
 * canCloseDocument() first.
 */
#include "Platform/Documents/Document.h"

#include "Platform/Documents/DocumentController.h"
#include "Platform/Documents/DocumentError.h"
#include "Platform/Documents/DocumentsLogging.h"
#include "Platform/Documents/SavePanel.h"
#include "Platform/Documents/UndoManager.h"
#include "Platform/Documents/WindowController.h"
#include "Platform/ExtendedAttributes/ExtendedAttributes.h"
#include "Platform/Files/RegularFile.h"
#include "Platform/Menus/MenuItem.h"
#include "Platform/Notifications/Notification.h"
#include "Platform/Notifications/NotificationCenter.h"
#include "Platform/Types/TypeRegistry.h"
#include "Platform/Windows/Alert.h"
#include "Platform/Windows/Window.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace platform {

namespace {

const QString saveAction = QStringLiteral("saveDocument:");
const QString saveAsAction = QStringLiteral("saveDocumentAs:");
const QString saveToAction = QStringLiteral("saveDocumentTo:");
const QString revertAction = QStringLiteral("revertDocumentToSaved:");
const QString undoAction = QStringLiteral("undo:");
const QString redoAction = QStringLiteral("redo:");

void setError(Error *error, const Error &value)
{
    if (error)
        *error = value;
}

// A name in the folder that nothing has yet; the writer makes the file.
QString temporaryPathBeside(const QString &target)
{
    // The same folder keeps the final rename within one directory; a rename cannot cross file
    // systems. For "/d/a.txt" the result looks like "/d/.a.txt.saving-" followed by a random
    // number in base 36.
    const QFileInfo info(target);
    for (;;) {
        const QString candidate = info.absolutePath() + QStringLiteral("/.") + info.fileName() +
                                  QStringLiteral(".saving-") +
                                  QString::number(QRandomGenerator::global()->generate64(), 36);
        // exists() follows links and is false for a link whose target is gone, so links are tested
        // separately to keep such a name from being chosen.
        if (!QFileInfo::exists(candidate) && !QFileInfo(candidate).isSymLink())
            return candidate;
    }
}

// What the replaced file carried beyond its content: its permissions and its extended
// attributes (labels, ratings, tags).
void copyFileMetadata(const QString &from, const QString &to)
{
    QFile::setPermissions(to, QFile::permissions(from));
    for (const QString &name : ExtendedAttributes::names(from)) {
        // The new file is beside the old one, on a file system that held the attribute: one
        // that cannot be written now is lost, the save is not.
        if (const std::optional<QByteArray> value = ExtendedAttributes::read(from, name))
            static_cast<void>(ExtendedAttributes::write(to, name, *value));
    }
}

// The writer wrote to the hidden file beside the target: what it says of that file, the person
// hears of the file they save.
Error namingTarget(const Error &reason, const QString &temporary, const QString &path)
{
    // A null reason stays null so that the caller can choose one, and an error about some other
    // file passes unchanged.
    if (reason.isNull() || reason.filePath() != temporary)
        return reason;
    QVariantMap info = reason.userInfo();
    info.insert(Error::filePathKey, path);
    for (const QString &key : {Error::localizedDescriptionKey, Error::localizedRecoverySuggestionKey}) {
        if (info.contains(key)) {
            // The full path is replaced before the bare name. When the person saves through a
            // link, the temporary file lies in the folder of the link's target; replacing the name
            // first would leave that folder in the text, and the full path would no longer match.
            info.insert(key, info.value(key)
                                 .toString()
                                 .replace(temporary, path)
                                 .replace(QFileInfo(temporary).fileName(), QFileInfo(path).fileName()));
        }
    }
    return Error(reason.domain(), reason.code(), info);
}

} // namespace

bool Document::syncToDisk(const QString &path)
{
    // Read-only access is enough for fsync() and is the only way to open a folder, which
    // writeSafelyToURL() also passes here. It also works on a temporary file that has just taken
    // over read-only permissions.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

Document::Document(QObject *parent) : QObject(parent)
{
    addActionHandler(saveAction, [this](QObject *sender) { saveDocument(sender); });
    addActionHandler(saveAsAction, [this](QObject *sender) { saveDocumentAs(sender); });
    addActionHandler(saveToAction, [this](QObject *sender) { saveDocumentTo(sender); });
    addActionHandler(revertAction, [this](QObject *sender) { revertDocumentToSaved(sender); });
    // The undo manager is looked up on each call instead of being captured, because
    // setHasUndoManager() can delete it and a later undoManager() can make another.
    addActionHandler(undoAction, [this](QObject *) {
        if (UndoManager *manager = undoManager())
            manager->undo();
    });
    addActionHandler(redoAction, [this](QObject *) {
        if (UndoManager *manager = undoManager())
            manager->redo();
    });
}

Document::~Document()
{
    // Deletes the listed controllers while this object's members still exist, before QObject's
    // destructor deletes the remaining children. Controllers already deleted elsewhere read as
    // null here, and deleting null does nothing.
    for (const QPointer<WindowController> &controller : std::as_const(m_windowControllers))
        delete controller.data();
}

void Document::setFileURL(const QUrl &url)
{
    m_fileURL = url;
    synchronizeWindowTitles();
}

void Document::setFilePath(const QString &path)
{
    setFileURL(path.isEmpty() ? QUrl() : QUrl::fromLocalFile(path));
}

QString Document::displayName() const
{
    if (!m_displayName.isEmpty())
        return m_displayName;
    if (!m_fileURL.isEmpty())
        return QFileInfo(filePath()).fileName();
    return tr("Untitled");
}

void Document::setDisplayName(const QString &name)
{
    m_displayName = name;
    synchronizeWindowTitles();
}

void Document::updateChangeCount(ChangeType change)
{
    // The count may go below zero: an undo right after a save takes it from 0 to -1, which is
    // edited too, and the redo brings it back to 0. Titles and the signal follow only when the
    // edited state flips, so going from 1 to 2 announces nothing. Titles are updated before the
    // signal goes out.
    const bool wasEdited = isDocumentEdited();
    switch (change) {
    case ChangeDone:
    case ChangeRedone:
        ++m_changeCount;
        break;
    case ChangeUndone:
        --m_changeCount;
        break;
    case ChangeCleared:
        m_changeCount = 0;
        break;
    }
    if (wasEdited != isDocumentEdited()) {
        synchronizeWindowTitles();
        Q_EMIT documentEditedChanged(isDocumentEdited());
    }
}

UndoManager *Document::undoManager()
{
    // Returns null when the document has no undo manager. The observers are limited to this
    // manager as the sender, so other documents' undo notifications do not touch this change
    // count.
    if (!m_undoManager && m_hasUndoManager) {
        m_undoManager = new UndoManager(this);
        auto *center = NotificationCenter::defaultCenter();
        for (const QString &name :
             {UndoManagerDidCloseUndoGroupNotification, UndoManagerDidUndoChangeNotification,
              UndoManagerDidRedoChangeNotification}) {
            center->addObserver(this, name, m_undoManager, [this](const Notification &notification) {
                undoManagerChanged(notification.name(),
                                   notification.userInfo().value(UndoManager::groupHasActionsKey).toBool());
            });
        }
    }
    return m_undoManager;
}

void Document::setHasUndoManager(bool has)
{
    m_hasUndoManager = has;
    if (!has && m_undoManager) {
        // The observers go before the manager they watch is deleted, so nothing it might post
        // while being destroyed reaches undoManagerChanged(). The change count stays as it was.
        NotificationCenter::defaultCenter()->removeObserver(this, QString(), m_undoManager);
        delete m_undoManager;
        m_undoManager = nullptr;
    }
}

void Document::undoManagerChanged(const QString &notification, bool groupHasActions)
{
    if (notification == UndoManagerDidUndoChangeNotification)
        updateChangeCount(ChangeUndone);
    else if (notification == UndoManagerDidRedoChangeNotification)
        updateChangeCount(ChangeRedone);
    else if (groupHasActions && m_undoManager->groupingLevel() == 0 && !m_undoManager->isUndoing() &&
             !m_undoManager->isRedoing())
        updateChangeCount(ChangeDone);
}

bool Document::initWithContentsOfURL(const QUrl &url, const QString &type, Error *error)
{
    // A failed read returns before the type, date, URL and change count are touched.
    if (!readFromURL(url, type, error))
        return false;
    m_fileType = type;
    m_fileModificationDate = QFileInfo(url.toLocalFile()).lastModified();
    // Through the subclass's setter, as a save does: what a document learns of its file when
    // it gets one (its bookmark and dates) must not depend on how the file was opened.
    setFileURL(url);
    // Comes last, so changes counted while the content was read or the URL was set do not leave a
    // freshly opened document edited.
    updateChangeCount(ChangeCleared);
    return true;
}

bool Document::readFromURL(const QUrl &url, const QString &type, Error *error)
{
    RegularFile opened(url.toLocalFile());
    QFile file;
    if (!opened.moveInto(file)) {
        // A file that was opened but could not be handed over gets a general read error; otherwise
        // the error from opening it is passed on.
        setError(error, opened.isOpen() ? DocumentError::make(DocumentError::FileReadUnknown, opened.path())
                                        : opened.error());
        return false;
    }
    return readFromData(file.readAll(), type, error);
}

bool Document::readFromData(const QByteArray &, const QString &type, Error *error)
{
    setError(error, DocumentError::make(DocumentError::FileReadUnsupportedType, filePath()));
    qCWarning(lcDocuments) << metaObject()->className() << "reads no data of type" << type;
    return false;
}

bool Document::revertToContentsOfURL(const QUrl &url, const QString &type, Error *error)
{
    if (!readFromURL(url, type, error))
        return false;
    // The old undo steps refer to content that the read has just replaced. The member is used
    // directly, since undoManager() would create a manager merely to empty it.
    if (m_undoManager)
        m_undoManager->removeAllActions();
    m_fileModificationDate = QFileInfo(url.toLocalFile()).lastModified();
    updateChangeCount(ChangeCleared);
    return true;
}

bool Document::saveToURL(const QUrl &url, const QString &type, SaveOperationType operation, Error *error)
{
    if (!writeSafelyToURL(url, type, operation, error))
        return false;
    if (operation != SaveToOperation) {
        // Type and date are set before setFileURL(), so a subclass's override already sees the new
        // values. The count is cleared after it, which also covers changes made by the override.
        m_fileType = type;
        m_fileModificationDate = QFileInfo(url.toLocalFile()).lastModified();
        setFileURL(url);
        updateChangeCount(ChangeCleared);
    }
    return true;
}

bool Document::writeSafelyToURL(const QUrl &url, const QString &type, SaveOperationType operation,
                                Error *error)
{
    const QString path = url.toLocalFile();
    // toLocalFile() is empty for a URL that is not a local file, so such a target is refused
    // before anything is written.
    if (path.isEmpty()) {
        setError(error, DocumentError::make(DocumentError::FileWriteUnknown, url.toString()));
        return false;
    }
    // Saving to a link saves the file it leads to and keeps the link.
    const QFileInfo info(path);
    const QString target = info.isSymLink() ? info.symLinkTarget() : info.absoluteFilePath();
    // Decided before writing, as it settles three later steps: whether the writer is given the
    // original's URL, whether metadata is copied, and whether the old file's own permissions count
    // in the choice of error.
    const bool replacing = QFileInfo::exists(target);
    const QString folder = QFileInfo(target).absolutePath();
    if (!QFileInfo(folder).isDir()) {
        setError(error, DocumentError::make(
                            DocumentError::FileWriteUnknown, path,
                            QCoreApplication::translate("platform::Document",
                                                        "The file “%1” couldn't be saved because the folder “%2” "
                                                        "doesn't exist.")
                                .arg(info.fileName(), folder)));
        return false;
    }
    const QString temporary = temporaryPathBeside(target);

    Error writeError;
    const bool written = writeToURL(QUrl::fromLocalFile(temporary), type, operation,
                                    replacing ? QUrl::fromLocalFile(target) : QUrl(), &writeError);
    // Every failure from here on goes through this lambda, which removes the temporary file and
    // leaves the target alone. A null reason is replaced by a permission error if the folder, or
    // an existing target, is not writable, and by a general write error otherwise.
    auto fail = [&](const Error &reason) {
        QFile::remove(temporary);
        Error reported = namingTarget(reason, temporary, path);
        if (reported.isNull()) {
            const bool denied =
                !QFileInfo(folder).isWritable() || (replacing && !QFileInfo(target).isWritable());
            reported = DocumentError::make(
                denied ? DocumentError::FileWriteNoPermission : DocumentError::FileWriteUnknown, path);
        }
        setError(error, reported);
        return false;
    };
    // A writer that reports success without having made the file also counts as failed. Its error
    // is then probably null, and the lambda supplies one.
    if (!written || !QFileInfo::exists(temporary))
        return fail(writeError);
    // Done before the sync so that fsync() covers the permissions along with the content, and
    // before the rename so that the file never appears under its final name without them.
    if (replacing)
        copyFileMetadata(target, temporary);
    // The content has to be on the disk before the rename. Otherwise a crash shortly afterwards
    // could leave the new name pointing to an incomplete file, with the old one already gone.
    if (!syncToDisk(temporary))
        return fail(Error());
    if (std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(target).constData()) != 0) {
        qCWarning(lcDocuments, "Saving %s: rename failed (errno %d)", qUtf8Printable(target), errno);
        return fail(Error());
    }
    // The file is in place whatever happens to the folder's entry on the disk: the save is done.
    static_cast<void>(syncToDisk(folder));
    return true;
}

bool Document::writeToURL(const QUrl &url, const QString &type, SaveOperationType, const QUrl &, Error *error)
{
    const QString path = url.toLocalFile();
    Error dataError;
    const QByteArray data = dataOfType(type, &dataError);
    // Null means failure, while empty but non-null data is valid and produces an empty file. A
    // dataOfType() override therefore must not return a default-constructed QByteArray for an
    // empty document.
    if (data.isNull()) {
        setError(error, dataError);
        return false;
    }
    QFile file(path);
    // NewOnly makes the open fail if something has taken the name since it was chosen, so no
    // existing file is overwritten. The null error set on failure lets writeSafelyToURL() pick the
    // reason from the permissions.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly) || file.write(data) != data.size() ||
        !file.flush()) {
        setError(error, Error());
        return false;
    }
    return true;
}

QByteArray Document::dataOfType(const QString &type, Error *error)
{
    setError(error, DocumentError::make(DocumentError::FileWriteUnsupportedType, filePath()));
    qCWarning(lcDocuments) << metaObject()->className() << "writes no data of type" << type;
    return QByteArray();
}

QStringList Document::writableTypesForSaveOperation(SaveOperationType) const
{
    return m_fileType.isEmpty() ? QStringList() : QStringList{m_fileType};
}

bool Document::prepareSavePanel(SavePanel *)
{
    return true;
}

QString Document::fileTypeFromLastRunSavePanel() const
{
    const QStringList offered = writableTypesForSaveOperation(SaveAsOperation);
    const QString chosen = TypeRegistry::identifierForExtension(QFileInfo(m_lastSavePanelPath).suffix());
    for (const QString &type : offered) {
        // Returns the offered type rather than the more specific one found for the extension,
        // because the offered types are the ones the document says it can write. With nothing
        // offered, the current type is the fallback.
        if (!chosen.isEmpty() && TypeRegistry::conformsTo(chosen, type))
            return type;
    }
    return offered.isEmpty() ? m_fileType : offered.first();
}

bool Document::saveDocumentWithOperation(SaveOperationType operation)
{
    Error error;
    // A plain Save of a document without a file falls through to the panel and keeps its
    // operation, so saveToURL() then makes the chosen file the document's own.
    if (operation == SaveOperation && !m_fileURL.isEmpty()) {
        if (saveToURL(m_fileURL, m_fileType, operation, &error))
            return true;
        presentError(error);
        return false;
    }
    SavePanel panel;
    panel.allowedFileTypes = writableTypesForSaveOperation(operation);
    if (!m_fileURL.isEmpty()) {
        panel.directory = QFileInfo(filePath()).absolutePath();
        panel.nameFieldStringValue = QFileInfo(filePath()).fileName();
    } else {
        panel.nameFieldStringValue = displayName();
    }
    if (!prepareSavePanel(&panel))
        return false;
    int answer = SavePanel::Cancel;
    // The callback writes to a local variable that is read right after the call, so the sheet has
    // to be answered before beginSheetModalForWindow() returns. If it reports nothing, Cancel
    // stands and nothing is saved.
    if (Window *window = windowForSheet())
        panel.beginSheetModalForWindow(window, [&answer](int response) { answer = response; });
    else
        answer = panel.runModal();
    if (answer != SavePanel::OK || panel.path().isEmpty())
        return false;
    // Stored before the save because fileTypeFromLastRunSavePanel() derives the type from this
    // path's extension.
    m_lastSavePanelPath = panel.path();
    if (saveToURL(panel.url(), fileTypeFromLastRunSavePanel(), operation, &error))
        return true;
    presentError(error);
    return false;
}

void Document::saveDocument(QObject *)
{
    saveDocumentWithOperation(SaveOperation);
}

void Document::saveDocumentAs(QObject *)
{
    saveDocumentWithOperation(SaveAsOperation);
}

void Document::saveDocumentTo(QObject *)
{
    saveDocumentWithOperation(SaveToOperation);
}

void Document::revertDocumentToSaved(QObject *)
{
    if (m_fileURL.isEmpty())
        return;
    Alert alert;
    alert.messageText = tr("Do you want to revert to the most recently saved version of the document “%1”?")
                            .arg(displayName());
    alert.informativeText = tr("Your current changes will be lost.");
    alert.addButton(tr("Revert"));
    alert.addButton(tr("Cancel"));
    // Any answer other than the first button, Revert, keeps the current changes.
    if (alert.runModal() != Alert::FirstButtonReturn)
        return;
    Error error;
    if (!revertToContentsOfURL(m_fileURL, m_fileType, &error))
        presentError(error);
}

bool Document::validateMenuItem(MenuItem *item)
{
    const QString action = item->actionName();
    if (action == revertAction)
        return !m_fileURL.isEmpty() && isDocumentEdited();
    if (action == undoAction || action == redoAction) {
        // Validation also refreshes the item's title from the undo manager, and creates the
        // manager if the document may have one but has not used it yet.
        UndoManager *manager = undoManager();
        const bool undo = action == undoAction;
        item->setTitle(manager ? (undo ? manager->undoMenuItemTitle() : manager->redoMenuItemTitle())
                               : (undo ? tr("Undo") : tr("Redo")));
        return manager && (undo ? manager->canUndo() : manager->canRedo());
    }
    return Responder::validateMenuItem(item);
}

bool Document::presentError(const Error &error)
{
    // The person who cancelled knows: there is nothing to tell.
    if (error.isNull() || (error.domain() == DocumentError::domain && error.code() == DocumentError::UserCancelled))
        return false;
    if (DocumentController *controller = DocumentController::shared())
        return controller->presentError(error);
    DocumentController::showErrorAlert(error);
    return false;
}

QList<WindowController *> Document::windowControllers() const
{
    // Builds a new list without the controllers that have been deleted. Loops such as the one in
    // close() run over this copy, so they are not disturbed when a controller is taken out of the
    // member list meanwhile.
    QList<WindowController *> result;
    for (const QPointer<WindowController> &controller : m_windowControllers) {
        if (controller)
            result.append(controller);
    }
    return result;
}

void Document::addWindowController(WindowController *controller)
{
    if (!controller || m_windowControllers.contains(controller))
        return;
    m_windowControllers.append(controller);
    // A controller that already has a parent keeps it, but the document's destructor deletes it
    // all the same while it is listed.
    if (!controller->parent())
        controller->setParent(this);
    controller->setDocument(this);
}

void Document::removeWindowController(WindowController *controller)
{
    // The entry is removed first, so if setDocument() were to call back into this method, the
    // second call would end here.
    if (!controller || m_windowControllers.removeAll(controller) == 0)
        return;
    if (controller->document() == this)
        controller->setDocument(nullptr);
    if (controller->parent() == this)
        controller->setParent(nullptr);
}

void Document::makeWindowControllers() {}

void Document::showWindows()
{
    for (WindowController *controller : windowControllers())
        controller->showWindow();
}

Window *Document::windowForSheet() const
{
    for (WindowController *controller : windowControllers()) {
        if (Window *window = controller->window())
            return window;
    }
    return nullptr;
}

void Document::synchronizeWindowTitles()
{
    for (WindowController *controller : windowControllers())
        controller->synchronizeWindowTitleWithDocumentName();
}

bool Document::canCloseDocument()
{
    if (!isDocumentEdited())
        return true;
    Alert alert;
    alert.messageText = tr("Do you want to save the changes made to the document “%1”?").arg(displayName());
    alert.informativeText = tr("Your changes will be lost if you don't save them.");
    alert.addButton(tr("Save"));
    alert.addButton(tr("Cancel"));
    alert.addButton(tr("Don't Save"));
    // The cases follow the order in which the buttons were added: 0 is Save, 1 Cancel and 2 Don't
    // Save. Reordering the buttons means changing the cases. Cancel and any other answer land in
    // default and keep the document open, as does a save that fails or whose panel is cancelled.
    switch (alert.runModal() - Alert::FirstButtonReturn) {
    case 0:
        return saveDocumentWithOperation(SaveOperation);
    case 2:
        return true;
    default:
        return false;
    }
}

void Document::close()
{
    if (m_closed)
        return;
    // Set before the windows close, so a controller that calls close() again on the way returns at
    // the check above.
    m_closed = true;
    for (WindowController *controller : windowControllers())
        controller->close();
    if (auto *controller = DocumentController::shared())
        controller->removeDocument(this);
    // Deletion waits for the event loop, because the call may come from one of this document's own
    // windows or action handlers, which are still running.
    deleteLater();
}

} // namespace platform
