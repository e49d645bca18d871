#pragma once

#include "Tessellaray/Source/Image/TLImagePrintView.h"

#include <QList>
#include <QStringList>
#include <QVariantMap>
#include <QWidget>

class QCheckBox;
class QDoubleSpinBox;

// The image options of the print panel: selection only, scale, scale to fit and crop to fit.
// Its controls edit the shared print settings in place, which the print view reads when it
// draws. Built in code; controls by object name: "printSelectionOnly", "scaleFactor",
// "scaleToFitMedia", "cropToFitMedia".
//
// Main thread only.
class TLImagePrintAccessoryViewController : public QWidget
{
    Q_OBJECT

public:
    // The keys of the summary items.
    static const QString summaryItemNameKey;
    static const QString summaryItemDescriptionKey;

    explicit TLImagePrintAccessoryViewController(QWidget *parent = nullptr);
    ~TLImagePrintAccessoryViewController() override;

    bool hasSelection() const { return m_hasSelection; }
    // The selection option is only offered with a selection.
    void setHasSelection(bool hasSelection);
    TLImagePrintSettings settings() const { return m_settings; }
    void setSettings(TLImagePrintSettings settings);
    // Changes one setting as the controls do.
    void setSetting(const QString &key, const QVariant &value);

    // The settings whose change redraws the panel's preview.
    static QStringList keyPathsForValuesAffectingPreview();
    // "Print selection only", "Scale to fit page", "Automatically crop to fit page", each
    // "Yes" or "No": the same English texts in every language.
    QList<QVariantMap> localizedSummaryItems() const;

Q_SIGNALS:
    // A setting the preview depends on has changed.
    void previewChanged();

private:
    void updateControls();

    bool m_hasSelection = false;
    bool m_updating = false;
    TLImagePrintSettings m_settings;
    QCheckBox *m_selectionOnly = nullptr;
    QDoubleSpinBox *m_scaleFactor = nullptr;
    QCheckBox *m_scaleToFit = nullptr;
    QCheckBox *m_cropToFit = nullptr;
};
