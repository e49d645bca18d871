#include "Platform/Documents/Document.h"

#include "Platform/Documents/DocumentController.h"
#include "Platform/Documents/WindowController.h"
#include "Platform/Windows/Alert.h"

#include <QFileInfo>

namespace platform {

Document::Document(QObject *parent) : QObject(parent)
{
}

Document::~Document()
{
    for (const QPointer<WindowController> &controller : std::as_const(m_windowControllers))
        delete controller.data();
}

void Document::setFilePath(const QString &path)
{
    m_filePath = path;
}

QString Document::displayName() const
{
    if (!m_displayName.isEmpty())
        return m_displayName;
    if (!m_filePath.isEmpty())
        return QFileInfo(m_filePath).fileName();
    return tr("Untitled");
}

void Document::setDisplayName(const QString &name)
{
    m_displayName = name;
}

void Document::updateChangeCount(ChangeType change)
{
    const bool wasEdited = isDocumentEdited();
    switch (change) {
    case ChangeDone:
        ++m_changeCount;
        break;
    case ChangeUndone:
        --m_changeCount;
        break;
    case ChangeCleared:
        m_changeCount = 0;
        break;
    }
    if (wasEdited != isDocumentEdited())
        Q_EMIT documentEditedChanged(isDocumentEdited());
}

QList<WindowController *> Document::windowControllers() const
{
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
    controller->setDocument(this);
    if (!controller->parent())
        controller->setParent(this);
}

void Document::showWindows()
{
    for (WindowController *controller : windowControllers())
        controller->showWindow();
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
    switch (alert.runModal() - Alert::FirstButtonReturn) {
    case 0:
        return saveDocument();
    case 2:
        return true;
    default:
        return false;
    }
}

bool Document::saveDocument()
{
    return false;
}

void Document::close()
{
    if (m_closed)
        return;
    m_closed = true;
    for (WindowController *controller : windowControllers())
        controller->close();
    if (auto *controller = DocumentController::shared())
        controller->removeDocument(this);
    deleteLater();
}

} // namespace platform
