/*
 * Builds and runs the tool panel that edits the filter of the image in the main window. Controls
 * are found by tag: row number times 100 plus a part number, and the row leads through m_props to
 * a filter and property name. Edits go from a control through setValue() to the image controller;
 * sync() brings the values back when the front window changes or the panel is shown. Presets are
 * serialized filters kept in m_presets and written to a property list. When the main window shows
 * no image, presets and the full reset go to its selection instead, if it offers one.
 */
#include "Tessellaray/Source/Image/TLImageAdjustmentPanelController.h"

#include "Platform/Application/Application.h"
#include "Platform/Images/FilterCatalog.h"
#include "Platform/Menus/Menu.h"
#include "Platform/Menus/MenuItem.h"
#include "Platform/Notifications/NotificationCenter.h"
#include "Platform/Values/PropertyList.h"
#include "Platform/Windows/Alert.h"
#include "Shared/TLGeometry.h"
#include "Shared/TLScreen.h"
#include "Tessellaray/Source/Core/TLApplication.h"
#include "Tessellaray/Source/Core/TLDocumentController.h"
#include "Tessellaray/Source/Core/TLDocumentWindowController.h"
#include "Tessellaray/Source/Core/TLLogPanelController.h"
#include "Tessellaray/Source/Core/TLPullDownButton.h"
#include "Tessellaray/Source/Core/TLSharedWindowController.h"
#include "Tessellaray/Source/Core/TLToolPanel.h"
#include "Tessellaray/Source/Core/TLWindow.h"
#include "Tessellaray/Source/Image/TLAdjustmentSlider.h"
#include "Tessellaray/Source/Image/TLBracketView.h"
#include "Tessellaray/Source/Image/TLImageActionNames.h"
#include "Tessellaray/Source/Image/TLImageController.h"
#include "Tessellaray/Source/Image/TLImageFilter.h"
#include "Tessellaray/Source/Image/TLManagePresetsPanelController.h"
#include "Tessellaray/Source/Image/TLSavePresetPanelController.h"
#include "Tessellaray/Source/Image/TLSelectionFiltering.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDoubleValidator>
#include <QFile>
#include <QFileInfo>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QToolButton>
#include <QVariantAnimation>

#include <memory>

using platform::Point;
using platform::Rect;

