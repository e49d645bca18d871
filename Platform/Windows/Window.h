#pragma once

#include "Platform/Actions/Responder.h"
#include "Platform/Geometry/Rect.h"
#include "Platform/Screens/Screen.h"

#include <QMainWindow>
#include <QPointer>

#include <functional>
#include <optional>

namespace platform {

class WindowController;
class WindowDelegate;

// A top-level window with its frame in y-up screen coordinates. Every window shows the main
// menu in its menu bar unless it is a panel. Choosing the close button goes through
// performClose(), so the delegate and the document are asked first.
class Window : public QMainWindow, public Responder
{
    Q_OBJECT

public:
    enum Level { NormalLevel = 0, FloatingLevel = 3 };

    explicit Window(QWidget *parent = nullptr);
    ~Window() override;

    // Frame (decorations included) and content rectangle, y-up.
    Rect frame() const;
    void setFrame(const Rect &frame, bool display);
    void setFrameTopLeftPoint(Point topLeft);
    Rect contentRectForFrameRect(const Rect &frame) const;
    Rect frameRectForContentRect(const Rect &content) const;
    // The screen that holds the most of the window; the first screen when none does.
    std::optional<Screen> screen() const;

    QString title() const;
    void setTitle(const QString &title);
    // Whether the window's document has unsaved changes; the title bar marks it.
    bool isDocumentEdited() const { return m_documentEdited; }
    void setDocumentEdited(bool edited);

    WindowController *windowController() const;
    void setWindowController(WindowController *controller);
    WindowDelegate *delegate() const { return m_delegate; }
    void setDelegate(WindowDelegate *delegate) { m_delegate = delegate; }

    // The window's own answer to closing, when it has one (nullopt: it has none).
    virtual std::optional<bool> windowShouldClose();

    bool isMiniaturized() const { return isMinimized(); }
    void miniaturize();
    int level() const { return m_level; }
    void setLevel(int level) { m_level = level; }
    bool hasCloseButton() const { return m_hasCloseButton; }
    void setHasCloseButton(bool closable);
    virtual bool canBecomeMainWindow() const { return true; }
    bool isInFullScreen() const { return isFullScreen(); }
    bool isExcludedFromWindowsMenu() const { return m_excludedFromWindowsMenu; }
    void setExcludedFromWindowsMenu(bool excluded) { m_excludedFromWindowsMenu = excluded; }
    bool isKeyWindow() const;
    bool isMainWindow() const;
    // Desktop spaces are not tracked on Linux: every window is on the current one.
    bool isOnActiveSpace() const { return true; }

    void makeKeyAndOrderFront();
    void orderOut();
    // Asks the delegate (or the window) and the document, then closes.
    void performClose(QObject *sender);
    // Closes at once without asking.
    void close();
    bool isClosed() const { return m_closed; }

    // Window restoration: the identifier and the name of the class that recreates the window.
    QString restorationIdentifier() const { return m_restorationIdentifier; }
    void setRestorationIdentifier(const QString &identifier) { m_restorationIdentifier = identifier; }
    QString restorationClass() const { return m_restorationClass; }
    void setRestorationClass(const QString &name) { m_restorationClass = name; }

    // A sheet is a window-modal dialog over this window; endSheet() hands its code back.
    void beginSheet(Window *sheet, std::function<void(int)> completion);
    void endSheet(Window *sheet, int returnCode);
    Window *attachedSheet() const { return m_sheet; }

Q_SIGNALS:
    void windowWillClose();

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QPointer<QObject> m_controller;
    WindowDelegate *m_delegate = nullptr;
    int m_level = NormalLevel;
    bool m_hasCloseButton = true;
    bool m_excludedFromWindowsMenu = false;
    bool m_closing = false;
    bool m_closed = false;
    bool m_documentEdited = false;
    QString m_restorationIdentifier;
    QString m_restorationClass;
    QPointer<Window> m_sheet;
    std::function<void(int)> m_sheetCompletion;
};

} // namespace platform
