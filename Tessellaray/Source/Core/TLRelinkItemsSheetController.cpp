/*
 * Builds a sheet that lists mounted volumes and reports the chosen mount paths.
 * runForWindowController() stores the handler and the parent, fills the list, subscribes to mount
 * changes and begins the sheet. The buttons end it through the parent window with 1 for OK or 0
 * for Cancel, and sheetDidEnd() acts on that code. m_rows and the list widget hold the same
 * volumes in the same order, and the selection is turned into paths by row number.
 */
#include "Tessellaray/Source/Core/TLRelinkItemsSheetController.h"

#include "Platform/Notifications/NotificationCenter.h"
#include "Platform/Volumes/MountWatcher.h"
#include "Platform/Windows/Panel.h"
#include "Shared/TLString.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSet>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The list shows this many rows without scrolling, and grows to the most rows below.
constexpr int shownRows = 3;
constexpr int mostRows = 10;

// One function-local slot shared by all controllers; while it is empty, updateVolumes() asks
// platform::Volumes instead.
TLRelinkItemsSheetController::VolumeSource &volumeSource()
{
    static TLRelinkItemsSheetController::VolumeSource source;
    return source;
}

// Mounts nobody browses to: those under a hidden folder and the system's own places.
bool isHiddenMount(const QString &mountPoint)
{
    static const QStringList systemPlaces{QStringLiteral("/proc"), QStringLiteral("/sys"), QStringLiteral("/dev"),
                                          QStringLiteral("/run"), QStringLiteral("/boot"), QStringLiteral("/snap")};
    for (const QString &place : systemPlaces) {
        // The added slash keeps apart names that merely begin alike: "/snap/core" matches "/snap",
        // "/snapshots" does not. Disks under /run/media/ are let through here, whereas
        // "/run/user/1000" is hidden.
        if (mountPoint == place || mountPoint.startsWith(place + QLatin1Char('/')))
            return !mountPoint.startsWith(QStringLiteral("/run/media/"));
    }
    // For other paths one dotted folder anywhere is enough, so "/mnt/.cache/disk" is hidden. The
    // root "/" has no parts and stays visible.
    const QStringList parts = mountPoint.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    return std::any_of(parts.cbegin(), parts.cend(), [](const QString &part) { return part.startsWith(QLatin1Char('.')); });
}

} // namespace

std::unique_ptr<TLRelinkItemsSheetController> TLRelinkItemsSheetController::relinkItemsSheetController()
{
    auto controller = std::make_unique<TLRelinkItemsSheetController>();
    controller->window();
    return controller;
}

TLRelinkItemsSheetController::TLRelinkItemsSheetController() : platform::WindowController(nullptr) {}

TLRelinkItemsSheetController::~TLRelinkItemsSheetController()
{
    // The observer callbacks capture this, so they must go even if the sheet never ended.
    platform::NotificationCenter::defaultCenter()->removeObserver(this);
}

void TLRelinkItemsSheetController::setVolumeSource(VolumeSource source)
{
    volumeSource() = std::move(source);
}

void TLRelinkItemsSheetController::loadWindow()
{
    auto *panel = new platform::Panel;
    panel->setObjectName(QStringLiteral("RelinkItemsSheet"));
    auto *content = new QWidget(panel);
    auto *layout = new QVBoxLayout(content);
    auto *prompt = new QLabel(QCoreApplication::translate("TLRelinkItemsSheetController",
                                                          "Choose the volumes to search for the selected items:"),
                              content);
    prompt->setWordWrap(true);
    layout->addWidget(prompt);
    m_tableView = new QListWidget(content);
    m_tableView->setObjectName(QStringLiteral("tableView"));
    // Each click toggles one row, so several volumes can be picked without a modifier key.
    m_tableView->setSelectionMode(QAbstractItemView::MultiSelection);
    layout->addWidget(m_tableView);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, content);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { ok(nullptr); });
    connect(buttons, &QDialogButtonBox::rejected, this, [this] { cancel(nullptr); });
    layout->addWidget(buttons);
    panel->setCentralWidget(content);
    panel->resize(380, 240);
    setWindow(panel);
}