namespace {

Q_LOGGING_CATEGORY(lcAdjustments, "tl.image.adjustments")

using Shared = TLSharedWindowController<TLImageAdjustmentPanelController>;

// Held in a function so that it exists from the first call on, whatever the order of static
// initialization. While it is empty, mainWindowController() asks the application for its main
// window.
TLImageAdjustmentPanelController::MainControllerSource &mainControllerSource()
{
    static TLImageAdjustmentPanelController::MainControllerSource source;
    return source;
}

// The first two keys live only in m_props. The other three are also the keys of the presets file,
// so changing one makes files already written unreadable or their presets unusable.
const QString FilterKey = QStringLiteral("filter");
const QString PropertyKey = QStringLiteral("property");
const QString PresetsKey = QStringLiteral("Presets");
const QString NameKey = QStringLiteral("name");
const QString PropertiesKey = QStringLiteral("properties");
// Not in the table below, because it is a switch with no slider, and it is passed on with an empty
// property name.
const QString InvertFilter = QStringLiteral("CIColorInvert");
const char *const TagProperty = "tag";

// The rows of the control table, in row order from 1.
struct RowSpec
{
    const char *filter;
    const char *property;
    // Only marked for translation here; buildInterface() passes it through tr() when it makes the
    // row, so the table itself can stay constant.
    const char *title;
};

// Row n is Rows[n - 1], and the order matters beyond the layout. Rows 1 to 7 go on the first page
// and 8 to 23 on the second, and two neighbouring rows of the second page that share a filter are
// joined by the row numbers listed in buildInterface(). Moving or inserting a row means changing
// those numbers too.
const RowSpec Rows[TLImageAdjustmentPanelController::RowCount - 1] = {
    {"CISepiaTone", "inputIntensity", QT_TRANSLATE_NOOP("TLImageAdjustmentPanelController", "Sepia")},
    {"CIHueAdjust", "inputAngle", QT_TRANSLATE_NOOP("TLImageAdjustmentPanelController", "Hue")},
    {"CIColorControls", "inputSaturation",
     QT_TRANSLATE_NOOP("TLImageAdjustmentPanelController", "Saturation")},
    {"CIColorControls", "inputBrightness",
     QT_TRANSLATE_NOOP("TLImageAdjustmentPanelController", "Brightness")},
    {"CIColorControls", "inputContrast", QT_TRANSLATE_NOOP("TLImageAdjustmentPanelController", "Contrast")},
    {"CIExposureAdjust", "inputEV", QT_TRANSLATE_NOOP("TLImageAdjustmentPanelController", "Exposure")},
    {"CIGammaAdjust", "inputPower", QT_TRANSLATE_NOOP("TLImageAdjustmentPanelController", "Gamma")},
    {"CIUnsharpMask", "inputRadius", QT_TRANSLATE_NOOP("TLImageAdjustmentPanelController", "Unsharp Radius")},
    {"CIUnsharpMask", "inputIntensity",
     QT_TRANSLATE_NOOP("TLImageAdjustmentPanelController", "Unsharp Amount")},
    {"CISharpenLuminance", "inputSharpness",
     QT_TRANSLATE_NOOP("TLImageAdjustmentPanelController", "Sharpen")},
    {"CINoiseReduction", "inputNoiseLevel",
     QT_TRANSLATE_NOOP("TLImageAdjustmentPanelController", "Noise Level")},
    {"CINoiseReduction", "inputSharpness",
     QT_TRANSLATE_NOOP("TLImageAdjustmentPanelController", "Noise Sharpness")},
    {"CIEdges", "inputIntensity", QT_TRANSLATE_NOOP("TLImageAdjustmentPanelController", "Edges")},
    {"CICrystallize", "inputRadius", QT_TRANSLATE_NOOP("TLImageAdjustmentPanelController", "Crystallize")},
    {"CIPixellate", "inputScale", QT_TRANSLATE_NOOP("TLImageAdjustmentPanelController", "Pixellate")},
    {"CIBloom", "inputRadius", QT_TRANSLATE_NOOP("TLImageAdjustmentPanelController", "Bloom Radius")},
    {"CIBloom", "inputIntensity", QT_TRANSLATE_NOOP("TLImageAdjustmentPanelController", "Bloom Amount")},
    {"CIGloom", "inputRadius", QT_TRANSLATE_NOOP("TLImageAdjustmentPanelController", "Gloom Radius")},
    {"CIGloom", "inputIntensity", QT_TRANSLATE_NOOP("TLImageAdjustmentPanelController", "Gloom Amount")},
    {"CIGaussianBlur", "inputRadius", QT_TRANSLATE_NOOP("TLImageAdjustmentPanelController", "Blur")},
    {"CIZoomBlur", "inputAmount", QT_TRANSLATE_NOOP("TLImageAdjustmentPanelController", "Zoom Blur")},
    {"CIMotionBlur", "inputRadius", QT_TRANSLATE_NOOP("TLImageAdjustmentPanelController", "Motion Radius")},
    {"CIMotionBlur", "inputAngle", QT_TRANSLATE_NOOP("TLImageAdjustmentPanelController", "Motion Angle")},
};

// The interface's geometry, in points (Qt's y-down coordinates of each page).
constexpr int PageWidth = 350;
constexpr int RowHeight = 26;
constexpr int TopMargin = 8;
constexpr int EffectRows = 16;
// Sized for the longer page: 8 * 2 + 16 * 26 = 432 points. The first page needs eight slots, seven
// rows and the invert switch, and leaves the rest blank.
constexpr int PageHeight = TopMargin * 2 + EffectRows * RowHeight;
// The strip below the pages with the page switch and the presets menu.
constexpr int BarHeight = 32;
constexpr int AnimationMs = 250;

int tagOf(QObject *sender)
{
    return TLDocumentWindowController::tagOfSender(sender);
}

// The number a control shows: a slider's value, a field's number, a switch's state.
double numberOf(QObject *sender)
{
    if (const auto *slider = qobject_cast<const TLAdjustmentSlider *>(sender))
        return slider->doubleValue();
    if (const auto *field = qobject_cast<const QLineEdit *>(sender)) {
        bool ok = false;
        // The user's locale is tried first, so that "1,5" reads as 1.5 where the comma is the
        // decimal sign. Text it rejects is read once more in the C locale, and text that neither
        // can read gives 0.
        const double value = QLocale().toDouble(field->text(), &ok);
        return ok ? value : QLocale::c().toDouble(field->text());
    }
    if (const auto *button = qobject_cast<const QAbstractButton *>(sender))
        return button->isChecked() ? 1 : 0;
    return sender ? sender->property("value").toDouble() : 0;
}

// Labels and brackets match none of these types, so setAllControlsEnabled() leaves them as they
// are.
bool isControl(const QObject *object)
{
    return qobject_cast<const QAbstractButton *>(object) || qobject_cast<const QAbstractSlider *>(object) ||
           qobject_cast<const QLineEdit *>(object);
}

void report(const QString &message)
{
    TLLogPanelController::sharedInstance()->addEntry(message, true);
}

// A free name beside the file for keeping an unreadable copy of it.
QString asideName(const QString &path)
{
    const QFileInfo info(path);
    // For "Name.ext" this tries "Name (unreadable).ext", then "Name (unreadable 2).ext", "Name
    // (unreadable 3).ext" and so on, in the same folder.
    const QString base = info.absolutePath() + QLatin1Char('/') + info.completeBaseName();
    QString candidate = base + QStringLiteral(" (unreadable).") + info.suffix();
    // exists() follows links and is false for one whose target is gone, so links are tested
    // separately; otherwise a name already taken by such a link would count as free.
    for (int n = 2; QFileInfo::exists(candidate) || QFileInfo(candidate).isSymLink(); ++n)
        candidate = base + QStringLiteral(" (unreadable %1).").arg(n) + info.suffix();
    return candidate;
}

} // namespace

// MARK: Shared panel

TLImageAdjustmentPanelController *TLImageAdjustmentPanelController::sharedInstance()
{
    return Shared::instance([] { return new TLImageAdjustmentPanelController; });
}

bool TLImageAdjustmentPanelController::isVisible()
{
    return Shared::isVisible();
}

void TLImageAdjustmentPanelController::hide()
{
    Shared::hide();
}

// Replaces the lookup of the main window's controller for the whole process. Passing an empty
// function brings back the lookup through the application.
void TLImageAdjustmentPanelController::setMainControllerSource(MainControllerSource source)
{
    mainControllerSource() = std::move(source);
}

