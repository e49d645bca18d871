/*
 * Keeps print settings in a shared map and holds the controls and the preview in step with it. A
 * change refreshes the controls first and announces the preview afterwards.
 */
#include "Tessellaray/Source/Core/TLPrintAccessoryViewController.h"

const QString TLPrintAccessoryViewController::summaryItemNameKey = QStringLiteral("name");
const QString TLPrintAccessoryViewController::summaryItemDescriptionKey = QStringLiteral("description");

TLPrintAccessoryViewController::TLPrintAccessoryViewController(const QStringList &previewKeyPaths,
                                                               QWidget *parent)
    : QWidget(parent), m_previewKeyPaths(previewKeyPaths), m_settings(std::make_shared<QVariantMap>())
{
}

TLPrintAccessoryViewController::~TLPrintAccessoryViewController() = default;

void TLPrintAccessoryViewController::setSettings(std::shared_ptr<QVariantMap> settings)
{
    // The map is shared, not copied, so later settings are written into the caller's own; a null
    // pointer gives a new empty map, so m_settings is never null.
    m_settings = settings ? std::move(settings) : std::make_shared<QVariantMap>();
    refreshControls();
    Q_EMIT previewChanged();
}

void TLPrintAccessoryViewController::setSetting(const QString &key, const QVariant &value)
{
    if (m_updating || m_settings->value(key) == value)
        return;
    m_settings->insert(key, value);
    refreshControls();
    // Key paths carry a prefix: the key "scale" is looked up as "settings.scale".
    if (m_previewKeyPaths.contains(QStringLiteral("settings.") + key))
        Q_EMIT previewChanged();
}

void TLPrintAccessoryViewController::refreshControls()
{
    // A control being filled may report a change to setSetting(), which ignores it while this flag
    // is set.
    m_updating = true;
    updateControls();
    m_updating = false;
}

QVariantMap TLPrintAccessoryViewController::summaryItem(const QString &name, const QString &description)
{
    return {{summaryItemNameKey, name}, {summaryItemDescriptionKey, description}};
}

QString TLPrintAccessoryViewController::yesOrNo(bool value)
{
    return value ? QStringLiteral("Yes") : QStringLiteral("No");
}
