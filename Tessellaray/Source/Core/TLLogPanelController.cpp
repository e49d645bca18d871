/*
 * Collects the application's log messages and shows them in a tool panel, with a second window for
 * debug text. addEntry stamps a message with its time and either puts it at row 0 of the model at
 * once or, while a group is open, holds it until the outermost endMessageGrouping publishes the
 * whole group. Adding and removing entries emits entriesChanged, which keeps the Clear button's
 * state in step with the list. The panel is shown through queued calls, so a caller that logs a
 * problem finishes its own work first.
 */
#include "Tessellaray/Source/Core/TLLogPanelController.h"

#include "Platform/Collections/IndexSet.h"
#include "Platform/Menus/MenuItem.h"
#include "Platform/Time/Clock.h"
#include "Shared/TLDate.h"
#include "Shared/TLScreen.h"
#include "Tessellaray/Source/Core/TLDocumentController.h"
#include "Tessellaray/Source/Core/TLLogEntriesModel.h"
#include "Tessellaray/Source/Core/TLSharedWindowController.h"
#include "Tessellaray/Source/Core/TLToolPanel.h"
#include "Tessellaray/Source/Core/TLWindow.h"

#include <QClipboard>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QListView>
#include <QLoggingCategory>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTimeZone>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

Q_LOGGING_CATEGORY(lcLogPanel, "tl.core.logpanel")

const QString MessageKey = QStringLiteral("message");
const QString TooltipKey = QStringLiteral("tooltip");
const QString NewKey = QStringLiteral("new");
// Set on entries that wait in a group, so that endMessageGrouping can tell whether one of them
// asked for the panel.
const QString DisplayKey = QStringLiteral("display");
const QString CopyAction = QStringLiteral("copy:");
const QString SelectNoneAction = QStringLiteral("selectNone:");
const QString ClearAction = QStringLiteral("clear:");
// The panel's frame is kept in the preferences under this name.
const QString FrameName = QStringLiteral("LogPanel");

using Shared = TLSharedWindowController<TLLogPanelController>;

// Counts from midnight UTC on 1 January 2001, the clock's reference date, and converts to local
// time for display. 86400.5 seconds becomes 2 January 2001, 00:00:00.500 UTC; fractions below a
// millisecond are cut off.
QDateTime dateFromReferenceSeconds(double seconds)
{
    static const QDateTime reference(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc());
    return reference.addMSecs(qint64(seconds * 1000.0)).toLocalTime();
}

} // namespace

TLLogPanelController *TLLogPanelController::sharedInstance()
{
    return Shared::instance([] { return new TLLogPanelController; });
}

void TLLogPanelController::hide()
{
    Shared::hide();
}

