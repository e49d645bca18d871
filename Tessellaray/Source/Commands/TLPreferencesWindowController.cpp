/*
 * Builds and runs the preferences window, in which toolbar actions switch between panes whose
 * controls are mostly tied to preference keys through TLPreferenceBinding. Password protection is
 * not such a key: its check box and button mirror the recent items store, and
 * updatePasswordControls() must run again whenever that state may have changed. The password
 * dialogs finish through completion handlers, which do the encrypting, decrypting or password
 * change and then refresh those controls. A new limit for recent items only sets a flag; the
 * trimming itself waits until the window closes.
 */
#include "Tessellaray/Source/Commands/TLPreferencesWindowController.h"

#include "Platform/Operations/MainThread.h"
#include "Platform/Preferences/UserDefaults.h"
#include "Platform/Windows/Window.h"
#include "Tessellaray/Source/Commands/TLDefaultViewerSheetController.h"
#include "Tessellaray/Source/Commands/TLPreferenceBinding.h"
#include "Tessellaray/Source/Commands/TLSpeechCommandsSheetController.h"
#include "Tessellaray/Source/Commands/TLSpeechRecognizer.h"
#include "Tessellaray/Source/Core/TLLogPanelController.h"
#include "Tessellaray/Source/Core/TLMenu.h"
#include "Tessellaray/Source/Core/TLPreferenceKeys.h"
#include "Tessellaray/Source/Core/TLPreferences.h"
#include "Tessellaray/Source/Core/TLSecurity.h"
#include "Tessellaray/Source/Core/TLSharedWindowController.h"
#include "Tessellaray/Source/Core/TLWindow.h"
#include "Tessellaray/Source/Metadata/TLThumbnailViewSettings.h"
#include "Tessellaray/Source/RecentItems/TLRecentItemsController.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QToolBar>
#include <QVBoxLayout>

#include <utility>

namespace {

using Shared = TLSharedWindowController<TLPreferencesWindowController>;

// Empty until setPasswordDialog() fills it; runPasswordDialog() then calls it in place of the
// panel. Being a function-local static, it is shared by the whole process and made on first use.
TLPreferencesWindowController::PasswordDialog &passwordDialogOverride()
{
    static TLPreferencesWindowController::PasswordDialog dialog;
    return dialog;
}

struct Choice
{
    QString title;
    QVariant value;
};

// The items must be added before the binding, because bindComboBox() looks for the stored value
// among the items present and appends an extra one when it finds none. The key doubles as the
// object name, so the control can be found by it.
QComboBox *boundComboBox(QWidget *parent, const QString &key, const QList<Choice> &choices,
                         const QString &otherTitle = QString())
{
    auto *box = new QComboBox(parent);
    box->setObjectName(key);
    for (const Choice &choice : choices)
        box->addItem(choice.title, choice.value);
    TLPreferenceBinding::bindComboBox(box, key, otherTitle);
    return box;
}

QCheckBox *boundCheckBox(QWidget *parent, const QString &title, const QString &key)
{
    auto *box = new QCheckBox(title, parent);
    box->setObjectName(key);
    TLPreferenceBinding::bindCheckBox(box, key);
    return box;
}

// The stored values the window offers; anything else goes back to the default.
const QList<std::pair<QString, QList<qint64>>> &allowedValues()
{
    // Thumbnail quality and the number of recent items are not listed, so an unusual value of
    // theirs survives: a stored quality of 0.8 stays and shows as "Other", and a limit of 30 shows
    // as an extra item "30".
    static const QList<std::pair<QString, QList<qint64>>> values{
        {OpenInPlace, {1, 2, 3}},
        {MovieSkipTime, {5, 10, 15, 30, 60, 300}},
        {ThumbnailSize, {384, 512, 768}},
    };
    return values;
}

TLRecentItemsController *recentItems()
{
    return TLRecentItemsController::sharedInstance();
}

} // namespace

TLPreferencesWindowController *TLPreferencesWindowController::sharedInstance()
{
    return Shared::instance([] { return new TLPreferencesWindowController; });
}

bool TLPreferencesWindowController::exists()
{
    return Shared::exists();
}

void TLPreferencesWindowController::hide()
{
    Shared::hide();
}

