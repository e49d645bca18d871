#pragma once

#include "Platform/Actions/Responder.h"

#include <QObject>
#include <QPointer>

namespace platform {

class Document;
class Window;

// Owns one window and ties it to a document, when there is one.
class WindowController : public QObject, public Responder
{
    Q_OBJECT

public:
    explicit WindowController(Window *window = nullptr, QObject *parent = nullptr);
    ~WindowController() override;

    Window *window() const;
    void setWindow(Window *window);
    Document *document() const;
    void setDocument(Document *document);

    void showWindow();
    void close();

    // Called by the window once it has closed: a document closes with its last window.
    virtual void windowDidClose();

private:
    QPointer<Window> m_window;
    QPointer<QObject> m_document;
};

} // namespace platform
