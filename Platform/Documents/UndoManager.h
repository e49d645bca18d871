#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <vector>

namespace platform {

// Posted on the default notification centre with the undo manager as sender.
inline const QString UndoManagerCheckpointNotification = QStringLiteral("UndoManagerCheckpointNotification");
inline const QString UndoManagerDidOpenUndoGroupNotification =
    QStringLiteral("UndoManagerDidOpenUndoGroupNotification");
inline const QString UndoManagerWillCloseUndoGroupNotification =
    QStringLiteral("UndoManagerWillCloseUndoGroupNotification");
// User info: groupHasActionsKey.
inline const QString UndoManagerDidCloseUndoGroupNotification =
    QStringLiteral("UndoManagerDidCloseUndoGroupNotification");
inline const QString UndoManagerWillUndoChangeNotification =
    QStringLiteral("UndoManagerWillUndoChangeNotification");
inline const QString UndoManagerDidUndoChangeNotification =
    QStringLiteral("UndoManagerDidUndoChangeNotification");
inline const QString UndoManagerWillRedoChangeNotification =
    QStringLiteral("UndoManagerWillRedoChangeNotification");
inline const QString UndoManagerDidRedoChangeNotification =
    QStringLiteral("UndoManagerDidRedoChangeNotification");

// Undo and redo stacks of groups of actions. Each undo step undoes one outermost group; its
// actions run last-registered first. Actions registered while undoing make up the redo group,
// those registered while redoing the next undo group; any other registration drops the redo
// stack.
//
// Registering outside an explicit group opens one that closes when control returns to the
// event loop (groupsByEvent, on by default), so that everything one user event changes undoes
// as one step. Main thread only.
class UndoManager : public QObject
{
    Q_OBJECT

public:
    using Action = std::function<void()>;

    // In the user info of UndoManagerDidCloseUndoGroupNotification: whether the closed group
    // (a nested one included) registered at least one action.
    static const QString groupHasActionsKey;

    explicit UndoManager(QObject *parent = nullptr);
    ~UndoManager() override;

    // Groups nest; only the outermost becomes an undo step. An empty group leaves no step.
    void beginUndoGrouping();
    void endUndoGrouping();
    int groupingLevel() const { return m_groupingLevel; }
    bool groupsByEvent() const { return m_groupsByEvent; }
    void setGroupsByEvent(bool groups) { m_groupsByEvent = groups; }

    // Registrations are ignored while disabled; the calls nest and must pair.
    void disableUndoRegistration();
    void enableUndoRegistration();
    bool isUndoRegistrationEnabled() const { return m_disabledCount == 0; }

    // The action runs on undo (or redo); with a target, it is skipped once the target is gone
    // and removeAllActionsWithTarget() drops it.
    void registerUndo(QObject *target, Action action);

    // Names the group being built, or else the last undo step.
    void setActionName(const QString &name);
    QString undoActionName() const;
    QString redoActionName() const;
    // "Undo" / "Redo", followed by the action name when there is one.
    QString undoMenuItemTitle() const;
    QString redoMenuItemTitle() const;

    bool canUndo() const;
    bool canRedo() const;
    // An open event group is closed first; inside an explicit group they refuse (and log).
    void undo();
    void redo();
    bool isUndoing() const { return m_state == State::Undoing; }
    bool isRedoing() const { return m_state == State::Redoing; }

    // The most undo steps kept (the oldest go first); 0 keeps all.
    int levelsOfUndo() const { return m_levelsOfUndo; }
    void setLevelsOfUndo(int levels);

    void removeAllActions();
    void removeAllActionsWithTarget(QObject *target);

private:
    struct Entry
    {
        QPointer<QObject> target;
        bool hasTarget = false;
        Action action;
    };
    struct Group
    {
        QString actionName;
        std::vector<Entry> entries;
    };
    enum class State { Normal, Undoing, Redoing };

    void post(const QString &name, bool hasActions = false);
    void closeEventGroup();
    void replay(std::vector<Group> &from, State state, const QString &willName, const QString &didName);
    void trimToLevels();

    std::vector<Group> m_undoStack;
    std::vector<Group> m_redoStack;
    Group m_openGroup;
    // Entry counts of m_openGroup when each still open group began, outermost first.
    std::vector<std::size_t> m_groupStarts;
    int m_groupingLevel = 0;
    int m_disabledCount = 0;
    int m_levelsOfUndo = 0;
    bool m_groupsByEvent = true;
    bool m_eventGroupOpen = false;
    State m_state = State::Normal;
};

} // namespace platform
