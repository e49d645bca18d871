/*
 * Collects callbacks into groups and runs them backwards on undo or redo. However deep the
 * nesting, registrations land in one open group, and closing the outermost level pushes it as a
 * single step. Undo and redo share one replay: it pops a group, opens a new one and runs the
 * callbacks, so that what they register ends up on the opposite stack.
 */
#include "Platform/Documents/UndoManager.h"

#include "Platform/Documents/DocumentsLogging.h"
#include "Platform/Notifications/NotificationCenter.h"

#include <algorithm>

namespace platform {

const QString UndoManager::groupHasActionsKey = QStringLiteral("groupHasActions");

UndoManager::UndoManager(QObject *parent) : QObject(parent) {}

UndoManager::~UndoManager() = default;

void UndoManager::post(const QString &name, bool hasActions)
{
    QVariantMap info;
    if (name == UndoManagerDidCloseUndoGroupNotification)
        info.insert(groupHasActionsKey, hasActions);
    NotificationCenter::defaultCenter()->post(name, this, info);
}

void UndoManager::beginUndoGrouping()
{
    post(UndoManagerCheckpointNotification);
    if (m_groupingLevel == 0)
        m_openGroup = Group();
    // The count marks where this level starts in the shared entry list. With two entries
    // registered before a nested begin, 2 is stored; one more inside makes 3 at the close, and 3 >
    // 2 reports that the nested group has actions.
    m_groupStarts.push_back(m_openGroup.entries.size());
    ++m_groupingLevel;
    post(UndoManagerDidOpenUndoGroupNotification);
}

void UndoManager::endUndoGrouping()
{
    if (m_groupingLevel == 0) {
        qCWarning(lcDocuments) << "UndoManager::endUndoGrouping: no group is open";
        return;
    }
    post(UndoManagerCheckpointNotification);
    post(UndoManagerWillCloseUndoGroupNotification);
    const bool hasActions = m_openGroup.entries.size() > m_groupStarts.back();
    m_groupStarts.pop_back();
    if (--m_groupingLevel == 0) {
        m_eventGroupOpen = false;
        // An empty group is dropped here, so it leaves no step and evicts none. Only undoing fills
        // the redo stack; groups closed while redoing or in normal use go to the undo stack.
        if (!m_openGroup.entries.empty()) {
            (m_state == State::Undoing ? m_redoStack : m_undoStack).push_back(std::move(m_openGroup));
            trimToLevels();
        }
        m_openGroup = Group();
    }
    post(UndoManagerDidCloseUndoGroupNotification, hasActions);
}

void UndoManager::closeEventGroup()
{
    if (!m_eventGroupOpen)
        return;
    if (m_groupingLevel == 1)
        endUndoGrouping();
    else // an explicit group is still open inside it: try again after the next event
        QMetaObject::invokeMethod(this, &UndoManager::closeEventGroup, Qt::QueuedConnection);
}

void UndoManager::disableUndoRegistration()
{
    ++m_disabledCount;
}

void UndoManager::enableUndoRegistration()
{
    if (m_disabledCount == 0) {
        qCWarning(lcDocuments) << "UndoManager::enableUndoRegistration without a matching disable";
        return;
    }
    --m_disabledCount;
}

void UndoManager::registerUndo(QObject *target, Action action)
{
    if (!isUndoRegistrationEnabled() || !action)
        return;
    if (m_groupingLevel == 0) {
        if (!m_groupsByEvent) {
            qCWarning(lcDocuments) << "UndoManager::registerUndo outside a group";
            return;
        }
        beginUndoGrouping();
        m_eventGroupOpen = true;
        QMetaObject::invokeMethod(this, &UndoManager::closeEventGroup, Qt::QueuedConnection);
    }
    // A QPointer turns null when its object dies, so the flag keeps apart an entry that never had
    // a target, which still runs, from one whose target is gone.
    m_openGroup.entries.push_back(Entry{target, target != nullptr, std::move(action)});
    // A fresh change makes the undone steps obsolete. During a redo the remaining redo steps must
    // survive, for they still follow on from the one being replayed.
    if (m_state == State::Normal)
        m_redoStack.clear();
}

void UndoManager::setActionName(const QString &name)
{
    if (m_groupingLevel > 0)
        m_openGroup.actionName = name;
    else if (!m_undoStack.empty())
        m_undoStack.back().actionName = name;
}

QString UndoManager::undoActionName() const
{
    if (m_groupingLevel > 0 && !m_openGroup.entries.empty() && m_state == State::Normal)
        return m_openGroup.actionName;
    return m_undoStack.empty() ? QString() : m_undoStack.back().actionName;
}

QString UndoManager::redoActionName() const
{
    return m_redoStack.empty() ? QString() : m_redoStack.back().actionName;
}

QString UndoManager::undoMenuItemTitle() const
{
    const QString name = undoActionName();
    return name.isEmpty() ? tr("Undo") : tr("Undo %1").arg(name);
}

QString UndoManager::redoMenuItemTitle() const
{
    const QString name = redoActionName();
    return name.isEmpty() ? tr("Redo") : tr("Redo %1").arg(name);
}

bool UndoManager::canUndo() const
{
    // An event group counts although it is not on the stack yet, because undo() closes it first.
    return !m_undoStack.empty() || (m_eventGroupOpen && !m_openGroup.entries.empty());
}

bool UndoManager::canRedo() const
{
    return !m_redoStack.empty();
}

void UndoManager::undo()
{
    if (m_eventGroupOpen && m_groupingLevel == 1)
        endUndoGrouping();
    replay(m_undoStack, State::Undoing, UndoManagerWillUndoChangeNotification,
           UndoManagerDidUndoChangeNotification);
}

void UndoManager::redo()
{
    if (m_eventGroupOpen && m_groupingLevel == 1)
        endUndoGrouping();
    replay(m_redoStack, State::Redoing, UndoManagerWillRedoChangeNotification,
           UndoManagerDidRedoChangeNotification);
}

void UndoManager::replay(std::vector<Group> &from, State state, const QString &willName,
                         const QString &didName)
{
    if (m_groupingLevel > 0 || m_state != State::Normal) {
        qCWarning(lcDocuments) << "UndoManager: cannot undo or redo inside an open group";
        return;
    }
    if (from.empty())
        return;
    post(willName);
    // Taking the group off the stack before running it keeps its callbacks alive even if one of
    // them calls removeAllActions(), which clears both stacks.
    Group group = std::move(from.back());
    from.pop_back();
    m_state = state;
    // What the actions register becomes the opposite step, under the same name.
    beginUndoGrouping();
    m_openGroup.actionName = group.actionName;
    for (auto entry = group.entries.rbegin(); entry != group.entries.rend(); ++entry) {
        if (!entry->hasTarget || entry->target)
            entry->action();
    }
    endUndoGrouping();
    // Back to normal only after the close: endUndoGrouping() reads the state to pick the stack,
    // and a registration in the normal state would clear the redo steps.
    m_state = State::Normal;
    post(didName);
}

void UndoManager::setLevelsOfUndo(int levels)
{
    m_levelsOfUndo = std::max(levels, 0);
    trimToLevels();
}

void UndoManager::trimToLevels()
{
    if (m_levelsOfUndo == 0)
        return;
    for (std::vector<Group> *stack : {&m_undoStack, &m_redoStack}) {
        // With five steps and a limit of 3, the erase stops at end - 3 and drops the two oldest,
        // at the front.
        if (stack->size() > std::size_t(m_levelsOfUndo))
            stack->erase(stack->begin(), stack->end() - m_levelsOfUndo);
    }
}

void UndoManager::removeAllActions()
{
    m_undoStack.clear();
    m_redoStack.clear();
    m_openGroup.entries.clear();
    // The nesting level stays, so ends still pair with their begins; the stored counts go to 0 to
    // match the emptied list.
    std::fill(m_groupStarts.begin(), m_groupStarts.end(), 0);
}

void UndoManager::removeAllActionsWithTarget(QObject *target)
{
    auto dropTarget = [target](Group &group) {
        std::erase_if(group.entries,
                      [target](const Entry &entry) { return entry.hasTarget && entry.target == target; });
        return group.entries.empty();
    };
    for (std::vector<Group> *stack : {&m_undoStack, &m_redoStack})
        std::erase_if(*stack, dropTarget);
    // The open group keeps its bookkeeping simple: its entries are only disabled.
    for (Entry &entry : m_openGroup.entries) {
        // hasTarget stays true, so replay() takes the target for gone and skips the entry. Erasing
        // it could leave the counts in m_groupStarts too high.
        if (entry.hasTarget && entry.target == target)
            entry.target = nullptr;
    }
}

} // namespace platform
