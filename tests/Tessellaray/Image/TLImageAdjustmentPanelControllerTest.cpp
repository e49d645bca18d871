/*
 * Drives the image adjustment panel against image windows, a small browser controller and preset
 * files on disk, and checks the filter, controls, menus and files that result. A test puts a
 * controller in front(), which the panel reads through the source set in init(), then calls sync()
 * or an action and finds controls by tag. Panel runners and an alert responder can answer dialogs
 * from code, so those calls return without a person. The preset files, log, fake screen and static
 * hooks are shared between tests, so init() and cleanup() reset them around each one.
 */
#include "tests/Tessellaray/Image/TLImageAdjustmentPanelControllerTest.h"

#include "Platform/Application/Application.h"
#include "Platform/Geometry/GeometryStrings.h"
#include "Platform/Menus/Menu.h"
#include "Platform/Menus/MenuItem.h"
#include "Platform/Notifications/NotificationCenter.h"
#include "Platform/Screens/Screen.h"
#include "Platform/Values/PropertyList.h"
#include "Platform/Windows/Alert.h"
#include "Platform/Windows/Window.h"
#include "Shared/TLGeometry.h"
#include "Tessellaray/Source/Core/TLDocumentController.h"
#include "Tessellaray/Source/Core/TLLogPanelController.h"
#include "Tessellaray/Source/Core/TLPreferences.h"
#include "Tessellaray/Source/Image/TLAdjustmentSlider.h"
#include "Tessellaray/Source/Image/TLImageActionNames.h"
#include "Tessellaray/Source/Image/TLImageAdjustmentPanelController.h"
#include "Tessellaray/Source/Image/TLImageController.h"
#include "Tessellaray/Source/Image/TLImageFilter.h"
#include "Tessellaray/Source/Image/TLManagePresetsPanelController.h"
#include "Tessellaray/Source/Image/TLPresetItemController.h"
#include "Tessellaray/Source/Image/TLSavePresetPanelController.h"
#include "Tessellaray/Source/Image/TLSelectionFiltering.h"
#include "tests/Support/GeometryTestStrings.h"
#include "tests/Support/WindowInput.h"
#include "tests/Tessellaray/Image/ImageWindow.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGraphicsOpacityEffect>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <memory>

using platform::Point;
using platform::Rect;

namespace {

using Panel = TLImageAdjustmentPanelController;

// Filter names as the image filter takes them. Each is paired in the tests with a parameter key,
// such as inputIntensity, to address one value in the filter stack.
const QString ColorControls = QStringLiteral("CIColorControls");
const QString Sepia = QStringLiteral("CISepiaTone");
const QString Invert = QStringLiteral("CIColorInvert");

// The main window's controller as the panel sees it.
QPointer<QObject> &front()
{
    // A QPointer turns null when the controller is destroyed, so an image window that goes out of
    // scope at the end of one test leaves no dangling front for the next.
    static QPointer<QObject> controller;
    return controller;
}

// Counts refusals instead of sounding them, so a test can tell a command that was turned down from
// one that quietly did nothing.
class CountingPanel : public TLImageAdjustmentPanelController
{
public:
    int beeps = 0;
    void beep() override { ++beeps; }
};

// A browser's controller: it takes filters for its selection.
class SelectionController : public QObject, public TLSelectionFiltering
{
public:
    // Whether the selection takes a filter; clearing it plays a selection without pictures.
    bool canSet = true;
    // The filters received, in order. A null entry is kept as well: it is how a reset of the
    // selection arrives.
    QList<std::shared_ptr<TLImageFilter>> given;
    bool canSetSelectionFilter() const override { return canSet; }
    void setSelectionFilter(const std::shared_ptr<TLImageFilter> &filter) override { given.append(filter); }
};

// A menu item as the panel's actions and validation receive it. The tag is the index of the preset
// to apply, and the title starts empty, so a title found later was set by the validation.
std::unique_ptr<platform::MenuItem> tagged(int tag, const QString &action = QString())
{
    auto item = std::make_unique<platform::MenuItem>(QString(), action);
    item->setTag(tag);
    return item;
}

// Control tags are the row times 100 plus the control's own number within the row. The fields and
// reset buttons used below follow the same scheme: 312 is control 12 of row 3, and 413 is control
// 13 of row 4.
TLAdjustmentSlider *slider(const Panel &panel, int row)
{
    auto *found = qobject_cast<TLAdjustmentSlider *>(panel.viewWithTag(row * 100 + Panel::SliderTag));
    Q_ASSERT(found);
    return found;
}

// The switch is not part of a row, so its tag is used whole.
QAbstractButton *invertSwitch(const Panel &panel)
{
    auto *found = qobject_cast<QAbstractButton *>(panel.viewWithTag(Panel::InvertTag));
    Q_ASSERT(found);
    return found;
}

// The page must carry a QGraphicsOpacityEffect, since the static_cast checks nothing. The panel's
// two pages do, and their fading is read from it.
double opacity(const QWidget *page)
{
    return static_cast<QGraphicsOpacityEffect *>(page->graphicsEffect())->opacity();
}

// The bytes a preset keeps for a filter with this single value. They come from the same serializer
// as a saved preset, so they can be applied and also compared byte for byte.
QByteArray storedForm(const QString &filter, const QString &key, double value)
{
    TLImageFilter made;
    made.setValue(value, filter, key);
    return made.serializedData();
}

// One entry of the presets list, with the two keys the panel reads and writes.
QVariantMap preset(const QString &name, const QByteArray &properties)
{
    return {{QStringLiteral("name"), name}, {QStringLiteral("properties"), properties}};
}

// Reads the file itself rather than a panel's memory. Content that is no map, or a map without the
// key, comes out as an empty list, so a test that must tell an empty list from a missing one has
// to look for the key.
QVariantList presetsInFile()
{
    return platform::PropertyList::readFile(Panel::presetsFilePath())
        .toMap()
        .value(QStringLiteral("Presets"))
        .toList();
}

// A file that cannot be opened gives empty bytes, the same as an empty file.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// WriteOnly truncates, so the file ends up holding exactly these bytes. The folder has to exist
// already, as QFile does not create it.
void writeFile(const QString &path, const QByteArray &data)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(data);
}

