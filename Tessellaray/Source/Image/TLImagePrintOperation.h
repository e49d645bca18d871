#pragma once

#include "Tessellaray/Source/Core/TLPrintOperation.h"

class TLImagePrintAccessoryViewController;
class TLImagePrintView;

// One print of an image window: one page, the picture's options beside the print panel's own.
//
// Main thread only.
class TLImagePrintOperation : public TLPrintOperation
{
    Q_OBJECT

public:
    TLImagePrintOperation(TLImagePrintView *view, const QVariantMap &printInfo, QObject *parent = nullptr);

    TLImagePrintView *view() const;
    TLImagePrintAccessoryViewController *accessoryController() const;
    void setAccessoryController(TLImagePrintAccessoryViewController *accessory);
};
