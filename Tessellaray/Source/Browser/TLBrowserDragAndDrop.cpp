/*
 * Turns mouse and drag events on the thumbnail grid into changes of the browser's item order and
 * into new items. An event filter on the grid's viewport starts drags and asks the component first
 * what a drop would do, then to carry it out. A drop ends in one of four ways: a move within the
 * order, copies of another grid's items, an item for an open window's document, or items for
 * files, with folders handed on by a signal. The positions of a running drag are kept in the
 * component from before the drag starts until it ends, and both the check and the drop read them.
 * Insertions turn the arranged position into one of the browser's own order before they change
 * that order, and then refresh the controller and the grid.
 */
#include "Tessellaray/Source/Browser/TLBrowserDragAndDrop.h"

#include "Platform/Application/Application.h"
#include "Platform/Documents/UndoManager.h"
#include "Platform/Predicates/ArrayController.h"
#include "Platform/Store/ObjectStore.h"
#include "Platform/Windows/Window.h"
#include "Shared/TLString.h"
#include "Tessellaray/Source/Browser/TLBrowserArrangement.h"
#include "Tessellaray/Source/Browser/TLBrowserDisplay.h"
#include "Tessellaray/Source/Browser/TLBrowserDocument.h"
#include "Tessellaray/Source/Browser/TLBrowserDragging.h"
#include "Tessellaray/Source/Browser/TLBrowserItem.h"
#include "Tessellaray/Source/Core/DocumentConforming.h"
#include "Tessellaray/Source/Core/TLDocumentWindowController.h"
#include "Tessellaray/Source/Core/TLOpenTypes.h"
#include "Tessellaray/Source/Image/TLThumbnail.h"
#include "Tessellaray/Source/Metadata/TLThumbnailCollectionView.h"

#include <QApplication>
#include <QDrag>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMouseEvent>
#include <QPointer>

namespace {

// The program's window that a dragged control belongs to, or null.
platform::Window *applicationWindowOf(const QObject *source)
{
    // A null source, as from another program, fails the cast and gives null, so callers need no
    // check of their own.
    const auto *widget = qobject_cast<const QWidget *>(source);
    auto *window = widget ? qobject_cast<platform::Window *>(widget->window()) : nullptr;
    const platform::Application *app = platform::Application::shared();
    // The window counts only while the application lists it.
    return window && app && app->windows().contains(window) ? window : nullptr;
}

bool isAcceptedFile(const TLOpenTypes &types, const QString &path)
{
    return types.isCandidateAtPath(path);
}

} // namespace

// The grid's side of drags: starting one from the selected items, and taking drops. A child of
// the grid, by which a drag's source finds the component of its grid.
class TLBrowserGridDragAndDrop : public QObject
{
public:
    TLBrowserGridDragAndDrop(TLBrowserDragAndDrop *component, TLThumbnailCollectionView *grid)
        : QObject(grid), m_component(component), m_grid(grid)
    {
        // Mouse and drag events of a Qt scroll area arrive at its viewport, so drops are enabled
        // and the filter is installed there and not on the grid itself.
        grid->viewport()->setAcceptDrops(true);
        grid->viewport()->installEventFilter(this);
    }

