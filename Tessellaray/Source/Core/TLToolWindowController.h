#pragma once

#include "Platform/Documents/WindowController.h"

class QKeyEvent;
class TLToolPanel;

// The controller base of the tool panels. Keys that nothing in the panel takes go to a running
// slideshow instead, so a panel floating over a full-screen slideshow never swallows its keys.
class TLToolWindowController : public platform::WindowController
{
    Q_OBJECT

public:
    // Takes ownership of the panel.
    explicit TLToolWindowController(TLToolPanel *panel, QObject *parent = nullptr);
    ~TLToolWindowController() override;

    TLToolPanel *toolPanel() const;

    // True when the key was handed to the slideshow.
    virtual bool keyDown(QKeyEvent *event);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