// The order matters: m_props has to be filled before buildInterface(), which ends by resetting the
// controls and looks up each row's filter there.
TLImageAdjustmentPanelController::TLImageAdjustmentPanelController() : TLToolWindowController(new TLToolPanel)
{
    loadPresets();
    // A filler at index 0, so that row numbers, which start at 1, index the list directly.
    m_props.append(QVariant());
    for (const RowSpec &row : Rows)
        m_props.append(
            QVariantMap{{FilterKey, QLatin1String(row.filter)}, {PropertyKey, QLatin1String(row.property)}});
    buildInterface();

    // Menu items reach the panel through these names, while the sliders, fields and buttons made
    // below call the same methods directly.
    addActionHandler(TLImageAction::setValue, [this](QObject *sender) { setValue(sender); });
    addActionHandler(TLImageAction::restoreIdentityValue,
                     [this](QObject *sender) { restoreIdentityValue(sender); });
    addActionHandler(TLImageAction::restoreAllIdentityValues,
                     [this](QObject *sender) { restoreAllIdentityValues(sender); });
    addActionHandler(TLImageAction::savePreset, [this](QObject *sender) { savePreset(sender); });
    addActionHandler(TLImageAction::applyPreset, [this](QObject *sender) { applyPreset(sender); });
    addActionHandler(TLImageAction::managePresets, [this](QObject *sender) { managePresets(sender); });

    platform::NotificationCenter *center = platform::NotificationCenter::defaultCenter();
    // All three notifications lead to the same refresh. The callback captures this, which is why
    // the destructor removes the observer.
    const auto changed = [this](const platform::Notification &) { frontWindowChanged(); };
    center->addObserver(this, platform::WindowDidBecomeMainNotification, nullptr, changed);
    center->addObserver(this, platform::WindowDidResignMainNotification, nullptr, changed);
    center->addObserver(this, platform::ApplicationDidBecomeActiveNotification, nullptr, changed);
}

// Both animations are children of this object and work on the panel or its pages, so they are
// stopped before the base classes are torn down. The menu was created without a parent and is
// deleted by hand.
TLImageAdjustmentPanelController::~TLImageAdjustmentPanelController()
{
    platform::NotificationCenter::defaultCenter()->removeObserver(this);
    if (m_pageAnimation)
        m_pageAnimation->stop();
    if (m_moveAnimation)
        m_moveAnimation->stop();
    delete m_presetsMenu.data();
}

// Null when there is no application, no main window or no controller for it; the two casts below
// pass that null on.
QObject *TLImageAdjustmentPanelController::mainWindowController() const
{
    if (mainControllerSource())
        return mainControllerSource()();
    platform::Application *app = platform::Application::shared();
    platform::Window *main = app ? app->mainWindow() : nullptr;
    return main ? main->windowController() : nullptr;
}

// Null also when the main window belongs to another kind of controller. Callers take that as "no
// image in front" and then turn to selectionFiltering() or do nothing.
TLImageController *TLImageAdjustmentPanelController::imageController() const
{
    return qobject_cast<TLImageController *>(mainWindowController());
}

TLSelectionFiltering *TLImageAdjustmentPanelController::selectionFiltering() const
{
    // A cross-cast from QObject to an interface that any window controller may implement, whatever
    // its own class.
    return dynamic_cast<TLSelectionFiltering *>(mainWindowController());
}

bool TLImageAdjustmentPanelController::isFiltered() const
{
    const TLImageController *controller = imageController();
    const std::shared_ptr<TLImageFilter> filter = controller ? controller->filter() : nullptr;
    return filter && filter->isFiltered();
}

// A row outside the list, or the filler at 0, gives an empty string rather than an error.
QString TLImageAdjustmentPanelController::filterForRow(int row) const
{
    return m_props.value(row).toMap().value(FilterKey).toString();
}

QString TLImageAdjustmentPanelController::propertyForRow(int row) const
{
    return m_props.value(row).toMap().value(PropertyKey).toString();
}

// MARK: Interface

