/*
 * Shows the main menu's commands and their shortcuts as a tree, and changes one on a double click.
 * shortcuts() walks the menus into nested maps, fillTree() makes rows of them, and a command's row
 * carries the action and tag by which setShortcut() finds it again. applyShortcut() changes the
 * menu item at once and notes the change, but the file is written only when the panel closes or
 * the application ends. The menus and the recent items hold the real state; the tree is rebuilt
 * from them after a change.
 */
#include "Tessellaray/Source/Commands/TLKeyboardShortcutsPanelController.h"

#include "Platform/Application/Application.h"
#include "Platform/Menus/Menu.h"
#include "Platform/Menus/MenuItem.h"
#include "Platform/Notifications/NotificationCenter.h"
#include "Platform/Windows/Panel.h"
#include "Tessellaray/Source/Commands/TLAutoShortcutPreferences.h"
#include "Tessellaray/Source/Commands/TLKeyboardShortcuts.h"
#include "Tessellaray/Source/Commands/TLMenuShortcuts.h"
#include "Tessellaray/Source/Commands/TLSetKeyboardShortcutPanelController.h"
#include "Tessellaray/Source/Core/TLMenu.h"
#include "Tessellaray/Source/Core/TLSharedWindowController.h"
#include "Tessellaray/Source/Core/TLWindow.h"

#include <QHeaderView>
#include <QTreeWidget>
#include <QVBoxLayout>

using platform::Menu;
using platform::MenuItem;
using namespace TLShortcutRecord;

namespace {

using Shared = TLSharedWindowController<TLKeyboardShortcutsPanelController>;

// Set on command rows only. A row without an action is a group, and setShortcut() ignores it.
constexpr int ActionRole = Qt::UserRole;
constexpr int TagRole = Qt::UserRole + 1;

const QString keyboardShortcutsChanged = QStringLiteral("TLKeyboardShortcutsChanged");

Menu *mainMenu()
{
    auto *app = platform::Application::shared();
    return app ? app->mainMenu() : nullptr;
}

void post(const QString &name)
{
    if (platform::NotificationCenter *center = platform::NotificationCenter::defaultCenter())
        center->post(name);
}

QVariantMap commandNode(const QString &action, qint64 tag, const QString &title, const QString &key,
                        quint32 modifiers)
{
    // A command has no children entry; the other functions tell it from a group by that. Its
    // shortcut is a list read by position, key first and then modifiers, such as "o" and 0x100000.
    return {{actionKey, action},
            {tagKey, tag},
            {titleKey, title},
            {shortcutKey, QVariantList{key, qint64(modifiers)}}};
}

bool holdsCommand(const QVariantList &nodes, const QString &action, qint64 tag)
{
    // Looks at one level only, so a command that stands in two different submenus is listed in
    // both, but not twice in the same one. Groups are passed over.
    return std::any_of(nodes.cbegin(), nodes.cend(), [&](const QVariant &node) {
        const QVariantMap map = node.toMap();
        return !map.contains(childrenKey) && map.value(actionKey).toString() == action &&
               map.value(tagKey).toLongLong() == tag;
    });
}

} // namespace

TLKeyboardShortcutsPanelController *TLKeyboardShortcutsPanelController::sharedInstance()
{
    return Shared::instance([] { return new TLKeyboardShortcutsPanelController; });
}

bool TLKeyboardShortcutsPanelController::exists()
{
    return Shared::exists();
}

void TLKeyboardShortcutsPanelController::hide()
{
    Shared::hide();
}

