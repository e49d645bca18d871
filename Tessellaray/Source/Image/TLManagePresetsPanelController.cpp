/*
 * Runs a modal panel in which a list of presets can be renamed, reordered and deleted, and hands
 * back the edited list. runWithItems fills the item controller with copies that carry a preview
 * image, blocks until a button ends the modal loop with a code, then reads the list back without
 * the previews. While the panel is up, the item controller holds the working list, and the table,
 * the Delete button and row drags change only that. Drags and the delete keys reach the controller
 * through an event filter on the table and its viewport.
 */
#include "Tessellaray/Source/Image/TLManagePresetsPanelController.h"

#include "Platform/Application/Application.h"
#include "Platform/Collections/IndexSet.h"
#include "Platform/Geometry/AffineTransform.h"
#include "Platform/Windows/Panel.h"
#include "Tessellaray/Source/Core/TLDocumentController.h"
#include "Tessellaray/Source/Core/TLIndexesDrag.h"
#include "Tessellaray/Source/Core/TLWindow.h"
#include "Tessellaray/Source/Image/TLImage.h"
#include "Tessellaray/Source/Image/TLImageFilter.h"
#include "Tessellaray/Source/Image/TLPresetItemController.h"

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDropEvent>
#include <QFile>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLoggingCategory>
#include <QMimeData>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

Q_LOGGING_CATEGORY(lcManagePresets, "tl.image.managepresets")

const QString NameKey = QStringLiteral("name");
const QString PropertiesKey = QStringLiteral("properties");
// Present only while the panel runs: runWithItems adds it for the table and strips it from the
// result.
const QString PreviewKey = QStringLiteral("preview");
const QString SamplePicture = QStringLiteral(":/Ducky.png");

TLManagePresetsPanelController::PanelRunner &panelRunner()
{
    // Shared by all controllers and empty until setPanelRunner is called; while it is empty,
    // runWithItems uses the application's modal loop.
    static TLManagePresetsPanelController::PanelRunner runner;
    return runner;
}

// The sample picture's encoded data, read once.
const QByteArray &sampleData()
{
    // Runs on the first call only, so a failed read is kept too, as empty data, and
    // previewForPreset then has no picture to work on.
    static const QByteArray data = [] {
        QFile file(SamplePicture);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    return data;
}

} // namespace

TLManagePresetsPanelController *TLManagePresetsPanelController::managePresetsPanelController()
{
    // Every call builds a new panel with its own item controller; no instance is shared.
    return new TLManagePresetsPanelController;
}

void TLManagePresetsPanelController::setPanelRunner(PanelRunner runner)
{
    // Passing an empty runner brings back the ordinary modal loop.
    panelRunner() = std::move(runner);
}

TLManagePresetsPanelController::TLManagePresetsPanelController()
    : platform::WindowController(new platform::Panel)
{
    platform::Window *panel = window();
    panel->setObjectName(QStringLiteral("ManagePresetsPanel"));
    panel->setTitle(tr("Manage Presets"));
    panel->setExcludedFromWindowsMenu(true);
    panel->resize(380, 420);

    m_itemController = new TLPresetItemController(this);
    m_tableView = new QTableView;
    m_tableView->setObjectName(QStringLiteral("tableView"));
    m_tableView->setModel(m_itemController);
    m_tableView->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_tableView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_tableView->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                 QAbstractItemView::SelectedClicked);
    m_tableView->setIconSize(QSize(PreviewSide, PreviewSide));
    m_tableView->verticalHeader()->hide();
    m_tableView->verticalHeader()->setDefaultSectionSize(PreviewSide + 4);
    m_tableView->horizontalHeader()->setSectionResizeMode(TLPresetItemController::PreviewColumn,
                                                          QHeaderView::Fixed);
    m_tableView->horizontalHeader()->resizeSection(TLPresetItemController::PreviewColumn, PreviewSide + 4);
    m_tableView->horizontalHeader()->setStretchLastSection(true);
    m_tableView->setDragEnabled(true);
    m_tableView->setAcceptDrops(true);
    m_tableView->setDropIndicatorShown(true);
    // Drops insert between rows instead of overwriting the preset under the pointer.
    m_tableView->setDragDropOverwriteMode(false);
    m_tableView->setDragDropMode(QAbstractItemView::DragDrop);
    // Both need the filter: key presses arrive at the table itself, drag and drop events at its
    // viewport.
    m_tableView->installEventFilter(this);
    m_tableView->viewport()->installEventFilter(this);

    auto *content = new QWidget;
    auto *layout = new QVBoxLayout(content);
    layout->addWidget(m_tableView, 1);
    auto *buttons = new QDialogButtonBox;
    QPushButton *removeButton = buttons->addButton(tr("Delete"), QDialogButtonBox::ActionRole);
    removeButton->setObjectName(QStringLiteral("remove"));
    buttons->addButton(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("ok"));
    buttons->addButton(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("cancel"));
    // A button with the action role triggers neither accepted nor rejected, so it needs a
    // connection of its own and leaves the panel open.
    connect(removeButton, &QPushButton::clicked, this, [this, removeButton] { remove(removeButton); });
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { ok(this); });
    connect(buttons, &QDialogButtonBox::rejected, this, [this] { cancel(this); });
    layout->addWidget(buttons);
    panel->setCentralWidget(content);
    // Comes last so that a saved frame replaces the default size set above.
    awakeFromNib();
}