// Passing an empty function brings the normal password panel back.
void TLPreferencesWindowController::setPasswordDialog(PasswordDialog dialog)
{
    passwordDialogOverride() = std::move(dialog);
}

// The order matters: the toolbar and all panes must exist before showPaneWithIdentifier() runs,
// since it checks actions and shows a pane, and the password controls made by makeGeneralPane()
// must exist before updatePasswordControls().
TLPreferencesWindowController::TLPreferencesWindowController()
    : platform::WindowController(new platform::Window)
{
    platform::Window *shown = window();
    shown->setObjectName(FrameName);
    // Lets eventFilter() see the window's moves, from which its position is saved.
    shown->installEventFilter(this);

    m_toolbar = new QToolBar(shown);
    m_toolbar->setObjectName(QStringLiteral("preferencesToolbar"));
    m_toolbar->setMovable(false);
    m_toolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // An action group is exclusive by default, so checking one pane's action unchecks the others.
    auto *group = new QActionGroup(m_toolbar);
    const auto addPane = [this, group](const QString &identifier, const QString &label) {
        QAction *action = m_toolbar->addAction(label);
        action->setObjectName(identifier);
        action->setCheckable(true);
        group->addAction(action);
        // The triggered signal comes from activating the action and not from setChecked(), so
        // showPaneWithIdentifier() can set the check marks without calling itself again.
        connect(action, &QAction::triggered, this,
                [this, identifier] { showPaneWithIdentifier(identifier); });
        return action;
    };
    addPane(GeneralPane, tr("General"));
    addPane(AdvancedPane, tr("Advanced"));
    // The toolbar reads this preference once, when the window is built, while pane() reads it on
    // every call.
    if (TLPreferences::boolForKey(ShowHiddenPreferences))
        m_hiddenAction = addPane(HiddenPane, tr("Hidden"));
    shown->addToolBar(m_toolbar);

    auto *content = new QWidget;
    auto *layout = new QVBoxLayout(content);
    m_general = makeGeneralPane();
    m_advanced = makeAdvancedPane();
    // Built even when the preference is off, so the loop below can use all three pointers; pane()
    // decides whether it may be shown.
    m_hidden = makeHiddenPane();
    // All panes share one layout and start hidden. A layout ignores hidden widgets, so the
    // window's size hint follows the one pane that showPaneWithIdentifier() shows.
    for (QWidget *pane : {m_general.data(), m_advanced.data(), m_hidden.data()}) {
        pane->setParent(content);
        pane->hide();
        layout->addWidget(pane);
    }
    shown->setCentralWidget(content);

    // The boxes are already bound at this point, so a value put back to its default reaches them
    // through their observers.
    validatePreferences();
    updatePasswordControls();
    // With no pane stored this passes an empty string, which ends up as the general pane.
    showPaneWithIdentifier(TLPreferences::objectForKey(CurrentPreferencePane).toString());

    // Only marks the need to trim. Someone who passes through 10 on the way from 100 to 50 would
    // otherwise lose items before settling on a value.
    platform::UserDefaults::standard().addObserver(
        this, NumberOfRecentItems, [this](const QVariant &) { m_recentItemsNeedsTrim = true; });
    connect(shown, &platform::Window::windowWillClose, this, &TLPreferencesWindowController::windowWillClose);
}

TLPreferencesWindowController::~TLPreferencesWindowController()
{
    // The observer's callback captures this, so it must not outlive the window controller.
    platform::UserDefaults::standard().removeObserver(this);
}

void TLPreferencesWindowController::windowWillClose()
{
    // Reads and clears the flag in one step, so closing the window again without a new change
    // trims nothing.
    if (!std::exchange(m_recentItemsNeedsTrim, false))
        return;
    recentItems()->trimItemCountToMaximum(TLPreferences::intForKey(NumberOfRecentItems));
}

