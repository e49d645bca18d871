/*
 * Shows a file's facts with a label button and a rating button above them. The constructor builds
 * both menus with one tagged item per choice, updateFromProvider copies the provider's texts and
 * images into the view, and viewWillAppear dresses the menus before they are seen. The menus share
 * one action target, which targetMenus hands to their items whenever it changes or the menus have
 * been refreshed.
 */
#include "Tessellaray/Source/Metadata/TLFileMetadataViewController.h"

#include "Platform/Menus/Menu.h"
#include "Platform/Menus/MenuItem.h"
#include "Tessellaray/Source/Core/TLActionNames.h"
#include "Tessellaray/Source/Core/TLLabel.h"
#include "Tessellaray/Source/Core/TLRating.h"
#include "Tessellaray/Source/Metadata/TLFileMetadataProvider.h"
#include "Tessellaray/Source/Metadata/TLMetadataBadge.h"

#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The pixel ratio makes the bitmap count in points: at scale 2, 28 pixels are drawn 14 points
// wide. A null image gives an empty icon.
QIcon iconOf(const TLScalableImage &image, qreal scale)
{
    if (image.isNull())
        return {};
    QPixmap pixmap = QPixmap::fromImage(image.bitmapForScale(scale));
    pixmap.setDevicePixelRatio(scale);
    return QIcon(pixmap);
}

QToolButton *menuButton(const QString &name, platform::Menu *menu, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setAccessibleName(name);
    button->setAutoRaise(true);
    // The button has no action of its own, so a press opens the menu at once.
    button->setPopupMode(QToolButton::InstantPopup);
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    button->setMenu(menu);
    return button;
}

} // namespace

TLFileMetadataViewController::TLFileMetadataViewController(QWidget *parent)
    : TLBrowserItemMetadataViewController(parent), m_labelMenu(new platform::Menu(tr("Label"), this)),
      m_ratingMenu(new platform::Menu(tr("Rating"), this))
{
    // The label menu: its title item, then labels 0 (none) to 7; the rating menu: 0 to 5.
    auto *title = new platform::MenuItem(tr("Label:"), QString(), m_labelMenu);
    // The title is disabled and has no action name, so it cannot be chosen and targetMenus passes
    // over it.
    title->setEnabled(false);
    m_labelMenu->addItem(title);
    for (int label = 0; label <= 7; ++label) {
        auto *item =
            new platform::MenuItem(TLLabel::nameForLabel(label), TLAction::setFileLabel, m_labelMenu);
        // The tag carries the choice, since all label items share one action name.
        item->setTag(label);
        item->setCheckable(true);
        m_labelMenu->addItem(item);
    }
    for (int rating = 0; rating <= 5; ++rating) {
        // Rating items start without text; viewWillAppear passes their menu to TLRating.
        auto *item = new platform::MenuItem(QString(), TLAction::setFileRating, m_ratingMenu);
        item->setTag(rating);
        item->setCheckable(true);
        m_ratingMenu->addItem(item);
    }
    m_labelButton = menuButton(QStringLiteral("labelButton"), m_labelMenu, this);
    m_ratingButton = menuButton(QStringLiteral("ratingButton"), m_ratingMenu, this);
    auto *marks = new QHBoxLayout;
    marks->setContentsMargins(0, 0, 0, 0);
    marks->setSpacing(6);
    marks->addWidget(m_labelButton);
    marks->addWidget(m_ratingButton);
    marks->addStretch(1);
    // Index 0 puts the buttons above what the base class has already laid out.
    mainLayout()->insertLayout(0, marks);
}

TLFileMetadataViewController::~TLFileMetadataViewController() = default;

void TLFileMetadataViewController::setActionTarget(QObject *target)
{
    m_actionTarget = target;
    targetMenus();
}

void TLFileMetadataViewController::targetMenus()
{
    for (platform::Menu *menu : {m_labelMenu, m_ratingMenu}) {
        for (platform::MenuItem *item : menu->items()) {
            if (!item->actionName().isEmpty())
                item->setTarget(m_actionTarget);
        }
    }
}

void TLFileMetadataViewController::updateFromProvider()
{
    const auto *file = provider<TLFileMetadataProvider>();
    if (!file) {
        showFacts({});
        // Clearing the icons keeps the marks of the file shown before from lingering.
        m_labelButton->setIcon({});
        m_ratingButton->setIcon({});
        return;
    }
    showFacts({file->title(), file->type(), file->subtype(), file->trait(), file->dimensions(),
               file->currentDimensions(), file->size(), file->path(), file->dates(),
               file->visualCharacteristics()});
    const qreal scale = devicePixelRatioF();
    const TLScalableImage labels = file->currentLabelsImage();
    const TLScalableImage rating = file->currentRatingImage();
    m_labelButton->setIcon(iconOf(labels, scale));
    // Each side is raised to at least 14 points, so a file without labels still leaves a button to
    // press: 40 by 10 becomes 40 by 14, and an empty size 14 by 14.
    m_labelButton->setIconSize(labels.size.toSize().expandedTo(QSize(14, 14)));
    m_ratingButton->setIcon(iconOf(rating, scale));
    m_ratingButton->setIconSize(rating.size.toSize().expandedTo(QSize(14, 14)));
}

void TLFileMetadataViewController::viewWillAppear()
{
    TLBrowserItemMetadataViewController::viewWillAppear();
    // The menus in the small system size, with the labels' names and dots and the rating
    // stars.
    for (platform::Menu *menu : {m_labelMenu, m_ratingMenu}) {
        // The size starts from this view's font, not the menu's, so repeated showings do not
        // shrink it further: 10 points gives 8.5 every time.
        QFont small = font();
        small.setPointSizeF(small.pointSizeF() * 0.85);
        menu->setFont(small);
    }
    TLLabel::addLabelsToMenu(m_labelMenu);
    TLRating::addRatingsToMenu(m_ratingMenu);
    // Comes after both calls that work on the menus, so that the items they leave there have the
    // current target.
    targetMenus();
}
