/*
 * Asks in a modal panel whether existing files may be replaced, and turns the outcome into 1 or 0.
 * runWithPaths has the panel built, fills it with sorted rows and waits; the buttons and the
 * window's close request end that wait through ok and cancel, which hand a code to the
 * application's modal run.
 */
#include "Tessellaray/Source/BrowserTools/TLReplaceFilesPanelController.h"

#include "Platform/Application/Application.h"
#include "Platform/Windows/CancelButton.h"
#include "Platform/Types/FileTypeIcon.h"
#include "Platform/Windows/Panel.h"
#include "Shared/TLString.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QMimeDatabase>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QString NameKey = QStringLiteral("name");
const QString DisplayPathKey = QStringLiteral("displayPath");
const QString IconKey = QStringLiteral("icon");

// One runner serves all controllers. As a local static it is built on first use, so it does not
// depend on the order in which other statics are set up.
TLReplaceFilesPanelController::PanelRunner &panelRunner()
{
    static TLReplaceFilesPanelController::PanelRunner runner;
    return runner;
}

// Finds the file's MIME type and its icon, and falls back to the generic document icon when that
// type has none, so each row has something to show.
QIcon iconForPath(const QString &path)
{
    const QIcon themed =
        platform::FileTypeIcon::iconForMimeType(QMimeDatabase().mimeTypeForFile(path).name());
    return themed.isNull() ? platform::FileTypeIcon::genericDocumentIcon() : themed;
}

} // namespace

TLReplaceFilesPanelController *TLReplaceFilesPanelController::replaceFilesPanelController()
{
    return new TLReplaceFilesPanelController;
}

TLReplaceFilesPanelController::TLReplaceFilesPanelController() = default;

TLReplaceFilesPanelController::~TLReplaceFilesPanelController() = default;

// An empty runner brings the real modal run back.
void TLReplaceFilesPanelController::setPanelRunner(PanelRunner runner)
{
    panelRunner() = std::move(runner);
}

// Builds the panel and its widgets; setWindow comes last, when the content and the delegate are in
// place. The label and the table do not exist before this has run, which is why the code using
// them calls window() first.
void TLReplaceFilesPanelController::loadWindow()
{
    auto *panel = new platform::Panel;
    panel->setObjectName(QStringLiteral("ReplaceFilesPanel"));
    panel->setTitle(tr("Replace Files"));
    panel->setExcludedFromWindowsMenu(true);
    auto *content = new QWidget;
    auto *layout = new QVBoxLayout(content);
    auto *message = new QLabel(tr("Some files already exist."), content);
    QFont bold = message->font();
    bold.setBold(true);
    message->setFont(bold);
    layout->addWidget(message);
    // %1 is the number of files.
    m_informativeFormat = tr("%1 of the files to be written already exist. Do you want to replace them?");
    m_informativeText = new QLabel(m_informativeFormat, content);
    m_informativeText->setObjectName(QStringLiteral("informativeText"));
    m_informativeText->setWordWrap(true);
    layout->addWidget(m_informativeText);
    m_tableView = new QTreeWidget(content);
    m_tableView->setObjectName(QStringLiteral("tableView"));
    m_tableView->setColumnCount(2);
    m_tableView->setHeaderLabels({tr("Name"), tr("Where")});
    m_tableView->setRootIsDecorated(false);
    m_tableView->setSelectionMode(QAbstractItemView::NoSelection);
    m_tableView->setFocusPolicy(Qt::NoFocus);
    m_tableView->header()->setStretchLastSection(true);
    m_tableView->setMinimumSize(460, 160);
    layout->addWidget(m_tableView);
    // Without an explicit default, a button box makes its first accept button the default, and
    // Return would then replace the files.
    auto *buttons = new QDialogButtonBox(content);
    QPushButton *replace = buttons->addButton(tr("Replace"), QDialogButtonBox::AcceptRole);
    replace->setObjectName(QStringLiteral("ok"));
    QPushButton *cancelButton = buttons->addButton(QDialogButtonBox::Cancel);
    cancelButton->setObjectName(QStringLiteral("cancel"));
    platform::CancelButton::set(panel, cancelButton);
    // Going on destroys files: the default is not to.
    cancelButton->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { ok(this); });
    connect(buttons, &QDialogButtonBox::rejected, this, [this] { cancel(this); });
    layout->addWidget(buttons);
    panel->setCentralWidget(content);
    panel->adjustSize();
    // As the delegate, this controller receives windowShouldClose when the person closes the
    // panel.
    panel->setDelegate(this);
    setWindow(panel);
}

QLabel *TLReplaceFilesPanelController::informativeText() const
{
    // Called for its effect: it has the panel loaded, so the label is there even before a run.
    window();
    return m_informativeText;
}

QTreeWidget *TLReplaceFilesPanelController::tableView() const
{
    window();
    return m_tableView;
}

int TLReplaceFilesPanelController::runWithPaths(const QStringList &paths)
{
    // Must come first, since the label and the table used below are made while the window is
    // loaded.
    platform::Window *panel = window();
    // The text is made from the stored format each time, because arg leaves the format and its %1
    // intact for another run.
    m_informativeText->setText(m_informativeFormat.arg(paths.size()));
    m_rows.clear();
    m_rows.reserve(paths.size());
    for (const QString &path : paths) {
        const QString name = QFileInfo(path).fileName();
        const QString shown = TLString::displayStringForPath(path);
        // A path ending in a slash, such as "/a/b/", has an empty file name; the row then shows
        // the whole path instead of a blank.
        m_rows.append({{NameKey, name.isEmpty() ? path : name},
                       {DisplayPathKey, shown.isEmpty() ? path : shown},
                       {IconKey, iconForPath(path)}});
    }
    // The sort is stable, so files of the same name in different folders keep the order they had
    // in the given paths.
    std::stable_sort(m_rows.begin(), m_rows.end(), [](const QVariantMap &a, const QVariantMap &b) {
        return TLString::localizedNumericCompare(a.value(NameKey).toString(), b.value(NameKey).toString()) <
               0;
    });
    m_tableView->clear();
    for (const QVariantMap &row : std::as_const(m_rows)) {
        // The constructor appends the item to the table, which owns it; clear() above deletes
        // those of an earlier run.
        auto *item = new QTreeWidgetItem(m_tableView);
        item->setIcon(0, row.value(IconKey).value<QIcon>());
        item->setText(0, row.value(NameKey).toString());
        item->setText(1, row.value(DisplayPathKey).toString());
        item->setFlags(Qt::ItemIsEnabled);
    }
    // The rows are complete by now, so a runner can inspect them before it answers.
    const int code = panelRunner() ? panelRunner()(this) : platform::Application::runModalPanel(panel);
    panel->orderOut();
    // Only the code 1 lets the files be replaced; a run that ends with any other code counts as a
    // refusal.
    return code == 1 ? 1 : 0;
}

void TLReplaceFilesPanelController::ok(QObject *)
{
    if (platform::Application *app = platform::Application::shared())
        app->stopModalWithCode(1);
}

void TLReplaceFilesPanelController::cancel(QObject *)
{
    if (platform::Application *app = platform::Application::shared())
        app->stopModalWithCode(0);
}

bool TLReplaceFilesPanelController::windowShouldClose(platform::Window *)
{
    cancel(this);
    // Refuses the close itself: cancel ends the modal run, and runWithPaths then takes the panel
    // off the screen.
    return false;
}
