#pragma once

#include "Platform/Actions/Responder.h"
#include "Platform/Geometry/Rect.h"
#include "Platform/Screens/Screen.h"

#include <QMainWindow>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <optional>

namespace platform {

class Toolbar;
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
    // Presentation options of full screen, with the platform's values.
    enum PresentationOption : quint64 {
        AutoHideMenuBarPresentation = 1U << 2,
        FullScreenPresentation = 1U << 10,
        AutoHideToolbarPresentation = 1U << 11,
    };
    static constexpr quint64 defaultFullScreenPresentationOptions =
        FullScreenPresentation | AutoHideMenuBarPresentation;
    // Without word from the window manager, a live resize ends after this long without a resize.
    static constexpr int liveResizeQuietMilliseconds = 300;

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

    // The size the window shows at: its own once one was set, else what its layout asks for.
    QSize sizeToShow() const { return testAttribute(Qt::WA_Resized) ? size() : sizeHint(); }

    void makeKeyAndOrderFront();
    void orderOut();
    // Sets how the window blocks the others, also while it is shown. Qt registers a window's
    // modality as the window shows or hides: changed while shown, the window would keep
    // blocking every window that existed then (or never block them). A shown window is hidden
    // for the change and shown again.
    void setModality(Qt::WindowModality modality);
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

    // The window's toolbar, shown at its top; nullptr without one. The window does not own it.
    Toolbar *toolbar() const;
    void setToolbar(Toolbar *toolbar);

    // In full screen the menu bar hides, and with AutoHideToolbarPresentation the toolbar too
    // (it stays visible as a setting); both come back while the pointer is at the top edge of
    // the window and over them, and hide again when it leaves them.
    quint64 fullScreenPresentationOptions() const { return m_presentationOptions; }
    void setFullScreenPresentationOptions(quint64 options);
    bool areFullScreenBarsHidden() const { return m_barsHidden; }
    // Shows or hides the bars for the pointer at that place (Qt's global coordinates); while
    // the window is in full screen a timer hands it the pointer's place.
    void trackPointerForFullScreenBars(QPoint pointer);

    // Full screen that comes back to the window's frame. Entering keeps the frame. The window
    // manager gives a window back its place late, after the window's state has changed: leaving
    // (also a full screen the window manager has ended by itself) waits until it lets go of the
    // window (at most fullScreenExitMilliseconds), puts the kept frame back when there is one
    // and then calls `left`. Resizes meanwhile are no live resize.
    static constexpr int fullScreenExitMilliseconds = 3000;
    void enterFullScreen();
    void exitFullScreen(std::function<void()> left);
    bool isLeavingFullScreen() const { return bool(m_fullScreenLeft); }
    // Ends a wait under way at once.
    void finishLeavingFullScreen();

    // Live resize. The window manager resizes windows by their frame without telling the
    // program when the drag begins or ends, and the program sees no button press meanwhile: a
    // resize that the window system makes starts a live resize unless one is under way, and
    // one ends when no such resize came for liveResizeQuietMilliseconds. Resizes the program
    // asks for, and full screen, are none.
    bool inLiveResize() const { return m_inLiveResize; }
    // The proportions the window's content (below its menu bar and toolbar) keeps while the
    // person resizes it, as a hint to the window manager; an empty size keeps none.
    Size contentAspectRatio() const { return m_contentAspectRatio; }
    void setContentAspectRatio(Size ratio);

    // A sheet is a window-modal dialog over this window; endSheet() hands its code back.
    void beginSheet(Window *sheet, std::function<void(int)> completion);
    void endSheet(Window *sheet, int returnCode);
    Window *attachedSheet() const { return m_sheet; }

Q_SIGNALS:
    void windowWillClose();
    void windowWillStartLiveResize();
    // A resize by the window manager during a live resize; the frame has its new size.
    void windowDidLiveResize();
    void windowDidEndLiveResize();

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void updateFullScreenBars();
    void setFullScreenBarsHidden(bool hidden);
    void endLiveResize();
    void applyContentAspectRatio();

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
    QPointer<Toolbar> m_toolbar;
    quint64 m_presentationOptions = defaultFullScreenPresentationOptions;
    bool m_fullScreenPresentation = false;
    bool m_barsHidden = false;
    QTimer m_pointerTimer;
    bool m_inLiveResize = false;
    QTimer m_liveResizeQuiet;
    Size m_contentAspectRatio;
    // The place of the frame's top-left corner and the content's size, in Qt's coordinates:
    // both as the window manager took them, whatever its decorations measure on the way back.
    std::optional<QRect> m_geometryBeforeFullScreen;
    std::function<void()> m_fullScreenLeft;
    QTimer m_fullScreenExitWatch;
};

} // namespace platform