QWidget *TLPreferencesWindowController::makeGeneralPane()
{
    // Has no parent yet; the constructor moves each pane into the window's content widget, which
    // then owns it.
    auto *pane = new QWidget;
    pane->setObjectName(QStringLiteral("general"));
    auto *form = new QFormLayout(pane);
    form->addRow(tr("Open files in place:"),
                 boundComboBox(pane, OpenInPlace,
                               {{tr("When the toolbar is shown"), 1}, {tr("Always"), 2}, {tr("Never"), 3}}));
    m_recentItemsPopUp = boundComboBox(pane, NumberOfRecentItems,
                                       {{tr("None"), 0},
                                        {QStringLiteral("10"), 10},
                                        {QStringLiteral("20"), 20},
                                        {QStringLiteral("50"), 50},
                                        {QStringLiteral("100"), 100},
                                        {QStringLiteral("200"), 200}});
    form->addRow(tr("Recent items:"), m_recentItemsPopUp);

    auto *password = new QHBoxLayout;
    m_passwordProtectButton = new QCheckBox(tr("Protect recent items with a password"), pane);
    m_passwordProtectButton->setObjectName(QStringLiteral("passwordProtectButton"));
    // Uses clicked and not toggled: the setChecked() in updatePasswordControls() emits toggled,
    // which would open a password dialog each time the box is merely brought in line with the
    // store.
    connect(m_passwordProtectButton, &QCheckBox::clicked, this,
            [this] { toggleRecentItemsPasswordProtection(this); });
    m_changePasswordButton = new QPushButton(tr("Change Password…"), pane);
    m_changePasswordButton->setObjectName(QStringLiteral("changePasswordButton"));
    connect(m_changePasswordButton, &QPushButton::clicked, this, [this] { changeRecentItemsPassword(this); });
    password->addWidget(m_passwordProtectButton);
    password->addWidget(m_changePasswordButton);
    form->addRow(password);

    // The icons are set after the binding, so if the stored theme matches none of the four items,
    // the extra item that holds it gets a swatch too.
    QComboBox *themes =
        boundComboBox(pane, ThumbnailViewTheme,
                      {{tr("Light"), TLThumbnailViewSettings::lightTheme},
                       {tr("Dark"), TLThumbnailViewSettings::darkTheme},
                       {tr("Clear"), TLThumbnailViewSettings::clearTheme},
                       {tr("Clear with light text"), TLThumbnailViewSettings::clearLightTextTheme}});
    // Each choice shows a swatch of its grid's background.
    for (int index = 0; index < themes->count(); ++index)
        themes->setItemIcon(index, QPixmap::fromImage(TLThumbnailViewSettings::swatchForTheme(
                                       themes->itemData(index).toInt())));
    form->addRow(tr("Thumbnail background:"), themes);
    auto *defaultViewer = new QPushButton(tr("Set Default Viewer…"), pane);
    defaultViewer->setObjectName(QStringLiteral("setDefaultViewerButton"));
    connect(defaultViewer, &QPushButton::clicked, this, [this] { setDefaultViewer(this); });
    form->addRow(defaultViewer);

    auto *speech = new QHBoxLayout;
    speech->addWidget(boundCheckBox(pane, tr("Listen for speech commands"), EnableSpeechRecognition));
    auto *speechCommands = new QPushButton(tr("Speech Commands…"), pane);
    speechCommands->setObjectName(QStringLiteral("editSpeechCommandsButton"));
    connect(speechCommands, &QPushButton::clicked, this, [this] { editSpeechCommands(this); });
    speech->addWidget(speechCommands);
    form->addRow(speech);
    return pane;
}

