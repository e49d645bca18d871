#include "Tessellaray/Source/Image/TLImageToolbarItem.h"

#include "Platform/Bundle/Bundle.h"
#include "Platform/Documents/Document.h"
#include "Platform/Documents/WindowController.h"
#include "Platform/Menus/MenuItem.h"
#include "Platform/Toolbars/Toolbar.h"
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
