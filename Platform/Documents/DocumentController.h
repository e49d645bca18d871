#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

namespace platform {

class Document;

// The list of open documents. One controller is the shared one: the first made.
class DocumentController : public QObject
{
    Q_OBJECT

public:
    explicit DocumentController(QObject *parent = nullptr);
    ~DocumentController() override;

    static DocumentController *shared();

    QList<Document *> documents() const;
    int documentCount() const { return int(documents().size()); }
    virtual void addDocument(Document *document);
    virtual void removeDocument(Document *document);

Q_SIGNALS:
    void documentsChanged();

private:
    QList<QPointer<Document>> m_documents;
};

} // namespace platform
