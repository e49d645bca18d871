#pragma once

#include "Platform/Geometry/Point.h"
#include "Platform/Menus/Menu.h"
#include "Platform/Menus/MenuDelegate.h"
#include "Tessellaray/Source/Core/TLToolWindowController.h"

#include <QAbstractAnimation>
#include <QPointer>
#include <QWidget>
#include <QVariantList>

#include <functional>
#include <memory>

class QGraphicsOpacityEffect;
class TLImageController;
class TLImageFilter;
class TLSelectionFiltering;

namespace platform {
class MenuItem;
} // namespace platform

// The one floating panel in which the person adjusts the picture of the front image window:
// colour and exposure on the "adjustments" page, sharpening, noise, stylising and blurs on the
// "effects" page, an invert switch, reset buttons and a menu of saved presets. The panel keeps
// no picture state: every change goes straight to the main window's controller, which keeps it
// in its document's filter and redraws, and the controls are read back from that filter
// whenever the main window changes. With a browser in front the controls are disabled and
// presets go to the browser's selection.
//
// Rows: entry n (1 to 23) of props() is {"filter", "property"}; every control of row n has a tag
// whose hundreds give n, its slider n × 100 + 11, its value field n × 100 + 12 and its reset
// button n × 100 + 13 (rows of one filter share the first row's reset button, set in a
// bracket). The invert switch, tag 1313, is no row: it drives "CIColorInvert".
//
// Presets ({"name", "properties": a filter's stored form}) live in "Adjustment Presets.plist"
// of the application's support folder, read when the panel is made and written after every
// save and manage command.
//
// Main thread only.
class TLImageAdjustmentPanelController : public TLToolWindowController, public platform::MenuDelegate
{
    Q_OBJECT

public:
    static constexpr int InvertTag = 1313;
    static constexpr int RowCount = 24;
    static constexpr int SliderTag = 11;
    static constexpr int FieldTag = 12;
    static constexpr int ResetTag = 13;
    // The panel's top-left corner is kept under this name.
    static inline const QString PositionName = QStringLiteral("ImageAdjustmentPanel");
    static inline const QString PresetsFileName = QStringLiteral("Adjustment Presets.plist");
    // Items of the presets menu before the presets themselves.
    static constexpr int FixedPresetMenuItems = 5;

    static TLImageAdjustmentPanelController *sharedInstance();
    // Whether the shared panel's window shows; false while there is no panel.
    static bool isVisible();
    // Closes the shared panel's window, if there is a panel.
    static void hide();

    // Tests make their own; the program uses sharedInstance().
    TLImageAdjustmentPanelController();
    ~TLImageAdjustmentPanelController() override;

    // Where the panel looks for the main window's controller; tests give their own (empty: the
    // application's main window).
    using MainControllerSource = std::function<QObject *()>;
    static void setMainControllerSource(MainControllerSource source);
    QObject *mainWindowController() const;

    // Shows the panel with its top-left corner 9 points left of and above the screen point
    // (y-up), moved into the visible part of that point's screen.
    void showWindowAtPoint(platform::Point point);

    int currentTab() const { return m_currentTab; }
    // 0 the adjustments page, 1 the effects page; the pages slide (animated while the panel
    // shows).
    void setCurrentTab(int tab);
    QWidget *adjustments() const { return m_adjustments; }
    QWidget *effects() const { return m_effects; }
    QVariantList props() const { return m_props; }
    QVariantList presets() const { return m_presets; }
    void setPresets(const QVariantList &presets) { m_presets = presets; }
    platform::Menu *presetsMenu() const { return m_presetsMenu; }

    // The control with that tag on the adjustments page, else on the effects page.
    QWidget *viewWithTag(int tag) const;

    // Actions of the controls.
    void setValue(QObject *sender);
    void restoreIdentityValue(QObject *sender);
    void restoreAllIdentityValues(QObject *sender);

    // Every slider to its range and identity value, the invert switch off.
    void resetAllControls();
    void resetControlWithID(int row, const QString &filterName, const QString &property);
    void setAllControlsEnabled(bool enabled);
    // Reads the controls back from the main window's controller.
    void sync();
    // Schedules sync() for a later pass of the event loop while the application is active.
    void frontWindowChanged();

    bool validateMenuItem(platform::MenuItem *item) override;

    // Presets.
    static QString presetsFilePath();
    // Writes {"Presets": presets()}; a failure is reported in the log panel. A file that could
    // not be read when the panel was made is first moved aside, never overwritten.
    bool savePresets();
    void savePreset(QObject *sender);
    void applyPreset(QObject *sender);
    void managePresets(QObject *sender);
    void menuNeedsUpdate(platform::Menu *menu) override;

    // What the person hears when a command cannot act.
    virtual void beep();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildInterface();
    void awakeFromNib();
    void loadPresets();
    QWidget *addRow(QWidget *page, int row, const QString &title, int y, bool withReset);
    void addBracket(QWidget *page, int firstRow, int y);
    QString filterForRow(int row) const;
    QString propertyForRow(int row) const;
    void showValueInRow(int row, double value);
    TLImageController *imageController() const;
    TLSelectionFiltering *selectionFiltering() const;
    bool isFiltered() const;
    QList<QWidget *> controls() const;

    int m_currentTab = 0;
    QPointer<QWidget> m_adjustments;
    QPointer<QWidget> m_effects;
    QGraphicsOpacityEffect *m_adjustmentsOpacity = nullptr;
    QGraphicsOpacityEffect *m_effectsOpacity = nullptr;
    QPointer<QAbstractAnimation> m_pageAnimation;
    QPointer<QAbstractAnimation> m_moveAnimation;
    QVariantList m_presets;
    QVariantList m_props;
    QPointer<platform::Menu> m_presetsMenu;
    // The presets file that was there when the panel was made but could not be read.
    bool m_presetsFileUnreadable = false;
    bool m_syncScheduled = false;
};