TLManagePresetsPanelController::~TLManagePresetsPanelController() = default;

void TLManagePresetsPanelController::awakeFromNib()
{
    // A frame saved by an earlier run wins; without one the panel is centred on its screen,
    // provided there is a document controller to do it.
    if (const std::optional<platform::Rect> frame = TLWindow::frameUsingName(FrameName)) {
        window()->setFrame(*frame, false);
    } else if (auto *documents = TLDocumentController::sharedDocumentController()) {
        documents->centerWindow(window(), window()->screen());
    }
}

void TLManagePresetsPanelController::saveFrame() const
{
    TLWindow::saveFrameUsingName(window()->frame(), FrameName);
}

QImage TLManagePresetsPanelController::previewForPreset(const QVariantMap &preset)
{
    // A null image means no preview: the preset has no properties, its filter changes nothing, or
    // the sample cannot be read. The caller then leaves the preview key out.
    const QByteArray properties = preset.value(PropertiesKey).toByteArray();
    auto filter = std::make_shared<TLImageFilter>(properties);
    if (properties.isEmpty() || !filter->isFiltered())
        return {};
    const std::shared_ptr<TLImage> sample = TLImage::imageWithData(sampleData(), false);
    if (!sample) {
        qCWarning(lcManagePresets, "previewForPreset: the sample picture cannot be read");
        return {};
    }
    sample->setFilter(filter);
    return sample->NSImageWithSize(platform::Size{PreviewSide, PreviewSide}, platform::AffineTransform(),
                                   platform::Rect());
}

std::optional<QVariantList> TLManagePresetsPanelController::runWithItems(const QVariantList &items)
{
    QVariantList copy;
    copy.reserve(items.size());
    for (const QVariant &item : items) {
        // Entries that are not maps pass through unchanged, so the list keeps its length and
        // order.
        if (item.typeId() != QMetaType::QVariantMap) {
            copy.append(item);
            continue;
        }
        QVariantMap preset = item.toMap();
        const QImage preview = previewForPreset(preset);
        if (!preview.isNull())
            preset.insert(PreviewKey, preview);
        copy.append(preset);
    }
    m_itemController->setContent(copy);

    // Blocks until the panel is ended. Code 1 means OK; any other code discards the edits.
    const int code = panelRunner() ? panelRunner()(this) : platform::Application::runModalPanel(window());
    // A name still being typed counts as made.
    if (QWidget *editor = QApplication::focusWidget();
        code == 1 && editor && editor != m_tableView && m_tableView->isAncestorOf(editor))
        Q_EMIT m_tableView->itemDelegate()->commitData(editor);
    // The frame is kept after Cancel as well as OK.
    saveFrame();
    window()->orderOut();

    // Stays empty on Cancel, which differs from an empty list: that means OK was pressed after
    // every preset was deleted.
    std::optional<QVariantList> result;
    if (code == 1) {
        QVariantList edited = m_itemController->content();
        for (QVariant &item : edited) {
            if (item.typeId() == QMetaType::QVariantMap) {
                QVariantMap preset = item.toMap();
                preset.remove(PreviewKey);
                // toMap returned a copy, so the stripped map has to be written back into the list.
                item = preset;
            }
        }
        result = edited;
    }
    // Lets go of the working copies and their preview images; the result holds its own list.
    m_itemController->setContent({});
    return result;
}