    TLBrowserDragAndDrop *component() const { return m_component; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Both pointers are QPointers and turn null when their object is destroyed; the events
        // then pass through unhandled.
        if (!m_grid || !m_component || watched != m_grid->viewport())
            return false;
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            const auto *mouse = static_cast<QMouseEvent *>(event);
            // A press with another button clears the point, so a drag can only follow a left
            // press.
            m_pressPoint = mouse->button() == Qt::LeftButton ? std::optional(mouse->position().toPoint()) : std::nullopt;
            // The press is passed on, so the grid still handles it itself.
            return false;
        }
        case QEvent::MouseMove: {
            const auto *mouse = static_cast<QMouseEvent *>(event);
            // The distance is the sum of both axes. With a start distance of 10, a move by 6 and 3
            // gives 9 and starts nothing, while 6 and 4 gives 10 and goes on.
            if (!m_pressPoint || !(mouse->buttons() & Qt::LeftButton) ||
                (mouse->position().toPoint() - *m_pressPoint).manhattanLength() < QApplication::startDragDistance())
                return false;
            // The item is looked up where the button went down, since the pointer may have reached
            // a neighbour by the time the distance is passed.
            const qint64 pressed = m_grid->indexAtPoint(*m_pressPoint);
            // Clearing the point allows one attempt per press: later moves stop at the check above
            // until the next left press.
            m_pressPoint.reset();
            const platform::IndexSet selected = m_grid->selection().selectedIndexes();
            // A press on empty space or on an unselected item starts no drag; the move goes on to
            // the grid.
            if (pressed < 0 || !selected.contains(quint64(pressed)))
                return false;
            // Returns only when the drag is over, because QDrag::exec blocks.
            startDrag(selected);
            return true;
        }
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both cases.
            auto *drag = static_cast<QDragMoveEvent *>(event);
            qint32 index = proposedIndex(drag->position().toPoint());
            const TLBrowserDragAndDrop::DropOperation operation =
                m_component->validateDrop(drag->mimeData(), drag->source(), &index);
            if (operation == TLBrowserDragAndDrop::DropOperation::None) {
                drag->ignore();
            } else {
                // The action is set from the component's answer and not from the one Qt proposes,
                // so a drag inside the grid shows as a move and a drop from elsewhere as a copy.
                drag->setDropAction(operation == TLBrowserDragAndDrop::DropOperation::Move ? Qt::MoveAction
                                                                                           : Qt::CopyAction);
                drag->accept();
            }
            // Handled even when refused, which keeps the grid's own drag handling from answering
            // differently.
            return true;
        }
        case QEvent::Drop: {
            auto *drop = static_cast<QDropEvent *>(event);
            // The position is worked out anew from the drop point and goes through validateDrop
            // again, because that call may change it (to 0 in a sorted grid) and acceptDrop must
            // get the changed value.
            qint32 index = proposedIndex(drop->position().toPoint());
            if (m_component->validateDrop(drop->mimeData(), drop->source(), &index) !=
                    TLBrowserDragAndDrop::DropOperation::None &&
                m_component->acceptDrop(drop->mimeData(), drop->source(), index))
                drop->acceptProposedAction();
            else
                drop->ignore();
            return true;
        }
        default:
            return false;
        }
    }

private:
    // Before the item under the point; past the last item beside every item.
    qint32 proposedIndex(QPoint point) const
    {
        const qint64 index = m_grid->indexAtPoint(point);
        return qint32(index >= 0 ? index : qint64(m_component->arrangedCount()));
    }

    void startDrag(const platform::IndexSet &selected)
    {
        QList<qint32> indexes;
        // Ranges are pairs of first index and length: (2, 3) adds 2, 3 and 4.
        for (const auto &[first, length] : selected.ranges()) {
            for (quint64 index = first; index < first + length; ++index)
                indexes.append(qint32(index));
        }
        // Qt deletes the QDrag after the drag, and the QDrag owns its mime data, so neither is
        // deleted here.
        auto *drag = new QDrag(m_grid->viewport());
        drag->setMimeData(TLBrowserDragging::mimeDataForArrangedIndexes(indexes));
        // Must come before exec: validateDrop and acceptDrop run inside it and refuse this grid's
        // own drag while no positions are set.
        m_component->draggingSessionWillBegin(indexes);
        // exec runs an event loop in which the window may close and destroy the component, the
        // grid and this object with it. The guard is therefore a local variable, and no member is
        // touched after exec.
        const QPointer<TLBrowserDragAndDrop> component(m_component);
        drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::MoveAction);
        if (component)
            component->draggingSessionEnded();
    }

    QPointer<TLBrowserDragAndDrop> m_component;
    QPointer<TLThumbnailCollectionView> m_grid;
    std::optional<QPoint> m_pressPoint;
};

// The arrangement and the display are held by reference and must outlive this object. The document
// is asked for anew at each operation, so it may change or be absent.
TLBrowserDragAndDrop::TLBrowserDragAndDrop(TLBrowserArrangement &arrangement, TLBrowserDisplay &display,
                                           DocumentSource document, QObject *parent)
    : QObject(parent), m_arrangement(arrangement), m_display(display), m_document(std::move(document))
{
}