QWidget *TLPreferencesWindowController::makeAdvancedPane()
{
    auto *pane = new QWidget;
    pane->setObjectName(QStringLiteral("advanced"));
    auto *form = new QFormLayout(pane);
    form->addRow(tr("Thumbnail size:"), boundComboBox(pane, ThumbnailSize,
                                                      {{QStringLiteral("384"), 384},
                                                       {QStringLiteral("512"), 512},
                                                       {QStringLiteral("768"), 768}}));
    // The qualities are doubles, which the binding compares with a tolerance, so a stored 0.7
    // finds "Medium" despite rounding.
    form->addRow(tr("Thumbnail quality:"),
                 boundComboBox(pane, ThumbnailQuality,
                               {{tr("Low"), 0.5}, {tr("Medium"), 0.7}, {tr("High"), 0.9}}, tr("Other")));
    // These values, like those for the thumbnail size and for opening in place, are repeated in
    // allowedValues(). A choice added only here would be reset to the default the next time the
    // window is built.
    form->addRow(tr("Movie skip time:"), boundComboBox(pane, MovieSkipTime,
                                                       {{tr("5 seconds"), 5},
                                                        {tr("10 seconds"), 10},
                                                        {tr("15 seconds"), 15},
                                                        {tr("30 seconds"), 30},
                                                        {tr("1 minute"), 60},
                                                        {tr("5 minutes"), 300}}));
    // No item has the value 4; a stored 4 would show as an extra item reading "4".
    const QList<Choice> modifiers{{tr("None"), 0},
                                  {tr("Ctrl"), 1},
                                  {tr("Ctrl+Alt"), 2},
                                  {tr("Ctrl+Meta"), 3},
                                  {tr("Ctrl+Alt+Shift"), 5}};
    // Paired by position with AutoShortcutPreferenceKeys(): the title at index 0 labels the key at
    // index 0, and so on. The order must match that list, and there must be at least as many
    // titles as keys, because menus.at() requires a valid index.
    const QStringList menus{tr("Open With applications:"),
                            tr("Chapters:"),
                            tr("Destination folders:"),
                            tr("Keywords:"),
                            tr("Labels:"),
                            tr("Pages:"),
                            tr("Ratings:"),
                            tr("Windows:")};
    const QStringList &keys = AutoShortcutPreferenceKeys();
    for (qsizetype index = 0; index < keys.size(); ++index)
        form->addRow(tr("Number shortcuts for %1").arg(menus.at(index)),
                     boundComboBox(pane, keys.at(index), modifiers));
    return pane;
}

QWidget *TLPreferencesWindowController::makeHiddenPane()
{
    auto *pane = new QWidget;
    pane->setObjectName(QStringLiteral("hidden"));
    auto *layout = new QVBoxLayout(pane);
    layout->addWidget(boundCheckBox(pane, tr("Sort the Window menu by name"), SortWindowMenuAlphabetically));
    layout->addWidget(boundCheckBox(pane, tr("Play sound while in the background"), PlaySoundInBackground));
    layout->addWidget(boundCheckBox(pane, tr("Use the infrared remote"), UseAppleRemote));
    return pane;
}

// Returns null for an unknown or empty identifier, and for the hidden pane while its preference is
// off. showPaneWithIdentifier() relies on this both to reject a request and to see that no pane is
// current yet.
QWidget *TLPreferencesWindowController::pane(const QString &identifier) const
{
    if (identifier == GeneralPane)
        return m_general;
    if (identifier == AdvancedPane)
        return m_advanced;
    if (identifier == HiddenPane && TLPreferences::boolForKey(ShowHiddenPreferences))
        return m_hidden;
    return nullptr;
}

// Takes the title from the toolbar action's text, so a pane without an action, such as the hidden
// one when its preference was off as the window was built, gets the general title.
QString TLPreferencesWindowController::windowTitleForIdentifier(const QString &identifier) const
{
    for (QAction *action : m_toolbar->actions()) {
        if (action->objectName() == identifier && !action->text().isEmpty())
            return action->text();
    }
    return tr("Preferences");
}

void TLPreferencesWindowController::showPaneWithIdentifier(const QString &requested)
{
    // A request that pane() cannot serve falls back to the general pane, so chosen is not null
    // below.
    const QString identifier = pane(requested) ? requested : GeneralPane;
    QWidget *chosen = pane(identifier);
    for (QAction *action : m_toolbar->actions())
        action->setChecked(action->objectName() == identifier);
    window()->setTitle(windowTitleForIdentifier(identifier));
    // On the first call m_currentPane is still empty, so current is null and there is nothing to
    // hide.
    QWidget *current = pane(m_currentPane);
    if (chosen != current) {
        // The window fits the pane, its top-left corner kept.
        const QPoint topLeft = window()->pos();
        // The old pane is hidden before the size is taken; with both visible the layout would make
        // room for the two of them.
        if (current)
            current->hide();
        chosen->show();
        window()->adjustSize();
        window()->resize(window()->sizeHint());
        // Before the window is on screen its position is left to showWindow().
        if (window()->isVisible())
            window()->move(topLeft);
    }
    m_currentPane = identifier;
    // Stores the pane really shown, not the one asked for, so an unusable stored identifier is
    // replaced by the general pane's.
    TLPreferences::setObject(identifier, CurrentPreferencePane);
}