// Each alert is one string, the message and the informative text joined by a bar, so a single
// comparison covers both texts and the number of alerts.
QStringList &alertsShown()
{
    static QStringList alerts;
    return alerts;
}

// The messages in the shared log, without their other fields. init() empties the log, so they
// belong to the running test.
QStringList logMessages()
{
    QStringList messages;
    for (const QVariantMap &entry : TLLogPanelController::sharedInstance()->entries())
        messages << entry.value(QStringLiteral("message")).toString();
    return messages;
}

// Everything the presets leave in the support folder.
void removePresetFiles()
{
    // The folder comes from the presets path itself, so the cleaning follows the file wherever the
    // panel keeps it. The pattern also matches the copy moved aside as "Adjustment Presets
    // (unreadable).plist".
    const QFileInfo file(Panel::presetsFilePath());
    QDir folder = file.absoluteDir();
    for (const QFileInfo &entry : folder.entryInfoList({QStringLiteral("Adjustment Presets*")},
                                                       QDir::AllEntries | QDir::NoDotAndDotDot)) {
        // A folder can stand at the presets path, as aFailedWriteIsReported() puts one there, and
        // QFile::remove() does not delete folders.
        if (entry.isDir())
            QDir(entry.absoluteFilePath()).removeRecursively();
        else
            QFile::remove(entry.absoluteFilePath());
    }
}

} // namespace

// Runs before each test and each data row. The files go first, so that a panel made by the test
// finds no presets from an earlier one.
void TLImageAdjustmentPanelControllerTest::init()
{
    removePresetFiles();
    front() = nullptr;
    // The source looks front() up at every call instead of capturing a controller, so a test may
    // change the front after its panel is made.
    Panel::setMainControllerSource([] { return front().data(); });
    alertsShown().clear();
    // Answers every alert with its first button at once; an alert waiting for a person would hold
    // up the run.
    platform::Alert::setTestResponder([](platform::Alert &alert) {
        alertsShown() << alert.messageText + QLatin1Char('|') + alert.informativeText;
        return platform::Alert::FirstButtonReturn;
    });
    TLLogPanelController::sharedInstance()->clear();
    // One screen of 1440 by 900 with the top 22 points taken, so 878 is the highest usable y. The
    // placement tests depend on these numbers.
    platform::Screen::setFakeScreens({platform::Screen(Rect(0, 0, 1440, 900), Rect(0, 0, 1440, 878))});
}

// Also runs after a failed test. The runners have to go here because some capture a test's local
// variables by reference, and those are gone once the test returns.
void TLImageAdjustmentPanelControllerTest::cleanup()
{
    Panel::setMainControllerSource({});
    platform::Alert::setTestResponder({});
    TLSavePresetPanelController::setPanelRunner({});
    TLManagePresetsPanelController::setPanelRunner({});
    TLLogPanelController::hide();
    platform::Screen::clearFakeScreens();
    removePresetFiles();
}

// The controls are first moved away from their identities, so the values seen after sync() are
// ones it put there and not just the starting state.
void TLImageAdjustmentPanelControllerTest::withoutAnImageTheControlsAreDisabledAtIdentity()
{
    CountingPanel panel;
    slider(panel, 3)->setDoubleValue(1.7);
    invertSwitch(panel)->setChecked(true);
    panel.sync();

    // Rows are numbered from 1, so RowCount is one more than the last row.
    for (int row = 1; row < Panel::RowCount; ++row)
        QVERIFY2(!slider(panel, row)->isEnabled(), qPrintable(QString::number(row)));
    QVERIFY(!invertSwitch(panel)->isEnabled());
    QVERIFY(!invertSwitch(panel)->isChecked());
    // The reset button in a bracket is disabled with the rest.
    QVERIFY(panel.viewWithTag(813) && !panel.viewWithTag(813)->isEnabled());
    // Ranges and identities come from the filter catalogue; unsharp mask shows its default
    // intensity and bloom's radius 0, as neither has a usable identity.
    QCOMPARE(slider(panel, 3)->doubleValue(), 1.0);
    QCOMPARE(slider(panel, 3)->minimumValue(), 0.0);
    QCOMPARE(slider(panel, 3)->maximumValue(), 2.0);
    QCOMPARE(slider(panel, 9)->doubleValue(), 0.5);
    QCOMPARE(slider(panel, 14)->doubleValue(), 1.0);
    QCOMPARE(slider(panel, 16)->doubleValue(), 0.0);
    // The field shows the slider's value with two decimals in the current locale, so the expected
    // text is built by QLocale and not written out as "1.00".
    QCOMPARE(qobject_cast<QLineEdit *>(panel.viewWithTag(312))->text(), QLocale().toString(1.0, 'f', 2));
}

