#pragma once

#include "Platform/Menus/MenuDelegate.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

namespace platform {
class Menu;
class WindowController;
} // namespace platform

// Fills a menu each time it opens with one item per part of what the main window shows (its
// pages, its chapters): after the menu's own items, a separator and an item per title the
// subclass names, sending the action tagged with the part's index, the first nine with the
// automatic shortcuts of a preference. What an opening added is known by the items themselves
// (their represented object is this delegate), so the menu's own items may change in number.
// Main thread only.
class TLIndexedItemsMenuDelegate : public QObject, public platform::MenuDelegate
{
    Q_OBJECT

public:
    ~TLIndexedItemsMenuDelegate() override;

    // Where the items send their action; none sends it through the responder chain, to the
    // key window's controller.
    QObject *target() const { return m_target; }
    void setTarget(QObject *target) { m_target = target; }

    void menuNeedsUpdate(platform::Menu *menu) final;

protected:
    TLIndexedItemsMenuDelegate(const QString &action, const QString &shortcutsPreferenceKey, QObject *parent);

    // The items' titles for the main window's controller (null without a main window); none
    // leaves the menu's own items alone.
    virtual QStringList itemTitles(const platform::WindowController *mainController) const = 0;

    // The main menu's menu that holds `action`, when it has no delegate yet; null otherwise.
    static platform::Menu *menuToInstallIn(const QString &action);

private:
    // Takes off, from the end, the items an earlier opening added.
    void removeAddedItems(platform::Menu *menu) const;

    const QString m_action;
    const QString m_shortcutsPreferenceKey;
    QPointer<QObject> m_target;
};