void TLBrowserDragAndDrop::installOnGrid()
{
    // Without a grid nothing is marked as installed, so a later call can still succeed; once
    // installed, further calls do nothing.
    if (TLThumbnailCollectionView *grid = m_display.grid(); grid && !m_installed) {
        // Owned by the grid through its QObject parent, so it goes away with the grid.
        new TLBrowserGridDragAndDrop(this, grid);
        m_installed = true;
    }
}

TLBrowserDragAndDrop *TLBrowserDragAndDrop::ofSource(const QObject *source)
{
    // A drag's source is the viewport it was started from, so the walk goes up through the parents
    // until it meets a grid. The nearest grid decides, even if it has no component.
    for (const QObject *object = source; object; object = object->parent()) {
        const auto *grid = qobject_cast<const TLThumbnailCollectionView *>(object);
        if (!grid)
            continue;
        for (QObject *child : grid->children()) {
            // The helper class has no Q_OBJECT macro, so qobject_cast cannot find it and
            // dynamic_cast is used.
            if (const auto *side = dynamic_cast<const TLBrowserGridDragAndDrop *>(child))
                return side->component();
        }
        return nullptr;
    }
    return nullptr;
}

qsizetype TLBrowserDragAndDrop::arrangedCount() const
{
    return m_arrangement.arrangedItems().size();
}

void TLBrowserDragAndDrop::draggingSessionWillBegin(const QList<qint32> &arrangedIndexes)
{
    m_indexesOfItemsBeingDragged = arrangedIndexes;
}

void TLBrowserDragAndDrop::draggingSessionEnded()
{
    m_indexesOfItemsBeingDragged.reset();
}

TLBrowserDragAndDrop::DropOperation TLBrowserDragAndDrop::validateDrop(const QMimeData *data, QObject *source,
                                                                     qint32 *proposedIndex) const
{
    // A sorted grid has no place to drop between its items: drops go to the end of the order.
    if (m_arrangement.sorted() && proposedIndex)
        *proposedIndex = 0;
    // A drag of this grid's own items is decided here and never reaches the copy cases below; in a
    // sorted grid it is refused, since the sorting sets the order.
    if (source && ofSource(source) == this)
        return !m_arrangement.sorted() && m_indexesOfItemsBeingDragged ? DropOperation::Move : DropOperation::None;
    // Only the presence of the format counts here; the positions are decoded in acceptDrop.
    if (data && data->hasFormat(TLBrowserDragging::browserIndexType()))
        return DropOperation::Copy;
    const QStringList paths = TLBrowserDragging::localPathsFromMimeData(data);
    // The file icon of an open document window carries that window, whatever its file's type.
    if (applicationWindowOf(source) && paths.size() == 1)
        return DropOperation::Copy;
    const TLOpenTypes types = TLOpenTypes::openTypesWithTypes(1);
    // One folder or accepted file is enough to take the whole drop; insertFilesAtPaths leaves out
    // the rest. Of three paths with one accepted, the answer is Copy and one item is added.
    for (const QString &path : paths) {
        if (TLString::isFolderPath(path) || isAcceptedFile(types, path))
            return DropOperation::Copy;
    }
    return DropOperation::None;
}

bool TLBrowserDragAndDrop::acceptDrop(const QMimeData *data, QObject *source, qint32 arrangedIndex)
{
    // The cases come in the same order as in validateDrop; keep the two in step, or a drop would
    // do something other than what the drag showed.
    if (source && ofSource(source) == this) {
        if (m_arrangement.sorted() || !m_indexesOfItemsBeingDragged)
            return false;
        return moveItemsToArrangedIndex(*m_indexesOfItemsBeingDragged, arrangedIndex);
    }
    if (data && data->hasFormat(TLBrowserDragging::browserIndexType())) {
        const std::optional<QList<qint32>> indexes = TLBrowserDragging::arrangedIndexesFromMimeData(data);
        // A drag from no browser of this program brings nothing.
        if (const TLBrowserDragAndDrop *from = ofSource(source))
            insertItemsAtArrangedIndexes(indexes.value_or(QList<qint32>()), from->m_arrangement.arrangedItems(),
                                         arrangedIndex);
        return true;
    }
    const QStringList paths = TLBrowserDragging::localPathsFromMimeData(data);
    if (paths.isEmpty())
        return false;
    // The file icon of an open document window carries that window.
    if (platform::Window *window = applicationWindowOf(source); window && paths.size() == 1)
        insertItemForDocumentWindow(window, arrangedIndex);
    else
        insertFilesAtPaths(paths, arrangedIndex);
    return true;
}