// Resets only the keys in allowedValues(). A stored thumbnail size of 400, for instance, is not
// among 384, 512 and 768 and goes back to the default.
void TLPreferencesWindowController::validatePreferences()
{
    for (const auto &[key, values] : allowedValues()) {
        if (!values.contains(TLPreferences::intForKey(key)))
            TLPreferences::restoreDefaultValueForKey(key);
    }
}

void TLPreferencesWindowController::showWindow()
{
    // A window already on screen stays where it is. A hidden one goes to its saved corner or, when
    // that cannot be set, to the middle of the primary screen's free area: with an area 1920 wide
    // starting at 0 and a window 400 wide, x becomes 959 - 199 = 760.
    if (!window()->isVisible() && !TLWindow::setTopLeftUsingName(window(), FrameName)) {
        if (QScreen *screen = QGuiApplication::primaryScreen())
            window()->move(screen->availableGeometry().center() - window()->rect().center());
    }
    // The store's state may have changed since the window was built or last shown.
    updatePasswordControls();
    platform::WindowController::showWindow();
}

// Saves the corner only for moves of the visible window, so positioning it before it is shown does
// not overwrite the saved place. The event still goes on to the base class.
bool TLPreferencesWindowController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == window() && event->type() == QEvent::Move && window()->isVisible())
        TLWindow::saveTopLeftUsingName(window(), FrameName);
    return platform::WindowController::eventFilter(watched, event);
}

// Gives three states. With the store not enabled, both controls are disabled and the box is
// unchecked; enabled but not encrypted, only the box can be used; encrypted, the box is checked
// and the password can be changed. It also takes back the check mark that a click has already set
// when the dialog is then cancelled.
void TLPreferencesWindowController::updatePasswordControls()
{
    // The store opens on first use; until it is open nothing is recorded.
    recentItems()->managedObjectContext();
    const bool enabled = recentItems()->enabled();
    const bool encrypted = enabled && recentItems()->encrypted();
    m_passwordProtectButton->setEnabled(enabled);
    m_passwordProtectButton->setChecked(encrypted);
    m_changePasswordButton->setEnabled(encrypted);
}

// The one way to a password dialog. The keychain argument is 1 or 0 for the initial choice, or
// KeychainHidden to leave the choice out. The validation may be empty, and the panel then gets an
// empty handler as well. A replacement set by setPasswordDialog() receives the validation
// unwrapped, without the hop to the main thread.
void TLPreferencesWindowController::runPasswordDialog(const QString &prompt, int fields, int keychain,
                                                      TLPasswordPanelController::ValidationHandler validation,
                                                      TLPasswordPanelController::CompletionHandler completion)
{
    if (passwordDialogOverride()) {
        passwordDialogOverride()(prompt, fields, keychain, std::move(validation), std::move(completion));
        return;
    }
    // The panel checks the password on a worker thread; the store is read on the main thread.
    TLPasswordPanelController::ValidationHandler onMainThread;
    if (validation) {
        onMainThread = [validation](const QString &password) {
            // A blocking queued call from the main thread to itself would deadlock, so there the
            // validation is called directly.
            if (platform::MainThread::isCurrent())
                return validation(password);
            bool valid = false;
            // The worker waits here until the main thread has run the lambda, which is why
            // capturing the local variables by reference works. It needs the main thread to keep
            // processing events meanwhile.
            QMetaObject::invokeMethod(
                qApp, [&] { valid = validation(password); }, Qt::BlockingQueuedConnection);
            return valid;
        };
    }
    m_passwordPanel = TLPasswordPanelController::passwordPanelController();
    m_passwordPanel->runForWindow(window(), prompt, fields, keychain, onMainThread, std::move(completion));
}

