/*
 * Gives the general print operation typed access to the image's print view and options, and titles
 * the options "Image".
 */
#include "Tessellaray/Source/Image/TLImagePrintOperation.h"

#include "Tessellaray/Source/Image/TLImagePrintAccessoryViewController.h"
#include "Tessellaray/Source/Image/TLImagePrintView.h"

TLImagePrintOperation::TLImagePrintOperation(TLImagePrintView *view, const QVariantMap &printInfo, QObject *parent)
    : TLPrintOperation(view, printInfo, parent)
{
}

TLImagePrintView *TLImagePrintOperation::view() const
{
    // The cast holds because the constructor accepts only a TLImagePrintView.
    return static_cast<TLImagePrintView *>(printableView());
}

TLImagePrintAccessoryViewController *TLImagePrintOperation::accessoryController() const
{
    // Relies on the accessory having been set through setAccessoryController().
    return static_cast<TLImagePrintAccessoryViewController *>(accessoryView());
}

void TLImagePrintOperation::setAccessoryController(TLImagePrintAccessoryViewController *accessory)
{
    if (accessory)
        accessory->setWindowTitle(tr("Image"));
    setAccessoryView(accessory);
}