// Covers the three ways a person changes a value: slider, text field and switch. Each has to reach
// the filter of the image in front without a further sync().
void TLImageAdjustmentPanelControllerTest::controlsChangeTheFrontImageLive()
{
    ImageWindow shown(picture(m_folder, 64, 48), QStringLiteral("public.png"));
    front() = shown.controller;
    CountingPanel panel;
    panel.sync();
    QVERIFY(slider(panel, 4)->isEnabled());

    // The person moves the brightness slider: the document's filter follows.
    TLAdjustmentSlider *brightness = slider(panel, 4);
    // triggerAction() moves the slider as a page step by the person does and emits
    // actionTriggered. The size of the step is left open, so the checks use whatever value the
    // slider ends at.
    brightness->triggerAction(QAbstractSlider::SliderPageStepAdd);
    QVERIFY(brightness->doubleValue() > 0);
    std::shared_ptr<TLImageFilter> filter = shown.controller->filter();
    QVERIFY(filter);
    // Compared in single precision, so the check holds whether the filter keeps the value as a
    // float or a double.
    QCOMPARE(filter->valueForFilter(ColorControls, QStringLiteral("inputBrightness")).toFloat(),
             float(brightness->doubleValue()));
    QCOMPARE(qobject_cast<QLineEdit *>(panel.viewWithTag(412))->text(),
             QLocale().toString(brightness->doubleValue(), 'f', 2));

    // A typed value goes to the filter and moves the slider.
    auto *exposureField = qobject_cast<QLineEdit *>(panel.viewWithTag(612));
    exposureField->setText(QLocale().toString(1.5));
    // setText() clears the modified flag, so it has to be set again afterwards to make the text
    // count as typed. The signal is then emitted by hand, as no key press ends the editing.
    exposureField->setModified(true);
    Q_EMIT exposureField->editingFinished();
    QCOMPARE(shown.controller->filter()
                 ->valueForFilter(QStringLiteral("CIExposureAdjust"), QStringLiteral("inputEV"))
                 .toFloat(),
             1.5f);
    QCOMPARE(slider(panel, 6)->doubleValue(), 1.5);

    // The invert switch adds and removes the inversion.
    invertSwitch(panel)->click();
    QVERIFY(shown.controller->filter()->valueForFilter(Invert, QString()).toBool());
    invertSwitch(panel)->click();
    QVERIFY(!shown.controller->filter()->valueForFilter(Invert, QString()).toBool());
    // Taking the inversion out leaves the other adjustments of the same image in place.
    QVERIFY(shown.controller->filter()->filterWithName(ColorControls, false));
}

// Brightness and saturation are two rows backed by one filter, CIColorControls. Resetting
// brightness, tag 413, removes that filter, so saturation in row 3 goes from 1.5 back to 1.0 too,
// while sepia in row 1 keeps 0.5.
void TLImageAdjustmentPanelControllerTest::rowResetRemovesTheWholeFilter()
{
    ImageWindow shown(picture(m_folder, 64, 48), QStringLiteral("public.png"));
    front() = shown.controller;
    shown.controller->setValue(0.4, ColorControls, QStringLiteral("inputBrightness"));
    shown.controller->setValue(1.5, ColorControls, QStringLiteral("inputSaturation"));
    shown.controller->setValue(0.5, Sepia, QStringLiteral("inputIntensity"));
    CountingPanel panel;
    panel.sync();
    QCOMPARE(slider(panel, 3)->doubleValue(), 1.5);

    panel.restoreIdentityValue(panel.viewWithTag(413));
    QVERIFY(!shown.controller->filter()->filterWithName(ColorControls, false));
    QCOMPARE(slider(panel, 3)->doubleValue(), 1.0);
    QCOMPARE(slider(panel, 4)->doubleValue(), 0.0);
    QCOMPARE(slider(panel, 1)->doubleValue(), 0.5);

    // Tags outside the rows do nothing.
    for (const int tag : {0, 2411, 5, -113}) {
        // A plain object with a tag property can be the sender, so tags that no real control has
        // can be tried. By the row scheme 2411 would be row 24, 5 would be row 0 and -113 a
        // negative row.
        QObject stray;
        stray.setProperty("tag", tag);
        panel.restoreIdentityValue(&stray);
        panel.setValue(&stray);
    }
    QCOMPARE(shown.controller->filter()->valueForFilter(Sepia, QStringLiteral("inputIntensity")).toDouble(),
             0.5);
    // Only sepia is left: the stray tags neither removed it nor added a filter of their own.
    QCOMPARE(shown.controller->filter()->filterStack().size(), 1);
}

// The filter is put on the controller directly, past the panel, so the values in the controls can
// only come from sync().
void TLImageAdjustmentPanelControllerTest::syncReadsTheControlsBackAndResetAllClears()
{
    ImageWindow shown(picture(m_folder, 64, 48), QStringLiteral("public.png"));
    front() = shown.controller;
    auto filter = std::make_shared<TLImageFilter>();
    filter->setValue(0.25, Sepia, QStringLiteral("inputIntensity"));
    filter->setValue(8, QStringLiteral("CIPixellate"), QStringLiteral("inputScale"));
    filter->setValue(true, Invert, QString());
    shown.controller->setFilter(filter);
    CountingPanel panel;
    panel.sync();
    QCOMPARE(slider(panel, 1)->doubleValue(), 0.25);
    QCOMPARE(slider(panel, 15)->doubleValue(), 8.0);
    // Brightness has no value in this filter, and its row shows the identity.
    QCOMPARE(slider(panel, 4)->doubleValue(), 0.0);
    QVERIFY(invertSwitch(panel)->isChecked());

    panel.restoreAllIdentityValues(nullptr);
    // A full reset leaves no filter object at all, not an empty one. The controls stay enabled,
    // since the image is still in front.
    QVERIFY(!shown.controller->filter());
    QCOMPARE(slider(panel, 1)->doubleValue(), 0.0);
    QCOMPARE(slider(panel, 15)->doubleValue(), 1.0);
    QVERIFY(!invertSwitch(panel)->isChecked());
    QVERIFY(slider(panel, 1)->isEnabled());
}