void TLPreferencesWindowController::toggleRecentItemsPasswordProtection(QObject *)
{
    // The click has already flipped the box, so its state is the one wanted, not the present one.
    // If the store already agrees, no dialog is needed.
    const bool wanted = m_passwordProtectButton->isChecked();
    if (wanted == recentItems()->encrypted())
        return;
    // The completion handler may run after the window controller is gone; the QPointer is null
    // then.
    const QPointer<TLPreferencesWindowController> self(this);
    if (wanted) {
        runPasswordDialog(tr("Enter a new password to secure the recent items database. If you forget this "
                             "password Tessellaray "
                             "will not be able to display the items in it."),
                          2, TLPreferences::boolForKey(SaveRecentItemsPasswordInKeychain) ? 1 : 0, nullptr,
                          [self](const std::optional<QStringList> &passwords, bool saveInKeychain) {
                              if (!self)
                                  return;
                              // Cancelled: nothing changes, the keychain choice included.
                              if (passwords && !passwords->isEmpty()) {
                                  recentItems()->encryptWithPassword(passwords->last());
                                  // Asks the store again, so a password is saved only if the
                                  // encryption really took effect.
                                  if (saveInKeychain && recentItems()->encrypted())
                                      TLSecurity::saveRecentItemsPassword(passwords->last());
                                  TLPreferences::setBool(saveInKeychain, SaveRecentItemsPasswordInKeychain);
                              }
                              // Runs after a cancel too, to set the box back to what the store
                              // says.
                              self->updatePasswordControls();
                          });
    } else {
        // Removing protection needs one field, checked against the store by the validation. There
        // is no keychain choice here, so the handler ignores its second argument.
        runPasswordDialog(
            tr("Enter the current password to remove password protection from the recent items database."), 1,
            TLPasswordPanelController::KeychainHidden,
            [](const QString &password) { return recentItems()->validatePassword(password); },
            [self](const std::optional<QStringList> &passwords, bool) {
                if (!self)
                    return;
                if (passwords && !passwords->isEmpty()) {
                    recentItems()->unencryptWithPassword(passwords->last());
                    // The saved password is touched only once the store is no longer encrypted; a
                    // failed removal leaves it as it was.
                    if (!recentItems()->encrypted())
                        TLSecurity::saveRecentItemsPassword(QString());
                }
                self->updatePasswordControls();
            });
    }
}

void TLPreferencesWindowController::changeRecentItemsPassword(QObject *)
{
    // The button is disabled in this state, but the method can also be called directly.
    if (!recentItems()->encrypted())
        return;
    const QPointer<TLPreferencesWindowController> self(this);
    runPasswordDialog(
        tr("To change the password for the recent items database, enter the current password and a new "
           "password."),
        3, TLPreferences::boolForKey(SaveRecentItemsPasswordInKeychain) ? 1 : 0,
        [](const QString &password) { return recentItems()->validatePassword(password); },
        [self](const std::optional<QStringList> &passwords, bool saveInKeychain) {
            // Cancelled: nothing changes, the keychain choice included.
            if (!passwords || passwords->size() < 2)
                return;
            // The saved password changes only when the store accepts the new one, while the
            // keychain choice is remembered either way.
            if (recentItems()->changePassword(passwords->at(0), passwords->at(1))) {
                TLSecurity::saveRecentItemsPassword(QString());
                if (saveInKeychain)
                    TLSecurity::saveRecentItemsPassword(passwords->at(1));
            }
            TLPreferences::setBool(saveInKeychain, SaveRecentItemsPasswordInKeychain);
            // Changing the password does not need the window, so only the refresh of the controls
            // depends on it still being there.
            if (self)
                self->updatePasswordControls();
        });
}

void TLPreferencesWindowController::setDefaultViewer(QObject *)
{
    auto *sheet = TLDefaultViewerSheetController::defaultViewerSheetController();
    sheet->runForWindow(window(), 1, [sheet](int returnCode) {
        QString error;
        // The viewers are applied only for return code 1, since the && skips the call otherwise. A
        // failure goes to the log panel with the error text.
        if (returnCode == 1 && !sheet->applyDefaultViewers(&error))
            TLLogPanelController::sharedInstance()->addEntry(
                tr("The default viewers could not be set: %1").arg(error), true);
    });
}

void TLPreferencesWindowController::editSpeechCommands(QObject *)
{
    // No completion handler is passed, so nothing here depends on how the sheet ends.
    TLSpeechCommandsSheetController::speechCommandsSheetController()->runForWindow(
        window(), TLSpeechRecognizer::sharedInstance());
}

