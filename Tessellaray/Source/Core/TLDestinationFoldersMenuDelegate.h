#pragma once

#include "Platform/Actions/Responder.h"
#include "Platform/Menus/MenuDelegate.h"

#include <QObject>
#include <QPointer>

// Fills a Move To menu each time it opens: after its first item (which shows the destination
// folders panel and is sent to this delegate), a separator and one item per destination
// folder, titled like the panel's rows and marked as a move or a copy for the acting window,
// with the action "moveFileToFolder:" and the row as tag; the first nine get the automatic
// shortcuts of "AutoShortcutsFolders". Main thread only.
class TLDestinationFoldersMenuDelegate : public QObject, public platform::MenuDelegate, public platform::Responder
{
    Q_OBJECT

public:
    explicit TLDestinationFoldersMenuDelegate(QObject *parent = nullptr);
    ~TLDestinationFoldersMenuDelegate() override;

    // The window controller the items act on; none: the main window's.
    QObject *target() const { return m_target; }
    void setTarget(QObject *target) { m_target = target; }

    void menuNeedsUpdate(platform::Menu *menu) override;
    void showDestinationFoldersPanel(QObject *sender);

    // Gives the main menu's menu whose first item has this delegate's first action a delegate,
    // owned by that menu. Nothing happens without such a menu.
    static void installInMainMenu();

private:
    QPointer<QObject> m_target;
};