void TLRelinkItemsSheetController::updateVolumes()
{
    m_rows.clear();
    const QList<platform::Volume> volumes = volumeSource() ? volumeSource()() : platform::Volumes::mounted();
    QSet<QString> seen;
    for (const platform::Volume &volume : volumes) {
        // A volume that backs up another holds copies that must not be taken for the files.
        if (volume.isPseudo() || isHiddenMount(volume.mountPoint) || seen.contains(volume.mountPoint)
            || QFileInfo(QDir(volume.mountPoint).filePath(QStringLiteral("Backups.backupdb"))).isDir())
            continue;
        // A mount point listed twice keeps its first entry.
        seen.insert(volume.mountPoint);
        m_rows.append({{QStringLiteral("volume"), volume.mountPoint},
                       {QStringLiteral("name"), TLString::displayPath(volume.mountPoint)},
                       {QStringLiteral("icon"), volume.isNetwork() ? QStringLiteral("network-server")
                                                                   : QStringLiteral("drive-harddisk")}});
    }
    // m_rows is filled even without a list widget; the QPointer is null before loadWindow() and
    // after the widget is destroyed.
    if (!m_tableView)
        return;
    m_tableView->clear();
    for (const QVariantMap &row : std::as_const(m_rows))
        new QListWidgetItem(QIcon::fromTheme(row.value(QStringLiteral("icon")).toString()),
                            row.value(QStringLiteral("name")).toString(), m_tableView);
    // sizeHintForRow() gives -1 for an empty list, so 18 then serves as the row height. With rows
    // 18 high, 2 volumes get 3 * 18 = 54 plus the frame, and 14 volumes get 10 * 18 = 180 plus the
    // frame and scroll.
    const int rowHeight = std::max(m_tableView->sizeHintForRow(0), 18);
    const int rows = std::clamp(int(m_rows.size()), shownRows, mostRows);
    m_tableView->setFixedHeight(rows * rowHeight + 2 * m_tableView->frameWidth());
}

void TLRelinkItemsSheetController::runForWindowController(platform::WindowController *controller,
                                                          CompletionHandler handler)
{
    // Set before the sheet begins, because sheetDidEnd() and the buttons rely on the handler and
    // the parent.
    m_handler = std::move(handler);
    m_parent = controller;
    window();
    updateVolumes();
    platform::NotificationCenter *center = platform::NotificationCenter::defaultCenter();
    platform::MountWatcher *watcher = platform::MountWatcher::sharedWatcher();
    for (const QString &name : {platform::VolumeDidMountNotification, platform::VolumeDidUnmountNotification})
        center->addObserver(this, name, watcher, [this](const platform::Notification &) { updateVolumes(); });
    if (platform::Window *parent = controller ? controller->window() : nullptr)
        parent->beginSheet(window(), [this](int code) { sheetDidEnd(code); });
}

void TLRelinkItemsSheetController::sheetDidEnd(int returnCode)
{
    // With the observers gone, a mount change can no longer rebuild the rows while the selection
    // is read.
    platform::NotificationCenter *center = platform::NotificationCenter::defaultCenter();
    center->removeObserver(this, platform::VolumeDidMountNotification);
    center->removeObserver(this, platform::VolumeDidUnmountNotification);
    if (returnCode == 1 && m_handler) {
        QStringList chosen;
        // The row number ties the widget to m_rows; both bounds are checked, and a vanished list
        // yields no paths.
        for (int row = 0; m_tableView && row < m_tableView->count() && row < m_rows.size(); ++row) {
            if (m_tableView->item(row)->isSelected())
                chosen.append(m_rows.at(row).value(QStringLiteral("volume")).toString());
        }
        m_handler(chosen);
    }
    Q_EMIT ended();
}

void TLRelinkItemsSheetController::cancel(QObject *)
{
    // m_parent is a QPointer, so nothing happens here once the parent has been destroyed.
    if (platform::Window *parent = m_parent ? m_parent->window() : nullptr)
        parent->endSheet(window(), 0);
}

void TLRelinkItemsSheetController::ok(QObject *)
{
    if (platform::Window *parent = m_parent ? m_parent->window() : nullptr)
        parent->endSheet(window(), 1);
}
