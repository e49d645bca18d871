// The destination folders panel: its rows, their titles and move-or-copy marks, adding,
// removing and reordering folders, and files dropped on a folder.

#include "Tessellaray/Source/Core/TLDestinationFoldersPanelController.h"

#include "Platform/Application/Application.h"
#include "Platform/Documents/OpenPanel.h"
#include "Platform/Menus/MenuItem.h"
#include "Platform/Notifications/Notification.h"
#include "Platform/Notifications/NotificationCenter.h"
#include "Platform/Windows/Window.h"
#include "Shared/TLBookmark.h"
#include "Shared/TLMutableArray.h"
#include "Shared/TLString.h"
#include "Tessellaray/Source/Core/TLDocumentController.h"
#include "Tessellaray/Source/Core/TLDocumentWindowController.h"
#include "Tessellaray/Source/Core/TLIndexesDrag.h"
#include "Tessellaray/Source/Core/TLPathItems.h"
#include "Tessellaray/Source/Core/TLPreferenceKeys.h"
#include "Tessellaray/Source/Core/TLPreferences.h"
#include "Tessellaray/Source/Core/TLToolPanel.h"
#include "Tessellaray/Source/Core/TLWindow.h"

#include <QApplication>
#include <QDropEvent>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QIcon>
#include <QListView>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QStandardPaths>
#include <QStyledItemDelegate>
#include <QTextDocument>
#include <QVBoxLayout>

const QString TLDestinationFoldersPanelController::frameName = QStringLiteral("DestinationFoldersPanel");

namespace {

// The height left for a title: sizeHint() asks for 4 more, and paint() takes 2 off the top and 2
// off the bottom, so a 40-pixel row leaves 36 for the 32-point icon.
constexpr int rowHeight = 36;

// Null until sharedInstance() makes the panel. The destructor clears it, so it does not dangle
// however the panel is deleted.
TLDestinationFoldersPanelController *g_shared = nullptr;

// The model holds no rows of its own and reads them from the panel, which has to be its QObject
// parent. With any other parent, or none, the model acts as an empty list that takes no drops.
TLDestinationFoldersPanelController *panelOfModel(const QObject *model)
{
    return qobject_cast<TLDestinationFoldersPanelController *>(model ? model->parent() : nullptr);
}

// A row: its title (icon, name and what tells equal names apart) and, at the right, whether a
// file sent there moves or is copied.
class FolderRowDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        return {QStyledItemDelegate::sizeHint(option, index).width(), rowHeight + 4};
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // Only the row's background and selection come from the style: the base class would
        // fill the text and icon in again from the model and draw the title a second time.
        QStyleOptionViewItem plain = option;
        initStyleOption(&plain, index);
        plain.text.clear();
        plain.icon = QIcon();
        plain.features &= ~(QStyleOptionViewItem::HasDisplay | QStyleOptionViewItem::HasDecoration);
        const QWidget *view = option.widget;
        QStyle *style = view ? view->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &plain, painter, view);
        // In a row 280 pixels wide starting at 0, right() is 279, so the mark covers 259 to 274.
        // The title's room below ends at 253, which keeps the two apart.
        const QRect operation(option.rect.right() - 20, option.rect.center().y() - 8, 16, 16);
        const auto icon = index.data(Qt::DecorationRole).value<QIcon>();
        if (!icon.isNull())
            icon.paint(painter, operation);
        const auto title = index.data(Qt::UserRole).value<TLPathItemTitle>();
        if (!title)
            return;
        painter->save();
        const QRect room = option.rect.adjusted(4, 2, -26, -2);
        // Centres the title vertically: a title 32 high in a room of 36 starts 2 below the room's
        // top. The rectangle given to drawContents() clips in these moved coordinates, so a long
        // name is cut off before the mark.
        painter->translate(room.left(), room.top() + (room.height() - title->size().height()) / 2);
        title->drawContents(painter, QRectF(0, 0, room.width(), room.height()));
        painter->restore();
    }
};

} // namespace