// With a browser in front the sliders are off, as there is no single image to show values for, but
// presets and the reset still work and go to the selection as whole filters.
void TLImageAdjustmentPanelControllerTest::aBrowserInFrontTakesPresetsForItsSelection()
{
    SelectionController browser;
    front() = &browser;
    CountingPanel panel;
    panel.setPresets(
        {preset(QStringLiteral("Old photo"), storedForm(Sepia, QStringLiteral("inputIntensity"), 0.5))});
    panel.sync();
    QVERIFY(!slider(panel, 1)->isEnabled());

    // Validation also sets the title, so the same item is kept to be validated again when the
    // selection changes.
    const auto reset = tagged(0, TLImageAction::restoreAllIdentityValues);
    QVERIFY(panel.validateMenuItem(reset.get()));
    QCOMPARE(reset->title(), QStringLiteral("Reset Selected Images"));
    QVERIFY(panel.validateMenuItem(tagged(0, TLImageAction::applyPreset).get()));

    panel.applyPreset(tagged(0).get());
    QCOMPARE(browser.given.size(), 1);
    QVERIFY(browser.given.at(0));
    QCOMPARE(browser.given.at(0)->valueForFilter(Sepia, QStringLiteral("inputIntensity")).toDouble(), 0.5);
    panel.restoreAllIdentityValues(nullptr);
    QCOMPARE(browser.given.size(), 2);
    // The reset reaches the browser as a null filter, after the preset's filter at index 0.
    QVERIFY(!browser.given.at(1));
    QCOMPARE(panel.beeps, 0);

    // A selection without pictures takes nothing.
    browser.canSet = false;
    // The same item goes back to the image wording, so validation has to set the title both ways
    // and not only when a selection can take the filter.
    QVERIFY(!panel.validateMenuItem(reset.get()));
    QCOMPARE(reset->title(), QStringLiteral("Reset Image"));
    QVERIFY(!panel.validateMenuItem(tagged(0, TLImageAction::applyPreset).get()));
}

// Saving and resetting need an image with adjustments, applying needs something in front to apply
// to, and managing needs presets but no window. An action the panel does not know stays enabled.
void TLImageAdjustmentPanelControllerTest::menuItemsFollowTheFrontWindow_data()
{
    QTest::addColumn<QString>("frontKind");
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("withPresets");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("save, no window") << "none" << TLImageAction::savePreset << false << false;
    QTest::newRow("save, image without adjustments")
        << "image" << TLImageAction::savePreset << false << false;
    QTest::newRow("save, adjusted image") << "adjusted" << TLImageAction::savePreset << false << true;
    QTest::newRow("manage, no presets") << "adjusted" << TLImageAction::managePresets << false << false;
    QTest::newRow("manage, presets") << "none" << TLImageAction::managePresets << true << true;
    QTest::newRow("reset, image without adjustments")
        << "image" << TLImageAction::restoreAllIdentityValues << false << false;
    QTest::newRow("reset, adjusted image")
        << "adjusted" << TLImageAction::restoreAllIdentityValues << false << true;
    QTest::newRow("apply, image") << "image" << TLImageAction::applyPreset << true << true;
    QTest::newRow("apply, no window") << "none" << TLImageAction::applyPreset << true << false;
    QTest::newRow("anything else") << "none" << QStringLiteral("performClose:") << false << true;
}

void TLImageAdjustmentPanelControllerTest::menuItemsFollowTheFrontWindow()
{
    QFETCH(QString, frontKind);
    QFETCH(QString, action);
    QFETCH(bool, withPresets);
    QFETCH(bool, enabled);
    ImageWindow shown(picture(m_folder, 32, 32), QStringLiteral("public.png"));
    if (frontKind == QLatin1String("adjusted"))
        shown.controller->setValue(0.5, Sepia, QStringLiteral("inputIntensity"));
    // The image window exists in every row; "none" only keeps it from the panel. This shows that
    // the panel goes by its source and not by which windows are open.
    front() = frontKind == QLatin1String("none") ? nullptr : shown.controller;
    CountingPanel panel;
    if (withPresets)
        panel.setPresets(
            {preset(QStringLiteral("One"), storedForm(Sepia, QStringLiteral("inputIntensity"), 0.5))});
    const auto item = tagged(0, action);
    QCOMPARE(panel.validateMenuItem(item.get()), enabled);
    // The wording is checked for disabled items as well, so the title must be set before or apart
    // from the decision to enable.
    if (action == TLImageAction::restoreAllIdentityValues)
        QCOMPARE(item->title(), QStringLiteral("Reset Image"));
}

