#include "Tessellaray/Source/Browser/TLBrowserHeaderViewController.h"

#include "Platform/Menus/Menu.h"
#include "Platform/Menus/MenuItem.h"
#include "Tessellaray/Source/Browser/TLBrowserActionNames.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QToolButton>

#include <algorithm>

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

    auto *progress = new QProgressBar(strip);
    progress->setObjectName(QStringLiteral("progressIndicator"));
    progress->setRange(0, 1000);
    progress->setTextVisible(false);
    progress->setMaximumWidth(120);
    progress->hide();
    layout->addWidget(progress);

    auto *placard = new QWidget;
    placard->setObjectName(QStringLiteral("searchResultsPlacard"));
    // As wide as its title and button need: a set width clips the title in other fonts and
    // languages.
    placard->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    auto *placardLayout = new QHBoxLayout(placard);
    placardLayout->setContentsMargins(4, 0, 4, 0);
    auto *placardTitle = new QLabel(tr("Search Results"), placard);
    placardTitle->setObjectName(QStringLiteral("searchResultsTitle"));
    placardLayout->addWidget(placardTitle);
    auto *clear = new QPushButton(tr("Clear"), placard);
    clear->setObjectName(QStringLiteral("clearSearchResults"));
    connect(clear, &QPushButton::clicked, this, &TLBrowserHeaderViewController::clearSearchResultsClicked);
    placardLayout->addWidget(clear);
    placard->hide();
    // Made as a window of its own and then put into the strip: it keeps a window's first size,
    // in which its title is laid out whole before the strip shows it.
    placard->setParent(strip);

    m_view = strip;
    m_itemCountText = count;
    m_lockIcon = lock;
    m_sortingPopUp = popUp;
    m_sortingMenu = menu;
    m_sortOrderButton = order;
    m_progressIndicator = progress;
    m_searchResultsPlacard = placard;
    m_searchResultsTitle = placardTitle;
}

TLBrowserHeaderViewController::~TLBrowserHeaderViewController() = default;

void TLBrowserHeaderViewController::showItemCount(const QString &text, bool noSearchResults)
{
    // The strip goes with its window; the controller may still be asked.
    if (!m_itemCountText || !m_searchResultsTitle)
        return;
    m_itemCountText->setText(text);
    // A search that found nothing leaves a grid in which the view, zoom and order commands have
    // nothing to act on: the placard says so, beside the Clear button that ends it.
    m_searchResultsTitle->setText(noSearchResults ? tr("No Search Results") : tr("Search Results"));
}

void TLBrowserHeaderViewController::showLocked(bool locked)
{
    if (m_lockIcon)
        m_lockIcon->setVisible(locked);
}

void TLBrowserHeaderViewController::showSorting(int criterion, bool ascending)
{
    if (!m_sortOrderButton || !m_sortingMenu || !m_sortingPopUp)
        return;
    m_sortOrderButton->setText(ascending ? QStringLiteral("\u2191") : QStringLiteral("\u2193"));
    for (platform::MenuItem *item : m_sortingMenu->items()) {
        if (item == m_sortingMenu->itemAtIndex(0) || item->tag() != criterion || item->title().isEmpty())
            continue;
        m_sortingMenu->itemAtIndex(0)->setTitle(item->title());
        m_sortingPopUp->setText(item->title());
        m_sortingPopUp->adjustSize();
        break;
    }
}

void TLBrowserHeaderViewController::showSearchResultsPlacard(bool shown)
{
    if (!m_view || !m_searchResultsPlacard)
        return;
    // The strip lays out its parts: the placard takes the place at its right end.
    QLayout *layout = m_view->layout();
    if (shown) {
        layout->addWidget(m_searchResultsPlacard);
        m_searchResultsPlacard->show();
    } else {
        layout->removeWidget(m_searchResultsPlacard);
        m_searchResultsPlacard->hide();
    }
}

void TLBrowserHeaderViewController::showProgress(double fraction)
{
    if (!m_progressIndicator)
        return;
    m_progressIndicator->setValue(int(std::clamp(fraction, 0.0, 1.0) * m_progressIndicator->maximum()));
    m_progressIndicator->show();
}

void TLBrowserHeaderViewController::hideProgress()
{
    if (m_progressIndicator)
        m_progressIndicator->hide();
}
