#pragma once

#include "Platform/Actions/Responder.h"
#include "Platform/Errors/Error.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QUrl>

namespace platform {

class SavePanel;
class UndoManager;
class Window;
class WindowController;

// A document: its file, type and display name, whether it has unsaved changes (a change
// count that follows its undo manager), the window controllers that show it, and reading,
// saving and reverting. Subclasses read and write their content (readFromURL()/writeToURL(),
// or readFromData()/dataOfType() for documents kept in one piece of data).
//
// Saving never writes into the file itself: the content goes to a new file in the same
// folder, which then takes the old file's place in one rename, so a failed save leaves the
// old file as it was. There is no autosave. Main thread only.
class Document : public QObject, public Responder
{
    Q_OBJECT

public:
    enum ChangeType { ChangeDone, ChangeUndone, ChangeRedone, ChangeCleared };
    // Save writes the document's own file; Save As gives the document a new file; Save To
    // writes a copy and leaves the document's file and change count alone.
    enum SaveOperationType { SaveOperation, SaveAsOperation, SaveToOperation };

    explicit Document(QObject *parent = nullptr);
    ~Document() override;

    QUrl fileURL() const { return m_fileURL; }
    virtual void setFileURL(const QUrl &url);
    // The local path of fileURL(); empty without a file.
    QString filePath() const { return m_fileURL.toLocalFile(); }
    void setFilePath(const QString &path);
    // The type identifier the document was read as or last saved as.
    QString fileType() const { return m_fileType; }
    void setFileType(const QString &type) { m_fileType = type; }
    // The file's modification date when the document last read or saved it.
    QDateTime fileModificationDate() const { return m_fileModificationDate; }
    void setFileModificationDate(const QDateTime &date) { m_fileModificationDate = date; }

    // The name set with setDisplayName(), else the file's name, else "Untitled".
    virtual QString displayName() const;
    void setDisplayName(const QString &name);

    int changeCount() const { return m_changeCount; }
    bool isDocumentEdited() const { return m_changeCount != 0; }
    void updateChangeCount(ChangeType change);

    // Made on first use, unless the document has none. Closing an outermost group that holds
    // actions counts as a change; undo and redo count back and forth.
    UndoManager *undoManager();
    bool hasUndoManager() const { return m_hasUndoManager; }
    void setHasUndoManager(bool has);

    // Reading. initWithContentsOfURL() reads the file and, when that works, takes it as the
    // document's file and type with no unsaved changes.
    [[nodiscard]] bool initWithContentsOfURL(const QUrl &url, const QString &type, Error *error);
    // The default reads the whole file and hands it to readFromData().
    [[nodiscard]] virtual bool readFromURL(const QUrl &url, const QString &type, Error *error);
    // The default fails: a document that reads data says how.
    [[nodiscard]] virtual bool readFromData(const QByteArray &data, const QString &type, Error *error);
    // Reads the file again; the undo steps and the unsaved changes are gone after it.
    [[nodiscard]] virtual bool revertToContentsOfURL(const QUrl &url, const QString &type, Error *error);

    // Writing. saveToURL() writes through writeToURL() into a new file beside the target and
    // renames it over the target (keeping the old file's permissions and extended attributes);
    // after Save and Save As the document takes the file and type and has no unsaved changes.
    [[nodiscard]] virtual bool saveToURL(const QUrl &url, const QString &type, SaveOperationType operation, Error *error);
    // Writes the whole content to url (a file that does not exist yet). originalContentsURL
    // is the file being replaced, when there is one. The default writes dataOfType().
    [[nodiscard]] virtual bool writeToURL(const QUrl &url, const QString &type, SaveOperationType operation,
                            const QUrl &originalContentsURL, Error *error);
    // Hands what the system holds of the file (or folder) to the disk; false when that fails.
    // saveToURL() does it before the rename; a writer on another thread may do it first, so
    // that the main thread finds nothing left to wait for. Any thread.
    [[nodiscard]] static bool syncToDisk(const QString &path);
    // The default fails: a document that writes data says how.
    virtual QByteArray dataOfType(const QString &type, Error *error);
    // The types a save panel offers; the default is the document's own type.
    virtual QStringList writableTypesForSaveOperation(SaveOperationType operation) const;

    // The save panel. prepareSavePanel() may change the panel (accessory view, allowed types)
    // and refuse (false: no save). fileTypeFromLastRunSavePanel() is the type to write: the
    // offered type of the chosen name's extension, else the first one offered.
    virtual bool prepareSavePanel(SavePanel *panel);
    virtual QString fileTypeFromLastRunSavePanel() const;
    // Save (a document with a file is saved at once), Save As or Save To as the menu does it:
    // a save panel when one is needed, failures shown with presentError(). True when saved.
    bool saveDocumentWithOperation(SaveOperationType operation);

    // Actions "saveDocument:", "saveDocumentAs:", "saveDocumentTo:", "revertDocumentToSaved:"
    // (asks first), "undo:" and "redo:".
    void saveDocument(QObject *sender);
    void saveDocumentAs(QObject *sender);
    void saveDocumentTo(QObject *sender);
    void revertDocumentToSaved(QObject *sender);
    bool validateMenuItem(MenuItem *item) override;

    // Shows the error (through the shared document controller when there is one); true when
    // the problem was dealt with.
    virtual bool presentError(const Error &error);

    QList<WindowController *> windowControllers() const;
    void addWindowController(WindowController *controller);
    // The controller leaves the document (and its ownership) but keeps its window.
    void removeWindowController(WindowController *controller);
    // Makes the document's window controllers; the default makes none.
    virtual void makeWindowControllers();
    virtual void showWindows();
    // The window of the first window controller, for sheets and panels.
    Window *windowForSheet() const;
    // Every window controller retitles its window from displayName() and the edited state.
    void synchronizeWindowTitles();

    // Asks whether to save an edited document: Save, Cancel or Don't Save. True when the
    // document may close (saved, or the changes given up).
    bool canCloseDocument();

    // Closes the windows and leaves the document controller's list.
    virtual void close();
    bool isClosed() const { return m_closed; }

Q_SIGNALS:
    void documentEditedChanged(bool edited);

private:
    [[nodiscard]] bool writeSafelyToURL(const QUrl &url, const QString &type, SaveOperationType operation, Error *error);
    void undoManagerChanged(const QString &notification, bool groupHasActions);

    QUrl m_fileURL;
    QString m_fileType;
    QDateTime m_fileModificationDate;
    QString m_displayName;
    QString m_lastSavePanelPath;
    int m_changeCount = 0;
    bool m_closed = false;
    bool m_hasUndoManager = true;
    UndoManager *m_undoManager = nullptr;
    QList<QPointer<WindowController>> m_windowControllers;
};

} // namespace platform
