#pragma once

#include "Platform/Actions/Responder.h"

#include <QList>
#include <QObject>
#include <QPointer>

namespace platform {

class WindowController;

// A document: its file, its display name and whether it has unsaved changes, and the window
// controllers that show it. Reading and saving belong to subclasses.
class Document : public QObject, public Responder
{
    Q_OBJECT

public:
    explicit Document(QObject *parent = nullptr);
    ~Document() override;

    QString filePath() const { return m_filePath; }
    void setFilePath(const QString &path);
    // The file's name, or "Untitled" for a document without a file, unless one was set.
    QString displayName() const;
    void setDisplayName(const QString &name);

    bool isDocumentEdited() const { return m_changeCount != 0; }
    enum ChangeType { ChangeDone, ChangeUndone, ChangeCleared };
    void updateChangeCount(ChangeType change);

    QList<WindowController *> windowControllers() const;
    void addWindowController(WindowController *controller);
    void showWindows();

    // Asks whether to save an edited document: Save, Cancel or Don't Save. True when the
    // document may close (saved, or the changes given up).
    bool canCloseDocument();
    // Saving comes with the document types; a document that cannot save says so (false).
    virtual bool saveDocument();

    // Closes the windows and leaves the document controller's list.
    void close();
    bool isClosed() const { return m_closed; }

Q_SIGNALS:
    void documentEditedChanged(bool edited);

private:
    QString m_filePath;
    QString m_displayName;
    int m_changeCount = 0;
    bool m_closed = false;
    QList<QPointer<WindowController>> m_windowControllers;
};

} // namespace platform