void TLManagePresetsPanelController::ok(QObject *)
{
    // Code 1 is the one runWithItems reads as acceptance.
    if (platform::Application *app = platform::Application::shared())
        app->stopModalWithCode(1);
}

void TLManagePresetsPanelController::cancel(QObject *)
{
    // With code 0 runWithItems returns nothing, so the caller's presets stay as they were.
    if (platform::Application *app = platform::Application::shared())
        app->stopModalWithCode(0);
}

void TLManagePresetsPanelController::remove(QObject *)
{
    QList<int> rows;
    // Row numbers are gathered before anything is removed, because model indexes do not survive
    // changes to the rows.
    for (const QModelIndex &index : m_tableView->selectionModel()->selectedRows())
        rows.append(index.row());
    m_itemController->takeRows(rows);
}

bool TLManagePresetsPanelController::writeRowsWithIndexes(const platform::IndexSet &rows,
                                                          QMimeData *pasteboard)
{
    // Only row numbers travel with the drag, not the presets; acceptDrop looks them up again in
    // the item controller.
    return TLIndexesDrag::writeRows(rows, pasteboard);
}

bool TLManagePresetsPanelController::validateDrop(const QMimeData *pasteboard, const QObject *source, int,
                                                  bool betweenRows) const
{
    // Row numbers mean something only in the table they came from, so the drag must have started
    // in this table or its viewport.
    return betweenRows && pasteboard && pasteboard->hasFormat(IndexesDragType) && source &&
           (source == m_tableView || source == m_tableView->viewport());
}

// Moves the dragged presets so that they land before the one that was at the given row. That row
// is counted before removal, so each dragged row above it shifts the target up by one. With A B C
// D E, dragging rows 0 and 2 to row 4 leaves B D E and inserts at 4 - 2 = 2, just before E.
bool TLManagePresetsPanelController::acceptDrop(const QMimeData *pasteboard, int row)
{
    const std::optional<platform::IndexSet> dragged = TLIndexesDrag::rows(pasteboard);
    if (!dragged)
        return false;
    QList<int> rows;
    int below = 0;
    const qsizetype count = m_itemController->content().size();
    for (const auto &[first, length] : dragged->ranges()) {
        // Row numbers past the end of the list are skipped, so takeRows gets only rows that exist.
        for (quint64 index = first; index < first + length && index < quint64(count); ++index) {
            rows.append(int(index));
            if (int(index) < row)
                ++below;
        }
    }
    const QVariantList taken = m_itemController->takeRows(rows);
    m_itemController->insertPresets(taken, row - below);
    return true;
}

bool TLManagePresetsPanelController::eventFilter(QObject *watched, QEvent *event)
{
    if (m_tableView && watched == m_tableView->viewport() &&
        TLIndexesDrag::handleViewportEvent(
            m_tableView, event,
            [this](const QMimeData *data, const QObject *source, int row) {
                // The position is passed as between rows, so here the data format and the drag's
                // source decide.
                return validateDrop(data, source, row, true);
            },
            [this](const QMimeData *data, int row) { return acceptDrop(data, row); }))
        return true;
    if (m_tableView && watched == m_tableView && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Keys typed into a name's editor go to the editor, not here.
        if (key == Qt::Key_Delete || key == Qt::Key_Backspace) {
            // Does the same as the Delete button; returning true keeps the key from the table's
            // own handling.
            remove(m_tableView);
            return true;
        }
    }
    // Events not consumed above go on to the base class, including other keys and drag events the
    // helper declined.
    return platform::WindowController::eventFilter(watched, event);
}
