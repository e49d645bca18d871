#pragma once

#include <QPointer>
#include <QPushButton>

class QMenu;

// A button that opens its menu on mouse-down, left-aligned a little below it; a right click
// does nothing. Without a menu, or disabled, it is an ordinary button.
class TLPullDownButton : public QPushButton
{
    Q_OBJECT

public:
    // Between the button's bottom edge and the menu.
    static constexpr int MenuGap = 3;

    explicit TLPullDownButton(QWidget *parent = nullptr);

    // The menu stays the caller's.
    QMenu *pullDownMenu() const;
    void setPullDownMenu(QMenu *menu);

    // Where the menu's top-left corner goes, in Qt's global coordinates.
    QPoint menuPosition() const;

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    QPointer<QMenu> m_menu;
};
