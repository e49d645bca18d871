#pragma once

#include "Platform/Actions/Responder.h"
#include "Platform/Menus/MenuDelegate.h"

#include <QObject>
#include <QPointer>

namespace platform {
class Menu;
}

// Keeps the window items at the end of the Window menu: one per window of the application in
// its window order, numbered for the automatic shortcuts, the main window checked and
// minimised or edited windows marked.
class TLWindowMenuDelegate : public QObject, public platform::MenuDelegate, public platform::Responder
{
    Q_OBJECT

public:
    static constexpr int WindowItemTag = 83737771;

    // The first delegate made is the shared one.
    explicit TLWindowMenuDelegate(QObject *parent = nullptr);
    ~TLWindowMenuDelegate() override;
    static TLWindowMenuDelegate *sharedInstance();

    platform::Menu *menu() const;
    void setMenu(platform::Menu *menu);

    void menuNeedsUpdate(platform::Menu *menu) override;
    bool menuHasKeyEquivalent(platform::Menu *menu, const QKeyEvent &event, QObject **target,
                              QString *action) override;
    bool validateMenuItem(platform::MenuItem *item) override;

    // Drops the window items, so a closed window leaves the menu at once.
    void recache();
    void selectWindowMenuWindow(platform::MenuItem *item);

private:
    QPointer<platform::Menu> m_menu;
};
