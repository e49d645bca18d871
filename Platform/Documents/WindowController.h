#pragma once

#include "Platform/Actions/Responder.h"

#include <QObject>
#include <QPointer>
#include <QVariantMap>

namespace platform {

class Document;
class Window;

// Owns one window and ties it to a document, when there is one. A controller made without a
// window loads it on first use of window() (loadWindow(), then windowDidLoad()). While it
// has a document, the window's title is the document's display name and the window shows
// whether the document has unsaved changes.
class WindowController : public QObject, public Responder
{
    Q_OBJECT

public:
    explicit WindowController(Window *window = nullptr, QObject *parent = nullptr);
    ~WindowController() override;

    Window *window() const;
    void setWindow(Window *window);
    bool isWindowLoaded() const;
    Document *document() const;
    // Subclasses that follow their document (a window that takes another file in place)
    // replace it and call this version.
    virtual void setDocument(Document *document);

    // Closing this window closes the document even when it has other windows.
    bool shouldCloseDocument() const { return m_shouldCloseDocument; }
    void setShouldCloseDocument(bool close) { m_shouldCloseDocument = close; }
    // Whether the document controller may cascade the window from the front one.
    bool shouldCascadeWindows() const { return m_shouldCascadeWindows; }
    void setShouldCascadeWindows(bool cascade) { m_shouldCascadeWindows = cascade; }

    virtual QString windowTitleForDocumentDisplayName(const QString &displayName) const;
    void synchronizeWindowTitleWithDocumentName();

    void showWindow();
    void close();

    // Window restoration: what the controller adds to its window's record at quit, and reads
    // back from it when the window is made again at launch. Values are property-list values.
    virtual void encodeRestorableState(QVariantMap &state) const;
    virtual void restoreState(const QVariantMap &state);

    // Called by the window once it has closed: a document closes with its last window, or
    // with this one when shouldCloseDocument() is on.
    virtual void windowDidClose();

protected:
    // Makes the window (setWindow()) the first time it is asked for; the default makes none.
    virtual void loadWindow();
    virtual void windowDidLoad();

private:
    QPointer<Window> m_window;
    QPointer<QObject> m_document;
    bool m_loadAttempted = false;
    bool m_shouldCloseDocument = false;
    bool m_shouldCascadeWindows = true;
};

} // namespace platform
