/*
 * Edits a working copy of the viewer list in a modal dialog. runWithApplications() loads the
 * records into the model, the buttons and drags change only that model, and the result code
 * decides whether its records go back to the external viewer controller. The model announces each
 * change to the list view, which is how the display keeps up. After the run the dialog schedules
 * its own deletion, so a caller must not use it again.
 */
#include "Tessellaray/Source/Commands/TLEditApplicationsPanelController.h"

#include "Platform/Types/DefaultApplications.h"
#include "Platform/Types/DesktopEntry.h"
#include "Shared/TLMutableArray.h"
#include "Shared/TLURL.h"
#include "Tessellaray/Source/Commands/TLExternalViewerController.h"
#include "Tessellaray/Source/Commands/TLOpenTypesSheetController.h"
#include "Tessellaray/Source/Core/TLIndexesDrag.h"
#include "Tessellaray/Source/Core/TLPreferences.h"

#include <QCollator>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QIcon>
#include <QListView>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QVBoxLayout>

// Serves as object name and as the end of the preference key for the window frame, so changing it
// loses the saved frame.
const QString TLEditApplicationsPanelController::frameName = QStringLiteral("EditApplicationsPanel");

void TLEditApplicationsModel::setRecords(const QList<Viewer> &records)
{
    beginResetModel();
    m_records = records;
    endResetModel();
}

void TLEditApplicationsModel::appendRecord(const Viewer &record)
{
    // A new record goes in at the old count, for example row 3 when there are three. The view must
    // be told before the list changes.
    beginInsertRows(QModelIndex(), int(m_records.size()), int(m_records.size()));
    m_records.append(record);
    endInsertRows();
}

void TLEditApplicationsModel::removeRecords(QList<int> rows)
{
    // The highest row goes first so that the rows still waiting keep their numbers. Removing 1 and
    // 3 from A B C D E takes D, then B; in rising order the second removal would hit E.
    std::sort(rows.begin(), rows.end(), std::greater<>());
    // unique() finds only neighbouring duplicates, so it relies on the sort. A row left in twice
    // would take a second record with it.
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    for (const int row : std::as_const(rows)) {
        if (row < 0 || row >= m_records.size())
            continue;
        // Rows are announced one at a time because one begin and end pair can describe only
        // adjacent rows, and a selection may have gaps.
        beginRemoveRows(QModelIndex(), row, row);
        m_records.removeAt(row);
        endRemoveRows();
    }
}

void TLEditApplicationsModel::moveRecords(const QList<int> &rows, int dropRow)
{
    // A reset covers the move of scattered rows in one step; the price is that the view loses its
    // selection.
    beginResetModel();
    TLMutableArray::moveObjectsAtIndexesToIndex(m_records, QList<qsizetype>(rows.begin(), rows.end()), dropRow);
    endResetModel();
}

int TLEditApplicationsModel::rowCount(const QModelIndex &parent) const
{
    // The list is flat: a valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : int(m_records.size());
}

QVariant TLEditApplicationsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_records.size())
        return {};
    const Viewer &record = m_records.at(index.row());
    if (role == Qt::DisplayRole)
        return record.name;
    if (role == Qt::DecorationRole)
        return record.icon;
    return {};
}

Qt::ItemFlags TLEditApplicationsModel::flags(const QModelIndex &index) const
{
    // Rows are dragged, and dropped only between rows.
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled : Qt::ItemIsDropEnabled;
}

QStringList TLEditApplicationsModel::mimeTypes() const
{
    return {TLIndexesDrag::type};
}

QMimeData *TLEditApplicationsModel::mimeData(const QModelIndexList &indexes) const
{
    QList<int> rows;
    for (const QModelIndex &index : indexes)
        rows.append(index.row());
    return TLIndexesDrag::mimeData(this, rows);
}

QList<int> TLEditApplicationsModel::draggedRows(const QMimeData *data) const
{
    return TLIndexesDrag::rows(data, this, int(m_records.size()));
}

bool TLEditApplicationsModel::canDropMimeData(const QMimeData *data, Qt::DropAction action, int row, int,
                                              const QModelIndex &parent) const
{
    // Between rows only (a drop on a row has no row of its own), and from this list only.
    return action == Qt::MoveAction && !parent.isValid() && row >= 0 && !draggedRows(data).isEmpty();
}

bool TLEditApplicationsModel::dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                                           const QModelIndex &parent)
{
    if (!canDropMimeData(data, action, row, column, parent))
        return false;
    // The drop row is a gap, so it may equal the record count when the rows are dropped below the
    // last one.
    moveRecords(draggedRows(data), row);
    // The rows were moved here; the view must not remove them at their old places.
    return false;
}

TLEditApplicationsPanelController *TLEditApplicationsPanelController::editApplicationsPanelController()
{
    // The editor has no parent and frees itself only at the end of a run, so a caller that never
    // runs it must delete it.
    return new TLEditApplicationsPanelController;
}

