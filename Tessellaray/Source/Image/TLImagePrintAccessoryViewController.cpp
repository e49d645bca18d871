/*
 * Builds the image options of the print panel and keeps them in step with the shared print
 * settings. A control's signal writes its value through setSetting(), and updateControls() carries
 * values the other way, from the settings into the controls. It also decides which options can be
 * used: the selection box needs a selection, the scale applies only without fitting, and cropping
 * only with it.
 */
#include "Tessellaray/Source/Image/TLImagePrintAccessoryViewController.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QSignalBlocker>

TLImagePrintAccessoryViewController::TLImagePrintAccessoryViewController(QWidget *parent)
    : TLPrintAccessoryViewController(keyPathsForValuesAffectingPreview(), parent)
{
    setObjectName(QStringLiteral("ImagePrintAccessoryView"));
    auto *layout = new QFormLayout(this);
    // One key serves as the box's object name and as the setting it writes, so the two cannot
    // drift apart.
    const auto checkBox = [this, layout](const QString &key, const QString &title) {
        auto *box = new QCheckBox(title, this);
        box->setObjectName(key);
        layout->addRow(box);
        connect(box, &QCheckBox::toggled, this, [this, key](bool on) { setSetting(key, on); });
        return box;
    };
    m_selectionOnly = checkBox(TLImagePrintView::printSelectionOnlyKey, tr("Print selection only"));
    m_scaleFactor = new QDoubleSpinBox(this);
    m_scaleFactor->setObjectName(TLImagePrintView::scaleFactorKey);
    m_scaleFactor->setRange(1, 1000);
    m_scaleFactor->setDecimals(0);
    m_scaleFactor->setSuffix(QStringLiteral(" %"));
    layout->addRow(tr("Scale:"), m_scaleFactor);
    connect(m_scaleFactor, &QDoubleSpinBox::valueChanged, this,
            // Kept in single precision, but stored as a double: the settings go into the
            // preferences, whose files hold no single-precision numbers.
            [this](double percent) {
                // The control shows percent and the setting is a factor: 150 is stored as 1.5, and
                // the range of 1 to 1000 gives 0.01 to 10.
                setSetting(TLImagePrintView::scaleFactorKey, double(float(percent / 100.0)));
            });
    m_scaleToFit = checkBox(TLImagePrintView::scaleToFitMediaKey, tr("Scale to fit page"));
    m_cropToFit = checkBox(TLImagePrintView::cropToFitMediaKey, tr("Automatically crop to fit page"));
    // Must stay last: updateControls() uses all four control pointers without checking them.
    refreshControls();
}

TLImagePrintAccessoryViewController::~TLImagePrintAccessoryViewController() = default;

void TLImagePrintAccessoryViewController::setHasSelection(bool hasSelection)
{
    m_hasSelection = hasSelection;
    refreshControls();
}

QStringList TLImagePrintAccessoryViewController::keyPathsForValuesAffectingPreview()
{
    // Static, since the constructor passes the list to the base class before this class's members
    // exist. Each path is "settings." plus a key of TLImagePrintView and has to change along with
    // it.
    return {QStringLiteral("settings.printSelectionOnly"), QStringLiteral("settings.scaleFactor"),
            QStringLiteral("settings.scaleToFitMedia"), QStringLiteral("settings.cropToFitMedia")};
}

QList<QVariantMap> TLImagePrintAccessoryViewController::localizedSummaryItems() const
{
    const auto item = [this](const QString &name, const QString &key) {
        // A setting missing from the map reads as false and is summarised as "No".
        return summaryItem(name, yesOrNo(settings()->value(key).toBool()));
    };
    return {item(QStringLiteral("Print selection only"), TLImagePrintView::printSelectionOnlyKey),
            item(QStringLiteral("Scale to fit page"), TLImagePrintView::scaleToFitMediaKey),
            item(QStringLiteral("Automatically crop to fit page"), TLImagePrintView::cropToFitMediaKey)};
}

void TLImagePrintAccessoryViewController::updateControls()
{
    const TLImagePrintSettings shown = settings();
    const bool scaleToFit = shown->value(TLImagePrintView::scaleToFitMediaKey).toBool();
    m_selectionOnly->setChecked(shown->value(TLImagePrintView::printSelectionOnlyKey).toBool());
    m_selectionOnly->setEnabled(m_hasSelection);
    // Single precision leaves a small remainder, such as 33.000001 for 0.33, which the box rounds
    // away with its zero decimals. A missing factor reads as 0 and is raised to the minimum of 1.
    m_scaleFactor->setValue(double(shown->value(TLImagePrintView::scaleFactorKey).toFloat()) * 100.0);
    m_scaleFactor->setEnabled(!scaleToFit);
    m_scaleToFit->setChecked(scaleToFit);
    m_cropToFit->setChecked(shown->value(TLImagePrintView::cropToFitMediaKey).toBool());
    m_cropToFit->setEnabled(scaleToFit);
}
