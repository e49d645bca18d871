#pragma once

#include "Tessellaray/Source/Core/TLPrintAccessoryViewController.h"
#include "Tessellaray/Source/Image/TLImagePrintView.h"

class QCheckBox;
class QDoubleSpinBox;

// The image options of the print panel: selection only, scale, scale to fit and crop to fit.
// Built in code; controls by object name: "printSelectionOnly", "scaleFactor",
// "scaleToFitMedia", "cropToFitMedia".
class TLImagePrintAccessoryViewController : public TLPrintAccessoryViewController
{
    Q_OBJECT

public:
    explicit TLImagePrintAccessoryViewController(QWidget *parent = nullptr);
    ~TLImagePrintAccessoryViewController() override;

    bool hasSelection() const { return m_hasSelection; }
    // The selection option is only offered with a selection.
    void setHasSelection(bool hasSelection);

    // The settings whose change redraws the panel's preview.
    static QStringList keyPathsForValuesAffectingPreview();
    // "Print selection only", "Scale to fit page", "Automatically crop to fit page", each
    // "Yes" or "No": the same English texts in every language.
    QList<QVariantMap> localizedSummaryItems() const override;

protected:
    void updateControls() override;

private:
    bool m_hasSelection = false;
    QCheckBox *m_selectionOnly = nullptr;
    QDoubleSpinBox *m_scaleFactor = nullptr;
    QCheckBox *m_scaleToFit = nullptr;
    QCheckBox *m_cropToFit = nullptr;
};
