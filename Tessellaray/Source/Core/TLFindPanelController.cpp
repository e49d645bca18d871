/*
 * Runs the one Find panel, which turns rows of criteria into a predicate and filters the browser
 * in the main window with it. sharedInstance() makes only the controller; loadWindow() builds the
 * widgets, and windowDidLoad() leads to awakeFromNib(), which places the panel, fills in the rows
 * and starts observing. The match and case controls write straight to the preferences, and find()
 * reads them back from there rather than from the controls. Changes of main window or activation
 * arrive through mainWindowChanged() and canSearchChanged() and end in updateFindButton(). The
 * rows go back to the preferences only at termination.
 */
#include "Tessellaray/Source/Core/TLFindPanelController.h"

#include "Platform/Application/Application.h"
#include "Platform/Notifications/Notification.h"
#include "Platform/Predicates/Predicate.h"
#include "Platform/Windows/Panel.h"
#include "Tessellaray/Source/Core/DocumentConforming.h"
#include "Tessellaray/Source/Core/TLApplication.h"
#include "Tessellaray/Source/Core/TLDocumentWindowController.h"
#include "Tessellaray/Source/Core/TLSearchService.h"
#include "Tessellaray/Source/Core/TLService.h"
#include "Tessellaray/Source/Core/TLPreferenceKeys.h"
#include "Tessellaray/Source/Core/TLPreferences.h"
#include "Tessellaray/Source/Core/TLSearchCriteriaEditor.h"
#include "Tessellaray/Source/Core/TLWindow.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The pointer is kept apart from sharedInstance() so that hide() and isVisible() can look at it
// without making a controller.
TLFindPanelController *&sharedController()
{
    static TLFindPanelController *controller = nullptr;
    return controller;
}

// The name stays in its source language: QT_TRANSLATE_NOOP in allowedCriteria() only marks it for
// the translation files, so it has to be looked up in the "TLCriteriaView" context when shown. Key
// and name are read as Latin-1.
QVariant criterion(const char *key, const char *name, int type)
{
    return QVariantMap{{QStringLiteral("key"), QString::fromLatin1(key)},
                       {QStringLiteral("name"), QString::fromLatin1(name)},
                       {QStringLiteral("type"), type}};
}

// Null when there is no application object, no main window, or a main window without a controller;
// canSearch() and find() treat the three cases alike.
platform::WindowController *mainWindowController()
{
    const platform::Application *app = platform::Application::shared();
    const platform::Window *main = app ? app->mainWindow() : nullptr;
    return main ? main->windowController() : nullptr;
}

} // namespace

TLFindPanelController *TLFindPanelController::sharedInstance()
{
    // Kept for the life of the process once made, as its window may be restored or shown at
    // any time.
    TLFindPanelController *&controller = sharedController();
    if (!controller) {
        controller = new TLFindPanelController;
        // Runs while the application object is being destroyed, so the panel's widgets do not
        // outlive it. Resetting the pointer makes hide() and isVisible() see no panel afterwards.
        qAddPostRoutine([] {
            delete sharedController();
            sharedController() = nullptr;
        });
    }
    return controller;
}

void TLFindPanelController::hide()
{
    // Reads the pointer directly, as sharedInstance() would create a controller merely to close
    // its window.
    if (TLFindPanelController *controller = sharedController(); controller && controller->isWindowLoaded())
        controller->window()->close();
}

bool TLFindPanelController::isVisible()
{
    const TLFindPanelController *controller = sharedController();
    return controller && controller->isWindowLoaded() && controller->window()->isVisible();
}

