/*
 * Builds the About panel in code, fills in its texts and shows the acknowledgements as a sheet on
 * it. loadWindow makes the panel, its labels and the separate sheet; windowDidLoad then has
 * awakeFromNib complete the texts, centre the panel and give it the identity it is restored under.
 * The acknowledgements line and the sheet's OK button reach the show and hide methods through
 * named actions, which the constructor binds. The widgets are held by guarded pointers, and the
 * sheet methods test the panel and the sheet before use.
 */
#include "Tessellaray/Source/Core/TLAboutPanelController.h"

#include "Platform/Bundle/Bundle.h"
#include "Platform/Windows/Panel.h"
#include "Tessellaray/Source/Core/TLActionTextField.h"
#include "Tessellaray/Source/Core/TLApplication.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace {

const QString showSheetAction = QStringLiteral("showAcknowledgmentsSheet:");
const QString hideSheetAction = QStringLiteral("hideAcknowledgmentsSheet:");

QLabel *centredLabel(const QString &name, const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignHCenter);
    return label;
}

// The sheet has no parent, so it belongs to the caller; the controller's destructor deletes it.
// The controller serves as target and sender of the button's action, and as context of the
// connection, which therefore ends with it.
platform::Window *makeAcknowledgmentsSheet(QObject *controller)
{
    auto *sheet = new platform::Window;
    sheet->setObjectName(QStringLiteral("AcknowledgmentsSheet"));
    auto *content = new QWidget(sheet);
    auto *layout = new QVBoxLayout(content);
    auto *text = new QTextBrowser(content);
    text->setObjectName(QStringLiteral("acknowledgments"));
    text->setOpenExternalLinks(true);
    text->setPlainText(QCoreApplication::translate(
        "TLAboutPanelController",
        "Tessellaray is built with Qt, libvips, exiv2, FFmpeg, libmpv, SQLite, zlib and OpenSSL. "
        "Thanks to everyone who makes them."));
    layout->addWidget(text);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, content);
    QObject::connect(buttons, &QDialogButtonBox::accepted, controller, [controller] {
        if (auto *app = platform::Application::shared())
            app->sendAction(hideSheetAction, controller, controller);
    });
    layout->addWidget(buttons);
    sheet->setCentralWidget(content);
    sheet->resize(360, 240);
    return sheet;
}

} // namespace

TLAboutPanelController *TLAboutPanelController::sharedInstance()
{
    // Kept for the life of the process, as its window may be restored or shown at any time.
    static TLAboutPanelController *controller = nullptr;
    if (!controller) {
        controller = new TLAboutPanelController;
        // Qt runs this routine while the application object is being destroyed, so the
        // controller's widgets do not outlive it. Clearing the pointer keeps a later call from
        // returning a deleted controller.
        qAddPostRoutine([] {
            delete controller;
            controller = nullptr;
        });
    }
    return controller;
}

TLAboutPanelController::TLAboutPanelController()
{
    addActionHandler(showSheetAction, [this](QObject *sender) { showAcknowledgmentsSheet(sender); });
    addActionHandler(hideSheetAction, [this](QObject *sender) { hideAcknowledgmentsSheet(sender); });
}

TLAboutPanelController::~TLAboutPanelController()
{
    delete m_acknowledgmentsSheet.data();
    delete window();
}

QString TLAboutPanelController::versionLine(const QString &format, const QString &shortVersion, const QString &build)
{
    // The two-text form of arg fills both markers in one pass, so a "%2" inside the version itself
    // would stay as text. "Version %1 (%2)" with "4.2" and "350" gives "Version 4.2 (350)".
    return format.arg(shortVersion, build);
}

void TLAboutPanelController::loadWindow()
{
    auto *panel = new platform::Panel;
    panel->setObjectName(QStringLiteral("AboutPanel"));
    panel->setTitle(QCoreApplication::translate("TLAboutPanelController", "About Tessellaray"));
    auto *content = new QWidget(panel);
    auto *layout = new QVBoxLayout(content);
    auto *icon = new QLabel(content);
    icon->setAlignment(Qt::AlignHCenter);
    icon->setPixmap(QPixmap::fromImage(platform::Bundle::imageNamed(QStringLiteral("RibbonTemplate"))));
    layout->addWidget(icon);
    auto *name = centredLabel(QStringLiteral("nameText"), QStringLiteral("Tessellaray"), content);
    QFont bold = name->font();
    bold.setBold(true);
    name->setFont(bold);
    layout->addWidget(name);
    // The label holds the translated format for now; awakeFromNib reads it back and puts the
    // finished line in its place.
    m_versionText = centredLabel(QStringLiteral("versionText"),
                                 QCoreApplication::translate("TLAboutPanelController", "Version %1 (%2)"), content);
    layout->addWidget(m_versionText);
    m_copyrightText = centredLabel(QStringLiteral("copyrightText"), QString(), content);
    m_copyrightText->setWordWrap(true);
    layout->addWidget(m_copyrightText);
    m_acknowledgmentsText = new TLActionTextField(content);
    m_acknowledgmentsText->setObjectName(QStringLiteral("acknowledgmentsText"));
    m_acknowledgmentsText->setText(QCoreApplication::translate("TLAboutPanelController", "Acknowledgements"));
    m_acknowledgmentsText->setStyleSheet(QStringLiteral("color: palette(link); text-decoration: underline;"));
    m_acknowledgmentsText->setAction(showSheetAction);
    m_acknowledgmentsText->setTarget(this);
    layout->addWidget(m_acknowledgmentsText, 0, Qt::AlignHCenter);
    panel->setCentralWidget(content);
    panel->resize(300, 220);
    m_acknowledgmentsSheet = makeAcknowledgmentsSheet(this);
    setWindow(panel);
}

void TLAboutPanelController::windowDidLoad()
{
    platform::WindowController::windowDidLoad();
    awakeFromNib();
}

void TLAboutPanelController::awakeFromNib()
{
    platform::Window *panel = window();
    panel->setRestorationClass(QStringLiteral("TLApplication"));
    panel->setRestorationIdentifier(TLApplication::AboutPanelIdentifier);
    // Without a primary screen the panel stays where it is. The frame, title bar included, is what
    // gets centred, and within the area that docks and bars leave free.
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect frame = panel->frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        panel->move(frame.topLeft());
    }
    // The label's text is the format here, so this step is good for one run: afterwards the
    // markers are gone.
    m_versionText->setText(versionLine(m_versionText->text(), platform::Bundle::shortVersion(),
                                       QString::number(platform::Bundle::buildNumber())));
    m_copyrightText->setText(platform::Bundle::copyright());
    m_acknowledgmentsText->setOnlyTextIsClickable(true);
}

void TLAboutPanelController::showAcknowledgmentsSheet(QObject *)
{
    if (platform::Window *panel = window(); panel && m_acknowledgmentsSheet)
        panel->beginSheet(m_acknowledgmentsSheet, {});
}

void TLAboutPanelController::hideAcknowledgmentsSheet(QObject *)
{
    if (platform::Window *panel = window(); panel && m_acknowledgmentsSheet)
        panel->endSheet(m_acknowledgmentsSheet, 0);
}
