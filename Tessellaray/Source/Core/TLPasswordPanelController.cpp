/*
 * Asks for a password in one panel that runs either as a sheet, answering through a completion
 * handler, or modally, answering by return value. Both runs start in setUp, and OK leads through
 * ok() and, when there is a validation handler, validate() to end(1); cancelling leads to end(0).
 * A sheet is then wound up by finish(), a modal run by the rest of runWithText(). m_run tells
 * which run is on, and m_validation is set only while a check is pending. The entries are read
 * before the fields are cleared at the end of a run.
 */
#include "Tessellaray/Source/Core/TLPasswordPanelController.h"

#include "Platform/Application/Application.h"
#include "Platform/Windows/CancelButton.h"
#include "Platform/Operations/OperationQueue.h"
#include "Platform/Windows/Alert.h"
#include "Platform/Windows/Panel.h"
#include "Shared/TLGeometry.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <atomic>

namespace {

Q_LOGGING_CATEGORY(lcPasswordPanel, "tl.core.passwordpanel")

// Lays out the content and then the window at once, so that sizes read next are current.
void activateLayouts(platform::Window *panel)
{
    for (QWidget *level : {panel->centralWidget(), static_cast<QWidget *>(panel)}) {
        if (QLayout *layout = level->layout())
            layout->activate();
    }
}

// Every field row has this height, so adding or removing one changes the content by as much.
constexpr int RowHeight = 30;

// Hands back the row and its label besides the field, because updateRows() later hides whole rows
// and renames the first label. The widgets get their parent when the rows' layout joins the
// content's.
QLineEdit *addRow(QVBoxLayout *rows, QWidget **row, QLabel **label, const QString &name)
{
    *row = new QWidget;
    (*row)->setFixedHeight(RowHeight);
    auto *layout = new QHBoxLayout(*row);
    layout->setContentsMargins(0, 0, 0, 0);
    *label = new QLabel;
    (*label)->setMinimumWidth(130);
    (*label)->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto *field = new QLineEdit;
    field->setObjectName(name);
    field->setEchoMode(QLineEdit::Password);
    field->setMinimumWidth(220);
    (*label)->setBuddy(field);
    layout->addWidget(*label);
    layout->addWidget(field, 1);
    rows->addWidget(*row);
    return field;
}

} // namespace

std::unique_ptr<TLPasswordPanelController> TLPasswordPanelController::passwordPanelController()
{
    return std::make_unique<TLPasswordPanelController>();
}

