#pragma once

#include "Platform/Windows/Window.h"

// A window that closes on Escape, as Close would close it.
class TLCancelableWindow : public platform::Window
{
    Q_OBJECT

public:
    explicit TLCancelableWindow(QWidget *parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent *event) override;
};
