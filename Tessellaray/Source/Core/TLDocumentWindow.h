#pragma once

#include "Platform/Toolbars/Toolbar.h"
#include "Platform/Windows/Window.h"
#include "Tessellaray/Source/Core/TLWindowControllerRoles.h"

#include <QPointer>

// Posted with the window as sender just before a document window enters or leaves full screen.
inline const QString TLWindowWillToggleFullScreen = QStringLiteral("TLWindowWillToggleFullScreen");

// The window of image, movie and browser documents and of slideshows.
//
// Its close button closes every other window with Shift held, and every window with Option
// (Alt); the close button is the window manager's, so a close request from it is taken over
// here. The window keeps its title bar on the screen when it is ordered in, unless its
// controller suspends that while it places the window itself. Whenever it comes to the front
// it tells its delegate, or else its window controller, when that answers
// TLWindowOrderFrontObserving; it may tell it more than once for one ordering.
class TLDocumentWindow : public platform::Window, public TLScreenConstraining
{
    Q_OBJECT

public:
    explicit TLDocumentWindow(QWidget *parent = nullptr);
    ~TLDocumentWindow() override;

    // Windows of this kind are saved at quit under this restoration class, each with an
    // identifier of its own.
    static const QString restorationClassName;

    bool suspendConstrainingToScreen() const { return m_suspendConstrainingToScreen; }
    void setSuspendConstrainingToScreen(bool suspend) override { m_suspendConstrainingToScreen = suspend; }

    // Where the close button's click goes when no modifier changes it: the window's own
    // "performClose:". A window without a close button has none.
    QObject *closeButtonTarget() const { return m_closeButtonTarget; }
    QString closeButtonAction() const { return m_closeButtonAction; }
    void setCloseButtonAction(const QString &action) { m_closeButtonAction = action; }

    // Shift: every other window closes; Option: every window closes (both later, from the
    // event loop, so this window's own click is over first, and never while the application
    // is closing all windows already); otherwise the close button's own action.
    void closeButtonClicked(QObject *sender);

    // The frame the window takes when it is ordered in at the proposed frame: the proposed one
    // while constraining is suspended and the window is visible, or while suspended and the
    // proposed title bar lies on a screen below the top of its visible frame; otherwise moved
    // (and shortened when taller than the screen) so the title bar is on the screen.
    platform::Rect constrainFrameRect(const platform::Rect &proposed, const std::optional<platform::Screen> &screen) const;

    // Posts TLWindowWillToggleFullScreen, then enters or leaves full screen. The delegate, or
    // else the window controller, is told as TLFullScreenObserving says, and gives the
    // presentation options; so it is when the window manager changes the window's full screen,
    // though only once it has changed. Leaving, the window comes back to the frame it had
    // before, and "did exit" comes once it has (platform::Window::exitFullScreen).
    void toggleFullScreen(QObject *sender);
    // Escape: leaves full screen.
    virtual void cancelOperation(QObject *sender);

    void setVisible(bool visible) override;
    // The full-screen command reads "Exit Full Screen" while the window is in full screen.
    bool validateMenuItem(platform::MenuItem *item) override;

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void noteOrderedFront();
    TLFullScreenObserving *fullScreenObserver() const;
    void takePresentationOptions(TLFullScreenObserving *observer);

    bool m_suspendConstrainingToScreen = false;
    QPointer<QObject> m_closeButtonTarget;
    QString m_closeButtonAction;
    bool m_togglingFullScreen = false;
};
