/*
 * Builds an OK and Cancel button box and connects its two signals to the caller's actions.
 */
#include "Tessellaray/Source/Core/TLPanelButtons.h"

#include <QPushButton>

QDialogButtonBox *TLPanelButtons::okCancel(QObject *context, std::function<void()> accepted,
                                           std::function<void()> rejected,
                                           QDialogButtonBox::StandardButtons others, QWidget *parent)
{
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | others, parent);
    QPushButton *ok = buttons->button(QDialogButtonBox::Ok);
    // The box creates its standard buttons itself, so they are fetched from it to be named.
    ok->setObjectName(QStringLiteral("ok"));
    ok->setDefault(true);
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("cancel"));
    // Connecting the box's signals, not the buttons' clicks, lets other buttons with an accept or
    // reject role trigger the same actions.
    QObject::connect(buttons, &QDialogButtonBox::accepted, context, std::move(accepted));
    QObject::connect(buttons, &QDialogButtonBox::rejected, context, std::move(rejected));
    return buttons;
}
