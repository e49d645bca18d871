#pragma once

#include "Tessellaray/Source/BrowserTools/TLBrowserPrintView.h"
#include "Tessellaray/Source/Core/TLPrintAccessoryViewController.h"

class QCheckBox;
class QComboBox;
class QSpinBox;

// The browser options of the print panel: what a cell shows, the thumbnail size, and whether
// headers and footers are printed; the print view reads them for every page. Built in code;
// controls by object name: "displayMode", "thumbnailSize", "printHeadersAndFooters".
class TLBrowserPrintAccessoryViewController : public TLPrintAccessoryViewController
{
    Q_OBJECT

public:
    explicit TLBrowserPrintAccessoryViewController(QWidget *parent = nullptr);
    ~TLBrowserPrintAccessoryViewController() override;

    // The settings whose change redraws the pages.
    static QStringList keyPathsForValuesAffectingPreview();
    // "Print", "Thumbnail size" and "Print headers and footers" with their values.
    QList<QVariantMap> localizedSummaryItems() const override;

protected:
    void updateControls() override;

private:
    QComboBox *m_displayMode = nullptr;
    QSpinBox *m_thumbnailSize = nullptr;
    QCheckBox *m_headersAndFooters = nullptr;
};