TLEditApplicationsPanelController::TLEditApplicationsPanelController()
{
    setObjectName(frameName);
    setWindowTitle(tr("Open With Applications"));
    m_model = new TLEditApplicationsModel(this);
    m_tableView = new QListView(this);
    m_tableView->setModel(m_model);
    m_tableView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_tableView->setDragDropMode(QAbstractItemView::InternalMove);
    m_tableView->setDefaultDropAction(Qt::MoveAction);
    // Drops are to insert between rows and not overwrite one, in keeping with flags(), which lets
    // no row accept a drop.
    m_tableView->setDragDropOverwriteMode(false);
    m_tableView->setIconSize(QSize(16, 16));

    auto *add = new QPushButton(tr("Add…"), this);
    auto *removeButton = new QPushButton(tr("Remove"), this);
    // Nothing is selected yet, and the signal below comes only with a change, so the starting
    // state is set by hand.
    removeButton->setEnabled(false);
    connect(add, &QPushButton::clicked, this, [this] { addApplication(); });
    connect(removeButton, &QPushButton::clicked, this, [this] { remove(); });
    // setModel() gives the view a new selection model, so this connection has to come after it.
    connect(m_tableView->selectionModel(), &QItemSelectionModel::selectionChanged, removeButton,
            [this, removeButton] { removeButton->setEnabled(m_tableView->selectionModel()->hasSelection()); });
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { ok(); });
    connect(buttons, &QDialogButtonBox::rejected, this, [this] { cancel(); });

    auto *editing = new QHBoxLayout;
    editing->addWidget(add);
    editing->addWidget(removeButton);
    editing->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_tableView);
    layout->addLayout(editing);
    layout->addWidget(buttons);
    resize(360, 300);
    // Comes after resize() so that a saved frame replaces the default 360 × 300, which stays when
    // nothing has been saved.
    const QByteArray frame = TLPreferences::objectForKey(QStringLiteral("TLWindowGeometry ") + frameName).toByteArray();
    if (!frame.isEmpty())
        restoreGeometry(frame);
}

TLEditApplicationsPanelController::~TLEditApplicationsPanelController() = default;

int TLEditApplicationsPanelController::runWithApplications(
    const QList<TLExternalViewerController::Viewer> &records)
{
    m_model->setRecords(records);
    // Blocks until done() is called; ok() gives 1 and cancel() gives 0. Escape also ends in 0,
    // through the dialog's own reject.
    const int code = exec();
    // Saved after Cancel too, under the key the constructor reads, so the next editor opens where
    // this one was.
    TLPreferences::setObject(saveGeometry(), QStringLiteral("TLWindowGeometry ") + frameName);
    hide();
    if (code == 1)
        TLExternalViewerController::sharedInstance()->setExternalViewers(m_model->records());
    // Deletion waits for the event loop, because this member function is still running and callers
    // up the stack may be too.
    deleteLater();
    return code;
}

void TLEditApplicationsPanelController::ok(QObject *)
{
    done(1);
}

void TLEditApplicationsPanelController::cancel(QObject *)
{
    done(0);
}

void TLEditApplicationsPanelController::remove(QObject *)
{
    // The row numbers are copied out before the model changes, since each removal also alters the
    // selection being read.
    QList<int> rows;
    for (const QModelIndex &index : m_tableView->selectionModel()->selectedRows())
        rows.append(index.row());
    m_model->removeRecords(rows);
}

void TLEditApplicationsPanelController::addApplication(QObject *)
{
    QDialog chooser(this);
    chooser.setWindowTitle(tr("Choose Applications"));
    auto *list = new QListWidget(&chooser);
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    for (const QString &path : applicationsToChooseFrom()) {
        // Passing the list to the constructor appends the row and makes the list its owner.
        auto *row = new QListWidgetItem(platform::DesktopEntry::value(path, QStringLiteral("Name")), list);
        // The path travels with the row because two applications may show the same name; the file
        // name in the tooltip tells them apart.
        row->setData(Qt::UserRole, path);
        row->setToolTip(QFileInfo(path).fileName());
    }
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &chooser);
    buttons->button(QDialogButtonBox::Ok)->setText(tr("Choose"));
    connect(buttons, &QDialogButtonBox::accepted, &chooser, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &chooser, &QDialog::reject);
    connect(list, &QListWidget::itemDoubleClicked, &chooser, &QDialog::accept);
    auto *layout = new QVBoxLayout(&chooser);
    layout->addWidget(list);
    layout->addWidget(buttons);
    chooser.resize(320, 400);
    if (chooser.exec() != QDialog::Accepted)
        return;
    QStringList chosen;
    // Goes through the rows from top to bottom, so the applications are added in the order shown
    // and not in the order they were clicked.
    for (int row = 0; row < list->count(); ++row)
        if (list->item(row)->isSelected())
            chosen.append(list->item(row)->data(Qt::UserRole).toString());
    chooser.hide();
    addApplications(chosen);
}

void TLEditApplicationsPanelController::addApplications(const QStringList &desktopFilePaths)
{
    // A path that yields no record is passed over, and the rest are still appended in the given
    // order.
    for (const QString &path : desktopFilePaths)
        if (const auto record = TLExternalViewerController::recordForDesktopFile(path))
            m_model->appendRecord(*record);
}

QStringList TLEditApplicationsPanelController::applicationsToChooseFrom()
{
    // Each name is kept beside its path, so the sort can use the name while the path is what is
    // returned.
    QList<std::pair<QString, QString>> named;
    for (const QString &id : platform::DefaultApplications::installedApplications()) {
        // This program is left out, so it is not offered as an external viewer of its own files.
        if (id == TLOpenTypesSheetController::applicationDesktopId)
            continue;
        const QString path = platform::DefaultApplications::desktopFilePath(id);
        const QUrl url = QUrl::fromLocalFile(path);
        if (TLURL::canAcceptImages(url) || TLURL::canAcceptMovies(url))
            named.append({platform::DesktopEntry::value(path, QStringLiteral("Name")), path});
    }
    QCollator collator;
    // Digits compare as numbers, so "Viewer 2" comes before "Viewer 10".
    collator.setNumericMode(true);
    std::sort(named.begin(), named.end(),
              [&collator](const auto &a, const auto &b) { return collator.compare(a.first, b.first) < 0; });
    QStringList paths;
    for (const auto &entry : std::as_const(named))
        paths.append(entry.second);
    return paths;
}
