#pragma once

#include "Platform/Windows/Window.h"

namespace platform {

// A utility window that floats over the document windows and never becomes the main window;
// the main menu's shortcuts still reach it through the responder chain.
class Panel : public Window
{
    Q_OBJECT

public:
    explicit Panel(QWidget *parent = nullptr);
    bool canBecomeMainWindow() const override { return false; }
};

} // namespace platform