QVariantList TLFindPanelController::allowedCriteria()
{
    // Criteria of like kind share a type number: the three dates carry 2, width and height carry
    // 3. The keys are also what stored rows depend on, so renaming one affects criteria saved
    // earlier.
    return {
        criterion("name", QT_TRANSLATE_NOOP("TLCriteriaView", "Name"), 0),
        criterion("parentFolder", QT_TRANSLATE_NOOP("TLCriteriaView", "Parent Folder"), 0),
        criterion("parentPath", QT_TRANSLATE_NOOP("TLCriteriaView", "Path"), 0),
        QVariant(),
        criterion("creationDate", QT_TRANSLATE_NOOP("TLCriteriaView", "Creation date"), 2),
        criterion("modificationDate", QT_TRANSLATE_NOOP("TLCriteriaView", "Modification date"), 2),
        criterion("archiveDate", QT_TRANSLATE_NOOP("TLCriteriaView", "Archive date"), 2),
        QVariant(),
        criterion("fileSize", QT_TRANSLATE_NOOP("TLCriteriaView", "File size"), 4),
        criterion("width", QT_TRANSLATE_NOOP("TLCriteriaView", "Width"), 3),
        criterion("height", QT_TRANSLATE_NOOP("TLCriteriaView", "Height"), 3),
        criterion("isPortrait", QT_TRANSLATE_NOOP("TLCriteriaView", "Orientation"), 8),
        QVariant(),
        criterion("notes", QT_TRANSLATE_NOOP("TLCriteriaView", "Notes"), 0),
        criterion("arrangedKeywords", QT_TRANSLATE_NOOP("TLCriteriaView", "Keywords"), 1),
        criterion("label", QT_TRANSLATE_NOOP("TLCriteriaView", "Label"), 6),
        criterion("rating", QT_TRANSLATE_NOOP("TLCriteriaView", "Rating"), 5),
        QVariant(),
        criterion("camera", QT_TRANSLATE_NOOP("TLCriteriaView", "Camera"), 0),
        criterion("hasGPSData", QT_TRANSLATE_NOOP("TLCriteriaView", "GPS data"), 9),
        QVariant(),
        criterion("supertype", QT_TRANSLATE_NOOP("TLCriteriaView", "Kind"), 7),
        criterion("available", QT_TRANSLATE_NOOP("TLCriteriaView", "Status"), 9),
    };
}

TLFindPanelController::TLFindPanelController()
{
    // Lets the search be started by the action name "find:" as well as by the button; both end in
    // find().
    addActionHandler(QStringLiteral("find:"), [this](QObject *sender) { find(sender); });
}

TLFindPanelController::~TLFindPanelController()
{
    // The observer closures hold this controller, so they must be gone before it is. The window is
    // deleted here only if it was ever loaded.
    for (const platform::NotificationCenter::ObserverToken &token : m_observers)
        platform::NotificationCenter::defaultCenter()->removeObserver(token);
    if (isWindowLoaded())
        delete window();
}