TLLogPanelController::TLLogPanelController() : TLToolWindowController(new TLToolPanel)
{
    TLToolPanel *panel = toolPanel();
    panel->setObjectName(QStringLiteral("LogPanel"));
    panel->setTitle(tr("Log"));
    panel->setExcludedFromWindowsMenu(true);
    panel->setBecomesKeyOnlyIfNeeded(true);
    panel->resize(440, 260);

    m_model = new TLLogEntriesModel(this);
    m_tableView = new QListView;
    m_tableView->setObjectName(QStringLiteral("tableView"));
    m_tableView->setModel(m_model);
    m_tableView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_tableView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Long messages wrap instead of being cut off with dots, and Adjust lays the rows out again
    // when the panel's width changes, so that the wrapping follows it.
    m_tableView->setWordWrap(true);
    m_tableView->setTextElideMode(Qt::ElideNone);
    m_tableView->setResizeMode(QListView::Adjust);
    m_tableView->setAlternatingRowColors(true);
    m_tableView->setSpacing(1);
    m_tableView->setContextMenuPolicy(Qt::CustomContextMenu);
    // The menu is built anew for each request, so its items are enabled from the selection and
    // entries of that moment. The position comes in viewport coordinates, hence the mapping
    // through the viewport and not the view.
    connect(m_tableView, &QListView::customContextMenuRequested, this, [this](const QPoint &position) {
        QMenu menu;
        QAction *copyItem = menu.addAction(tr("Copy"), this, [this] { copy(this); });
        QAction *noneItem = menu.addAction(tr("Select None"), this, [this] { selectNone(this); });
        menu.addSeparator();
        QAction *clearItem = menu.addAction(tr("Clear"), this, [this] { clear(this); });
        const bool selected = !selectedRows().isEmpty();
        copyItem->setEnabled(selected);
        noneItem->setEnabled(selected);
        clearItem->setEnabled(hasEntries());
        menu.exec(m_tableView->viewport()->mapToGlobal(position));
    });

    auto *content = new QWidget;
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_tableView);
    panel->setCentralWidget(content);

    // The title-bar accessory: Clear at the right end, enabled while there is something to clear.
    auto *clearButton = new QToolButton;
    clearButton->setObjectName(QStringLiteral("clearButton"));
    clearButton->setText(tr("Clear"));
    clearButton->setAutoRaise(true);
    // Without this, a click on Clear could take the keyboard focus away from the list.
    clearButton->setFocusPolicy(Qt::NoFocus);
    clearButton->setEnabled(false);
    connect(clearButton, &QToolButton::clicked, this, [this] { clear(this); });
    connect(this, &TLLogPanelController::entriesChanged, clearButton,
            [this, clearButton] { clearButton->setEnabled(hasEntries()); });
    panel->addTitleAccessory(clearButton);

    // This window is made without a parent, so the controller owns it and deletes it in its
    // destructor.
    auto *debugWindow = new platform::Window;
    debugWindow->setObjectName(QStringLiteral("LogDebugWindow"));
    debugWindow->setTitle(tr("Debug"));
    debugWindow->setExcludedFromWindowsMenu(true);
    debugWindow->resize(520, 360);
    m_debugTextView = new QPlainTextEdit;
    m_debugTextView->setObjectName(QStringLiteral("debugTextView"));
    m_debugTextView->setReadOnly(true);
    m_debugTextView->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    debugWindow->setCentralWidget(m_debugTextView);
    m_debugWindow = debugWindow;

    // Entries are no longer new once the user has closed the panel; after the close has been
    // handled, as the closing may still be showing them.
    connect(panel, &platform::Window::windowWillClose, this, [this] {
        QMetaObject::invokeMethod(this, &TLLogPanelController::demoteAllMessages, Qt::QueuedConnection);
    });

    // These are the same methods the context menu and the button call, registered here by action
    // name. validateMenuItem compares against the same constants, so a renamed action must change
    // in one place only.
    addActionHandler(CopyAction, [this](QObject *sender) { copy(sender); });
    addActionHandler(SelectNoneAction, [this](QObject *sender) { selectNone(sender); });
    addActionHandler(ClearAction, [this](QObject *sender) { clear(sender); });
}

TLLogPanelController::~TLLogPanelController()
{
    // The QPointer is null if the window has already been destroyed, and deleting null does
    // nothing.
    delete m_debugWindow.data();
}

void TLLogPanelController::showWindow(QObject *)
{
    platform::Window *panel = window();
    if (!panel)
        return;
    // A panel that is already visible stays where the user put it. A hidden one takes its saved
    // frame or, without one, a place in the available space at the maxX and maxY edges, kept off
    // them by the snap inset: with maxX 1920, width 440 and an inset of 10, its x is 1470.
    if (!panel->isVisible()) {
        if (const std::optional<platform::Rect> frame = TLWindow::frameUsingName(FrameName)) {
            panel->setFrame(*frame, true);
        } else if (auto *documents = TLDocumentController::sharedDocumentController()) {
            const platform::Rect space = documents->availableWindowSpaceOnScreen(TLScreen::mainMenuScreen());
            const platform::Rect current = panel->frame();
            const int inset = toolPanel() ? toolPanel()->snapInset() : 0;
            panel->setFrame(platform::Rect(space.maxX() - current.size.width - inset,
                                           space.maxY() - current.size.height - inset, current.size.width,
                                           current.size.height),
                            true);
        }
    }
    platform::WindowController::showWindow();
}