// The two pages lie side by side: the current one at x 0 with opacity 1, effects waiting one width
// to the right, adjustments leaving one width to the left.
void TLImageAdjustmentPanelControllerTest::switchingPagesTwiceChangesNothingTheSecondTime()
{
    CountingPanel panel;
    QWidget *adjustments = panel.adjustments();
    QWidget *effects = panel.effects();
    const int width = adjustments->width();
    QCOMPARE(effects->pos(), QPoint(width, 0));
    QCOMPARE(opacity(effects), 0.0);

    // The second pass selects the page that is already current. A move relative to the present
    // position would put adjustments at minus two widths here.
    for (int time = 0; time < 2; ++time) {
        panel.setCurrentTab(1);
        QCOMPARE(panel.currentTab(), 1);
        QCOMPARE(adjustments->pos(), QPoint(-width, 0));
        QCOMPARE(effects->pos(), QPoint(0, 0));
        QCOMPARE(opacity(adjustments), 0.0);
        QCOMPARE(opacity(effects), 1.0);
    }
    panel.setCurrentTab(0);
    QCOMPARE(adjustments->pos(), QPoint(0, 0));
    QCOMPARE(effects->pos(), QPoint(width, 0));
    QCOMPARE(opacity(adjustments), 1.0);

    // While the panel shows, the pages slide to the same places.
    panel.showWindow();
    panel.setCurrentTab(1);
    QCOMPARE(panel.currentTab(), 1);
    QTRY_COMPARE(effects->pos(), QPoint(0, 0));
    QTRY_COMPARE(adjustments->pos(), QPoint(-width, 0));
    QTRY_COMPARE(opacity(effects), 1.0);
}

// The panel follows main window notifications, but reads the front controller on a later pass of
// the event loop, when the change of windows is over.
void TLImageAdjustmentPanelControllerTest::mainWindowChangesSyncOnALaterPass()
{
    ImageWindow shown(picture(m_folder, 32, 32), QStringLiteral("public.png"));
    shown.controller->setValue(0.5, Sepia, QStringLiteral("inputIntensity"));
    CountingPanel panel;
    shown.window()->show();
    shown.window()->activateWindow();
    // The window is really active first, so the posted notifications are what the panel reacts to
    // and the application counts as active.
    QVERIFY(QTest::qWaitForWindowActive(shown.window()));
    QCOMPARE(QGuiApplication::applicationState(), Qt::ApplicationActive);

    front() = shown.controller;
    platform::NotificationCenter::defaultCenter()->post(platform::WindowDidBecomeMainNotification,
                                                        shown.window());
    // Straight after the post the slider still has its old value. This is the check that the sync
    // is queued; QTRY_COMPARE then runs the event loop until it has happened.
    QCOMPARE(slider(panel, 1)->doubleValue(), 0.0);
    QTRY_COMPARE(slider(panel, 1)->doubleValue(), 0.5);

    front() = nullptr;
    platform::NotificationCenter::defaultCenter()->post(platform::WindowDidResignMainNotification,
                                                        shown.window());
    // Resigning with nothing in front ends in disabled controls by the same delayed way.
    QTRY_VERIFY(!slider(panel, 1)->isEnabled());
}

// Uses the panel's own lookup of the main controller in place of front(), to cover the moment a
// first picture opens while the panel is already showing.
void TLImageAdjustmentPanelControllerTest::firstDocumentWindowSyncsThePanelAsItShows()
{
    // The program's own main window, as a picture opened from the Open panel gets it.
    Panel::setMainControllerSource({});
    CountingPanel panel;
    panel.showWindow();
    panel.window()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(panel.window()));
    // Waits for the sync without a document to finish, so that the enabled slider below is the
    // work of the new window.
    QTRY_VERIFY(!slider(panel, 1)->isEnabled());

    ImageWindow shown(picture(m_folder, 32, 32), QStringLiteral("public.png"));
    shown.controller->setValue(0.5, Sepia, QStringLiteral("inputIntensity"));
    shown.window()->show();
    // The window is main as soon as it shows, before (or without) ever becoming key: only
    // the panel's own queued sync runs here, no activation.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    QVERIFY(slider(panel, 1)->isEnabled());
    QCOMPARE(slider(panel, 1)->doubleValue(), 0.5);
}

// The panel's top-left corner goes 9 left of the point and 9 above it, with y growing upwards:
// 600, 500 gives 591, 509. The same corner is stored in the preferences as a string.
void TLImageAdjustmentPanelControllerTest::showWindowAtPointPlacesAndRemembersThePanel()
{
    CountingPanel panel;
    panel.showWindowAtPoint(Point{600, 500});
    QVERIFY(panel.window()->isVisible());
    QCOMPARE(TopLeftOfRect(panel.window()->frame()), (Point{591, 509}));
    QCOMPARE(TLPreferences::objectForKey(QStringLiteral("TLWindowPosition ImageAdjustmentPanel")).toString(),
             platform::stringFromPoint(Point{591, 509}));

    // Shown again near the screen's corner, it slides there and stays on the screen.
    panel.showWindowAtPoint(Point{1435, 875});
    QTRY_VERIFY(TopLeftOfRect(panel.window()->frame()).x > 591);
    QTRY_VERIFY(panel.window()->frame().maxX() <= 1440 && panel.window()->frame().maxY() <= 878);
}