// MARK: Rows

int TLDestinationFoldersModel::rowCount(const QModelIndex &parent) const
{
    const TLDestinationFoldersPanelController *panel = panelOfModel(this);
    // A valid parent is a folder row, and rows of a flat list have no children.
    return parent.isValid() || !panel ? 0 : int(panel->folders().size());
}

QVariant TLDestinationFoldersModel::data(const QModelIndex &index, int role) const
{
    const TLDestinationFoldersPanelController *panel = panelOfModel(this);
    if (!panel || !index.isValid() || index.row() >= panel->folders().size())
        return {};
    const TLDestinationFolder &row = panel->folders().at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return row.displayName;
    case Qt::ToolTipRole:
        return TLString::displayStringForDisplayPath(row.displayPath);
    // The decoration is the move-or-copy mark; the folder's own icon is part of the title, which
    // FolderRowDelegate fetches under UserRole.
    case Qt::DecorationRole:
        return row.operationImage;
    case Qt::UserRole:
        return QVariant::fromValue(row.title);
    default:
        return {};
    }
}

Qt::ItemFlags TLDestinationFoldersModel::flags(const QModelIndex &index) const
{
    // The invalid index stands for the space between rows. It has to accept drops for reordering,
    // while the rows accept them for files.
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled
                           : Qt::ItemIsDropEnabled;
}

QStringList TLDestinationFoldersModel::mimeTypes() const
{
    // The view turns away a drag that has neither type as it enters, so both the reordering and
    // the file drags must be listed.
    return {TLIndexesDrag::type, QStringLiteral("text/uri-list")};
}

QMimeData *TLDestinationFoldersModel::mimeData(const QModelIndexList &indexes) const
{
    QList<int> rows;
    for (const QModelIndex &index : indexes)
        rows.append(index.row());
    return TLIndexesDrag::mimeData(this, rows);
}

QList<int> TLDestinationFoldersModel::draggedRows(const QMimeData *data) const
{
    return TLIndexesDrag::rows(data, this, rowCount());
}

namespace {

// The file dragged from one of this program's windows: the last file of the drag.
QString draggedFile(const QMimeData *data)
{
    // Without a local file as its last URL the drag gives an empty path, which canDropMimeData()
    // takes as a refusal.
    if (!data || !data->hasUrls() || data->urls().isEmpty() || !data->urls().last().isLocalFile())
        return {};
    return data->urls().last().toLocalFile();
}

} // namespace

bool TLDestinationFoldersModel::canDropMimeData(const QMimeData *data, Qt::DropAction, int row, int,
                                                const QModelIndex &parent) const
{
    // A drop on the empty area below the rows arrives with no parent and row -1, and is refused.
    const TLDestinationFoldersPanelController *panel = panelOfModel(this);
    if (!panel)
        return false;
    // Between rows: reordering, from this list only.
    if (!parent.isValid())
        return row >= 0 && !draggedRows(data).isEmpty();
    // On a row: a folder that can be found, and a file from one of this program's windows.
    return !panel->folderAtIndex(parent.row()).isEmpty() && !draggedFile(data).isEmpty() && m_dragSourceWindow;
}

bool TLDestinationFoldersModel::dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                                             const QModelIndex &parent)
{
    TLDestinationFoldersPanelController *panel = panelOfModel(this);
    if (!panel || !canDropMimeData(data, action, row, column, parent))
        return false;
    // Without a parent, row is a gap: in a list of three, 0 lies before the first row and 3 after
    // the last. For a drop on a folder row is -1, so the folder is taken from parent.row().
    if (!parent.isValid())
        panel->moveFoldersAtIndexes(draggedRows(data), row);
    else
        panel->dropFileOnRow(draggedFile(data), m_dragSourceWindow, parent.row());
    // Handled here: the view must not remove anything after the drop.
    return false;
}