void TLImageAdjustmentPanelController::buildInterface()
{
    TLToolPanel *panel = toolPanel();
    panel->setObjectName(QStringLiteral("ImageAdjustmentPanel"));
    panel->setTitle(tr("Adjustments & Effects"));
    panel->setExcludedFromWindowsMenu(true);

    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("contentView"));
    // 350 by 464 points: the 432 of the pages and 32 for the strip below them.
    content->setFixedSize(PageWidth, PageHeight + BarHeight);
    // The pages slide inside this view, which shows one of them at a time.
    auto *pages = new QWidget(content);
    // Qt clips child widgets to their parent, so the page moved to the side by setCurrentTab() is
    // not seen.
    pages->setGeometry(0, 0, PageWidth, PageHeight);

    m_adjustments = new QWidget(pages);
    m_adjustments->setObjectName(QStringLiteral("adjustments"));
    m_adjustments->resize(PageWidth, PageHeight);
    for (int row = 1; row <= 7; ++row)
        addRow(m_adjustments, row, tr(Rows[row - 1].title), TopMargin + (row - 1) * RowHeight, true);
    auto *invert = new QCheckBox(tr("Invert Colors"), m_adjustments);
    invert->setObjectName(QStringLiteral("invert"));
    invert->setProperty(TagProperty, InvertTag);
    // The eighth slot of the page, just below row 7: 8 + 7 * 26 = 190.
    invert->setGeometry(126, TopMargin + 7 * RowHeight, 180, RowHeight);
    // clicked comes from the user and not from setChecked(), so sync() can set the switch without
    // sending a value back to the image.
    connect(invert, &QCheckBox::clicked, this, [this, invert] { setValue(invert); });

    m_effects = new QWidget(pages);
    m_effects->setObjectName(QStringLiteral("effects"));
    m_effects->resize(PageWidth, PageHeight);
    // Rows of one filter are joined by a bracket that holds their one reset button; the
    // bracket goes in first so that the rows' controls lie over it.
    const QList<int> bracketed = {8, 11, 16, 18, 22};
    int y = TopMargin;
    for (int row = 8; row < RowCount; ++row, y += RowHeight) {
        if (bracketed.contains(row))
            addBracket(m_effects, row, y);
        // True for both rows of a pair: row 8 is in the list, and row 9 has 8 before it. Neither
        // gets a reset button of its own, while row 10 does.
        const bool joined = bracketed.contains(row) || bracketed.contains(row - 1);
        addRow(m_effects, row, tr(Rows[row - 1].title), y, !joined);
    }

    // The page takes ownership of its effect; the pointer is kept so that setCurrentTab() can fade
    // the page.
    m_adjustmentsOpacity = new QGraphicsOpacityEffect(m_adjustments);
    m_adjustments->setGraphicsEffect(m_adjustmentsOpacity);
    m_effectsOpacity = new QGraphicsOpacityEffect(m_effects);
    m_effects->setGraphicsEffect(m_effectsOpacity);

    // The strip below the pages: the page switch and the presets menu.
    auto *bar = new QWidget(content);
    bar->setGeometry(0, PageHeight, PageWidth, BarHeight);
    // The button ids are the tab numbers that setCurrentTab() takes. That method also finds this
    // group by its object name, so the name has to stay the same in both places.
    auto *tabs = new QButtonGroup(bar);
    tabs->setObjectName(QStringLiteral("tabs"));
    const QString titles[2] = {tr("Adjustments"), tr("Effects")};
    for (int tab = 0; tab < 2; ++tab) {
        auto *button = new QToolButton(bar);
        button->setObjectName(tab == 0 ? QStringLiteral("adjustmentsTab") : QStringLiteral("effectsTab"));
        button->setText(titles[tab]);
        button->setCheckable(true);
        button->setChecked(tab == 0);
        button->setGeometry(8 + tab * 92, 4, 90, BarHeight - 8);
        tabs->addButton(button, tab);
    }
    // idClicked answers clicks and not setChecked(), so setCurrentTab() can check a button without
    // being called again.
    connect(tabs, &QButtonGroup::idClicked, this, &TLImageAdjustmentPanelController::setCurrentTab);

    m_presetsMenu = new platform::Menu(tr("Presets"));
    m_presetsMenu->setObjectName(QStringLiteral("presetsMenu"));
    // The hidden title, the two preset commands, the separator and the reset make five items that
    // menuNeedsUpdate() leaves in place. FixedPresetMenuItems has to agree with that count when an
    // item is added or removed here.
    auto *titleItem = new platform::MenuItem(tr("Presets"), QString(), m_presetsMenu);
    titleItem->setVisible(false);
    m_presetsMenu->addItem(titleItem);
    const auto addItem = [this](const QString &title, const QString &action) {
        auto *item = new platform::MenuItem(title, action, m_presetsMenu);
        item->setTarget(this);
        m_presetsMenu->addItem(item);
    };
    addItem(tr("Save Preset…"), TLImageAction::savePreset);
    addItem(tr("Manage Presets…"), TLImageAction::managePresets);
    m_presetsMenu->addItem(platform::MenuItem::separatorItem(m_presetsMenu));
    addItem(tr("Reset Image"), TLImageAction::restoreAllIdentityValues);
    m_presetsMenu->setDelegate(this);
    auto *presetsButton = new TLPullDownButton(bar);
    presetsButton->setObjectName(QStringLiteral("presetsButton"));
    presetsButton->setText(tr("Presets"));
    presetsButton->setPullDownMenu(m_presetsMenu);
    presetsButton->setGeometry(PageWidth - 108, 4, 100, BarHeight - 8);

    panel->setCentralWidget(content);
    panel->adjustSize();
    // Comes last, because it places the pages and sets the controls made above.
    awakeFromNib();
}

// Makes one row whose slider, field and reset button share the row number in their tags. The
// slider and the field keep each other up to date here, and either one sends its value through
// setValue().
QWidget *TLImageAdjustmentPanelController::addRow(QWidget *page, int row, const QString &title, int y,
                                                  bool withReset)
{
    auto *label = new QLabel(title, page);
    label->setGeometry(4, y, 120, RowHeight);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    auto *slider = new TLAdjustmentSlider(page);
    slider->setObjectName(QStringLiteral("slider%1").arg(row));
    // Dividing by 100 gives the row back, so a part number has to stay below 100. Row 12 has tags
    // from 1200, and 1200 plus the part, divided by 100, is 12 again.
    slider->setProperty(TagProperty, row * 100 + SliderTag);
    slider->setGeometry(128, y, 120, RowHeight);

    auto *field = new QLineEdit(page);
    field->setObjectName(QStringLiteral("field%1").arg(row));
    field->setProperty(TagProperty, row * 100 + FieldTag);
    field->setGeometry(252, y + 2, 44, RowHeight - 4);
    field->setValidator(new QDoubleValidator(field));

    // setText() clears the field's modified mark, so the text written here is not sent again when
    // the field loses the focus.
    connect(slider, &TLAdjustmentSlider::valueEdited, this, [this, slider, field](double value) {
        field->setText(QLocale().toString(value, 'f', 2));
        setValue(slider);
    });
    connect(field, &QLineEdit::editingFinished, this, [this, slider, field] {
        // editingFinished also comes when the field just loses the focus. Without this test the
        // rounded text would replace the exact value: 0.126 is shown as 0.13, and tabbing through
        // the field would set 0.13.
        if (!field->isModified())
            return;
        // Cleared before sending, so that Return followed by a loss of focus sends the number
        // once.
        field->setModified(false);
        slider->setDoubleValue(numberOf(field));
        setValue(field);
    });

    if (withReset) {
        auto *reset = new QToolButton(page);
        reset->setObjectName(QStringLiteral("reset%1").arg(row));
        reset->setProperty(TagProperty, row * 100 + ResetTag);
        reset->setText(QStringLiteral("\u21ba"));
        reset->setToolTip(tr("Reset"));
        reset->setAutoRaise(true);
        reset->setGeometry(310, y + 3, 20, RowHeight - 6);
        connect(reset, &QToolButton::clicked, this, [this, reset] { restoreIdentityValue(reset); });
    }
    return slider;
}

