#pragma once

#include "Platform/Documents/WindowController.h"

#include <QPointer>
#include <QVariantList>
#include <QVariantMap>

#include <optional>

#include <QTreeWidget>

namespace platform {
class Menu;
}

// The Keyboard Shortcuts panel: the commands of the main menu as a tree (menus as groups,
// commands as rows) with the shortcut of each. A double click on a command runs the
// set-shortcut panel; the new shortcut goes into the menus at once (taken from any command
// that held it), and the table is written when the panel closes after a change.
//
// The tree follows the changes a new choice of automatic number shortcuts makes
// (TLAutoShortcutPreferences).
//
// Tree nodes: groups {"title", "children"}; commands {"action", "tag", "title", "shortcut":
// [key, modifiers]}. One instance for the process; its frame is kept under
// "KeyboardShortcutsPanel", and it resizes in height only. Main thread only.
class TLKeyboardShortcutsPanelController : public platform::WindowController
{
    Q_OBJECT

public:
    static inline const QString FrameName = QStringLiteral("KeyboardShortcutsPanel");

    static TLKeyboardShortcutsPanelController *sharedInstance();
    // Whether the shared panel exists.
    static bool exists();
    static void hide();
    ~TLKeyboardShortcutsPanelController() override;

    void showWindow();

    // Built afresh from the menus on every call.
    QVariantList shortcuts() const;
    // The first command node, depth first, with the action and tag; path receives the indexes
    // of the groups leading to it.
    static std::optional<QVariantMap> keyboardShortcutForAction(const QString &action, int tag,
                                                                const QVariantList &nodes,
                                                                QList<int> *path = nullptr);
    // Edits the shortcut of the selected command through the set-shortcut panel.
    void setShortcut(QObject *sender = nullptr);
    // Gives the command a new shortcut (an empty key removes it), taking it from any other
    // command that holds it.
    void applyShortcut(const QString &action, int tag, const QString &key, quint32 modifiers);

    bool isChanged() const { return m_changed; }
    QTreeWidget *outlineView() const { return m_outlineView; }
    // Rebuilds the tree from the menus.
    void reloadShortcuts();

protected:
    TLKeyboardShortcutsPanelController();
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void addKeyboardShortcutsForMenu(platform::Menu *menu, QVariantList &nodes, const QStringList &excluded) const;
    void fillTree(QTreeWidgetItem *parent, const QVariantList &nodes);
    void windowWillClose();
    void saveFrame();

    bool m_changed = false;
    QPointer<QTreeWidget> m_outlineView;
};