void TLLogPanelController::addEntry(const QString &message, bool display)
{
    if (message.isNull())
        return;
    const double now = platform::Clock::now();
    // Both values go into one arg call, which fills the places in a single pass. With chained
    // calls, a message that itself contains "%1" would be altered.
    const QString tooltip = QStringLiteral("%1\n%2").arg(
        TLDate::descriptionWithMediumFormatTimeOnly(dateFromReferenceSeconds(now)), message);
    // The first message has no predecessor and counts as 0 seconds, so it demotes nothing. The
    // time is stored before the group check below, so grouped messages also count as the previous
    // message for the next interval.
    const double interval = m_lastEntryTime ? now - *m_lastEntryTime : 0;
    m_lastEntryTime = now;

    // Grouped entries are appended oldest first and stay out of the model, so neither the list nor
    // entriesChanged shows them yet.
    if (m_groupLevel != 0) {
        m_groupEntries->append(
            {{MessageKey, message}, {TooltipKey, tooltip}, {NewKey, true}, {DisplayKey, display}});
        return;
    }
    // Demotion has to come before the insertion, or the new entry would lose its own mark. After a
    // message at second 100, one at 120 still belongs to the burst, as 20 is not more than the
    // interval; one at 121 starts a new burst.
    if (interval > BurstInterval)
        demoteAllMessages();
    const QVariantMap entry{{MessageKey, message}, {TooltipKey, tooltip}, {NewKey, true}};
    insertObject(entry, 0);
    scrollToEntry(entry);
    if (display)
        QMetaObject::invokeMethod(
            this, [this] { showWindow(this); }, Qt::QueuedConnection);
}

void TLLogPanelController::beginMessageGrouping()
{
    // Nested groups share one list: the first begin creates it, and further ones just raise the
    // level.
    ++m_groupLevel;
    if (!m_groupEntries)
        m_groupEntries.emplace();
}

void TLLogPanelController::endMessageGrouping()
{
    if (m_groupLevel <= 0) {
        // Letting the level go below 0 would keep every later group from ever publishing.
        qCWarning(lcLogPanel) << "endMessageGrouping: no group to end";
        m_groupLevel = 0;
        return;
    }
    // Only the outermost end publishes. After two begins, the first end brings the level from 2 to
    // 1 and returns; the second reaches 0 and goes on.
    if (--m_groupLevel != 0)
        return;
    // The group is copied out and reset before anything is inserted, because insertObject emits
    // entriesChanged, and a receiver that begins a new group then starts with a list of its own.
    const QList<QVariantMap> group = m_groupEntries.value_or(QList<QVariantMap>());
    m_groupEntries.reset();
    // A group counts as a burst of its own, however short the time since the last message. An
    // empty group leaves the existing marks alone.
    if (!group.isEmpty())
        demoteAllMessages();
    bool display = false;
    // Each entry goes in at row 0, so messages logged as A, B, C end up listed as C, B, A, newest
    // first. One entry with the display flag is enough to show the panel, once for the whole
    // group.
    for (QVariantMap entry : group) {
        display = display || entry.value(DisplayKey).toBool();
        insertObject(entry, 0);
    }
    if (!group.isEmpty())
        scrollToEntry(group.constLast());
    if (display)
        QMetaObject::invokeMethod(
            this, [this] { showWindow(this); }, Qt::QueuedConnection);
}

void TLLogPanelController::clear(QObject *)
{
    // Clearing also closes the panel. Messages waiting in an open group are not touched and still
    // appear when that group ends.
    if (platform::Window *panel = window())
        panel->close();
    m_model->removeAll();
    Q_EMIT entriesChanged();
}