bool TLBrowserDragAndDrop::moveItemsToArrangedIndex(const QList<qint32> &dragged, qint32 target)
{
    TLBrowserDocument *browser = m_document();
    if (!browser || m_arrangement.sorted())
        return false;
    // The moves work on the browser's own order. While a filter hides items the shown positions
    // are not those: each is taken to the position of its item in the whole order, which keeps
    // the order of the shown items as the person sees it.
    const QList<TLBrowserItemPtr> arranged = m_arrangement.arrangedItems();
    // With the order A B C D E and B and D hidden, the grid shows A C E: shown position 2 is E,
    // which has position 4 in the whole order.
    const QList<TLBrowserItemPtr> ordered = m_arrangement.itemsOrderedByIndex();
    QList<qint32> positions;
    for (const qint32 index : dragged) {
        if (index >= 0 && index < arranged.size())
            positions.append(qint32(ordered.indexOf(arranged.at(index))));
    }
    if (positions.isEmpty())
        return false;
    // Sorted and without duplicates, so {5, 2, 5} becomes {2, 5}: the items keep their old order
    // among themselves and none is moved twice.
    std::sort(positions.begin(), positions.end());
    positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
    const qint32 persistentTarget = qint32(m_arrangement.persistentIndexForArrangedIndex(std::clamp<qint32>(
        target, 0, qint32(arranged.size()))));
    // The pairs are applied in the order given, since each move shifts the positions of other
    // items.
    const QList<std::pair<qint32, qint32>> moves = TLBrowserDragging::movesForDrop(positions, persistentTarget);
    for (const auto &[from, to] : moves)
        browser->moveItemFromIndex(from, to);
    // A drop that leaves the items where they are gives no moves; it still counts as accepted, but
    // nothing is rearranged or redrawn.
    if (!moves.isEmpty()) {
        m_arrangement.itemController()->rearrangeObjects();
        m_display.reloadItems(std::nullopt);
    }
    return true;
}

void TLBrowserDragAndDrop::makeRoomInOrder(qint32 position, qint32 count)
{
    // Every item gets its position as its index, those from the position on moved up by the
    // count: the stored indexes may have gaps, and new items take the indexes position to
    // position + count - 1.
    const QList<TLBrowserItemPtr> ordered = m_arrangement.itemsOrderedByIndex();
    // Stored indexes 0, 3, 7 with position 1 and count 2 become 0, 3, 4, which leaves 1 and 2
    // free. The second item already has its wanted index and is not written. Callers run this
    // before they insert the new items, so those are not renumbered.
    for (qint32 q = 0; q < ordered.size(); ++q) {
        const qint32 wanted = q < position ? q : q + count;
        if (ordered.at(q)->index() != wanted)
            ordered.at(q)->setIndex(wanted);
    }
}

void TLBrowserDragAndDrop::itemsWereInserted()
{
    // The content is rebuilt from the whole document and not added to, so it also holds items
    // inserted by the document itself. Without a document it becomes empty.
    QList<platform::KeyValueObject> content;
    if (const TLBrowserDocument *browser = m_document()) {
        for (const TLBrowserItemPtr &item : browser->items())
            content.append(item);
    }
    // The controller gets its content before the grid reloads from it, and the signal comes last,
    // so listeners find the new items in place.
    m_arrangement.itemController()->setContent(content);
    m_display.reloadItems(std::nullopt);
    Q_EMIT itemsInserted();
}