TLKeyboardShortcutsPanelController::TLKeyboardShortcutsPanelController()
    : platform::WindowController(new platform::Panel)
{
    platform::Window *panel = window();
    panel->setObjectName(FrameName);
    panel->setTitle(tr("Keyboard Shortcuts"));
    panel->resize(420, 480);
    auto *content = new QWidget;
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(6, 6, 6, 6);
    m_outlineView = new QTreeWidget(content);
    m_outlineView->setObjectName(QStringLiteral("outlineView"));
    m_outlineView->setColumnCount(2);
    m_outlineView->setHeaderLabels({tr("Command"), tr("Shortcut")});
    m_outlineView->header()->setStretchLastSection(false);
    m_outlineView->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_outlineView->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    // Without editing in place, a double click is free to open the panel that asks for a shortcut.
    m_outlineView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The clicked row is not passed on: setShortcut() works from the tree's selection or current
    // row.
    connect(m_outlineView, &QTreeWidget::itemDoubleClicked, this, [this] { setShortcut(this); });
    layout->addWidget(m_outlineView);
    panel->setCentralWidget(content);
    // Brings the panel's move and resize events to eventFilter(), which stores the frame.
    panel->installEventFilter(this);
    connect(panel, &platform::Window::windowWillClose, this,
            &TLKeyboardShortcutsPanelController::windowWillClose);

    // A choice of automatic shortcuts may have taken fixed commands' shortcuts.
    platform::NotificationCenter::defaultCenter()->addObserver(
        this, TLAutoShortcutPreferences::ChangedNotification, nullptr,
        [this](const platform::Notification &) { reloadShortcuts(); });
    // Quitting with the panel open closes no window of it: a key just given is saved then.
    platform::NotificationCenter::defaultCenter()->addObserver(
        this, platform::ApplicationWillTerminateNotification, nullptr,
        [this](const platform::Notification &) { windowWillClose(); });
    reloadShortcuts();
}

TLKeyboardShortcutsPanelController::~TLKeyboardShortcutsPanelController()
{
    // Both observers' functions capture this object, so they must be gone before it is; otherwise
    // a later notification would call into a deleted panel.
    if (platform::NotificationCenter *center = platform::NotificationCenter::defaultCenter())
        center->removeObserver(this);
}

void TLKeyboardShortcutsPanelController::showWindow()
{
    platform::Window *panel = window();
    // Only a hidden panel is placed and refilled. One already open keeps its position, and also
    // its selection, which clearing the tree would lose.
    if (!panel->isVisible()) {
        if (const std::optional<platform::Rect> frame = TLWindow::frameUsingName(FrameName))
            panel->setFrame(*frame, true);
        reloadShortcuts();
    }
    // The panel grows in height only.
    panel->setFixedWidth(panel->width());
    // Height stays free from 160 upwards. The width above is fixed after the stored frame has been
    // applied, so the restored width is the one that holds.
    panel->setMaximumHeight(QWIDGETSIZE_MAX);
    panel->setMinimumHeight(160);
    platform::WindowController::showWindow();
}

void TLKeyboardShortcutsPanelController::saveFrame()
{
    // A hidden panel's frame is not stored, so placing the panel before it shows does not write a
    // frame back.
    if (window() && window()->isVisible())
        TLWindow::saveFrameUsingName(window()->frame(), FrameName);
}

bool TLKeyboardShortcutsPanelController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == window() && (event->type() == QEvent::Move || event->type() == QEvent::Resize))
        saveFrame();
    // The event is passed on in every case; storing the frame does not consume it.
    return platform::WindowController::eventFilter(watched, event);
}

void TLKeyboardShortcutsPanelController::windowWillClose()
{
    // A file that cannot be written is said in the log panel; the menus keep the shortcuts.
    if (m_changed)
        (void)TLKeyboardShortcuts::shared().saveKeyboardShortcuts();
    // Cleared after a failed write as well, so only a new change leads to another attempt. It also
    // keeps closing the panel and then quitting from writing the file twice.
    m_changed = false;
}