// Texts follow the order of selectedRows, which is the order of selection and not that of the
// list. With nothing selected the clipboard keeps its content.
void TLLogPanelController::copy(QObject *)
{
    QString text;
    const QList<QVariantMap> &all = m_model->entries();
    for (int row : selectedRows())
        text += all.at(row).value(TooltipKey).toString() + u'\n';
    if (!text.isEmpty())
        QGuiApplication::clipboard()->setText(text);
}

void TLLogPanelController::selectNone(QObject *)
{
    if (m_tableView)
        m_tableView->clearSelection();
}

// Runs when a new burst starts, when a group with messages is published and after the panel
// closes. The number of entries stays the same, so entriesChanged is not emitted here.
void TLLogPanelController::demoteAllMessages()
{
    m_model->setAllNew(false);
}

void TLLogPanelController::showDebugString(const QString &string)
{
    // Each call replaces the text of the previous one; nothing is appended.
    m_debugString = string;
    m_debugTextView->setPlainText(string);
    if (m_debugWindow)
        m_debugWindow->makeKeyAndOrderFront();
}

QList<QVariantMap> TLLogPanelController::entries() const
{
    return m_model->entries();
}

int TLLogPanelController::countOfEntries() const
{
    return int(m_model->entries().size());
}

void TLLogPanelController::insertObject(const QVariantMap &entry, int index)
{
    m_model->insertEntry(entry, index);
    Q_EMIT entriesChanged();
}

// Turns the ranges into single rows and drops those past the end: with 5 entries, a range that
// starts at 3 with length 4 yields rows 3 and 4. entriesChanged is emitted even if no row was left
// to remove.
void TLLogPanelController::removeEntriesAtIndexes(const platform::IndexSet &indexes)
{
    QList<int> rows;
    const int count = countOfEntries();
    for (const auto &[first, length] : indexes.ranges()) {
        for (quint64 row = first; row < first + length && row < quint64(count); ++row)
            rows.append(int(row));
    }
    m_model->removeRowsAt(rows);
    Q_EMIT entriesChanged();
}

QList<int> TLLogPanelController::selectedRows() const
{
    QList<int> rows;
    if (!m_tableView || !m_tableView->selectionModel())
        return rows;
    for (const QModelIndex &index : m_tableView->selectionModel()->selectedIndexes()) {
        // Each row is reported once, even if the selection model returns several indexes for it;
        // copy would otherwise repeat its text.
        if (!rows.contains(index.row()))
            rows.append(index.row());
    }
    return rows;
}

QListView *TLLogPanelController::tableView() const
{
    return m_tableView;
}

QPlainTextEdit *TLLogPanelController::debugTextView() const
{
    return m_debugTextView;
}

platform::Window *TLLogPanelController::debugWindow() const
{
    return m_debugWindow;
}

bool TLLogPanelController::validateMenuItem(platform::MenuItem *item)
{
    const QString action = item->actionName();
    // Copy and Select None need a selection. Other actions, Clear among them, are left to the base
    // class.
    if (action == CopyAction || action == SelectNoneAction)
        return !selectedRows().isEmpty();
    return TLToolWindowController::validateMenuItem(item);
}

bool TLLogPanelController::eventFilter(QObject *watched, QEvent *event)
{
    // The frame is saved as a side effect; the event still goes on to the base class.
    if (watched == window() && (event->type() == QEvent::Move || event->type() == QEvent::Resize))
        saveFrame();
    return TLToolWindowController::eventFilter(watched, event);
}

// Finds the entry by comparing contents. The newest entry is listed first, so of several equal
// ones the search stops at the newest. An entry that is not in the model gives -1 and no
// scrolling.
void TLLogPanelController::scrollToEntry(const QVariantMap &entry)
{
    const int row = int(m_model->entries().indexOf(entry));
    if (row >= 0 && m_tableView)
        m_tableView->scrollTo(m_model->index(row));
}

void TLLogPanelController::saveFrame()
{
    // Changes to a hidden panel are not saved, so placing it in showWindow before it appears does
    // not overwrite the stored frame.
    if (window() && window()->isVisible())
        TLWindow::saveFrameUsingName(window()->frame(), FrameName);
}
