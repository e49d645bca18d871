#pragma once

#include "Platform/Menus/Menu.h"

#include <QLabel>
#include <QPointer>
#include <QToolButton>
#include <QWidget>

// The strip above a browser window's grid that stands in for a title-bar accessory: the item
// count, the lock of a password-protected browser, the sort criterion pop-up (its menu items
// carry the criterion codes as tags; the first item is the pop-up's face) and the sort order
// button. The window controller fills it and moves the count and lock aside for its search
// results placard, which it places at the strip's right end.
class TLBrowserHeaderViewController : public QObject
{
    Q_OBJECT

public:
    // The pop-up's criteria in the order shown, with their titles.
    static QList<std::pair<int, QString>> sortCriteria();

    explicit TLBrowserHeaderViewController(QObject *representedObject, QObject *parent = nullptr);
    ~TLBrowserHeaderViewController() override;

    QObject *representedObject() const { return m_representedObject; }
    QWidget *view() const { return m_view; }
    double fullScreenMinHeight() const { return m_fullScreenMinHeight; }
    void setFullScreenMinHeight(double height) { m_fullScreenMinHeight = height; }

    QLabel *itemCountText() const { return m_itemCountText; }
    QLabel *lockIcon() const { return m_lockIcon; }
    QToolButton *sortingPopUp() const { return m_sortingPopUp; }
    platform::Menu *sortingMenu() const { return m_sortingMenu; }
    QToolButton *sortOrderButton() const { return m_sortOrderButton; }

private:
    QPointer<QObject> m_representedObject;
    QPointer<QWidget> m_view;
    QPointer<QLabel> m_itemCountText;
    QPointer<QLabel> m_lockIcon;
    QPointer<QToolButton> m_sortingPopUp;
    QPointer<platform::Menu> m_sortingMenu;
    QPointer<QToolButton> m_sortOrderButton;
    double m_fullScreenMinHeight = 0;
};
