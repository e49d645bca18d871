#pragma once

#include "Platform/Actions/Responder.h"
#include "Platform/Menus/MenuDelegate.h"

#include <QObject>
#include <QPointer>

// Fills an Open With menu each time it opens: after its first item (which edits the list and
// is sent to this delegate), a separator and one item per external viewer, titled with its
// name and showing its icon, with the action "openWithApplication:" and the viewer's index as
// tag, the first nine with the automatic shortcuts of "AutoShortcutsApplications". Main thread
// only.
class TLExternalViewerMenuDelegate : public QObject, public platform::MenuDelegate, public platform::Responder
{
    Q_OBJECT

public:
    explicit TLExternalViewerMenuDelegate(QObject *parent = nullptr);
    ~TLExternalViewerMenuDelegate() override;

    // Where the viewer items send "openWithApplication:"; none sends it through the responder
    // chain.
    QObject *target() const { return m_target; }
    void setTarget(QObject *target) { m_target = target; }

    void menuNeedsUpdate(platform::Menu *menu) override;
    // Runs the list's editor on a copy of the viewers.
    void editOpenWithApplications(QObject *sender);

    // Gives the main menu's menu whose first item has this delegate's first action a delegate,
    // owned by that menu. Nothing happens without such a menu.
    static void installInMainMenu();

private:
    QPointer<QObject> m_target;
};