void TLDestinationFoldersModel::setDragSourceWindow(platform::Window *window)
{
    m_dragSourceWindow = window;
}

void TLDestinationFoldersModel::reload()
{
    // The panel has changed its list by the time this is called, so signals for single rows would
    // come too late. The reset also drops the view's selection without a selectionChanged signal,
    // which is why foldersChanged() sets the remove button itself.
    beginResetModel();
    endResetModel();
}

// MARK: The shared panel

TLDestinationFoldersPanelController *TLDestinationFoldersPanelController::sharedInstance()
{
    // g_shared is set only after the constructor returns. Code that the constructor runs must not
    // call sharedInstance(), or it would start building a second panel.
    if (!g_shared)
        g_shared = new TLDestinationFoldersPanelController;
    return g_shared;
}

QList<QByteArray> TLDestinationFoldersPanelController::storedBookmarks(bool *madeDefaults)
{
    // A missing preference and an empty list are different: the first gives the default folders
    // and sets madeDefaults, the second is a list the user emptied and stays empty.
    const QVariant stored = TLPreferences::objectForKey(DestinationFolderBookmarks);
    QList<QByteArray> bookmarks;
    *madeDefaults = !stored.isValid();
    if (stored.isValid()) {
        for (const QVariant &bookmark : stored.toList())
            if (!bookmark.toByteArray().isEmpty())
                bookmarks.append(bookmark.toByteArray());
        return bookmarks;
    }
    // A default folder that no bookmark can be made of is left out, so the list may hold two, one
    // or no folders.
    for (const auto kind : {QStandardPaths::PicturesLocation, QStandardPaths::MoviesLocation}) {
        const QByteArray bookmark =
            TLBookmark::bookmarkWithURL(QUrl::fromLocalFile(TLString::pathForStandardUserDirectory(kind)));
        if (!bookmark.isEmpty())
            bookmarks.append(bookmark);
    }
    return bookmarks;
}

QString TLDestinationFoldersPanelController::folderAtIndexShared(qint32 index)
{
    if (g_shared)
        return g_shared->folderAtIndex(index);
    // Asked before the panel was ever shown (a window's Move To command): the stored list
    // answers without making the panel.
    bool madeDefaults = false;
    // The constructor reads its rows through the same function, so an index means the same stored
    // folder with or without a panel. Defaults made here are not saved; only the constructor does
    // that.
    const QList<QByteArray> bookmarks = storedBookmarks(&madeDefaults);
    if (index < 0 || index >= bookmarks.size())
        return {};
    return TLBookmark::resolvedBookmarkWithUI(bookmarks.at(index), false).toLocalFile();
}

bool TLDestinationFoldersPanelController::hasSharedInstance()
{
    return g_shared;
}

void TLDestinationFoldersPanelController::hide()
{
    if (g_shared && g_shared->window())
        g_shared->window()->close();
}

bool TLDestinationFoldersPanelController::isVisible()
{
    return g_shared && g_shared->window() && g_shared->window()->isVisible();
}

void TLDestinationFoldersPanelController::resetSharedInstance()
{
    delete g_shared;
    g_shared = nullptr;
}

TLDestinationFoldersPanelController::TLDestinationFoldersPanelController() : TLToolWindowController(new TLToolPanel)
{
    setObjectName(frameName);
    bool madeDefaults = false;
    for (const QByteArray &bookmark : storedBookmarks(&madeDefaults))
        m_folders.append({.bookmark = bookmark});
    // The panel is the parent because panelOfModel() finds the rows that way, and the model must
    // exist before buildInterface() gives it to the view.
    m_model = new TLDestinationFoldersModel(this);
    buildInterface();
    // The rows hold nothing but bookmarks so far. This works out their paths, volumes and titles,
    // and the empty context after it marks every row as a move.
    validateFolders();
    updateDisplayTitlesForContext(std::nullopt);
    if (madeDefaults)
        save();
    // Comes last, so that no notification reaches a half-built panel.
    observe();
}

