#pragma once

#include "Tessellaray/Source/BrowserTools/TLBrowserPrintView.h"
#include "Tessellaray/Source/Core/TLPrintOperation.h"

class TLBrowserDocument;
class TLBrowserPrintAccessoryViewController;

// One print of a browser: the items of its window in the window's order (all its items when
// it has no window) as pages of cells, with the browser options beside the print panel's own.
// It starts from the stored print information and settings; what the person chose in the
// panel is kept for the next print only when the print went through.
//
// Main thread only.
class TLBrowserPrintOperation : public TLPrintOperation
{
    Q_OBJECT

public:
    // printSettings go to the printer ("outputFileName", "copies").
    explicit TLBrowserPrintOperation(TLBrowserDocument *document, const QVariantMap &printSettings = {},
                                     QObject *parent = nullptr);
    ~TLBrowserPrintOperation() override;

    TLBrowserPrintView *view() const { return m_view; }
    TLBrowserPrintAccessoryViewController *accessoryController() const;

    // Shows the panel, prints, and on success stores the print information and settings.
    bool run();

private:
    TLBrowserPrintView *m_view = nullptr;
};