// Draws the bracket around two rows and gives it their reset button. The button carries the first
// row's tag, so restoreIdentityValue() is called with that row's filter and property.
void TLImageAdjustmentPanelController::addBracket(QWidget *page, int firstRow, int y)
{
    auto *bracket = new TLBracketView(page);
    bracket->setObjectName(QStringLiteral("bracket%1").arg(firstRow));
    bracket->setGeometry(288, y, 44, 2 * RowHeight);
    // In the gap of the bracket's right edge.
    auto *reset = new QToolButton(bracket);
    reset->setObjectName(QStringLiteral("reset%1").arg(firstRow));
    reset->setProperty(TagProperty, firstRow * 100 + ResetTag);
    reset->setText(QStringLiteral("\u21ba"));
    reset->setToolTip(tr("Reset"));
    reset->setAutoRaise(true);
    // Relative to the bracket, which is 52 points high: the button runs from 17 to 35 and so is
    // centred on 26, the line between the two rows. Its right edge is at 288 + 42 = 330 on the
    // page, level with the reset buttons of single rows.
    reset->setGeometry(24, RowHeight - 9, 18, 18);
    connect(reset, &QToolButton::clicked, this, [this, reset] { restoreIdentityValue(reset); });
}

// Sets the starting state: the first page in view, the second one page width to the right and
// transparent. The reset also gives the sliders their ranges, which sync() relies on and does not
// set itself.
void TLImageAdjustmentPanelController::awakeFromNib()
{
    m_adjustments->move(0, 0);
    m_effects->move(m_adjustments->width(), 0);
    m_adjustmentsOpacity->setOpacity(1);
    m_effectsOpacity->setOpacity(0);
    resetAllControls();
    // If no position is restored under this name, the panel is centred on its screen.
    if (!TLWindow::setTopLeftUsingName(window(), PositionName)) {
        if (auto *documents = TLDocumentController::sharedDocumentController())
            documents->centerWindow(window(), window()->screen());
    }
}

QWidget *TLImageAdjustmentPanelController::viewWithTag(int tag) const
{
    for (const QWidget *page : {m_adjustments.data(), m_effects.data()}) {
        if (!page)
            continue;
        // The search goes through all levels, because the reset buttons of joined rows lie inside
        // the brackets.
        for (QWidget *view : page->findChildren<QWidget *>()) {
            const QVariant viewTag = view->property(TagProperty);
            // A view without a tag has an invalid value here, which would read as 0 and match a
            // search for tag 0.
            if (viewTag.isValid() && viewTag.toInt() == tag)
                return view;
        }
    }
    return nullptr;
}

// Collects what sync() enables and disables. It looks only at direct children of the pages and
// brackets, so widgets that a control makes inside itself are not switched apart from it.
QList<QWidget *> TLImageAdjustmentPanelController::controls() const
{
    QList<QWidget *> result;
    for (const QWidget *page : {m_adjustments.data(), m_effects.data()}) {
        for (QWidget *view : page->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            if (isControl(view))
                result.append(view);
            else if (qobject_cast<TLBracketView *>(view)) {
                for (QWidget *inner : view->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
                    if (isControl(inner))
                        result.append(inner);
                }
            }
        }
    }
    return result;
}

void TLImageAdjustmentPanelController::setAllControlsEnabled(bool enabled)
{
    for (QWidget *control : controls())
        control->setEnabled(enabled);
}

// Sets the slider first and then writes the slider's own value to the field, so the two show the
// same number even if the slider did not take the value as given.
void TLImageAdjustmentPanelController::showValueInRow(int row, double value)
{
    auto *slider = qobject_cast<TLAdjustmentSlider *>(viewWithTag(row * 100 + SliderTag));
    if (!slider)
        return;
    slider->setDoubleValue(value);
    if (auto *field = qobject_cast<QLineEdit *>(viewWithTag(row * 100 + FieldTag))) {
        field->setText(QLocale().toString(slider->doubleValue(), 'f', 2));
        field->setModified(false);
    }
}

// Takes the slider's range from the filter catalogue and its value from the filter's identity
// values. A filter or property that the catalogue does not know leaves the row as it was.
void TLImageAdjustmentPanelController::resetControlWithID(int row, const QString &filterName,
                                                          const QString &property)
{
    auto *slider = qobject_cast<TLAdjustmentSlider *>(viewWithTag(row * 100 + SliderTag));
    const platform::FilterDescription *description = platform::FilterCatalog::description(filterName);
    const platform::FilterInput *input = description ? description->input(property) : nullptr;
    if (!slider || !input)
        return;
    // The range comes before the value, so that the identity value is placed on the new scale and
    // not on the old one.
    slider->setRange(input->sliderMinimum, input->sliderMaximum);
    showValueInRow(row,
                   TLImageFilter::identityValuesForFilterWithName(filterName).value(property).toDouble());
}

void TLImageAdjustmentPanelController::resetAllControls()
{
    for (int row = 1; row < RowCount; ++row)
        resetControlWithID(row, filterForRow(row), propertyForRow(row));
    if (auto *invert = qobject_cast<QAbstractButton *>(viewWithTag(InvertTag)))
        invert->setChecked(false);
}

// MARK: Values

