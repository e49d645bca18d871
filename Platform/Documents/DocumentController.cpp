/*
 * Keeps the list of open documents and the registry of document classes, and takes a file from its
 * URL to a document with windows. Opening first looks for a document that already has the file;
 * failing that, the file's type picks a class, its factory makes the document, the document reads
 * the file, and only then does it join the list and get windows. A failure comes back as a null
 * document with the optional error filled in, which the two actions show in an alert. Classes have
 * to be registered first, and their order helps decide which one gets a type.
 */
#include "Platform/Documents/DocumentController.h"

#include "Platform/Application/Application.h"
#include "Platform/Documents/Document.h"
#include "Platform/Documents/DocumentError.h"
#include "Platform/Documents/OpenPanel.h"
#include "Platform/Documents/WindowController.h"
#include "Platform/Types/TypeRegistry.h"
#include "Platform/Windows/Alert.h"
#include "Platform/Windows/Window.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace platform {

namespace {

QPointer<DocumentController> &sharedController()
{
    // A QPointer goes null when its object is destroyed, so shared() answers null after that
    // instead of a dangling pointer.
    static QPointer<DocumentController> controller;
    return controller;
}

// Where the document's front window stands among the application's windows, front first.
qsizetype windowPosition(const Document *document, const QList<Window *> &windows)
{
    // Starts one past the last index, so a document with no listed window sorts behind the others.
    // With three windows, a document whose windows stand at 2 and 0 gets 0, and one without any
    // gets 3.
    qsizetype position = windows.size();
    for (WindowController *controller : document->windowControllers()) {
        // Asking a controller for a window it has not made yet would make one.
        if (!controller->isWindowLoaded())
            continue;
        const qsizetype index = windows.indexOf(controller->window());
        if (index >= 0 && index < position)
            position = index;
    }
    return position;
}

QString comparablePath(const QString &path)
{
    // Makes relative and absolute spellings equal: "/a/b/../c.txt" becomes "/a/c.txt". An empty
    // path stays empty, which documentForPath() relies on to refuse it.
    return path.isEmpty() ? QString() : QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

} // namespace

DocumentController::DocumentController(QObject *parent) : QObject(parent)
{
    // Only an empty slot is taken, so a second controller leaves the shared one in place. Once the
    // shared one is destroyed, the next controller constructed takes over.
    if (!sharedController())
        sharedController() = this;
}

DocumentController::~DocumentController() = default;

DocumentController *DocumentController::shared()
{
    return sharedController();
}

QList<Document *> DocumentController::documents() const
{
    QList<Document *> result;
    // The list holds weak pointers, so deleted documents leave null entries behind; those and
    // closed documents are filtered out here. Callers get a fresh list and may loop over it while
    // m_documents changes.
    for (const QPointer<Document> &document : m_documents) {
        if (document && !document->isClosed())
            result.append(document);
    }
    return result;
}

void DocumentController::addDocument(Document *document)
{
    // Null and an already listed document are ignored without a signal, so adding twice is
    // harmless.
    if (!document || m_documents.contains(document))
        return;
    m_documents.append(document);
    Q_EMIT documentsChanged();
}

void DocumentController::removeDocument(Document *document)
{
    // Listeners hear of a removal only when the document was in the list.
    if (m_documents.removeAll(document) > 0)
        Q_EMIT documentsChanged();
}

QList<Document *> DocumentController::editedDocuments() const
{
    QList<Document *> edited;
    for (Document *document : documents()) {
        if (document->isDocumentEdited())
            edited.append(document);
    }
    const Application *application = Application::shared();
    const QList<Window *> windows = application ? application->windows() : QList<Window *>();
    // The sort is stable, so documents that tie, such as several without a window, keep the order
    // in which they were added. Without an Application the window list is empty, every position is
    // 0 and the whole order stays.
    std::stable_sort(edited.begin(), edited.end(), [&windows](const Document *left, const Document *right) {
        return windowPosition(left, windows) < windowPosition(right, windows);
    });
    return edited;
}

bool DocumentController::reviewUnsavedDocuments()
{
    // Watched, since a save may close a document while the questions run.
    QList<QPointer<Document>> edited;
    for (Document *document : editedDocuments())
        edited.append(document);
    if (edited.isEmpty())
        return true;
    if (edited.size() > 1) {
        Alert alert;
        alert.messageText = tr("You have %1 documents with unsaved changes. Do you want to review these changes "
                               "before quitting?")
                                .arg(edited.size());
        alert.informativeText = tr("If you don't review your documents, all your changes will be lost.");
        alert.addButton(tr("Review Changes…"));
        alert.addButton(tr("Cancel"));
        alert.addButton(tr("Discard Changes"));
        // Subtracting the first button's code gives the button's index in the order added above: 0
        // reviews, 2 discards. Cancel (1) and any unexpected answer land in the default, which
        // stops the quit.
        switch (alert.runModal() - Alert::FirstButtonReturn) {
        case 0:
            break;
        case 2:
            return true;
        default:
            return false;
        }
    }
    for (const QPointer<Document> &document : std::as_const(edited)) {
        // The list was taken before the first question, so by now a document may be deleted,
        // closed or already saved; such a document needs no question.
        if (!document || document->isClosed() || !document->isDocumentEdited())
            continue;
        // The question is about what the user sees in front.
        for (WindowController *controller : document->windowControllers()) {
            if (controller->isWindowLoaded() && controller->window()) {
                controller->window()->makeKeyAndOrderFront();
                break;
            }
        }
        // The first refusal ends the review at once: later documents are not asked about, while
        // saves already made stay made.
        if (!document->canCloseDocument())
            return false;
    }
    return true;
}

Document *DocumentController::documentForURL(const QUrl &url) const
{
    // A URL that is not a local file matches no open document, so openDocumentWithContentsOfURL()
    // goes on to try making one.
    return url.isLocalFile() ? documentForPath(url.toLocalFile()) : nullptr;
}

Document *DocumentController::documentForPath(const QString &path) const
{
    const QString wanted = comparablePath(path);
    if (wanted.isEmpty())
        return nullptr;
    for (Document *document : documents()) {
        if (comparablePath(document->filePath()) == wanted)
            return document;
    }
    return nullptr;
}

void DocumentController::registerDocumentClass(const QString &name, const QStringList &readableTypes,
                                               DocumentFactory factory)
{
    DocumentClass entry{name, readableTypes, std::move(factory)};
    for (DocumentClass &existing : m_classes) {
        if (existing.name == name) {
            // Replaced in place, so the class keeps its position and with it its precedence in
            // documentClassForType() and defaultType().
            existing = std::move(entry);
            return;
        }
    }
    m_classes.append(std::move(entry));
}

void DocumentController::unregisterDocumentClass(const QString &name)
{
    m_classes.removeIf([&name](const DocumentClass &entry) { return entry.name == name; });
}

const DocumentController::DocumentClass *DocumentController::documentClass(const QString &name) const
{
    // The result points into m_classes and holds only until a class is registered or unregistered;
    // use it at once and don't store it.
    for (const DocumentClass &entry : m_classes) {
        if (entry.name == name)
            return &entry;
    }
    return nullptr;
}

QStringList DocumentController::documentClassNames() const
{
    QStringList names;
    for (const DocumentClass &entry : m_classes)
        names.append(entry.name);
    return names;
}

QStringList DocumentController::readableTypesForClass(const QString &name) const
{
    const DocumentClass *entry = documentClass(name);
    return entry ? entry->readableTypes : QStringList();
}

QString DocumentController::documentClassForType(const QString &type) const
{
    if (type.isEmpty())
        return QString();
    // Exact matches need a full pass of their own. If the first class reads a general type and the
    // second reads a narrower one that conforms to it, a file of the narrower type must go to the
    // second, although the first would accept it too.
    for (const DocumentClass &entry : m_classes) {
        if (entry.readableTypes.contains(type))
            return entry.name;
    }
    for (const DocumentClass &entry : m_classes) {
        for (const QString &readable : entry.readableTypes) {
            if (TypeRegistry::conformsTo(type, readable))
                return entry.name;
        }
    }
    return QString();
}

Document *DocumentController::instantiateDocumentClass(const QString &name) const
{
    const DocumentClass *entry = documentClass(name);
    // Null covers both an unregistered name and a class registered with an empty factory, so
    // callers check one result.
    return entry && entry->factory ? entry->factory() : nullptr;
}

QString DocumentController::defaultType() const
{
    // Classes registered without types are passed over: with type lists {} and {a, b}, the answer
    // is a.
    for (const DocumentClass &entry : m_classes) {
        if (!entry.readableTypes.isEmpty())
            return entry.readableTypes.first();
    }
    return QString();
}

QString DocumentController::displayNameForType(const QString &type) const
{
    const QString description = TypeRegistry::description(type);
    // A type with no description is shown by its identifier, so the user sees some name for it.
    return description.isEmpty() ? type : description;
}

QString DocumentController::typeForContentsOfURL(const QUrl &url, Error *error) const
{
    const QString type = url.isLocalFile() ? TypeRegistry::identifierForFile(url.toLocalFile()) : QString();
    // The empty type is the sign of failure; the error is an extra that callers may decline by
    // passing null.
    if (type.isEmpty() && error)
        *error = DocumentError::make(DocumentError::FileReadNoSuchFile, url.toLocalFile());
    return type;
}

Document *DocumentController::makeDocumentWithContentsOfURL(const QUrl &url, Error *error)
{
    const QString type = typeForContentsOfURL(url, error);
    if (type.isEmpty())
        return nullptr;
    Document *document = instantiateDocumentClass(documentClassForType(type));
    if (!document) {
        if (error)
            *error = DocumentError::make(DocumentError::FileReadUnsupportedType, url.toLocalFile());
        return nullptr;
    }
    // Read into a local error, so that a failure without details can be told apart even when the
    // caller passed no error pointer. It is then reported as a corrupt file.
    Error readError;
    if (!document->initWithContentsOfURL(url, type, &readError)) {
        // The document has not been added to the list yet, so nothing else here refers to it and
        // it can be deleted directly.
        delete document;
        if (error)
            *error = readError.isNull()
                         ? DocumentError::make(DocumentError::FileReadCorruptFile, url.toLocalFile())
                         : readError;
        return nullptr;
    }
    return document;
}

Document *DocumentController::makeUntitledDocumentOfType(const QString &type, Error *error)
{
    Document *document = instantiateDocumentClass(documentClassForType(type));
    if (!document) {
        if (error)
            *error = DocumentError::make(DocumentError::FileReadUnsupportedType, QString());
        return nullptr;
    }
    document->setFileType(type);
    return document;
}

Document *DocumentController::openDocumentWithContentsOfURL(const QUrl &url, bool display, Error *error)
{
    // Looking first keeps one file from being opened as two documents with separate edits.
    if (Document *open = documentForURL(url)) {
        if (display)
            open->showWindows();
        return open;
    }
    return addWithWindows(makeDocumentWithContentsOfURL(url, error), display);
}

Document *DocumentController::openUntitledDocumentAndDisplay(bool display, Error *error)
{
    return addWithWindows(makeUntitledDocumentOfType(defaultType(), error), display);
}

Document *DocumentController::addWithWindows(Document *document, bool display)
{
    if (!document)
        return nullptr;
    // Adding comes first, so documentsChanged goes out before makeWindowControllers() is called; a
    // directly connected slot must not count on the document having windows.
    addDocument(document);
    document->makeWindowControllers();
    if (display)
        document->showWindows();
    return document;
}

QList<QUrl> DocumentController::URLsFromRunningOpenPanel()
{
    OpenPanel panel;
    panel.allowsMultipleSelection = true;
    // With no class registered the type list stays empty, which the panel takes as no restriction
    // by type.
    for (const DocumentClass &entry : std::as_const(m_classes))
        panel.allowedFileTypes.append(entry.readableTypes);
    panel.shouldEnablePath = [this](const QString &path) { return panelShouldEnablePath(path); };
    if (panel.runModal() != SavePanel::OK)
        return {};
    return panel.urls();
}

bool DocumentController::panelShouldEnablePath(const QString &) const
{
    return true;
}

void DocumentController::openDocument(QObject *)
{
    for (const QUrl &url : URLsFromRunningOpenPanel()) {
        // A new error for each file: one failure is presented and the loop goes on to the
        // remaining files.
        Error error;
        if (!openDocumentWithContentsOfURL(url, true, &error))
            presentError(error);
    }
}

void DocumentController::newDocument(QObject *)
{
    Error error;
    if (!openUntitledDocumentAndDisplay(true, &error))
        presentError(error);
}

bool DocumentController::presentError(const Error &error)
{
    showErrorAlert(error);
    return false;
}

void DocumentController::showErrorAlert(const Error &error)
{
    // A failure that left no error behind brings up no empty alert.
    if (error.isNull())
        return;
    Alert alert;
    alert.messageText = error.localizedDescription();
    alert.informativeText = error.localizedRecoverySuggestion();
    alert.runModal();
}

} // namespace platform