// Creates the controls and their connections and hands the finished panel over with setWindow() at
// the end. Rows, frame and observers wait for awakeFromNib().
void TLFindPanelController::loadWindow()
{
    auto *panel = new platform::Panel;
    panel->setObjectName(QStringLiteral("FindPanel"));
    panel->setTitle(tr("Find"));
    auto *content = new QWidget(panel);
    auto *layout = new QVBoxLayout(content);

    // "Match [all|any] of the following rows" and "Ignore case": what the search reads from
    // the preferences, set where the rows are.
    auto *matching = new QHBoxLayout;
    m_conjunctionPopUp = new QComboBox(content);
    m_conjunctionPopUp->setObjectName(QStringLiteral("conjunctionPopUp"));
    // Position and stored value run opposite ways: "all" is item 0 with value 1, "any" is item 1
    // with value 0. The value is therefore kept as item data, and the handler below stores that
    // data, not the index.
    m_conjunctionPopUp->addItem(tr("all"), 1);
    m_conjunctionPopUp->addItem(tr("any"), 0);
    // Connected after the items are added: the first addItem() moves the index from -1 to 0, which
    // would otherwise store 1 over the person's choice.
    connect(m_conjunctionPopUp, &QComboBox::currentIndexChanged, this, [this] {
        TLPreferences::setInt(m_conjunctionPopUp->currentData().toInt(), FindPanelSearchConjunction);
    });
    m_ignoreCaseBox = new QCheckBox(tr("Ignore case"), content);
    m_ignoreCaseBox->setObjectName(QStringLiteral("ignoreCaseBox"));
    connect(m_ignoreCaseBox, &QCheckBox::toggled, this,
            [](bool checked) { TLPreferences::setBool(checked, FindPanelCaseInsensitive); });
    matching->addWidget(new QLabel(tr("Match"), content));
    matching->addWidget(m_conjunctionPopUp);
    matching->addWidget(new QLabel(tr("of the following rows"), content));
    matching->addStretch(1);
    matching->addWidget(m_ignoreCaseBox);
    layout->addLayout(matching);
    // Needs both controls to exist, as it skips one that is null.
    showMatchingPreferences();

    // May be null; the stretch then takes the editor's place, and find() only beeps.
    m_criteriaView = TLService<TLSearchService>::shared().makeSearchCriteriaEditor(content);
    if (m_criteriaView)
        layout->addWidget(m_criteriaView->criteriaWidget(), 1);
    else
        layout->addStretch(1);
    auto *buttons = new QDialogButtonBox(content);
    m_findButton = buttons->addButton(tr("Find"), QDialogButtonBox::AcceptRole);
    m_findButton->setObjectName(QStringLiteral("findButton"));
    m_findButton->setDefault(true);
    connect(m_findButton, &QPushButton::clicked, this, [this] { find(m_findButton); });
    layout->addWidget(buttons);
    panel->setCentralWidget(content);
    panel->resize(560, 240);
    setWindow(panel);
}

void TLFindPanelController::windowDidLoad()
{
    // The base class goes first; awakeFromNib() then relies on window() being the panel set by
    // loadWindow().
    platform::WindowController::windowDidLoad();
    awakeFromNib();
}

void TLFindPanelController::awakeFromNib()
{
    platform::Window *panel = window();
    panel->setRestorationClass(QStringLiteral("TLApplication"));
    panel->setRestorationIdentifier(TLApplication::FindPanelIdentifier);
    // A saved frame wins; without one the panel is centred in the part of the primary screen that
    // is free of docks and bars.
    if (const std::optional<platform::Rect> saved = TLWindow::frameUsingName(frameName())) {
        panel->setFrame(*saved, false);
    } else if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        // Measured with the window's frame, because move() places the frame's corner and not that
        // of the content.
        QRect frame = panel->frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        panel->move(frame.topLeft());
    }
    // Installed after the panel has been placed, so that eventFilter() does not see this placement
    // as a move.
    panel->installEventFilter(this);

    if (m_criteriaView) {
        m_criteriaView->setAllowedCriteria(allowedCriteria());
        // A missing preference yields an empty list. If the editor has no rows afterwards, those
        // of the factory defaults are tried.
        m_criteriaView->setCriteriaWithPropertyListRepresentation(
            TLPreferences::objectForKey(SearchCriteria).toList());
        if (m_criteriaView->criteriaCount() == 0)
            m_criteriaView->setCriteriaWithPropertyListRepresentation(
                TLApplication::factoryDefaults().value(SearchCriteria).toList());
    }

    platform::NotificationCenter *center = platform::NotificationCenter::defaultCenter();
    const auto changed = [this](const platform::Notification &) { mainWindowChanged(); };
    // The tokens are kept for the destructor. Activation is observed too because
    // mainWindowChanged() ignores changes that come while the program is inactive.
    m_observers = {
        center->addObserver(this, platform::ApplicationWillTerminateNotification, nullptr,
                            [this](const platform::Notification &) { applicationWillTerminate(); }),
        center->addObserver(this, platform::ApplicationDidBecomeActiveNotification, nullptr, changed),
        center->addObserver(this, platform::WindowDidBecomeMainNotification, nullptr, changed),
        center->addObserver(this, platform::WindowDidResignMainNotification, nullptr, changed),
    };
    connect(this, &TLFindPanelController::canSearchChanged, this, &TLFindPanelController::updateFindButton);
    // Sets the first state of the button, as no signal has been emitted yet.
    updateFindButton();
}

