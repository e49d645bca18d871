#include "Platform/Documents/DocumentController.h"

#include "Platform/Documents/Document.h"

namespace platform {

namespace {

QPointer<DocumentController> &sharedController()
{
    static QPointer<DocumentController> controller;
    return controller;
}

} // namespace

DocumentController::DocumentController(QObject *parent) : QObject(parent)
{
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
    for (const QPointer<Document> &document : m_documents) {
        if (document && !document->isClosed())
            result.append(document);
    }
    return result;
}

void DocumentController::addDocument(Document *document)
{
    if (!document || m_documents.contains(document))
        return;
    m_documents.append(document);
    Q_EMIT documentsChanged();
}

void DocumentController::removeDocument(Document *document)
{
    if (m_documents.removeAll(document) > 0)
        Q_EMIT documentsChanged();
}

} // namespace platform
