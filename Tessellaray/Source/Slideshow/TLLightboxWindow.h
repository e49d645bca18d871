#pragma once

#include "Platform/Windows/Window.h"

#include <QPointer>

class TLLightbox;

// The lightbox's window: frameless, dark, without a menu bar. It takes the keyboard but never
// becomes the main window, so the document windows keep their place in the Window menu and the
// main menu's commands. However it is asked to close (Escape, the Close command, the window
// manager), the lightbox closes, with its clean-up.
class TLLightboxWindow : public platform::Window
{
    Q_OBJECT

public:
    explicit TLLightboxWindow(TLLightbox *lightbox);
    ~TLLightboxWindow() override;

    bool canBecomeMainWindow() const override { return false; }
    // Dismisses the lightbox, which closes the window; answers false, as nothing is left to close.
    std::optional<bool> windowShouldClose() override;
    // Escape.
    void cancelOperation(QObject *sender);
    bool validateMenuItem(platform::MenuItem *item) override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    // Another program taking the keyboard is this window resigning key, which closes the
    // lightbox as any other change of the key window does.
    void changeEvent(QEvent *event) override;

private:
    QPointer<TLLightbox> m_lightbox;
};
