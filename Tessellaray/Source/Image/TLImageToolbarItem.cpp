#include "Tessellaray/Source/Image/TLImageToolbarItem.h"

#include "Platform/Bundle/Bundle.h"
#include "Platform/Documents/Document.h"
#include "Platform/Documents/WindowController.h"
#include "Platform/Menus/MenuItem.h"
#include "Platform/Toolbars/SegmentedControl.h"
#include "Platform/Toolbars/Toolbar.h"
#include "Tessellaray/Source/Core/TLActionNames.h"
#include "Tessellaray/Source/Core/TLCollaborators.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPalette>

const QString TLImageToolbarItem::navigationGroupIdentifier =
    QStringLiteral("com.tessellaray.Tessellaray.imageToolbar.navigationGroup");
const QString TLImageToolbarItem::transformGroupIdentifier =
    QStringLiteral("com.tessellaray.Tessellaray.imageToolbar.transformGroup");
const QString TLImageToolbarItem::sizeGroupIdentifier =
    QStringLiteral("com.tessellaray.Tessellaray.imageToolbar.sizeGroup");
const QString TLImageToolbarItem::selectIdentifier =
    QStringLiteral("com.tessellaray.Tessellaray.imageToolbar.select");
const QString TLImageToolbarItem::showInfoIdentifier =
    QStringLiteral("com.tessellaray.Tessellaray.imageToolbar.showInfo");

void TLImageToolbarItem::validate()
{
    bool enabled = false;
    if (itemIdentifier() == navigationGroupIdentifier) {
        const platform::Toolbar *owner = toolbar();
        const auto *controller =
            qobject_cast<const platform::WindowController *>(owner ? owner->delegate() : nullptr);
        const platform::Document *document = controller ? controller->document() : nullptr;
        enabled = document && !document->fileURL().isEmpty();
    } else if (itemIdentifier() == showInfoIdentifier) {
        // The info popover comes with the metadata views; until they are there it cannot show.
        enabled = TLCollaborators::shared().canShowInfoPopover();
    } else {
        return;
    }
    setEnabled(enabled);
    if (QWidget *shown = view())
        shown->setEnabled(enabled);
    if (platform::MenuItem *form = menuFormRepresentation())
        form->setEnabled(enabled);
}

QIcon TLImageToolbarItem::templateImage(const QString &name)
{
    QImage image = platform::Bundle::imageNamed(name);
    if (image.isNull())
        return {};
    image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Only the shape counts: it takes the colour of button text.
    QPainter painter(&image);
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(QRectF(QPointF(), image.deviceIndependentSize()),
                     QGuiApplication::palette().color(QPalette::ButtonText));
    painter.end();
    return QIcon(QPixmap::fromImage(image));
}

void TLImageToolbarItem::setUpGroup(TLToolbarItem *item, const QString &label, const QString &paletteLabel,
                                    const QString &action, QObject *target, std::initializer_list<Segment> segments)
{
    platform::SegmentedControl *control =
        item->setUpMomentaryGroup(label, paletteLabel, action, target, int(segments.size()));
    int index = 0;
    for (const Segment &segment : segments) {
        control->setImage(templateImage(QLatin1String(segment.image)), index);
        control->setTag(segment.tag, index);
        ++index;
    }
    item->setView(control);
}

void TLImageToolbarItem::setTransformSegments(platform::SegmentedControl *control, bool optionDown)
{
    const Segment rotate = optionDown ? Segment{"RotateRightTemplate", -1} : Segment{"RotateLeftTemplate", 1};
    const Segment flip = optionDown ? Segment{"FlipVerticalTemplate", -2} : Segment{"FlipHorizontalTemplate", 2};
    control->setImage(templateImage(QLatin1String(rotate.image)), 0);
    control->setTag(rotate.tag, 0);
    control->setImage(templateImage(QLatin1String(flip.image)), 1);
    control->setTag(flip.tag, 1);
}

void TLImageToolbarItem::swapTransformSegments(platform::Toolbar *toolbar, const QString &identifier, bool optionDown)
{
    if (!toolbar)
        return;
    for (platform::ToolbarItem *item : toolbar->visibleItems()) {
        if (item->itemIdentifier() != identifier)
            continue;
        if (auto *control = qobject_cast<platform::SegmentedControl *>(item->view())) {
            setTransformSegments(control, optionDown);
            if (auto *shown = qobject_cast<TLToolbarItem *>(item))
                shown->setUpMenuFormRepresentation();
        }
        return;
    }
}

void TLImageToolbarItem::setUpInfoItem(TLToolbarItem *item, QObject *target)
{
    item->setLabel(tr("Info"));
    item->setPaletteLabel(tr("Info"));
    item->setImage(templateImage(QStringLiteral("InfoTemplate")));
    item->setActionName(TLAction::showInfoPopover);
    item->setTarget(target);
}
