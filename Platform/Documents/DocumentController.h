#pragma once

#include "Platform/Errors/Error.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QUrl>

#include <functional>

namespace platform {

class Document;
class OpenPanel;

// The list of open documents and the opening half of the document architecture: which
// document class reads a type, making documents from files, the Open command and showing
// errors. One controller is the shared one: the first made.
//
// Document classes are registered by name with the types they read; a type goes to the first
// class that reads it exactly, else to the first that reads a type it conforms to
// (TypeRegistry). Main thread only.
class DocumentController : public QObject
{
    Q_OBJECT

public:
    using DocumentFactory = std::function<Document *()>;

    explicit DocumentController(QObject *parent = nullptr);
    ~DocumentController() override;

    static DocumentController *shared();

    QList<Document *> documents() const;
    int documentCount() const { return int(documents().size()); }
    virtual void addDocument(Document *document);
    virtual void removeDocument(Document *document);
    // The open document of that file (compared as absolute, cleaned paths), or nullptr.
    Document *documentForURL(const QUrl &url) const;
    Document *documentForPath(const QString &path) const;

    // A class registered again under the same name replaces the earlier one.
    void registerDocumentClass(const QString &name, const QStringList &readableTypes,
                               DocumentFactory factory);
    void unregisterDocumentClass(const QString &name);
    // Names in the order of registration.
    virtual QStringList documentClassNames() const;
    QStringList readableTypesForClass(const QString &name) const;
    // The class name for the type; empty when no class reads it.
    virtual QString documentClassForType(const QString &type) const;
    // A new, empty document of the class; nullptr for a name not registered.
    Document *instantiateDocumentClass(const QString &name) const;
    // The first type the first class reads; what New makes.
    virtual QString defaultType() const;
    virtual QString displayNameForType(const QString &type) const;

    // The file's type identifier (TypeRegistry::identifierForFile); empty, with an error,
    // when nothing is at the path.
    virtual QString typeForContentsOfURL(const QUrl &url, Error *error) const;
    // A document of the file's class that has read the file; not yet added.
    virtual Document *makeDocumentWithContentsOfURL(const QUrl &url, Error *error);
    virtual Document *makeUntitledDocumentOfType(const QString &type, Error *error);
    // The open document of the file, brought forward when display is on; else a new one,
    // added, with its window controllers made and, when display is on, shown.
    virtual Document *openDocumentWithContentsOfURL(const QUrl &url, bool display, Error *error);
    // A new untitled document of the default type, added and shown.
    virtual Document *openUntitledDocumentAndDisplay(bool display, Error *error);

    // The action "openDocument:": an open panel for files of every registered type; the
    // chosen files are opened, each failure presented.
    virtual void openDocument(QObject *sender);
    // The action "newDocument:".
    virtual void newDocument(QObject *sender);
    // Runs the panel set up for opening documents; the chosen files, or none when cancelled.
    QList<QUrl> URLsFromRunningOpenPanel();
    // Which files the Open panel offers; the default offers every file of the allowed types.
    virtual bool panelShouldEnablePath(const QString &path) const;

    // Before the program quits or the session ends: asks about every document with unsaved
    // changes, front window first. One such document is asked about as closing it would be
    // (Save, Cancel, Don't Save); several first bring one question whether to review them at
    // all. True when quitting may go on: each document saved or its changes given up (the
    // documents stay open either way). False when the user cancelled or a save failed.
    virtual bool reviewUnsavedDocuments();
    // The open documents with unsaved changes, in the order of their front windows (those
    // without a window last).
    QList<Document *> editedDocuments() const;

    // Shows the error in an alert; answers whether the problem was dealt with (never, here).
    virtual bool presentError(const Error &error);
    // The alert presentError() shows; nothing for a null error.
    static void showErrorAlert(const Error &error);

Q_SIGNALS:
    void documentsChanged();

private:
    struct DocumentClass
    {
        QString name;
        QStringList readableTypes;
        DocumentFactory factory;
    };

    const DocumentClass *documentClass(const QString &name) const;
    Document *addWithWindows(Document *document, bool display);

    QList<QPointer<Document>> m_documents;
    QList<DocumentClass> m_classes;
};

} // namespace platform