TLDestinationFoldersPanelController::~TLDestinationFoldersPanelController()
{
    // The observer blocks capture this and must not be called after the panel is gone.
    platform::NotificationCenter::defaultCenter()->removeObserver(this);
    if (g_shared == this)
        g_shared = nullptr;
}

void TLDestinationFoldersPanelController::buildInterface()
{
    platform::Window *panel = window();
    panel->setWindowTitle(tr("Destination Folders"));
    if (auto *tool = qobject_cast<TLToolPanel *>(panel))
        tool->setBecomesKeyOnlyIfNeeded(true);
    auto *content = new QWidget(panel);
    m_tableView = new QListView(content);
    m_tableView->setObjectName(QStringLiteral("tableView"));
    m_tableView->setModel(m_model);
    // The view does not take ownership of its delegate, so the delegate is made its child.
    m_tableView->setItemDelegate(new FolderRowDelegate(m_tableView));
    m_tableView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_tableView->setDragEnabled(true);
    m_tableView->setAcceptDrops(true);
    m_tableView->setDropIndicatorShown(true);
    // InternalMove would refuse files dragged from other windows, so the list takes any drag here
    // and canDropMimeData() sorts them out.
    m_tableView->setDragDropMode(QAbstractItemView::DragDrop);
    m_tableView->setDefaultDropAction(Qt::MoveAction);
    // Drag events are delivered to the viewport, not to the list view itself, and eventFilter()
    // compares with the viewport for that reason.
    m_tableView->viewport()->installEventFilter(this);
    auto *add = new QPushButton(QStringLiteral("+"), content);
    add->setToolTip(tr("Add a folder"));
    m_removeButton = new QPushButton(QStringLiteral("\u2212"), content);
    m_removeButton->setToolTip(tr("Remove the selected folders"));
    m_removeButton->setEnabled(false);
    connect(add, &QPushButton::clicked, this, [this] { addFolder(); });
    connect(m_removeButton, &QPushButton::clicked, this, [this] { removeFolder(); });
    // setModel() gives the view a new selection model, so this connection has to be made after it.
    connect(m_tableView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { m_removeButton->setEnabled(canRemove()); });
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(add);
    buttons->addWidget(m_removeButton);
    buttons->addStretch();
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(m_tableView);
    layout->addLayout(buttons);
    panel->setCentralWidget(content);
    panel->resize(280, 240);
    // A stored frame replaces the default size set above. Without one the panel keeps that size
    // and is centred, provided there is a document controller to do it.
    const std::optional<platform::Rect> frame = TLWindow::frameUsingName(frameName);
    if (frame)
        panel->setFrame(*frame, false);
    else if (auto *documents = TLDocumentController::sharedDocumentController())
        documents->centerWindow(panel, panel->screen());
}

bool TLDestinationFoldersPanelController::eventFilter(QObject *watched, QEvent *event)
{
    // Qt tells a drop's source to the view it lands on, not to the model: the model learns
    // here from which of this program's windows, if any, a drag comes.
    if (m_tableView && watched == m_tableView->viewport() &&
        (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove || event->type() == QEvent::Drop)) {
        // The enter and move events derive from QDropEvent, so one cast serves all three types.
        // For a drag from another program source() is null, which clears the window remembered
        // from an earlier drag.
        const auto *source = qobject_cast<QWidget *>(static_cast<QDropEvent *>(event)->source());
        auto *sourceWindow = qobject_cast<platform::Window *>(source ? source->window() : nullptr);
        // A drag that starts in this panel counts as having no source window, so it can reorder
        // rows but not send a file.
        m_model->setDragSourceWindow(sourceWindow == window() ? nullptr : sourceWindow);
    }
    return TLToolWindowController::eventFilter(watched, event);
}