bool TLFindPanelController::canSearch() const
{
    platform::WindowController *controller = mainWindowController();
    return controller && TLService<TLSearchService>::shared().canFilterWithSearchPredicate(controller);
}

// The sender is not used. Each way out before the filtering beeps and leaves the panel open, so
// the rows can still be changed.
void TLFindPanelController::find(QObject *)
{
    if (!m_criteriaView) {
        QApplication::beep();
        return;
    }
    const platform::Predicate predicate = m_criteriaView->predicateWithConjunction(
        TLPreferences::intForKey(FindPanelSearchConjunction),
        TLPreferences::boolForKey(FindPanelCaseInsensitive));
    platform::WindowController *controller = mainWindowController();
    // Asked again although the button follows canSearch(): the button is updated a turn of the
    // event loop late, and the "find:" action does not pass through it.
    if (!controller || !TLService<TLSearchService>::shared().canFilterWithSearchPredicate(controller)) {
        QApplication::beep();
        return;
    }
    if (const auto *documentController = dynamic_cast<TLDocumentWindowController *>(controller)) {
        const DocumentConforming *document = documentController->conformingDocument();
        // Once set, this stays set for the controller's life: after one search in a protected
        // document the rows are not stored at quit, even if later searches are made elsewhere.
        // Controllers of other kinds leave it as it is.
        m_searchedProtectedContents = m_searchedProtectedContents || (document && document->protectsContents());
    }
    TLService<TLSearchService>::shared().filterWithSearchPredicate(controller, predicate);
    window()->close();
}

void TLFindPanelController::applicationWillTerminate()
{
    // When the rows are withheld, the preference keeps what it held before.
    if (m_criteriaView && !m_searchedProtectedContents)
        TLPreferences::setObject(m_criteriaView->propertyListRepresentation(), SearchCriteria);
}

void TLFindPanelController::mainWindowChanged()
{
    const platform::Application *app = platform::Application::shared();
    // A change skipped here is made up for when the program becomes active, as that notification
    // leads here too.
    if (!app || QGuiApplication::applicationState() != Qt::ApplicationActive)
        return;
    // After the main window has settled.
    QTimer::singleShot(0, this, [this] { Q_EMIT canSearchChanged(); });
}

// Setting a control to a new state fires its handler, which writes the preference again. A stored
// 5, for example, selects "any" and is then stored as 0 if "all" was selected before.
void TLFindPanelController::showMatchingPreferences()
{
    // Any value but 1 lets one row suffice.
    if (m_conjunctionPopUp)
        m_conjunctionPopUp->setCurrentIndex(TLPreferences::intForKey(FindPanelSearchConjunction) == 1 ? 0 : 1);
    if (m_ignoreCaseBox)
        m_ignoreCaseBox->setChecked(TLPreferences::boolForKey(FindPanelCaseInsensitive));
}

void TLFindPanelController::updateFindButton()
{
    // Null until loadWindow() has made the button, and again once the button is destroyed.
    if (m_findButton)
        m_findButton->setEnabled(canSearch());
}

bool TLFindPanelController::eventFilter(QObject *watched, QEvent *event)
{
    // The preferences may have changed since the panel was last shown.
    if (isWindowLoaded() && watched == window() && event->type() == QEvent::Show)
        showMatchingPreferences();
    // Only moves and resizes on screen are saved; those of a hidden panel do not replace the
    // stored frame. The event is passed on in either case.
    if (isWindowLoaded() && watched == window() && window()->isVisible() &&
        (event->type() == QEvent::Move || event->type() == QEvent::Resize))
        TLWindow::saveFrameUsingName(window()->frame(), frameName());
    return platform::WindowController::eventFilter(watched, event);
}