void TLBrowserDragAndDrop::insertFileItems(const QList<QVariantMap> &files, qint32 arrangedIndex)
{
    TLBrowserDocument *browser = m_document();
    // An empty list returns before the refresh, so itemsInserted() is not emitted for it.
    if (!browser || files.isEmpty())
        return;
    browser->insertFileItems(files, qint32(m_arrangement.persistentIndexForArrangedIndex(arrangedIndex)));
    itemsWereInserted();
}

void TLBrowserDragAndDrop::insertFilesAtPaths(const QStringList &paths, qint32 arrangedIndex)
{
    TLBrowserDocument *browser = m_document();
    if (!browser)
        return;
    // Used only when the files are inserted here; the signal for folders carries the arranged
    // position instead.
    const qint32 position = qint32(m_arrangement.persistentIndexForArrangedIndex(arrangedIndex));
    QStringList folders, files;
    const TLOpenTypes types = TLOpenTypes::openTypesWithTypes(1);
    // Paths beyond the maximum are ignored. The minimum is needed because QList::first(n) requires
    // that n is not larger than the list.
    for (const QString &path : paths.first(std::min(paths.size(), TLBrowserDragging::maximumDroppedPaths))) {
        if (TLString::isFolderPath(path))
            folders.append(path);
        else if (isAcceptedFile(types, path))
            files.append(path);
    }
    // With a folder among the paths nothing is inserted here, not even the files: they travel with
    // the signal, so the listener can add everything together.
    if (!folders.isEmpty()) {
        Q_EMIT foldersDropped(folders, files, arrangedIndex);
    } else if (!files.isEmpty()) {
        browser->insertFilesAtPaths(files, position);
        itemsWereInserted();
    }
}

void TLBrowserDragAndDrop::insertItemForDocumentWindow(platform::Window *window, qint32 arrangedIndex)
{
    TLBrowserDocument *browser = m_document();
    const platform::Application *app = platform::Application::shared();
    // These checks all come before makeRoomInOrder, so a window that cannot be added leaves the
    // order as it was.
    if (!browser || !browser->store() || !window || !app || !app->windows().contains(window))
        return;
    auto *controller = qobject_cast<TLDocumentWindowController *>(window->windowController());
    platform::Document *shown = controller ? controller->document() : nullptr;
    // A cast across to a separate interface, null for a null document as well. A document without
    // the interface, or this browser itself, adds nothing.
    auto *conforming = dynamic_cast<DocumentConforming *>(shown);
    if (!conforming || shown == browser)
        return;
    // Converted before room is made, because makeRoomInOrder rewrites the indexes of the existing
    // items.
    const qint32 position = qint32(m_arrangement.persistentIndexForArrangedIndex(arrangedIndex));
    makeRoomInOrder(position, 1);

    const TLFileInfo info = conforming->fileInfo();
    auto item = std::static_pointer_cast<TLBrowserItem>(browser->store()->insertObject(TLBrowserItem::entityName));
    item->setBookmark(info.bookmark());
    item->setValue(QStringLiteral("creationDate"), info.creationDate());
    item->setValue(QStringLiteral("modificationDate"), info.modificationDate());
    item->setValue(QStringLiteral("fileSize"), info.fileSize());
    if (!info.host().isEmpty())
        item->setValue(QStringLiteral("host"), info.host());
    item->setIndex(position);
    item->setValue(QStringLiteral("label"), info.tags().lastLabel());
    if (const std::optional<QVariantMap> spotlight = info.spotlightAttributes();
        spotlight && spotlight->contains(QStringLiteral("notes")))
        item->setValue(QStringLiteral("notes"), spotlight->value(QStringLiteral("notes")));
    item->setValue(QStringLiteral("metadata"), conforming->metadata());
    // Empty when the document has no local file; the stored path below is then left unset.
    const QString path = shown->fileURL().toLocalFile();
    item->setParentPathForDisplay(TLString::displayStringForPathWithHost(QFileInfo(path).path(), info.host()));
    item->setValue(QStringLiteral("rating"), info.rating());
    // The item gets a copy of its own and does not share the document's thumbnail object.
    item->setThumbnail(std::shared_ptr<TLThumbnail>(conforming->thumbnail()->copy()));
    // A thumbnail without an image is marked for an update.
    item->setThumbnailNeedsUpdate(!item->thumbnail()->hasImage());
    item->setValue(QStringLiteral("type"), shown->fileType());
    item->setVolume(info.volume());
    item->setValue(QStringLiteral("windowState"), controller->windowState());
    // Written as text, such as {640, 480}. Seventeen significant digits are enough to read a
    // double back unchanged.
    if (const std::optional<QSizeF> size = conforming->naturalContentSize())
        item->setValue(QStringLiteral("dimensions"),
                       QStringLiteral("{%1, %2}").arg(size->width(), 0, 'g', 17).arg(size->height(), 0, 'g', 17));
    // Without a bookmark the item finds its file by the path.
    if (info.bookmark().isEmpty() && !path.isEmpty())
        item->setStoredPath(path);
    if (platform::UndoManager *undo = browser->undoManager())
        undo->setActionName(tr("Add Items"));
    itemsWereInserted();
}

