#pragma once

#include <QDialog>
#include <QVariantMap>

#include <optional>

class QKeyEvent;
class QLabel;

// The small modal panel that captures a new shortcut for one command: every key press goes to
// keyDown(); a combination without Ctrl (Command) beeps, one reserved for the automatic
// number shortcuts is refused with an alert, one that another command holds is taken only when
// the person agrees. Remove leaves the command without a shortcut. The buttons are used with
// the mouse, since every key is captured. A new panel per edit. Main thread only.
class TLSetKeyboardShortcutPanelController : public QDialog
{
    Q_OBJECT

public:
    static TLSetKeyboardShortcutPanelController *setKeyboardShortcutPanelController(QWidget *parent = nullptr);

    // Runs modally for the command node ({"action", "tag", "title", "shortcut"}); 1 when a
    // shortcut was accepted or removed ({"key", "modifiers"} in shortcut), 0 when cancelled.
    int runForItem(const QVariantMap &item, QVariantMap *shortcut);

    // Answers whether the event was taken as the new shortcut (the run then ends with 1).
    bool keyDown(QKeyEvent *event);
    void cancel(QObject *sender = nullptr);
    void remove(QObject *sender = nullptr);
    // The window manager's close button: the panel's Cancel.
    void reject() override { cancel(this); }

    QVariantMap item() const { return m_item; }
    std::optional<QVariantMap> shortcut() const { return m_shortcut; }

    // The key equivalent a key event stands for: a letter in lower case, or in upper case with
    // Shift (then Shift is dropped from the modifiers); another character as it is; a named key
    // by its Qt name ("F5", "Left"). Empty for a modifier key alone.
    static QString keyEquivalentForEvent(const QKeyEvent *event, quint32 *modifiers);

protected:
    explicit TLSetKeyboardShortcutPanelController(QWidget *parent);
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QVariantMap m_item;
    std::optional<QVariantMap> m_shortcut;
    QLabel *m_prompt = nullptr;
};