void TLImageAdjustmentPanelController::setValue(QObject *sender)
{
    TLImageController *controller = imageController();
    if (!controller)
        return;
    const int tag = tagOf(sender);
    // Handled before the row is worked out, as the switch has no row in the table. Switching it
    // off sends an empty value, the same that restoreIdentityValue() sends, and not false.
    if (tag == InvertTag) {
        controller->setValue(qint64(numberOf(sender)) != 0 ? QVariant(true) : QVariant(), InvertFilter,
                             QString());
        return;
    }
    // Whole-number division drops the part, so slider and field of a row lead to the same filter
    // and property. The check keeps other tags from reaching the table; row 0 is the filler.
    const int row = tag / 100;
    if (row >= 1 && row < RowCount)
        controller->setValue(QVariant(float(numberOf(sender))), filterForRow(row), propertyForRow(row));
}

void TLImageAdjustmentPanelController::restoreIdentityValue(QObject *sender)
{
    const int row = tagOf(sender) / 100;
    if (row < 1 || row >= RowCount)
        return;
    // The empty value stands for "back to identity". The slider and field are not touched here;
    // sync() then reads back what the image has.
    if (TLImageController *controller = imageController())
        controller->setValue(QVariant(), filterForRow(row), propertyForRow(row));
    sync();
}

// An image in front takes precedence, and the selection is used only without one.
// validateMenuItem() decides in the same order, so the menu title names what is reset.
void TLImageAdjustmentPanelController::restoreAllIdentityValues(QObject *)
{
    if (TLImageController *controller = imageController())
        controller->setFilter(nullptr);
    else if (TLSelectionFiltering *selection = selectionFiltering())
        selection->setSelectionFilter(nullptr);
    sync();
}

// Copies the state of the image in front to the controls, never the other way. Without an image
// the controls are disabled and show identity values; with an image but no filter they are enabled
// and show the same; otherwise each row shows the filter's value.
void TLImageAdjustmentPanelController::sync()
{
    const TLImageController *controller = imageController();
    if (!controller) {
        setAllControlsEnabled(false);
        resetAllControls();
        return;
    }
    setAllControlsEnabled(true);
    const std::shared_ptr<TLImageFilter> filter = controller->filter();
    if (!filter) {
        resetAllControls();
        return;
    }
    for (int row = 1; row < RowCount; ++row)
        showValueInRow(row, double(filter->valueForFilter(filterForRow(row), propertyForRow(row)).toFloat()));
    if (auto *invert = qobject_cast<QAbstractButton *>(viewWithTag(InvertTag)))
        invert->setChecked(filter->valueForFilter(InvertFilter, QString()).toBool());
}

void TLImageAdjustmentPanelController::frontWindowChanged()
{
    // While another application is active the panel keeps what it shows. The notification that
    // this one became active brings it here again.
    if (QGuiApplication::applicationState() != Qt::ApplicationActive)
        return;
    // Queued, so that the main window is looked up after the notification has been dealt with.
    // When one window resigns and another takes over, the last sync() sees the final state. A
    // queued call is dropped if this object is deleted first.
    QMetaObject::invokeMethod(this, &TLImageAdjustmentPanelController::sync, Qt::QueuedConnection);
}

// MARK: Pages and placement

void TLImageAdjustmentPanelController::setCurrentTab(int tab)
{
    if (tab == m_currentTab || (tab != 0 && tab != 1))
        return;
    if (m_pageAnimation) {
        // A switch still under way ends where it was going before this one starts.
        m_pageAnimation->setCurrentTime(m_pageAnimation->totalDuration());
        m_pageAnimation->stop();
    }
    // With a page width of 350, tab 1 puts the adjustments at -350 and the effects at 0; tab 0
    // puts them at 0 and 350. The pages therefore move side by side in the same direction.
    const int width = m_adjustments->width();
    const QPoint adjustmentsTarget = tab == 1 ? QPoint(-width, 0) : QPoint(0, 0);
    const QPoint effectsTarget = tab == 1 ? QPoint(0, 0) : QPoint(width, 0);
    const double adjustmentsAlpha = tab == 1 ? 0 : 1;
    const double effectsAlpha = tab == 1 ? 1 : 0;
    // Makes the first page fade in from fully transparent; the animation below takes this as its
    // start.
    if (tab == 0)
        m_adjustmentsOpacity->setOpacity(0);
    if (window()->isVisible()) {
        auto *group = new QParallelAnimationGroup(this);
        // No start value is given, so each animation starts from what the property holds when the
        // group starts. That is why an unfinished switch is brought to its end first.
        const auto animate = [group](QObject *target, const QByteArray &property, const QVariant &end) {
            auto *animation = new QPropertyAnimation(target, property, group);
            animation->setDuration(AnimationMs);
            animation->setEndValue(end);
            group->addAnimation(animation);
        };
        animate(m_adjustments, "pos", adjustmentsTarget);
        animate(m_effects, "pos", effectsTarget);
        animate(m_adjustmentsOpacity, "opacity", adjustmentsAlpha);
        animate(m_effectsOpacity, "opacity", effectsAlpha);
        m_pageAnimation = group;
        // The group deletes itself when it stops, so m_pageAnimation has to be tested before it is
        // used.
        group->start(QAbstractAnimation::DeleteWhenStopped);
    } else {
        // A hidden panel goes straight to the end state, so it opens on the right page without a
        // slide.
        m_adjustments->move(adjustmentsTarget);
        m_effects->move(effectsTarget);
        m_adjustmentsOpacity->setOpacity(adjustmentsAlpha);
        m_effectsOpacity->setOpacity(effectsAlpha);
    }
    m_currentTab = tab;
    // Needed when the tab was not changed by a click on its button. For a click the button is
    // checked already and this changes nothing.
    if (auto *tabs = window()->findChild<QButtonGroup *>(QStringLiteral("tabs")); tabs && tabs->button(tab))
        tabs->button(tab)->setChecked(true);
}

