#include "Tessellaray/Source/BrowserTools/TLBrowserPrintAccessoryViewController.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QSpinBox>

const QString TLBrowserPrintAccessoryViewController::summaryItemNameKey = QStringLiteral("name");
const QString TLBrowserPrintAccessoryViewController::summaryItemDescriptionKey = QStringLiteral("description");

TLBrowserPrintAccessoryViewController::TLBrowserPrintAccessoryViewController(QWidget *parent)
    : QWidget(parent), m_settings(std::make_shared<QVariantMap>())
{
    setObjectName(QStringLiteral("BrowserPrintAccessoryView"));
    setWindowTitle(tr("Browser"));
    auto *layout = new QFormLayout(this);
    m_displayMode = new QComboBox(this);
    m_displayMode->setObjectName(TLBrowserPrintView::displayModeKey);
    m_displayMode->addItem(tr("Thumbnails only"), 1);
    m_displayMode->addItem(tr("Item details"), 2);
    layout->addRow(tr("Print:"), m_displayMode);
    connect(m_displayMode, &QComboBox::currentIndexChanged, this, [this](int index) {
        setSetting(TLBrowserPrintView::displayModeKey, m_displayMode->itemData(index).toInt());
    });
    m_thumbnailSize = new QSpinBox(this);
    m_thumbnailSize->setObjectName(TLBrowserPrintView::thumbnailSizeKey);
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
    updateControls();
}

TLBrowserPrintAccessoryViewController::~TLBrowserPrintAccessoryViewController() = default;

void TLBrowserPrintAccessoryViewController::setSettings(TLBrowserPrintSettings settings)
{
    m_settings = settings ? std::move(settings) : std::make_shared<QVariantMap>();
    updateControls();
    Q_EMIT previewChanged();
}

void TLBrowserPrintAccessoryViewController::setSetting(const QString &key, const QVariant &value)
{
    if (m_updating || m_settings->value(key) == value)
        return;
    m_settings->insert(key, value);
    updateControls();
    if (keyPathsForValuesAffectingPreview().contains(QStringLiteral("settings.") + key))
        Q_EMIT previewChanged();
}

QStringList TLBrowserPrintAccessoryViewController::keyPathsForValuesAffectingPreview()
{
    return {QStringLiteral("settings.displayMode"), QStringLiteral("settings.thumbnailSize"),
            QStringLiteral("settings.printHeadersAndFooters")};
}

QList<QVariantMap> TLBrowserPrintAccessoryViewController::localizedSummaryItems() const
{
    const auto item = [](const QString &name, const QString &description) {
        return QVariantMap{{summaryItemNameKey, name}, {summaryItemDescriptionKey, description}};
    };
    const int mode = m_settings->value(TLBrowserPrintView::displayModeKey).toInt();
    return {item(QStringLiteral("Print"), mode == 2 ? tr("Item details") : tr("Thumbnails only")),
            item(QStringLiteral("Thumbnail size"),
                 QString::number(m_settings->value(TLBrowserPrintView::thumbnailSizeKey).toInt())),
            item(QStringLiteral("Print headers and footers"),
                 m_settings->value(TLBrowserPrintView::printHeadersAndFootersKey).toBool() ? QStringLiteral("Yes")
                                                                                          : QStringLiteral("No"))};
}

void TLBrowserPrintAccessoryViewController::updateControls()
{
    m_updating = true;
    const int index = m_displayMode->findData(m_settings->value(TLBrowserPrintView::displayModeKey).toInt());
    m_displayMode->setCurrentIndex(index < 0 ? 0 : index);
    m_thumbnailSize->setValue(m_settings->value(TLBrowserPrintView::thumbnailSizeKey).toInt());
    m_headersAndFooters->setChecked(m_settings->value(TLBrowserPrintView::printHeadersAndFootersKey).toBool());
    m_updating = false;
}