void TLKeyboardShortcutsPanelController::addKeyboardShortcutsForMenu(Menu *menu, QVariantList &nodes,
                                                                     const QStringList &excluded) const
{
    if (!menu)
        return;
    for (MenuItem *item : menu->items()) {
        // An item with a submenu is listed only as a group, never as a command, and is left out
        // when nothing below it qualifies.
        if (Menu *submenu = item->submenu()) {
            QVariantList children;
            addKeyboardShortcutsForMenu(submenu, children, excluded);
            if (!children.isEmpty())
                nodes.append(
                    QVariantMap{{titleKey, ShortcutTitleForMenuItem(item)}, {childrenKey, children}});
            continue;
        }
        // The Open Recent menu's items are the history, not commands: their one command, Open
        // Most Recent Item, is the recent items' shortcut (added by shortcuts()).
        if (item->isSeparator() || item->actionName().isEmpty() || excluded.contains(item->actionName()) ||
            item->actionName() == TLKeyboardShortcuts::openRecentItemAction ||
            holdsCommand(nodes, item->actionName(), item->tag()))
            continue;
        nodes.append(commandNode(item->actionName(), item->tag(), ShortcutTitleForMenuItem(item),
                                 item->keyEquivalent(), item->keyEquivalentModifierMask()));
    }
}

QVariantList TLKeyboardShortcutsPanelController::shortcuts() const
{
    QVariantList nodes;
    addKeyboardShortcutsForMenu(mainMenu(), nodes, ExcludedShortcutMethods());
    // The reference keeps the returned temporary alive until the function ends, which the
    // functions called through it below rely on.
    const TLKeyboardShortcuts::OpenRecentShortcut &recent = TLKeyboardShortcuts::openRecentShortcut();
    QList<int> path;
    // The second search fills in the path to the Recent Items panel's command, one index per
    // level. If that command is not in the tree there is no place to insert, and Open Most Recent
    // Item is not listed.
    if (recent.isValid() && !keyboardShortcutForAction(TLKeyboardShortcuts::openRecentItemAction, 0, nodes) &&
        keyboardShortcutForAction(QStringLiteral("runRecentItemsPanel:"), 0, nodes, &path)) {
        // The Open Recent menu's first item is not a command of its own: it goes just before the
        // Recent Items panel's command.
        const std::function<void(QVariantList &, int)> insert = [&](QVariantList &level, int depth) {
            // With the path {0, 5, 2}, depth 0 enters group 0, depth 1 enters group 5, and depth 2
            // inserts at position 2, which moves the panel's command to 3.
            if (depth == path.size() - 1) {
                level.insert(path.at(depth),
                             commandNode(TLKeyboardShortcuts::openRecentItemAction, 0,
                                         tr("Open Most Recent Item"), recent.key(), recent.modifiers()));
                return;
            }
            // Maps and lists taken out of a QVariant are copies. The changed children must go back
            // into the group, and the group into its level, or the insertion would be lost.
            QVariantMap group = level.at(path.at(depth)).toMap();
            QVariantList children = group.value(childrenKey).toList();
            insert(children, depth + 1);
            group.insert(childrenKey, children);
            level[path.at(depth)] = group;
        };
        insert(nodes, 0);
    }
    return nodes;
}

std::optional<QVariantMap>
TLKeyboardShortcutsPanelController::keyboardShortcutForAction(const QString &action, int tag,
                                                              const QVariantList &nodes, QList<int> *path)
{
    // Searches depth first, so of several nodes with the same action and tag the first in menu
    // order is returned.
    for (int index = 0; index < nodes.size(); ++index) {
        const QVariantMap node = nodes.at(index).toMap();
        if (node.contains(childrenKey)) {
            // A separate list for each branch keeps the caller's path unchanged when nothing is
            // found.
            QList<int> below;
            if (auto found =
                    keyboardShortcutForAction(action, tag, node.value(childrenKey).toList(), &below)) {
                // The index is put in front as the recursion returns: a command at 2 inside group
                // 5 gives {5} + {2} = {5, 2}.
                if (path)
                    *path = QList<int>{index} + below;
                return found;
            }
        } else if (node.value(actionKey).toString() == action &&
                   qint32(node.value(tagKey).toLongLong()) == tag) {
            if (path)
                *path = {index};
            return node;
        }
    }
    return std::nullopt;
}

