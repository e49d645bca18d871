#pragma once

#include "Platform/Windows/Window.h"

namespace platform {

// The small window that carries the main menu while no document window is open, with a place
// to drop files on. Closing it asks to quit.
class MainMenuWindow : public Window
{
    Q_OBJECT

public:
    explicit MainMenuWindow(QWidget *parent = nullptr);
    std::optional<bool> windowShouldClose() override;

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;
};

} // namespace platform
