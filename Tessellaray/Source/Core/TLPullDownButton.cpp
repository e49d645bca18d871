/*
 * Opens the attached menu on press and keeps the button drawn down until the menu reports that it
 * is about to hide.
 */
#include "Tessellaray/Source/Core/TLPullDownButton.h"

#include <QMenu>
#include <QMouseEvent>

TLPullDownButton::TLPullDownButton(QWidget *parent)
    : QPushButton(parent)
{
}

QMenu *TLPullDownButton::pullDownMenu() const
{
    return m_menu;
}

void TLPullDownButton::setPullDownMenu(QMenu *menu)
{
    // Otherwise the old menu's closing would still release the button.
    if (m_menu)
        disconnect(m_menu, nullptr, this, nullptr);
    m_menu = menu;
    // The highlight lasts as long as the menu is open.
    if (menu)
        connect(menu, &QMenu::aboutToHide, this, [this] { setDown(false); });
}

QPoint TLPullDownButton::menuPosition() const
{
    return mapToGlobal(QPoint(0, height() + MenuGap));
}

void TLPullDownButton::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton) {
        event->accept();
        return;
    }
    if (event->button() == Qt::LeftButton && m_menu && isEnabled()) {
        event->accept();
        // popup() returns at once, so the button stays down until the menu's aboutToHide comes.
        setDown(true);
        m_menu->popup(menuPosition());
        return;
    }
    QPushButton::mousePressEvent(event);
}
