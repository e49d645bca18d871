#pragma once

#include "Tessellaray/Source/BrowserTools/TLBrowserPrintView.h"

#include <QList>
#include <QStringList>
#include <QVariantMap>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QSpinBox;

// The browser options of the print panel: what a cell shows, the thumbnail size, and whether
// headers and footers are printed. Its controls edit the shared print settings in place,
// which the print view reads for every page. Built in code; controls by object name:
// "displayMode", "thumbnailSize", "printHeadersAndFooters".
//
// Main thread only.
class TLBrowserPrintAccessoryViewController : public QWidget
{
    Q_OBJECT

public:
    static const QString summaryItemNameKey;
    static const QString summaryItemDescriptionKey;

    explicit TLBrowserPrintAccessoryViewController(QWidget *parent = nullptr);
    ~TLBrowserPrintAccessoryViewController() override;

    TLBrowserPrintSettings settings() const { return m_settings; }
    void setSettings(TLBrowserPrintSettings settings);
    // Changes one setting as the controls do.
    void setSetting(const QString &key, const QVariant &value);

    // The settings whose change redraws the pages.
    static QStringList keyPathsForValuesAffectingPreview();
    // "Print", "Thumbnail size" and "Print headers and footers" with their values.
    QList<QVariantMap> localizedSummaryItems() const;

Q_SIGNALS:
    // A setting the pages depend on has changed.
    void previewChanged();

private:
    void updateControls();

    bool m_updating = false;
    TLBrowserPrintSettings m_settings;
    QComboBox *m_displayMode = nullptr;
    QSpinBox *m_thumbnailSize = nullptr;
    QCheckBox *m_headersAndFooters = nullptr;
};
