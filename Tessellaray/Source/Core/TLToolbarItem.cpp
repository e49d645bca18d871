/*
 * Builds toolbar items and keeps a menu form in step with their view. setUpMomentaryGroup() sets
 * the labels, action and target and makes the control, the caller draws and tags its segments, and
 * setView() then takes the segment titles out of the label. setUpMenuFormRepresentation() reads
 * titles, tags and segment menus to build the matching commands, so it has to run again whenever
 * the tags change, as swapTransformSegments() does.
 */
#include "Tessellaray/Source/Core/TLToolbarItem.h"

#include "Platform/Bundle/Bundle.h"
#include "Platform/Menus/Menu.h"
#include "Platform/Menus/MenuItem.h"
#include "Platform/Toolbars/SegmentedControl.h"
#include "Platform/Toolbars/Toolbar.h"
#include "Tessellaray/Source/Core/TLActionNames.h"
#include "Tessellaray/Source/Core/TLMenu.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPalette>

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
        // The names are split against the control's segment count, so the count must be set before
        // the view is. "Left/Right" gives two titles for two segments; with three segments it does
        // not match and the earlier titles stay.
        const QStringList parts = label().split(u'/');
        if (parts.size() == control->segmentCount())
            m_titles = parts;
    }
    // Overwrites the joined names, so they have to be read first. This happens for plain views
    // too, which makes the palette label the one that must be set before the view.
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
        // Released only after the new form is in place, because the form it replaces may still
        // show menus held here.
        m_menuOwner.reset();
        return;
    }

    // A widget without a parent that serves only as owner: the submenu and the copied segment
    // menus are its children and go when it goes.
    auto owner = std::make_unique<QWidget>();
    auto *parent = new platform::MenuItem(title);
    auto *submenu = new platform::Menu(title, owner.get());
    for (int i = 0; i < control->segmentCount(); ++i) {
        // setTitles() can store a list of any length, so a segment beyond its end gets an empty
        // title.
        const QString segmentTitle = m_titles && i < m_titles->size() ? m_titles->at(i) : QString("");
        auto *item = new platform::MenuItem(segmentTitle, QString(), submenu);
        if (platform::Menu *segmentMenu = control->menuForSegment(i)) {
            // A segment with a menu opens a copy of it and carries no action, target or tag of its
            // own; a segment without one sends the item's action with the segment's tag.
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
        // The item is a child of the submenu, which stays with the owner. It has to leave both the
        // submenu's actions and its parent, or it would be deleted along with the owner while
        // still serving as the menu form.
        submenu->QWidget::removeAction(only);
        only->setParent(nullptr);
        delete parent;
        setMenuFormRepresentation(only);
    } else {
        setMenuFormRepresentation(parent);
    }
    // Replacing the owner deletes the previous menus, so it comes after the new form has taken the
    // old one's place.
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

void TLToolbarItem::setEnabledWithViewAndMenuForm(bool enabled)
{
    setEnabled(enabled);
    if (QWidget *shown = view())
        shown->setEnabled(enabled);
    if (platform::MenuItem *form = menuFormRepresentation())
        form->setEnabled(enabled);
}

QIcon TLToolbarItem::templateImage(const QString &name)
{
    QImage image = platform::Bundle::imageNamed(name);
    if (image.isNull())
        return {};
    // QPainter cannot draw on indexed images, and the fill below needs an alpha channel to take
    // the shape from.
    image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Only the shape counts: it takes the colour of button text.
    QPainter painter(&image);
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    // The painter works in device-independent units: an image 40 pixels wide with a pixel ratio of
    // 2 is covered by a width of 20.
    painter.fillRect(QRectF(QPointF(), image.deviceIndependentSize()),
                     QGuiApplication::palette().color(QPalette::ButtonText));
    painter.end();
    return QIcon(QPixmap::fromImage(image));
}

void TLToolbarItem::setUpGroup(TLToolbarItem *item, const QString &label, const QString &paletteLabel,
                               const QString &action, QObject *target,
                               std::initializer_list<Segment> segments)
{
    platform::SegmentedControl *control =
        item->setUpMomentaryGroup(label, paletteLabel, action, target, int(segments.size()));
    int index = 0;
    for (const Segment &segment : segments) {
        control->setImage(templateImage(QLatin1String(segment.image)), index);
        control->setTag(segment.tag, index);
        ++index;
    }
    // Comes last, when the label and the segment count that setView() compares are both set.
    item->setView(control);
}

void TLToolbarItem::setTransformSegments(platform::SegmentedControl *control, bool optionDown)
{
    const Segment rotate = optionDown ? Segment{"RotateRightTemplate", -1} : Segment{"RotateLeftTemplate", 1};
    const Segment flip =
        optionDown ? Segment{"FlipVerticalTemplate", -2} : Segment{"FlipHorizontalTemplate", 2};
    // Picture and tag change together, since performTransformTag() tells the directions apart by
    // the tag's sign alone: with option held, the first segment goes from 1 to -1.
    control->setImage(templateImage(QLatin1String(rotate.image)), 0);
    control->setTag(rotate.tag, 0);
    control->setImage(templateImage(QLatin1String(flip.image)), 1);
    control->setTag(flip.tag, 1);
}

void TLToolbarItem::swapTransformSegments(platform::Toolbar *toolbar, const QString &identifier,
                                          bool optionDown)
{
    if (!toolbar)
        return;
    for (platform::ToolbarItem *item : toolbar->visibleItems()) {
        if (item->itemIdentifier() != identifier)
            continue;
        if (auto *control = qobject_cast<platform::SegmentedControl *>(item->view())) {
            setTransformSegments(control, optionDown);
            // The menu commands hold their own copies of the tags, so without a rebuild they would
            // still send the ones from before the swap.
            if (auto *shown = qobject_cast<TLToolbarItem *>(item))
                shown->setUpMenuFormRepresentation();
        }
        // The search ends at the first item with the identifier, even when its view is no
        // segmented control.
        return;
    }
}

void TLToolbarItem::setUpInfoItem(TLToolbarItem *item, QObject *target)
{
    item->setLabel(tr("Info"));
    item->setPaletteLabel(tr("Info"));
    item->setImage(templateImage(QStringLiteral("InfoTemplate")));
    item->setActionName(TLAction::showInfoPopover);
    item->setTarget(target);
}