// Uses the shared panel, since the image window's command shows that one. front() stays null here,
// as only the placement matters.
void TLImageAdjustmentPanelControllerTest::theImageWindowPutsThePanelBesideIt()
{
    // The image window's command puts the shared panel beside the window's top-right corner.
    ImageWindow shown(picture(m_folder, 200, 150), QStringLiteral("public.png"));
    shown.controller->showAdjustmentPanel(nullptr);
    QVERIFY(Panel::isVisible());
    // The window's top edge lies on the top of the screen's usable area: the panel goes there
    // too, not off the screen.
    const Point corner = TopRightOfRect(shown.window()->contentRectForFrameRect(shown.window()->frame()));
    const Rect space = TLDocumentController::sharedDocumentController()->availableWindowSpaceOnScreen(
        platform::Screen::screens().constFirst());
    QCOMPARE(corner.y, space.maxY());
    // The usual 9 points above the corner would pass the usable top, so y is held at space.maxY()
    // while x still moves 9 to the left.
    QCOMPARE(TopLeftOfRect(Panel::sharedInstance()->window()->frame()), (Point{corner.x - 9, space.maxY()}));
    Panel::hide();
    QVERIFY(!Panel::isVisible());

    // The shared panel would outlive the test, so it is deleted here. isVisible() is static and
    // must also answer when no shared panel exists.
    delete Panel::sharedInstance();
    QVERIFY(!Panel::isVisible());
}

// MARK: Presets

void TLImageAdjustmentPanelControllerTest::savingAPresetAsksForANameAndWritesTheFile()
{
    ImageWindow shown(picture(m_folder, 32, 32), QStringLiteral("public.png"));
    shown.controller->setValue(0.5, Sepia, QStringLiteral("inputIntensity"));
    front() = shown.controller;
    CountingPanel panel;
    QString proposed;
    // The runner takes the place of the modal save panel: it sees the proposed name, types another
    // and returns 1 for OK. Only the start of the proposal is checked, as the rest varies.
    TLSavePresetPanelController::setPanelRunner([&proposed](TLSavePresetPanelController *save) {
        proposed = save->name();
        save->setName(QStringLiteral("Warm"));
        return 1;
    });
    panel.savePreset(nullptr);
    QVERIFY(proposed.startsWith(QStringLiteral("Untitled Preset ")));
    // The stored properties must be the exact serialized filter of the image, both in memory and
    // in the file.
    const QVariantList expected{preset(QStringLiteral("Warm"), shown.controller->filter()->serializedData())};
    QCOMPARE(panel.presets(), expected);
    QCOMPARE(presetsInFile(), expected);

    // A panel made later reads them back.
    CountingPanel later;
    QCOMPARE(later.presets(), expected);
    QCOMPARE(panel.beeps, 0);
}

// Goes through every way out of saving in turn, counting runs of the save panel to show which
// refusals come before a name is asked for and which after.
void TLImageAdjustmentPanelControllerTest::savingWithoutAdjustmentsOrTwiceSavesNothing()
{
    ImageWindow shown(picture(m_folder, 32, 32), QStringLiteral("public.png"));
    front() = shown.controller;
    CountingPanel panel;
    int runs = 0;
    int code = 1;
    QString name;
    // Captures by reference, so the name and return code can be changed between saves without
    // setting a new runner.
    TLSavePresetPanelController::setPanelRunner([&](TLSavePresetPanelController *save) {
        ++runs;
        save->setName(name);
        return code;
    });
    // Without adjustments the panel beeps and the save panel does not run.
    panel.savePreset(nullptr);
    QCOMPARE(panel.beeps, 1);
    QCOMPARE(runs, 0);

    shown.controller->setValue(0.5, Sepia, QStringLiteral("inputIntensity"));
    // First an empty name confirmed with OK, then a proper name with Cancel. Both reach the save
    // panel, making two runs, and neither may leave a preset or even create the file.
    name.clear();
    panel.savePreset(nullptr);
    name = QStringLiteral("Cancelled");
    code = 0;
    panel.savePreset(nullptr);
    QCOMPARE(runs, 2);
    QVERIFY(panel.presets().isEmpty());
    QVERIFY(!QFileInfo::exists(Panel::presetsFilePath()));

    name = QStringLiteral("First");
    code = 1;
    panel.savePreset(nullptr);
    QCOMPARE(panel.presets().size(), 1);
    // The settings equal those saved as "First", so the alert appears instead of the save panel
    // and runs stays at 3, whatever name would have been given.
    panel.savePreset(nullptr);
    QCOMPARE(runs, 3);
    QCOMPARE(panel.presets().size(), 1);
    QCOMPARE(alertsShown(),
             QStringList{QStringLiteral("Preset already exists|The current settings are already saved "
                                        "as a preset with the name \"First\"")});
}

// A preset replaces the whole filter and is not merged in: the brightness set beforehand must be
// gone afterwards.
void TLImageAdjustmentPanelControllerTest::applyingAPresetReplacesTheFilter()
{
    ImageWindow shown(picture(m_folder, 32, 32), QStringLiteral("public.png"));
    shown.controller->setValue(0.3, ColorControls, QStringLiteral("inputBrightness"));
    front() = shown.controller;
    CountingPanel panel;
    panel.setPresets(
        {preset(QStringLiteral("Old photo"), storedForm(Sepia, QStringLiteral("inputIntensity"), 0.5)),
         preset(QStringLiteral("Damaged"), QByteArray("not a filter")),
         QVariantMap{{QStringLiteral("name"), QStringLiteral("Empty")}}});
    panel.applyPreset(tagged(0).get());
    QCOMPARE(shown.controller->filter()->valueForFilter(Sepia, QStringLiteral("inputIntensity")).toDouble(),
             0.5);
    QVERIFY(!shown.controller->filter()->filterWithName(ColorControls, false));
    QCOMPARE(slider(panel, 1)->doubleValue(), 0.5);
    QCOMPARE(panel.beeps, 0);

    // Each index fails for its own reason: 1 has bytes that are no filter, 2 has no properties, 3
    // is past the end of the three presets and -1 is before the start. Each beeps once and leaves
    // the filter as it was.
    for (const int index : {1, 2, 3, -1})
        panel.applyPreset(tagged(index).get());
    QCOMPARE(panel.beeps, 4);
    QCOMPARE(shown.controller->filter()->serializedData(),
             storedForm(Sepia, QStringLiteral("inputIntensity"), 0.5));

    // A good preset with nothing in front is refused in the same way, giving the fifth beep.
    front() = nullptr;
    panel.applyPreset(tagged(0).get());
    QCOMPARE(panel.beeps, 5);
}

