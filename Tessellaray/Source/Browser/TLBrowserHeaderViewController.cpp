#include "Tessellaray/Source/Browser/TLBrowserHeaderViewController.h"

#include "Platform/Menus/Menu.h"
#include "Platform/Menus/MenuItem.h"
#include "Tessellaray/Source/Browser/TLBrowserActionNames.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

namespace {

// A padlock in the text colour: desktop themes have no lock icon that every one ships.
QPixmap lockPicture(const QWidget *view)
{
    const qreal ratio = view->devicePixelRatioF();
    QPixmap picture(QSize(14, 14) * ratio);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor ink = view->palette().color(QPalette::WindowText);
    painter.setPen(QPen(ink, 1.6));
    QPainterPath shackle;
    shackle.moveTo(4.5, 7);
    shackle.lineTo(4.5, 4.5);
    shackle.arcTo(QRectF(4.5, 1.5, 5, 5), 180, -180);
    shackle.lineTo(9.5, 7);
    painter.drawPath(shackle);
    painter.setPen(Qt::NoPen);
    painter.setBrush(ink);
    painter.drawRoundedRect(QRectF(2.5, 6.5, 9, 6.5), 1.2, 1.2);
    return picture;
}

} // namespace

QList<std::pair<int, QString>> TLBrowserHeaderViewController::sortCriteria()
{
    return {
        {-1, tr("Browser Order")},      {1, tr("Name")},          {2, tr("Path")},
        {3, tr("Kind")},                {4, tr("Date Created")},  {5, tr("Date Modified")},
        {6, tr("Date Added")},          {7, tr("Size")},          {10, tr("Dimensions")},
        {11, tr("Label")},              {12, tr("Rating")},       {14, tr("Duration")},
    };
}

TLBrowserHeaderViewController::TLBrowserHeaderViewController(QObject *representedObject, QObject *parent)
    : QObject(parent), m_representedObject(representedObject)
{
    auto *strip = new QWidget;
    strip->setObjectName(QStringLiteral("TLBrowserHeaderView"));
    auto *layout = new QHBoxLayout(strip);
    layout->setContentsMargins(8, 2, 8, 2);

    auto *count = new QLabel(strip);
    count->setObjectName(QStringLiteral("itemCountText"));
    auto *lock = new QLabel(strip);
    lock->setObjectName(QStringLiteral("lockIcon"));
    lock->setPixmap(lockPicture(strip));
    lock->setToolTip(tr("Password-protected"));
    lock->hide();

    auto *menu = new platform::Menu(tr("Sort By"), strip);
    // The face of the pull-down: its title shows the current criterion.
    menu->addItem(new platform::MenuItem(tr("Sort By"), QString(), menu));
    menu->itemAtIndex(0)->setEnabled(false);
    for (const auto &[criterion, title] : sortCriteria()) {
        auto *item = new platform::MenuItem(title, TLBrowserAction::setSorting, menu);
        item->setTag(criterion);
        item->setTarget(representedObject);
        menu->addItem(item);
    }
    auto *popUp = new QToolButton(strip);
    popUp->setObjectName(QStringLiteral("sortingPopUp"));
    popUp->setPopupMode(QToolButton::InstantPopup);
    popUp->setMenu(menu);
    popUp->setToolButtonStyle(Qt::ToolButtonTextOnly);
    popUp->setText(menu->itemAtIndex(0)->title());

    auto *order = new QToolButton(strip);
    order->setObjectName(QStringLiteral("sortOrderButton"));
    order->setCheckable(true);
    order->setToolTip(tr("Sort Order"));

    layout->addWidget(count);
    layout->addWidget(lock);
    layout->addStretch(1);
    layout->addWidget(popUp);
    layout->addWidget(order);

    m_view = strip;
    m_itemCountText = count;
    m_lockIcon = lock;
    m_sortingPopUp = popUp;
    m_sortingMenu = menu;
    m_sortOrderButton = order;
}

TLBrowserHeaderViewController::~TLBrowserHeaderViewController() = default;