void TLKeyboardShortcutsPanelController::fillTree(QTreeWidgetItem *parent, const QVariantList &nodes)
{
    for (const QVariant &value : nodes) {
        const QVariantMap node = value.toMap();
        auto *row = new QTreeWidgetItem(parent);
        row->setText(0, node.value(titleKey).toString());
        // A group's row gets only its title and its children; the shortcut column and the two data
        // roles stay empty.
        if (node.contains(childrenKey)) {
            fillTree(row, node.value(childrenKey).toList());
            continue;
        }
        const QVariantList shortcut = node.value(shortcutKey).toList();
        row->setText(
            1, ShortcutDisplayString(shortcut.value(0).toString(), quint32(shortcut.value(1).toLongLong())));
        row->setData(0, ActionRole, node.value(actionKey));
        row->setData(0, TagRole, node.value(tagKey));
    }
}

void TLKeyboardShortcutsPanelController::reloadShortcuts()
{
    // This deletes the rows, so no pointer to a tree item may be used after a reload.
    m_outlineView->clear();
    auto *root = m_outlineView->invisibleRootItem();
    fillTree(root, shortcuts());
    m_outlineView->expandAll();
}

void TLKeyboardShortcutsPanelController::setShortcut(QObject *)
{
    const QList<QTreeWidgetItem *> selected = m_outlineView->selectedItems();
    // The last selected row is used; with no selection, the current row stands in.
    QTreeWidgetItem *row = selected.isEmpty() ? m_outlineView->currentItem() : selected.last();
    if (!row || row->childCount() > 0 || row->data(0, ActionRole).isNull())
        return;
    // Action and tag are copied out before the other panel runs. The row is not touched after
    // that, since a reload in the meantime would delete it.
    const QString action = row->data(0, ActionRole).toString();
    const int tag = row->data(0, TagRole).toInt();
    // The node is read anew from the menus, so the panel starts from the shortcut in force and not
    // from the row's text.
    const std::optional<QVariantMap> node = keyboardShortcutForAction(action, tag, shortcuts());
    if (!node)
        return;
    auto *panel = TLSetKeyboardShortcutPanelController::setKeyboardShortcutPanelController(window());
    QVariantMap shortcut;
    const int result = panel->runForItem(*node, &shortcut);
    // Released before the result is examined, so a cancelled run frees the panel too.
    panel->deleteLater();
    if (result != 1 || shortcut.isEmpty())
        return;
    applyShortcut(action, tag, shortcut.value(keyKey).toString(),
                  quint32(shortcut.value(modifiersKey).toLongLong()));
}

void TLKeyboardShortcutsPanelController::applyShortcut(const QString &action, int tag, const QString &key,
                                                       quint32 modifiers)
{
    Menu *menu = mainMenu();
    // The present holder must be looked up before the key is assigned, or the search could find
    // the new owner. If the holder is the command itself, it is cleared and then given the same
    // shortcut again.
    MenuItem *previousHolder = TLMenu::itemInMenu(menu, key, modifiers);
    TLMenuShortcuts::clearShortcut(previousHolder);
    const TLKeyboardShortcuts::OpenRecentShortcut &recent = TLKeyboardShortcuts::openRecentShortcut();
    if (action == TLKeyboardShortcuts::openRecentItemAction && tag == 0 && recent.isValid()) {
        // The recent items hold this shortcut, so it is set through them and not on a menu item.
        recent.set(key, modifiers);
        post(keyboardShortcutsChanged);
        m_changed = true;
    } else if (MenuItem *item = TLMenu::itemInMenu(menu, action, tag)) {
        TLMenuShortcuts::setShortcut(item, key, modifiers);
        // Posted after the item has changed, so observers that read the menus see the new
        // shortcut.
        post(keyboardShortcutsChanged);
        // Makes windowWillClose() write the file.
        m_changed = true;
    }
    // Runs even when no command was found, because the previous holder may have lost its shortcut
    // above.
    reloadShortcuts();
}

