#pragma once

#include <QObject>

class QDialogButtonBox;
class QWidget;

// Return and Enter press a panel's default button, as in a dialog: our panels are main windows,
// where a default button takes no keys by itself. Only the keys the focused control passes on
// reach the panel, so a control that uses one itself (an open item editor, a default button
// with the focus) keeps it. The Cancel button becomes the window's own, which Escape and the
// window manager's close button press (platform::CancelButton).
class TLDefaultButtonKeys : public QObject
{
    Q_OBJECT

public:
    // Watches `window`, which owns the watcher, for the buttons among `buttons`.
    static void install(QWidget *window, QDialogButtonBox *buttons);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TLDefaultButtonKeys(QWidget *window, QDialogButtonBox *buttons);

    QDialogButtonBox *m_buttons;
};