// The manage panel works on its own item controller, and its changes count only when the runner
// returns 1.
void TLImageAdjustmentPanelControllerTest::managingPresetsRewritesTheFileOnlyWhenConfirmed()
{
    CountingPanel panel;
    panel.setPresets({preset(QStringLiteral("A"), storedForm(Sepia, QStringLiteral("inputIntensity"), 0.5)),
                      preset(QStringLiteral("B"), storedForm(Invert, QStringLiteral("enabled"), 1))});
    // setPresets() changes only the list in memory, so it is saved here to have a file to compare
    // with.
    QVERIFY(panel.savePresets());
    const QByteArray before = fileBytes(Panel::presetsFilePath());

    // Removes a row, then cancels. The list and every byte of the file must stay as they were.
    TLManagePresetsPanelController::setPanelRunner([](TLManagePresetsPanelController *manage) {
        manage->itemController()->takeRows({0});
        return 0;
    });
    panel.managePresets(nullptr);
    QCOMPARE(panel.presets().size(), 2);
    QCOMPARE(fileBytes(Panel::presetsFilePath()), before);

    TLManagePresetsPanelController::setPanelRunner([](TLManagePresetsPanelController *manage) {
        manage->itemController()->takeRows({0, 1});
        return 1;
    });
    panel.managePresets(nullptr);
    QVERIFY(panel.presets().isEmpty());
    const QVariantMap stored = platform::PropertyList::readFile(Panel::presetsFilePath()).toMap();
    // Removing all presets still writes the key with an empty list. A file without the key is
    // treated as unreadable the next time, as anUnreadablePresetsFileIsMovedAsideNotOverwritten()
    // shows.
    QVERIFY(stored.contains(QStringLiteral("Presets")));
    QCOMPARE(stored.value(QStringLiteral("Presets")).toList(), QVariantList());
}

// The menu is rebuilt each time it needs an update, keeping its fixed items at the top and adding
// a separator and one item per preset below them.
void TLImageAdjustmentPanelControllerTest::presetsMenuListsThePresetsAfterItsFixedItems()
{
    CountingPanel panel;
    platform::Menu *menu = panel.presetsMenu();
    panel.menuNeedsUpdate(menu);
    QCOMPARE(menu->numberOfItems(), Panel::FixedPresetMenuItems);
    // Without presets the menu must not end in a separator with nothing under it.
    QVERIFY(!menu->itemAtIndex(Panel::FixedPresetMenuItems - 1)->isSeparator());

    panel.setPresets(
        {preset(QStringLiteral("A"), QByteArray("a")), preset(QStringLiteral("B & C"), QByteArray("b"))});
    // Updated twice on purpose: the earlier preset items have to be removed first, or the second
    // update would list them again. Two presets and a separator make 3 added items.
    panel.menuNeedsUpdate(menu);
    panel.menuNeedsUpdate(menu);
    QCOMPARE(menu->numberOfItems(), Panel::FixedPresetMenuItems + 3);
    QVERIFY(menu->itemAtIndex(Panel::FixedPresetMenuItems)->isSeparator());
    for (int index = 0; index < 2; ++index) {
        const platform::MenuItem *item = menu->itemAtIndex(Panel::FixedPresetMenuItems + 1 + index);
        QCOMPARE(item->title(), panel.presets().at(index).toMap().value(QStringLiteral("name")).toString());
        // The tag is the position in the presets list, which applyPreset() uses to find the
        // preset. The list and the menu therefore have to keep the same order.
        QCOMPARE(item->tag(), index);
        QCOMPARE(item->actionName(), TLImageAction::applyPreset);
        QCOMPARE(item->target(), static_cast<QObject *>(&panel));
    }

    panel.setPresets({});
    panel.menuNeedsUpdate(menu);
    QCOMPARE(menu->numberOfItems(), Panel::FixedPresetMenuItems);
}

void TLImageAdjustmentPanelControllerTest::anUnreadablePresetsFileIsMovedAsideNotOverwritten()
{
    // Two kinds of unreadable file: bytes that do not parse, and a sound property list that lacks
    // the "Presets" key. In both cases the person's file has to survive the next save.
    for (const QByteArray &unreadable :
         {QByteArray("not a property list"),
          platform::PropertyList::write(QVariantMap{{QStringLiteral("Other"), 1}},
                                        platform::PropertyList::Format::Xml)}) {
        // Clears the first pass's files, including the copy moved aside, so the second pass checks
        // its own.
        removePresetFiles();
        // Written before the panel is made, as the panel has to find this file at the start.
        writeFile(Panel::presetsFilePath(), unreadable);
        ImageWindow shown(picture(m_folder, 32, 32), QStringLiteral("public.png"));
        shown.controller->setValue(0.5, Sepia, QStringLiteral("inputIntensity"));
        front() = shown.controller;
        CountingPanel panel;
        QVERIFY(panel.presets().isEmpty());

        TLSavePresetPanelController::setPanelRunner([](TLSavePresetPanelController *save) {
            save->setName(QStringLiteral("Kept"));
            return 1;
        });
        panel.savePreset(nullptr);
        const QString aside = QFileInfo(Panel::presetsFilePath()).absolutePath() +
                              QStringLiteral("/Adjustment Presets (unreadable).plist");
        // The moved file keeps its exact bytes, while the new preset goes to a fresh file under
        // the usual name.
        QCOMPARE(fileBytes(aside), unreadable);
        QCOMPARE(presetsInFile().size(), 1);
        QVERIFY(logMessages()
                    .join(QLatin1Char('\n'))
                    .contains(QStringLiteral("Adjustment Presets (unreadable).plist")));

        // Only the file found at the start is moved: the next write replaces the new one.
        panel.setPresets({});
        // If this write moved the file as well, the copy aside would be replaced by the readable
        // one and the original content lost.
        QVERIFY(panel.savePresets());
        QCOMPARE(presetsInFile(), QVariantList());
        QCOMPARE(fileBytes(aside), unreadable);
    }
}