void TLDestinationFoldersPanelController::observe()
{
    platform::NotificationCenter *center = platform::NotificationCenter::defaultCenter();
    // Bookmarks are resolved again when the program becomes active, since folders may have been
    // moved or renamed in the meantime.
    center->addObserver(this, platform::ApplicationDidBecomeActiveNotification, nullptr,
                        [this](const platform::Notification &) { validateFolders(); });
    center->addObserver(this, platform::WindowDidBecomeMainNotification, nullptr,
                        [this](const platform::Notification &notification) {
                            updateDisplayTitlesForWindow(qobject_cast<platform::Window *>(notification.sender()));
                        });
    center->addObserver(this, QStringLiteral("TLBrowserSelectionChanged"), nullptr,
                        [this](const platform::Notification &notification) {
                            // A sender that is not a document window controller gives no context,
                            // and every row is then marked as a move.
                            const auto *controller = dynamic_cast<TLDocumentWindowController *>(notification.sender());
                            updateDisplayTitlesForContext(controller ? controller->representedVolumes() : std::nullopt);
                        });
}

QString TLDestinationFoldersPanelController::folderAtIndex(qint32 index) const
{
    if (index < 0 || index >= m_folders.size())
        return {};
    // Resolves the bookmark anew instead of returning the row's path, which may be the last known
    // path of a folder that is gone. Callers rely on the empty result to refuse such a row.
    return TLBookmark::resolvedBookmarkWithUI(m_folders.at(index).bookmark, false).toLocalFile();
}

bool TLDestinationFoldersPanelController::shouldShowFolder(const QString &path)
{
    const QFileInfo folder(path);
    return folder.isDir() && folder.isWritable();
}

void TLDestinationFoldersPanelController::addFolder(QObject *)
{
    auto panel = std::make_shared<platform::OpenPanel>();
    panel->title = tr("Choose Folder");
    panel->prompt = tr("Choose");
    panel->canChooseFiles = false;
    panel->canChooseDirectories = true;
    panel->allowsMultipleSelection = false;
    panel->shouldEnablePath = [](const QString &path) { return shouldShowFolder(path); };
    if (panel->runModal() == platform::SavePanel::OK)
        addFolderAtPath(panel->path());
}

void TLDestinationFoldersPanelController::addFolderAtPath(const QString &path)
{
    const QByteArray bookmark = TLBookmark::bookmarkWithURL(QUrl::fromLocalFile(path));
    if (bookmark.isEmpty())
        return;
    m_folders.append({.bookmark = bookmark});
    // The new row has only its bookmark. Its volume must be known before the marks are worked out
    // for the main window, or the comparison would use volume 0.
    validateFolders();
    updateDisplayTitlesForMainWindow();
    save();
}

void TLDestinationFoldersPanelController::removeFolder(QObject *)
{
    QList<int> rows;
    for (const QModelIndex &index : m_tableView->selectionModel()->selectedRows())
        rows.append(index.row());
    removeFoldersAtIndexes(rows);
}

void TLDestinationFoldersPanelController::removeFoldersAtIndexes(QList<int> rows)
{
    // Rows are removed from the highest down, each once. For rows 1 and 3, taking 1 first would
    // shift the other to 2 and the wrong folder would go; a repeated row would take its neighbour
    // along.
    std::sort(rows.begin(), rows.end(), std::greater<>());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    for (const int row : std::as_const(rows))
        if (row >= 0 && row < m_folders.size())
            m_folders.removeAt(row);
    // Titles depend on the whole list: once one of two equal names is removed, the other may no
    // longer need what told them apart.
    validateFolders();
    save();
}

bool TLDestinationFoldersPanelController::canRemove() const
{
    return m_tableView && m_tableView->selectionModel()->hasSelection();
}

void TLDestinationFoldersPanelController::moveFoldersAtIndexes(const QList<int> &rows, int dropRow)
{
    // dropRow is a gap in the list as it stands before the move. With A B C D, rows 0 and 2
    // dropped at gap 4 give B D A C.
    TLMutableArray::moveObjectsAtIndexesToIndex(m_folders, QList<qsizetype>(rows.begin(), rows.end()), dropRow);
    // Titles and marks travel with their rows and do not depend on the order, so a reload is
    // enough and no bookmark is resolved.
    foldersChanged();
    save();
}