// Puts the panel's top left corner near the point, moved by 9 in x and y: (500, 700) gives (491,
// 709). A visible panel glides there, while a hidden one is placed first and then shown.
void TLImageAdjustmentPanelController::showWindowAtPoint(Point point)
{
    platform::Window *panel = window();
    Rect frame = PinRectToTopLeftPoint(Point{point.x - 9, point.y + 9}, panel->frame());
    // A point on the top or right edge of the usable area (a window placed against it) lies on
    // no screen; the panel then stays on the screen it would mostly cover.
    std::optional<platform::Screen> screen = TLScreen::screenWithPoint(point);
    // Tries the point, then the panel's frame, then the screen with the main menu. The result may
    // still be empty and is handed to nudgeFrame() as it is.
    if (!screen)
        screen = TLScreen::screenWithRect(frame);
    if (!screen)
        screen = TLScreen::mainMenuScreen();
    if (auto *documents = TLDocumentController::sharedDocumentController())
        frame = documents->nudgeFrame(frame, screen);
    if (panel->isVisible()) {
        // Stopped before a new move begins, so that two animations do not pull the panel to
        // different places. The new one starts from wherever the panel is now.
        if (m_moveAnimation)
            m_moveAnimation->stop();
        auto *move = new QVariantAnimation(this);
        move->setDuration(AnimationMs);
        const Point from = TopLeftOfRect(panel->frame());
        const Point to = TopLeftOfRect(frame);
        move->setStartValue(QPointF(from.x, from.y));
        move->setEndValue(QPointF(to.x, to.y));
        // The panel is the context of the connection, so no step reaches it once it is gone. Only
        // the corner is moved, and the size stays as it is.
        connect(move, &QVariantAnimation::valueChanged, panel, [panel](const QVariant &value) {
            const QPointF topLeft = value.toPointF();
            panel->setFrameTopLeftPoint(Point{topLeft.x(), topLeft.y()});
        });
        m_moveAnimation = move;
        move->start(QAbstractAnimation::DeleteWhenStopped);
        return;
    }
    panel->setFrame(frame, true);
    // Saved here because eventFilter() ignores moves of a hidden panel. The steps of the animated
    // move above are saved there, as the panel is visible then.
    TLWindow::saveTopLeftUsingName(panel, PositionName);
    showWindow();
}

// Refreshes the controls when the panel is shown, as the image may have changed while it was
// hidden, and remembers where it is moved. The event is only watched here; whether it is consumed
// is left to the base class.
bool TLImageAdjustmentPanelController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == window()) {
        if (event->type() == QEvent::Show)
            sync();
        else if (event->type() == QEvent::Move && window()->isVisible())
            TLWindow::saveTopLeftUsingName(window(), PositionName);
    }
    return TLToolWindowController::eventFilter(watched, event);
}

// MARK: Menus

bool TLImageAdjustmentPanelController::validateMenuItem(platform::MenuItem *item)
{
    const QString action = item->actionName();
    if (action == TLImageAction::savePreset)
        return isFiltered();
    if (action == TLImageAction::managePresets)
        return !m_presets.isEmpty();
    if (action == TLImageAction::restoreAllIdentityValues) {
        // The selection counts only when no image window is in front, as in
        // restoreAllIdentityValues(). The title is set in both branches because the same item
        // serves both cases.
        const TLSelectionFiltering *selection = imageController() ? nullptr : selectionFiltering();
        if (selection && selection->canSetSelectionFilter()) {
            item->setTitle(tr("Reset Selected Images"));
            return true;
        }
        item->setTitle(tr("Reset Image"));
        return isFiltered();
    }
    if (action == TLImageAction::applyPreset) {
        // Follows the order in applyPreset(): an image first, then a selection that accepts a
        // filter. With neither, the item is disabled.
        if (imageController())
            return true;
        const TLSelectionFiltering *selection = selectionFiltering();
        return selection && selection->canSetSelectionFilter();
    }
    return true;
}

// Rebuilds the part of the menu that lists the presets, so changes to m_presets need no update of
// the menu elsewhere.
void TLImageAdjustmentPanelController::menuNeedsUpdate(platform::Menu *menu)
{
    // Later items move up with each removal, so the same index is removed until only the fixed
    // items are left.
    while (menu->numberOfItems() > FixedPresetMenuItems)
        menu->removeItemAtIndex(FixedPresetMenuItems);
    if (m_presets.isEmpty())
        return;
    menu->addItem(platform::MenuItem::separatorItem(menu));
    for (qsizetype index = 0; index < m_presets.size(); ++index) {
        auto *item = new platform::MenuItem(m_presets.at(index).toMap().value(NameKey).toString(),
                                            TLImageAction::applyPreset, menu);
        item->setTarget(this);
        item->setKeyEquivalent(QString());
        // The tag is the position in m_presets, which applyPreset() reads back. It holds only as
        // long as the list is not changed after the menu was built.
        item->setTag(int(index));
        menu->addItem(item);
    }
}

void TLImageAdjustmentPanelController::beep()
{
    QApplication::beep();
}

// MARK: Presets

QString TLImageAdjustmentPanelController::presetsFilePath()
{
    const QString folder = TLApplication::supportFolderPath();
    return folder.isEmpty() ? QString() : folder + QLatin1Char('/') + PresetsFileName;
}