// A folder at the presets path makes the write fail on any platform, without touching permissions.
// The failure has to give false and one log message, and the folder must still be there.
void TLImageAdjustmentPanelControllerTest::aFailedWriteIsReported()
{
    CountingPanel panel;
    // Something that is no file stands where the presets go.
    QVERIFY(QDir().mkpath(Panel::presetsFilePath()));
    panel.setPresets({preset(QStringLiteral("A"), QByteArray("a"))});
    QVERIFY(!panel.savePresets());
    QCOMPARE(logMessages().size(), 1);
    QVERIFY(logMessages().at(0).startsWith(QStringLiteral("The adjustment presets could not be saved")));
    QVERIFY(QFileInfo(Panel::presetsFilePath()).isDir());
}

// One preset exists beforehand, so only Save Preset with OK changes the count, to 2. Managing with
// OK changes no rows and keeps 1.
void TLImageAdjustmentPanelControllerTest::menusAndWindowsTakeInputAfterAPresetPanel_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("presetsAfter");
    QTest::newRow("Save Preset, OK") << TLImageAction::savePreset << QStringLiteral("ok") << 2;
    QTest::newRow("Save Preset, Cancel") << TLImageAction::savePreset << QStringLiteral("cancel") << 1;
    QTest::newRow("Manage Presets, OK") << TLImageAction::managePresets << QStringLiteral("ok") << 1;
    QTest::newRow("Manage Presets, Cancel") << TLImageAction::managePresets << QStringLiteral("cancel") << 1;
}

// Uses real clicks and the real modal panels instead of runners, to check that neither the menu
// nor the modal session keeps hold of the input after it closes.
void TLImageAdjustmentPanelControllerTest::menusAndWindowsTakeInputAfterAPresetPanel()
{
    QFETCH(QString, command);
    QFETCH(QString, button);
    QFETCH(int, presetsAfter);
    ImageWindow shown(picture(m_folder, 32, 32), QStringLiteral("public.png"));
    shown.controller->setValue(0.5, Sepia, QStringLiteral("inputIntensity"));
    shown.window()->show();
    front() = shown.controller;
    CountingPanel panel;
    // The preset has sepia at 0.3 and the image 0.5, so saving does not meet the "already exists"
    // alert.
    panel.setPresets({preset(QStringLiteral("Old photo"), storedForm(Sepia, QStringLiteral("inputIntensity"), 0.3))});
    panel.window()->show();
    auto *presetsButton = panel.window()->findChild<QAbstractButton *>(QStringLiteral("presetsButton"));
    QVERIFY(presetsButton);
    platform::Menu *menu = panel.presetsMenu();
    platform::MenuItem *item = nullptr;
    // Finds the item by its action, so the test does not depend on titles or positions in the
    // menu.
    for (platform::MenuItem *candidate : menu->items())
        item = candidate->actionName() == command ? candidate : item;
    QVERIFY(item);

    // The command is chosen from the open menu, and the panel is answered with its button.
    tl::test::clickAsAPerson(presetsButton);
    QTRY_VERIFY(menu->isVisible());
    bool answered = false;
    QTimer answer;
    // The modal panel may run its own event loop inside the menu click, so the test cannot simply
    // click the button on the next line. The timer keeps firing in that loop and answers once the
    // panel is visible.
    connect(&answer, &QTimer::timeout, this, [&] {
        platform::Window *modal = platform::Application::shared()->modalWindow();
        // The timer goes on firing after the answer, so the flag keeps it from clicking a second
        // time while the panel closes.
        if (answered || !modal || !modal->isVisible())
            return;
        answered = true;
        tl::test::clickAsAPerson(modal->findChild<QPushButton *>(button));
    });
    answer.start(10);
    tl::test::clickAsAPerson(menu, menu->actionGeometry(item).center());
    QTRY_VERIFY(answered);
    // The click on the button only starts the closing; the modal session has to be over before the
    // presets are counted and the windows tried.
    QTRY_VERIFY(!platform::Application::shared()->modalWindow());
    answer.stop();
    QCOMPARE(panel.presets().size(), presetsAfter);

    QVERIFY(!menu->isVisible());
    // Opening the menu a second time shows that the button still works after the modal panel. The
    // menu is hidden again before the windows are tried, as an open popup takes the clicks itself.
    tl::test::clickAsAPerson(presetsButton);
    QTRY_VERIFY(menu->isVisible());
    menu->hide();
    QVERIFY(tl::test::windowTakesClicksAndKeys(panel.window()));
    QVERIFY(tl::test::windowTakesClicksAndKeys(shown.window()));
    QCOMPARE(panel.beeps, 0);
}