TLPasswordPanelController::TLPasswordPanelController()
    : m_validationQueue(std::make_unique<platform::OperationQueue>())
{
    // One check at a time; ok() also refuses to start a second while one is pending.
    m_validationQueue->setMaxConcurrentOperationCount(1);
    auto *panel = new platform::Panel;
    panel->setObjectName(QStringLiteral("PasswordPanel"));
    panel->setTitle(tr("Password"));
    panel->setExcludedFromWindowsMenu(true);
    // Brings the window's close request to windowShouldClose(), where it counts as Cancel.
    panel->setDelegate(this);

    auto *content = new QWidget;
    auto *layout = new QVBoxLayout(content);
    m_text = new QLabel;
    m_text->setObjectName(QStringLiteral("text"));
    m_text->setWordWrap(true);
    layout->addWidget(m_text);

    auto *rows = new QVBoxLayout;
    // No gap between rows: setFieldCount() reckons exactly RowHeight for each row, and spacing
    // would make its sizes wrong.
    rows->setSpacing(0);
    QWidget *row1 = nullptr;
    QLabel *label2 = nullptr;
    QLabel *label3 = nullptr;
    m_field1 = addRow(rows, &row1, &m_label1, QStringLiteral("password1"));
    m_field2 = addRow(rows, &m_row2, &label2, QStringLiteral("password2"));
    m_field3 = addRow(rows, &m_row3, &label3, QStringLiteral("password3"));
    label2->setText(tr("New password:"));
    label3->setText(tr("Verify:"));
    layout->addLayout(rows);

    // The failure text and the keychain box keep their room while hidden, so showing them
    // never changes the window's size.
    m_alert = new QLabel(tr("The password is not correct."));
    m_alert->setObjectName(QStringLiteral("alert"));
    QSizePolicy keepRoom = m_alert->sizePolicy();
    keepRoom.setRetainSizeWhenHidden(true);
    m_alert->setSizePolicy(keepRoom);
    m_alert->setStyleSheet(QStringLiteral("color: #c00000;"));
    m_alert->hide();
    layout->addWidget(m_alert);

    m_keychainBox = new QCheckBox(tr("Remember this password in the keyring"));
    m_keychainBox->setObjectName(QStringLiteral("saveInKeychain"));
    keepRoom = m_keychainBox->sizePolicy();
    keepRoom.setRetainSizeWhenHidden(true);
    m_keychainBox->setSizePolicy(keepRoom);
    layout->addWidget(m_keychainBox);
    layout->addStretch(1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto *cancelButton = new QPushButton(tr("Cancel"));
    cancelButton->setObjectName(QStringLiteral("cancel"));
    platform::CancelButton::set(panel, cancelButton);
    m_okButton = new QPushButton(tr("OK"));
    m_okButton->setObjectName(QStringLiteral("ok"));
    m_okButton->setDefault(true);
    buttons->addWidget(cancelButton);
    buttons->addWidget(m_okButton);
    layout->addLayout(buttons);

    panel->setCentralWidget(content);
    panel->adjustSize();
    setWindow(panel);

    // The actions and the buttons' clicks lead to the same two methods, so the guards in ok() hold
    // for both routes.
    addActionHandler(QStringLiteral("ok:"), [this](QObject *sender) { ok(sender); });
    addActionHandler(QStringLiteral("cancel:"), [this](QObject *sender) { cancel(sender); });
    connect(m_okButton, &QPushButton::clicked, this, [this] { ok(m_okButton); });
    connect(cancelButton, &QPushButton::clicked, this, [this, cancelButton] { cancel(cancelButton); });
    for (QLineEdit *field : {m_field1, m_field2, m_field3}) {
        connect(field, &QLineEdit::textChanged, this, [this] { passwordDidChange(); });
        // Return in a field acts as the default button, which a plain window does not do.
        connect(field, &QLineEdit::returnPressed, this, [this] {
            if (m_okButton->isEnabled())
                ok(m_okButton);
        });
    }
    updateRows();
    // The fields are still empty, so this starts the panel with OK disabled.
    passwordDidChange();
}

TLPasswordPanelController::~TLPasswordPanelController()
{
    // Waits for a handler still running, and drops its answer.
    m_validationQueue.reset();
    // The window must not keep a pointer to a delegate that is going away.
    if (platform::Window *panel = window())
        panel->setDelegate(nullptr);
    // Clearing sends textChanged back into this object, which still works here because the members
    // live until the destructor's body has ended.
    clearPasswords();
}

// Prepares the controls for either kind of run. The field count comes before the fitting of the
// prompt, since it changes the height that the fitting starts from. m_observing is switched on
// last, so that only edits made during the run clear the failure text.
void TLPasswordPanelController::setUp(const QString &prompt, int fields, int keychain,
                                      ValidationHandler validationHandler, CompletionHandler completionHandler)
{
    m_text->setText(prompt);
    setFieldCount(fields);
    sizeToFitPrompt();
    m_validationHandler = std::move(validationHandler);
    m_completionHandler = std::move(completionHandler);
    // Any value other than KeychainChecked and KeychainHidden shows the box unchecked. A hidden
    // box is unchecked as well, so a run without the option starts with saving off.
    setSaveInKeychain(keychain == KeychainChecked);
    setSuppressesKeychainOption(keychain == KeychainHidden);
    setFailedValidation(false);
    m_observing = true;
}

void TLPasswordPanelController::runForWindow(platform::Window *parent, const QString &prompt, int fields,
                                             int keychain, ValidationHandler validationHandler,
                                             CompletionHandler completionHandler)
{
    // A refused run still answers, at once and before this method returns, so the caller's
    // completion handler must be ready for that.
    if (m_run != Run::None || !parent || parent->attachedSheet()) {
        qCWarning(lcPasswordPanel, "runForWindow: the panel cannot be shown as a sheet now");
        if (completionHandler)
            completionHandler(std::nullopt, false);
        return;
    }
    setUp(prompt, fields, keychain, std::move(validationHandler), std::move(completionHandler));
    // Set before the sheet begins, because ok() and end() act only on a run they know of.
    m_run = Run::Sheet;
    m_sheetParent = parent;
    // A window that closes under its sheet takes the sheet with it: the run ends as cancelled.
    m_parentClosing = connect(parent, &platform::Window::windowWillClose, this, [this] { cancel(this); });
    // The code passed to endSheet arrives in finish(), which does the rest.
    parent->beginSheet(window(), [this](int code) { finish(code); });
}

// Blocks in a nested event loop until end() stops it. Returns the entries after OK and null after
// a cancel or a refusal; saveInKeychainOut is written in each case when it is given.
std::optional<QStringList> TLPasswordPanelController::runWithText(const QString &prompt, int fields, int keychain,
                                                                  ValidationHandler validationHandler,
                                                                  bool *saveInKeychainOut)
{
    platform::Application *app = platform::Application::shared();
    if (m_run != Run::None || !app || app->modalWindow()) {
        qCWarning(lcPasswordPanel, "runWithText: the panel cannot run modally now");
        if (saveInKeychainOut)
            *saveInKeychainOut = false;
        return std::nullopt;
    }
    // No completion handler: the entries go back as the return value.
    setUp(prompt, fields, keychain, std::move(validationHandler), nullptr);
    m_run = Run::Modal;
    const int code = app->runModalForWindow(window());
    // Does nothing after the usual OK or Cancel; it covers a modal loop that was stopped some
    // other way while a check was pending.
    stopValidating();
    window()->orderOut();
    // Off before the fields are cleared, so that clearing them is not taken for an edit.
    m_observing = false;
    std::optional<QStringList> entries;
    // 1 is the code of an accepted run. The entries are copied here because clearPasswords()
    // empties the fields below.
    if (code == 1)
        entries = result();
    if (saveInKeychainOut)
        *saveInKeychainOut = saveInKeychain();
    // Until here the run counts as Ending, so nothing could start another one while the results
    // were being read.
    m_run = Run::None;
    m_validationHandler = nullptr;
    clearPasswords();
    return entries;
}

// Winds up a sheet run. Everything of the run is put back or copied out before the completion
// handler is called, and nothing here touches the controller after that call.
void TLPasswordPanelController::finish(int code)
{
    stopValidating();
    // Otherwise a later closing of this parent would cancel whatever run is on by then.
    disconnect(m_parentClosing);
    platform::Window *panel = window();
    panel->orderOut();
    // A sheet is a child of its window; the panel is taken back so that it lives on with this
    // controller rather than with that window.
    panel->setParent(nullptr, Qt::Tool);
    panel->setWindowModality(Qt::NonModal);
    m_run = Run::None;
    m_sheetParent = nullptr;
    // Taken out first: the handler may start the next run of this controller.
    CompletionHandler completion = std::move(m_completionHandler);
    // A moved-from std::function has no specified content, so it is emptied explicitly.
    m_completionHandler = nullptr;
    m_validationHandler = nullptr;
    // Both answers are taken before clearPasswords(). A cancelled run gives null and false,
    // whatever the box shows.
    const std::optional<QStringList> entries = code == 1 ? std::optional<QStringList>(result()) : std::nullopt;
    const bool save = code == 1 && saveInKeychain();
    m_observing = false;
    clearPasswords();
    if (completion)
        completion(entries, save);
}

void TLPasswordPanelController::ok(QObject *)
{
    // Return, the button and the action all end up here. Run::Ending is refused too, so a second
    // OK after the modal loop was told to stop changes nothing.
    if ((m_run != Run::Sheet && m_run != Run::Modal) || !canValidate() || isValidating())
        return;
    // A mismatch leaves the run open with the entries in place, and the validation handler is not
    // asked.
    if (requiresVerification() && verificationPassword1() != verificationPassword2()) {
        platform::Alert mismatch;
        mismatch.messageText = tr("Your password is not the same as the verify password.");
        mismatch.informativeText = tr("Try entering your information again.");
        mismatch.addButton(tr("OK"));
        mismatch.beginSheetModalForWindow(window(), nullptr);
        return;
    }
    // Without a handler, entries that got past the checks above are accepted as they are.
    if (m_validationHandler)
        validate();
    else
        end(1);
}

// Runs the handler as an operation on the queue and takes up its answer in the completion. The
// body holds copies of the handler and the password and touches nothing of the controller or its
// widgets.
void TLPasswordPanelController::validate()
{
    // Shared by the body, which writes the answer, and the completion, which reads it, so it lives
    // as long as either needs it.
    auto valid = std::make_shared<std::atomic<bool>>(false);
    m_validation = std::make_shared<platform::Operation>(
        [handler = m_validationHandler, password = validationPassword(), valid](platform::Operation &) {
            valid->store(handler(password));
        });
    // A plain pointer, because an operation whose completion held a shared pointer to it would
    // keep itself alive. The completion first compares it with m_validation and follows it only
    // when they match, so it never follows one left over from a dropped check.
    platform::Operation *operation = m_validation.get();
    m_validation->setCompletion([this, operation, valid] {
        // A run that ended, or a check that was dropped, has no one to answer.
        if (m_validation.get() != operation || operation->isCancelled())
            return;
        // Unlocks the fields first, so that after a wrong password the user can type again at
        // once; that edit then hides the failure text.
        stopValidating();
        if (valid->load())
            end(1);
        else
            setFailedValidation(true);
    });
    // The entries must not change during the check: result() reads the fields again afterwards and
    // has to return the password that was checked.
    for (QLineEdit *field : {m_field1, m_field2, m_field3})
        field->setReadOnly(true);
    // Needed here because no text changes now, so passwordDidChange() would not run to disable it.
    m_okButton->setEnabled(false);
    window()->setCursor(Qt::BusyCursor);
    m_validationQueue->addOperation(m_validation);
}

// Drops a pending check and unlocks the controls, for the completion, for Cancel and for the end
// of a run alike. A second call finds no m_validation and returns.
void TLPasswordPanelController::stopValidating()
{
    if (!m_validation)
        return;
    // The body does not look at its operation, so a handler already running carries on to its end;
    // the completion ignores its answer.
    m_validation->cancel();
    m_validation.reset();
    for (QLineEdit *field : {m_field1, m_field2, m_field3})
        field->setReadOnly(false);
    // Worked out afresh rather than simply enabled, since OK depends on what the fields hold.
    m_okButton->setEnabled(canValidate());
    window()->unsetCursor();
}

void TLPasswordPanelController::cancel(QObject *)
{
    // Before end(), so that an answer arriving late cannot accept a run that was cancelled.
    stopValidating();
    end(0);
}

// Only asks for the end of the run: the window is hidden and the answer given in finish() or
// runWithText(). Without a run it does nothing.
void TLPasswordPanelController::end(int code)
{
    if (m_run == Run::Sheet) {
        if (m_sheetParent)
            m_sheetParent->endSheet(window(), code);
    } else if (m_run == Run::Modal) {
        // Marks the time between this request and the return of runModalForWindow, in which a
        // further ok() or end() has no effect.
        m_run = Run::Ending;
        platform::Application::shared()->stopModalWithCode(code);
    }
}

bool TLPasswordPanelController::windowShouldClose(platform::Window *)
{
    cancel(this);
    // The close itself is refused; the end of the run takes the panel off the screen, and the
    // window stays for the next run.
    return false;
}

void TLPasswordPanelController::setFailedValidation(bool failed)
{
    m_failedValidation = failed;
    m_alert->setVisible(failed);
}

bool TLPasswordPanelController::saveInKeychain() const
{
    return m_keychainBox->isChecked();
}

void TLPasswordPanelController::setSaveInKeychain(bool save)
{
    m_keychainBox->setChecked(save);
}

bool TLPasswordPanelController::suppressesKeychainOption() const
{
    // Asks for the box's own hidden flag. isVisible() would also be false whenever the panel is
    // not on screen.
    return m_keychainBox->isHidden();
}

void TLPasswordPanelController::setSuppressesKeychainOption(bool suppresses)
{
    m_keychainBox->setHidden(suppresses);
}

// Changes the number of rows and the window's height with it: going from 1 field to 3 adds 30 * 2
// = 60, and going back takes 60 away.
void TLPasswordPanelController::setFieldCount(int count)
{
    if (count == m_fieldCount)
        return;
    platform::Window *panel = window();
    // Read before the rows change, as the old frame gives both the starting height and the corner
    // to keep.
    const platform::Rect frame = panel->frame();
    platform::Rect content = panel->contentRectForFrameRect(frame);
    content.size.height += RowHeight * (count - m_fieldCount);
    m_fieldCount = count;
    // The rows change first, so that the layout lets the window shrink.
    updateRows();
    activateLayouts(panel);
    // The new frame keeps the old frame's top-left corner, so the panel never creeps upwards
    // by the height of its title bar. A panel not shown has no place to keep yet: it is placed
    // over the window it belongs to as it shows.
    if (panel->isVisible())
        panel->setFrame(PinRectToTopLeft(panel->frameRectForContentRect(content), frame), true);
    else
        panel->resize(qRound(content.size.width), qRound(content.size.height));
    // Another set of fields may now be required, so OK is judged again.
    passwordDidChange();
}

void TLPasswordPanelController::sizeToFitPrompt()
{
    platform::Window *panel = window();
    QWidget *content = panel->centralWidget();
    // The prompt wraps at the panel's width, and neither the window's own layout nor its
    // placement asks the label for the lines that takes: the label holds that height as its
    // minimum, and the panel grows by what it lacks. The top-left corner stays, and a panel
    // that was never placed is still centred when it runs.
    m_text->setMinimumHeight(0);
    activateLayouts(panel);
    const QMargins margins = content->layout()->contentsMargins();
    // The width the content will really have: if it is 300 wide but needs at least 380, the prompt
    // is wrapped for 380 less the side margins.
    const int contentWidth = std::max(content->width(), content->minimumSizeHint().width());
    m_text->setMinimumHeight(m_text->heightForWidth(contentWidth - margins.left() - margins.right()));
    activateLayouts(panel);
    // What the window adds around its content, so that content sizes can be turned into window
    // sizes.
    const int chromeWidth = panel->width() - content->width();
    const int chromeHeight = panel->height() - content->height();
    // Only ever grows the panel: with 20 of extra height around content that needs 210, a panel
    // 200 high becomes 230, while one 260 high stays.
    panel->resize(std::max(panel->width(), contentWidth + chromeWidth),
                  std::max(panel->height(), content->minimumSizeHint().height() + chromeHeight));
}

// The first row always shows. With only a verification wanted, the second row is hidden, so the
// first field takes the new password and the third its repeat.
void TLPasswordPanelController::updateRows()
{
    m_row2->setHidden(!requiresCurrentPassword());
    m_row3->setHidden(!requiresVerification());
    m_label1->setText(requiresCurrentPassword() ? tr("Current password:")
                      : requiresVerification()  ? tr("New password:")
                                                : tr("Password:"));
}

QLabel *TLPasswordPanelController::text() const
{
    return m_text;
}

QLabel *TLPasswordPanelController::alert() const
{
    return m_alert;
}

QString TLPasswordPanelController::password1() const
{
    return m_field1->text();
}

void TLPasswordPanelController::setPassword1(const QString &password)
{
    // Sets off textChanged just as typing does, so OK and the failure text follow.
    m_field1->setText(password);
}

QString TLPasswordPanelController::password2() const
{
    return m_field2->text();
}

void TLPasswordPanelController::setPassword2(const QString &password)
{
    m_field2->setText(password);
}

QString TLPasswordPanelController::password3() const
{
    return m_field3->text();
}

void TLPasswordPanelController::setPassword3(const QString &password)
{
    m_field3->setText(password);
}

// Tests only that something was entered. Whether the two new passwords agree is left to ok(),
// which can tell the user about it.
bool TLPasswordPanelController::canValidate() const
{
    if (requiresVerification())
        return !completionPassword().isEmpty() && !password3().isEmpty();
    return !password1().isEmpty();
}

void TLPasswordPanelController::passwordDidChange()
{
    m_okButton->setEnabled(canValidate() && !isValidating());
    // Changes made outside a run, such as the clearing at its end, leave the failure text alone.
    if (m_observing)
        setFailedValidation(false);
}

// The order matters to callers: first the password that was given to the validation handler, then
// the one to be used on completion.
QStringList TLPasswordPanelController::result() const
{
    return {validationPassword(), completionPassword()};
}

void TLPasswordPanelController::clearPasswords()
{
    // The fields belong to the window, so without it there is nothing left to clear.
    if (!window())
        return;
    // Each field that held text reports the change, which leaves OK disabled for the next run.
    for (QLineEdit *field : {m_field1, m_field2, m_field3})
        field->clear();
}
