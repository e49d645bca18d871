/*
 * Builds a small panel around one name field and runs it modally to obtain a preset name. Typing
 * and setName() both update m_name, whose change signal in turn enables or disables OK. The
 * buttons and the Return key end in ok() or cancel(), which stop the modal run with code 1 or 0,
 * and run() translates that code into the name or nothing.
 */
#include "Tessellaray/Source/Image/TLSavePresetPanelController.h"

#include "Platform/Application/Application.h"
#include "Platform/Windows/CancelButton.h"
#include "Platform/Time/Clock.h"
#include "Platform/Windows/Panel.h"
#include "Platform/Windows/Window.h"
#include "Shared/TLDate.h"
#include "Tessellaray/Source/Core/TLPanelButtons.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTimeZone>

namespace {

TLSavePresetPanelController::PanelRunner &panelRunner()
{
    // One runner is shared by all controllers and stays set until replaced; an empty one means the
    // real modal run.
    static TLSavePresetPanelController::PanelRunner runner;
    return runner;
}

QDateTime currentDate()
{
    // The clock's value is taken as seconds since the start of 2001 in UTC, so 1.5 becomes 1500
    // milliseconds after it, then is converted to local time for the name.
    static const QDateTime reference(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc());
    return reference.addMSecs(qint64(platform::Clock::now() * 1000.0)).toLocalTime();
}

} // namespace

TLSavePresetPanelController *TLSavePresetPanelController::savePresetPanelController()
{
    return new TLSavePresetPanelController;
}

void TLSavePresetPanelController::setPanelRunner(PanelRunner runner)
{
    panelRunner() = std::move(runner);
}

TLSavePresetPanelController::TLSavePresetPanelController() : platform::WindowController(new platform::Panel)
{
    platform::Window *panel = window();
    panel->setObjectName(QStringLiteral("SavePresetPanel"));
    panel->setTitle(tr("Save Preset"));
    panel->setExcludedFromWindowsMenu(true);

    auto *content = new QWidget;
    auto *layout = new QFormLayout(content);
    m_nameField = new QLineEdit;
    m_nameField->setObjectName(QStringLiteral("nameField"));
    m_nameField->setMinimumWidth(260);
    layout->addRow(tr("Preset Name:"), m_nameField);
    // The handlers read m_okButton only when a button is pressed, so it may be assigned after this
    // call.
    QDialogButtonBox *buttons = TLPanelButtons::okCancel(
        this, [this] { ok(m_okButton); }, [this] { cancel(this); });
    m_okButton = buttons->button(QDialogButtonBox::Ok);
    platform::CancelButton::set(panel, buttons->button(QDialogButtonBox::Cancel));
    layout->addRow(buttons);
    panel->setCentralWidget(content);

    // textEdited fires for the person's typing but not for setText(), so setName() does not call
    // itself through the field.
    connect(m_nameField, &QLineEdit::textEdited, this, &TLSavePresetPanelController::setName);
    // The panel is no dialog, so its default button does not take Return by itself.
    connect(m_nameField, &QLineEdit::returnPressed, this, [this] { ok(m_okButton); });
    connect(this, &TLSavePresetPanelController::nameChanged, m_okButton,
            [this] { m_okButton->setEnabled(canSave()); });
    // No change has been signalled yet, so the initial state is set by hand; the name is empty and
    // OK starts disabled.
    m_okButton->setEnabled(canSave());
}

TLSavePresetPanelController::~TLSavePresetPanelController() = default;

void TLSavePresetPanelController::setName(const QString &name)
{
    if (name == m_name)
        return;
    m_name = name;
    // When the change came from the field the texts already agree, and skipping setText() leaves
    // the cursor where the person is typing.
    if (m_nameField && m_nameField->text() != name)
        m_nameField->setText(name);
    Q_EMIT nameChanged(m_name);
}

std::optional<QString> TLSavePresetPanelController::run(platform::Window *over)
{
    setName(tr("Untitled Preset %1").arg(TLDate::descriptionWithShortFormat(currentDate())));
    // Selected after the name is in place, so that typing replaces the whole proposal.
    m_nameField->selectAll();
    // Left to the modal run, the panel would centre over whatever window is active, which
    // may be the small adjustments panel or none; it belongs to the picture's window. It
    // comes down from the top of that window, centred across it, as a sheet does.
    if (over && over->isVisible()) {
        const QSize size = window()->sizeToShow();
        const QRect frame = over->geometry();
        // For a window at x 200 and 1000 wide, a panel 400 wide goes to 200 + 300 = 500. A panel
        // wider than the window gets a negative offset and sticks out on both sides.
        window()->move(frame.x() + (frame.width() - size.width()) / 2, frame.y());
    }
    const int code = panelRunner() ? panelRunner()(this) : platform::Application::runModalPanel(window());
    // The panel is hidden whichever way the run ended, before the code is looked at.
    window()->orderOut();
    if (code != 1)
        return std::nullopt;
    return m_name;
}

void TLSavePresetPanelController::ok(QObject *)
{
    // Return in the field calls this directly, even while the button is disabled, so the empty
    // name has to be refused here too.
    if (!canSave())
        return;
    if (platform::Application *app = platform::Application::shared())
        app->stopModalWithCode(1);
}

void TLSavePresetPanelController::cancel(QObject *)
{
    if (platform::Application *app = platform::Application::shared())
        app->stopModalWithCode(0);
}
