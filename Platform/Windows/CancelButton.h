#pragma once

class QAbstractButton;

namespace platform {

class Window;

// The button of a window that Escape and the window manager's close button press: a panel's
// Cancel, which alone knows what cancelling its panel means (the answer of a modal run, edits
// dropped). Such a window closes by the window manager exactly as by its Cancel button. The
// button keeps Escape as its shortcut, which reaches it whichever control has the focus.
class CancelButton
{
public:
    static void set(Window *window, QAbstractButton *button);
    // The window's Cancel button, nullptr without one (or once it is gone).
    static QAbstractButton *of(const Window *window);
};

} // namespace platform
