#pragma once

#include <QDialogButtonBox>

#include <functional>

class QObject;
class QWidget;

// The OK and Cancel buttons of our panels and sheets, made alike everywhere: named "ok" and
// "cancel" so that tests and the key handling find them, OK the default button, and the box's
// accept and reject going to the controller's own actions, which alone decide what they mean.
class TLPanelButtons
{
public:
    // `others` adds standard buttons beside OK and Cancel (Help, for one); the caller wires them.
    // The actions run in `context`'s thread and stop when it goes.
    static QDialogButtonBox *okCancel(QObject *context, std::function<void()> accepted,
                                      std::function<void()> rejected,
                                      QDialogButtonBox::StandardButtons others = {},
                                      QWidget *parent = nullptr);
};