void TLDestinationFoldersPanelController::save() const
{
    // Only the bookmarks are written, in row order. An empty list is written as well, because
    // storedBookmarks() brings the default folders back when nothing is stored.
    QVariantList bookmarks;
    for (const TLDestinationFolder &row : m_folders)
        bookmarks.append(row.bookmark);
    TLPreferences::setObject(bookmarks, DestinationFolderBookmarks);
}

void TLDestinationFoldersPanelController::validateFolders()
{
    for (TLDestinationFolder &row : m_folders) {
        const QString path = TLBookmark::resolvedOrStoredBookmarkPath(row.bookmark);
        // When no path is known, the row keeps its old path and display path so that it can still
        // be shown, but its volume becomes 0.
        if (!path.isEmpty()) {
            row.path = path;
            row.displayPath = TLString::displayPath(path);
        }
        row.volume = path.isEmpty() ? 0 : TLString::volumeOfPath(path);
    }
    // Runs over all rows after their paths are settled, since equal names are told apart across
    // the list. The panel's titles are never greyed.
    TLDestinationFolder::makeTitles(m_folders, true, true);
    // A title made now must not keep the display path of a row whose path changed.
    updateDisplayTitlesForContext(m_context);
}

void TLDestinationFoldersPanelController::updateDisplayTitlesForWindow(platform::Window *window)
{
    const auto *controller =
        dynamic_cast<const TLDocumentWindowController *>(window ? window->windowController() : nullptr);
    updateDisplayTitlesForContext(controller ? controller->representedVolumes() : std::nullopt);
}

void TLDestinationFoldersPanelController::updateDisplayTitlesForMainWindow()
{
    const platform::Application *app = platform::Application::shared();
    updateDisplayTitlesForWindow(app ? app->mainWindow() : nullptr);
}

void TLDestinationFoldersPanelController::updateDisplayTitlesForContext(const std::optional<TLCountedSet<qint16>> &context)
{
    // Kept so that validateFolders() can work out the marks again after volumes change. It passes
    // m_context itself, in which case this assignment changes nothing.
    m_context = context;
    // With two files on volume 5 and one on volume 7, a folder on 5 counts 2 of 3 and is marked as
    // a copy; with all three on 5 it is a move. An empty selection leaves every row a move.
    for (TLDestinationFolder &row : m_folders) {
        // Everything the window shows lies on the folder's volume: it moves; else it is copied.
        const bool copy = context && context->totalCount() > 0 &&
                          context->countForObject(row.volume) != context->totalCount();
        row.requiresCopy = copy;
        row.operationImage = QIcon(copy ? QStringLiteral(":/DestinationFolderCopy.svg")
                                        : QStringLiteral(":/DestinationFolderMove.svg"));
    }
    foldersChanged();
}

void TLDestinationFoldersPanelController::foldersChanged()
{
    if (m_model)
        m_model->reload();
    if (m_removeButton)
        m_removeButton->setEnabled(canRemove());
}

bool TLDestinationFoldersPanelController::dropFileOnRow(const QString &filePath, platform::Window *sourceWindow,
                                                        qint32 row)
{
    auto *controller =
        qobject_cast<TLDocumentWindowController *>(sourceWindow ? sourceWindow->windowController() : nullptr);
    // The command below carries only the row, not the path, so the drop is refused unless the
    // window still shows the very file that was dragged.
    if (folderAtIndex(row).isEmpty() || !controller || controller->filePath() != filePath)
        return false;
    // A temporary item takes the place of a Move To menu item, whose tag is the row as well. The
    // result true says that the command was sent, not that the file was moved.
    platform::MenuItem command;
    command.setTag(row);
    controller->moveFileToFolder(&command);
    return true;
}
