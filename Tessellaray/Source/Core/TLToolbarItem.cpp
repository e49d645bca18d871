#include "Tessellaray/Source/Core/TLToolbarItem.h"

#include "Platform/Menus/Menu.h"
#include "Platform/Menus/MenuItem.h"
#include "Platform/Toolbars/SegmentedControl.h"
#include "Tessellaray/Source/Core/TLMenu.h"

TLToolbarItem::TLToolbarItem(const QString &itemIdentifier, QObject *parent)
    : platform::ToolbarItem(itemIdentifier, parent)
{
}

TLToolbarItem::~TLToolbarItem()
{
    // The menu form goes before the menus it shows.
    setMenuFormRepresentation(nullptr);
}

void TLToolbarItem::setView(QWidget *view)
{
    platform::ToolbarItem::setView(view);
    if (auto *control = qobject_cast<platform::SegmentedControl *>(view)) {
        const QStringList parts = label().split(u'/');
        if (parts.size() == control->segmentCount())
            m_titles = parts;
    }
    setLabel(paletteLabel());
}

void TLToolbarItem::setUpMenuFormRepresentation()
{
    QWidget *itemView = view();
    if (!itemView)
        return;
    const QString title = label().isNull() ? QString("") : label();
    auto *control = qobject_cast<platform::SegmentedControl *>(itemView);
    if (!control) {
        auto *item = new platform::MenuItem(title, actionName());
        item->setTarget(target());
        setMenuFormRepresentation(item);
        m_menuOwner.reset();
        return;
    }

    auto owner = std::make_unique<QWidget>();
    auto *parent = new platform::MenuItem(title);
    auto *submenu = new platform::Menu(title, owner.get());
    for (int i = 0; i < control->segmentCount(); ++i) {
        const QString segmentTitle = m_titles && i < m_titles->size() ? m_titles->at(i) : QString("");
        auto *item = new platform::MenuItem(segmentTitle, QString(), submenu);
        if (platform::Menu *segmentMenu = control->menuForSegment(i)) {
            item->setSubmenu(TLMenu::copyMenu(segmentMenu, owner.get()));
        } else {
            item->setActionName(actionName());
            item->setTarget(target());
            item->setTag(control->tagForSegment(i));
        }
        submenu->addItem(item);
    }
    parent->setSubmenu(submenu);

    // A single segment stands for itself rather than in a submenu of one.
    if (submenu->numberOfItems() == 1) {
        platform::MenuItem *only = submenu->itemAtIndex(0);
        submenu->QWidget::removeAction(only);
        only->setParent(nullptr);
        delete parent;
        setMenuFormRepresentation(only);
    } else {
        setMenuFormRepresentation(parent);
    }
    m_menuOwner = std::move(owner);
}

platform::SegmentedControl *TLToolbarItem::setUpMomentaryGroup(const QString &label, const QString &paletteLabel,
                                                               const QString &action, QObject *target, int count)
{
    setLabel(label);
    setPaletteLabel(paletteLabel);
    setActionName(action);
    setTarget(target);
    auto *control = new platform::SegmentedControl;
    control->setTrackingMode(platform::SegmentedControl::TrackingMode::Momentary);
    control->setSegmentCount(count);
    return control;
}