void TLBrowserDragAndDrop::insertItemsAtArrangedIndexes(const QList<qint32> &indexes,
                                                        const QList<ItemPtr> &sourceItems, qint32 arrangedIndex)
{
    TLBrowserDocument *browser = m_document();
    if (!browser || !browser->store())
        return;
    // Positions from another window are checked against what that window shows now.
    QList<TLBrowserItemPtr> copied;
    // Duplicates and positions outside the source's list drop out: {4, 1, 4, 9} with six source
    // items copies the items at 1 and 4, in that order.
    QList<qint32> sortedIndexes = indexes;
    std::sort(sortedIndexes.begin(), sortedIndexes.end());
    sortedIndexes.erase(std::unique(sortedIndexes.begin(), sortedIndexes.end()), sortedIndexes.end());
    for (const qint32 index : sortedIndexes) {
        if (index >= 0 && index < sourceItems.size())
            copied.append(sourceItems.at(index));
    }
    // Returns before any index is changed, so no gap is opened for nothing.
    if (copied.isEmpty())
        return;
    const qint32 position = qint32(m_arrangement.persistentIndexForArrangedIndex(arrangedIndex));
    const qint32 count = qint32(copied.size());
    makeRoomInOrder(position, count);

    // These are copied by key. The index, availability, volume, display path and thumbnail are set
    // separately below, and an attribute in neither place does not reach the copy.
    static const QStringList copiedAttributes{
        QStringLiteral("archiveDate"), QStringLiteral("bookmark"),     QStringLiteral("creationDate"),
        QStringLiteral("dimensions"),  QStringLiteral("durationString"), QStringLiteral("fileSize"),
        QStringLiteral("host"),        QStringLiteral("label"),          QStringLiteral("metadata"),
        QStringLiteral("modificationDate"), QStringLiteral("notes"),     QStringLiteral("rating"),
        QStringLiteral("storedPath"),  QStringLiteral("type"),           QStringLiteral("windowState"),
    };
    for (qint32 k = 0; k < count; ++k) {
        const TLBrowserItemPtr &from = copied.at(k);
        auto item = std::static_pointer_cast<TLBrowserItem>(browser->store()->insertObject(TLBrowserItem::entityName));
        // Fills the gap just opened: two copies at position 3 take the indexes 3 and 4.
        item->setIndex(position + k);
        for (const QString &attribute : copiedAttributes) {
            const QVariant value = from->value(attribute);
            // An attribute the source has no value for is not written, so the new item keeps what
            // it was created with.
            if (value.isValid())
                item->setValue(attribute, value);
        }
        item->setAvailable(from->available());
        item->setVolume(from->volume());
        item->setParentPathForDisplay(from->parentPathForDisplay());
        item->setThumbnail(std::shared_ptr<TLThumbnail>(from->thumbnail()->copy()));
        item->setThumbnailNeedsUpdate(!from->thumbnail()->hasImage());
    }
    if (platform::UndoManager *undo = browser->undoManager())
        undo->setActionName(tr("Add Items"));
    // Once after the loop, so the grid reloads and the signal goes out a single time however many
    // items were copied.
    itemsWereInserted();
}