void TLImageAdjustmentPanelController::loadPresets()
{
    m_presets.clear();
    m_presetsFileUnreadable = false;
    const QString path = presetsFilePath();
    // A file that does not exist is normal and leaves an empty list without a warning or the
    // unreadable mark.
    if (path.isEmpty() || !QFileInfo::exists(path))
        return;
    QString error;
    const QVariant stored = platform::PropertyList::readFile(path, &error);
    const QVariant presets = stored.toMap().value(PresetsKey);
    // Both types are checked, because toMap() and toList() turn a wrong type into an empty result,
    // and a damaged file would then look like one without presets.
    if (stored.typeId() == QMetaType::QVariantMap && presets.typeId() == QMetaType::QVariantList) {
        m_presets = presets.toList();
        return;
    }
    // Kept until the next write, which moves it aside rather than replacing it.
    m_presetsFileUnreadable = true;
    qCWarning(lcAdjustments, "loadPresets: %s cannot be read: %s", qUtf8Printable(path),
              qUtf8Printable(error.isEmpty() ? QStringLiteral("no list of presets") : error));
}

// Writes the whole list. When it fails, the reason goes to the log panel and m_presets keeps its
// contents, so the presets stay usable and go out with the next write that succeeds.
bool TLImageAdjustmentPanelController::savePresets()
{
    const QString path = presetsFilePath();
    if (path.isEmpty()) {
        report(
            tr("The adjustment presets could not be saved because the folder for them could not be made."));
        return false;
    }
    // Looks again whether the file is there, since it may have been removed after loading. The
    // link test finds links whose target is gone, which exists() does not report.
    if (m_presetsFileUnreadable && (QFileInfo::exists(path) || QFileInfo(path).isSymLink())) {
        const QString aside = asideName(path);
        // QFile::rename() does not overwrite an existing file. If it fails, nothing is written and
        // the mark stays set, so the next save tries again.
        if (!QFile::rename(path, aside)) {
            report(tr("The adjustment presets could not be saved because the unreadable file \"%1\" could "
                      "not be "
                      "moved aside.")
                       .arg(QFileInfo(path).fileName()));
            return false;
        }
        report(tr("The adjustment presets file could not be read; it was kept as \"%1\".")
                   .arg(QFileInfo(aside).fileName()));
    }
    // Cleared once the old file is out of the way; otherwise the next save would move the newly
    // written presets aside as well.
    m_presetsFileUnreadable = false;
    QString error;
    if (!platform::PropertyList::writeFile(QVariantMap{{PresetsKey, m_presets}}, path,
                                           platform::PropertyList::Format::Xml, &error)) {
        report(tr("The adjustment presets could not be saved: %1").arg(error));
        return false;
    }
    return true;
}

// Stores the current filter in serialized form under a name the user gives. The data is taken
// before the name is asked for, so what is saved is what was compared with the existing presets.
void TLImageAdjustmentPanelController::savePreset(QObject *)
{
    const TLImageController *controller = imageController();
    const std::shared_ptr<TLImageFilter> filter = controller ? controller->filter() : nullptr;
    const QByteArray properties = filter ? filter->serializedData() : QByteArray();
    if (properties.isEmpty()) {
        beep();
        return;
    }
    for (const QVariant &preset : std::as_const(m_presets)) {
        const QVariantMap values = preset.toMap();
        // Compares the serialized bytes and not the names, so equal settings are turned down under
        // any name, while two different presets may share one.
        if (values.value(PropertiesKey).toByteArray() == properties) {
            platform::Alert alert;
            alert.messageText = tr("Preset already exists");
            alert.informativeText =
                tr("The current settings are already saved as a preset with the name \"%1\"")
                    .arg(values.value(NameKey).toString());
            alert.addButton(tr("OK"));
            alert.runModal();
            return;
        }
    }
    const std::unique_ptr<TLSavePresetPanelController> panel(
        TLSavePresetPanelController::savePresetPanelController());
    const std::optional<QString> name = panel->run(controller->window());
    // No name means the panel was cancelled; an empty name is treated the same way.
    if (!name || name->isEmpty())
        return;
    m_presets.append(QVariantMap{{NameKey, *name}, {PropertiesKey, properties}});
    savePresets();
}

void TLImageAdjustmentPanelController::applyPreset(QObject *sender)
{
    const int index = tagOf(sender);
    // The sender's tag is checked against the list as it is now, so an outdated or missing tag
    // ends in a beep and not in a read past the end.
    if (index < 0 || index >= m_presets.size()) {
        beep();
        return;
    }
    const QVariantMap preset = m_presets.at(index).toMap();
    const QByteArray properties = preset.value(PropertiesKey).toByteArray();
    auto filter = std::make_shared<TLImageFilter>(properties);
    // A preset without data, or whose data gives a filter that changes nothing, is refused, so
    // applying it cannot silently clear the filter already set.
    if (!preset.contains(PropertiesKey) || !filter->isFiltered()) {
        beep();
        return;
    }
    if (TLImageController *controller = imageController()) {
        controller->setFilter(filter);
        sync();
    } else if (TLSelectionFiltering *selection = selectionFiltering()) {
        selection->setSelectionFilter(filter);
        // With a selection there is no image in front, so this leaves the controls disabled at
        // identity values; the preset's values are not shown in the panel.
        sync();
    } else {
        beep();
    }
}

// The panel works on the list it is given and returns the edited one, or nothing, in which case
// neither m_presets nor the file changes. A returned list replaces the old one as a whole, and so
// may be empty.
void TLImageAdjustmentPanelController::managePresets(QObject *)
{
    const std::unique_ptr<TLManagePresetsPanelController> panel(
        TLManagePresetsPanelController::managePresetsPanelController());
    const std::optional<QVariantList> edited = panel->runWithItems(m_presets);
    if (!edited)
        return;
    m_presets = *edited;
    savePresets();
}

// MARK: Registration

