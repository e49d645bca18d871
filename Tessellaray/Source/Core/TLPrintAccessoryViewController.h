#pragma once

#include <QList>
#include <QStringList>
#include <QVariantMap>
#include <QWidget>

#include <memory>

// The base of the print panel's option views. Their controls edit the print settings they share
// with their print view in place, which the view reads when it draws; a change to a setting the
// preview depends on is announced. Subclasses build the controls and show the settings in
// updateControls(), whose own changes to the controls are not taken for the person's.
//
// Main thread only.
class TLPrintAccessoryViewController : public QWidget
{
    Q_OBJECT

public:
    // The keys of the summary items.
    static const QString summaryItemNameKey;
    static const QString summaryItemDescriptionKey;

    ~TLPrintAccessoryViewController() override;

    std::shared_ptr<QVariantMap> settings() const { return m_settings; }
    // Null stands for empty settings.
    void setSettings(std::shared_ptr<QVariantMap> settings);
    // Changes one setting as the controls do.
    void setSetting(const QString &key, const QVariant &value);

    // The options with their values, as the print panel lists them.
    virtual QList<QVariantMap> localizedSummaryItems() const = 0;

Q_SIGNALS:
    // A setting the preview depends on has changed.
    void previewChanged();

protected:
    // `previewKeyPaths` name the settings that affect the preview, as "settings.<key>".
    TLPrintAccessoryViewController(const QStringList &previewKeyPaths, QWidget *parent);

    // Shows the settings in the controls.
    void refreshControls();
    virtual void updateControls() = 0;

    static QVariantMap summaryItem(const QString &name, const QString &description);
    // The same English words in every language.
    static QString yesOrNo(bool value);

private:
    const QStringList m_previewKeyPaths;
    bool m_updating = false;
    std::shared_ptr<QVariantMap> m_settings;
};
