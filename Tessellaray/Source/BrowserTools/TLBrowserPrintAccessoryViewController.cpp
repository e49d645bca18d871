/*
 * Provides the browser's own options in the print panel and keeps them in step with the shared
 * print settings. Each control writes its value through setSetting() under a key of
 * TLBrowserPrintView, and updateControls() reads the same keys back into the controls. The key
 * paths handed to the base class name the settings that affect the preview, and
 * localizedSummaryItems() describes the current values as text.
 */
#include "Tessellaray/Source/BrowserTools/TLBrowserPrintAccessoryViewController.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QSpinBox>

TLBrowserPrintAccessoryViewController::TLBrowserPrintAccessoryViewController(QWidget *parent)
    : TLPrintAccessoryViewController(keyPathsForValuesAffectingPreview(), parent)
{
    setObjectName(QStringLiteral("BrowserPrintAccessoryView"));
    setWindowTitle(tr("Browser"));
    auto *layout = new QFormLayout(this);
    m_displayMode = new QComboBox(this);
    m_displayMode->setObjectName(TLBrowserPrintView::displayModeKey);
    // The item data is the display mode itself, 1 or 2, and is what gets stored; the row number is
    // never used as a mode.
    m_displayMode->addItem(tr("Thumbnails only"), 1);
    m_displayMode->addItem(tr("Item details"), 2);
    layout->addRow(tr("Print:"), m_displayMode);
    connect(m_displayMode, &QComboBox::currentIndexChanged, this, [this](int index) {
        setSetting(TLBrowserPrintView::displayModeKey, m_displayMode->itemData(index).toInt());
    });
    m_thumbnailSize = new QSpinBox(this);
    m_thumbnailSize->setObjectName(TLBrowserPrintView::thumbnailSizeKey);
    // Set before the connection, because the new minimum lifts the initial 0 to 32 and that signal
    // should not become a setting.
    m_thumbnailSize->setRange(32, 512);
    m_thumbnailSize->setSuffix(tr(" points"));
    layout->addRow(tr("Thumbnail size:"), m_thumbnailSize);
    connect(m_thumbnailSize, &QSpinBox::valueChanged, this,
            [this](int size) { setSetting(TLBrowserPrintView::thumbnailSizeKey, size); });
    m_headersAndFooters = new QCheckBox(tr("Print headers and footers"), this);
    m_headersAndFooters->setObjectName(TLBrowserPrintView::printHeadersAndFootersKey);
    layout->addRow(m_headersAndFooters);
    connect(m_headersAndFooters, &QCheckBox::toggled, this,
            [this](bool on) { setSetting(TLBrowserPrintView::printHeadersAndFootersKey, on); });
    // Stays last: updateControls() uses all three widgets without checking them for null.
    refreshControls();
}

TLBrowserPrintAccessoryViewController::~TLBrowserPrintAccessoryViewController() = default;

QStringList TLBrowserPrintAccessoryViewController::keyPathsForValuesAffectingPreview()
{
    // Each path is "settings." followed by a key of TLBrowserPrintView and has to change along
    // with it. The function is static because the constructor calls it before the base class
    // exists.
    return {QStringLiteral("settings.displayMode"), QStringLiteral("settings.thumbnailSize"),
            QStringLiteral("settings.printHeadersAndFooters")};
}

QList<QVariantMap> TLBrowserPrintAccessoryViewController::localizedSummaryItems() const
{
    const TLBrowserPrintSettings shown = settings();
    const int mode = shown->value(TLBrowserPrintView::displayModeKey).toInt();
    // As in the menu, a mode other than 2 reads as thumbnails only, a missing one included.
    return {summaryItem(QStringLiteral("Print"), mode == 2 ? tr("Item details") : tr("Thumbnails only")),
            summaryItem(QStringLiteral("Thumbnail size"),
                        QString::number(shown->value(TLBrowserPrintView::thumbnailSizeKey).toInt())),
            summaryItem(QStringLiteral("Print headers and footers"),
                        yesOrNo(shown->value(TLBrowserPrintView::printHeadersAndFootersKey).toBool()))};
}

void TLBrowserPrintAccessoryViewController::updateControls()
{
    const TLBrowserPrintSettings shown = settings();
    const int index = m_displayMode->findData(shown->value(TLBrowserPrintView::displayModeKey).toInt());
    // A mode the menu lacks shows the first row.
    m_displayMode->setCurrentIndex(index < 0 ? 0 : index);
    // The spin box limits the value to its range, so a missing size, read as 0, appears as 32.
    m_thumbnailSize->setValue(shown->value(TLBrowserPrintView::thumbnailSizeKey).toInt());
    m_headersAndFooters->setChecked(shown->value(TLBrowserPrintView::printHeadersAndFootersKey).toBool());
}
