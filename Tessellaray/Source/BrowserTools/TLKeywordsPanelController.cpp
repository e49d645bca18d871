/*
 * Runs the keywords panel as a view on TLKeywordList. Adding, removing and dropping rows change
 * that list, and its keywordsChanged signal brings the result back through reloadRows to the table
 * model. The panel itself holds the text not yet added and, in m_states, the mark of each keyword.
 * updateState works those marks out again from the front browser's selection when the keywords,
 * the selection or the main window change. Drops and frame saving arrive through one event filter,
 * set on both the panel and the table's viewport.
 */
#include "Tessellaray/Source/BrowserTools/TLKeywordsPanelController.h"

#include "Platform/Application/Application.h"
#include "Platform/Documents/Document.h"
#include "Platform/Documents/DocumentController.h"
#include "Platform/Notifications/NotificationCenter.h"
#include "Platform/Windows/Alert.h"
#include "Shared/TLScreen.h"
#include "Tessellaray/Source/Browser/TLBrowserController.h"
#include "Tessellaray/Source/Browser/TLBrowserOrganiser.h"
#include "Tessellaray/Source/Browser/TLKeywordList.h"
#include "Tessellaray/Source/BrowserTools/TLKeywordsTableModel.h"
#include "Tessellaray/Source/Core/TLDocumentController.h"
#include "Tessellaray/Source/Core/TLIndexesDrag.h"
#include "Tessellaray/Source/Core/TLSharedWindowController.h"
#include "Tessellaray/Source/Core/TLToolPanel.h"
#include "Tessellaray/Source/Core/TLWindow.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace {

using Shared = TLSharedWindowController<TLKeywordsPanelController>;

// TLKeywordsTableModel::data looks the cells up with its own literals "state" and "keyword", so a
// change to either key has to be made there too, or the column goes blank.
const QString KeywordKey = QStringLiteral("keyword");
const QString StateKey = QStringLiteral("state");
const QString AllState = QStringLiteral("\u221A");
const QString SomeState = QStringLiteral("\u2013");

// Goes through each document's window controllers and keeps those that qobject_cast accepts as
// browsers. The list is built anew on each call and is empty when there is no document controller.
QList<TLBrowserController *> openBrowserControllers()
{
    QList<TLBrowserController *> browsers;
    const platform::DocumentController *documents = TLDocumentController::sharedDocumentController();
    if (!documents)
        return browsers;
    for (platform::Document *document : documents->documents()) {
        for (platform::WindowController *controller : document->windowControllers()) {
            if (auto *browser = qobject_cast<TLBrowserController *>(controller))
                browsers.append(browser);
        }
    }
    return browsers;
}

} // namespace

TLKeywordsPanelController *TLKeywordsPanelController::sharedInstance()
{
    // The constructor is private, so the function that makes the panel is a lambda written in this
    // member, where it may call it.
    return Shared::instance([] { return new TLKeywordsPanelController; });
}

bool TLKeywordsPanelController::isVisible()
{
    return Shared::isVisible();
}

void TLKeywordsPanelController::hide()
{
    Shared::hide();
}

TLKeywordsPanelController::TLKeywordsPanelController() : TLToolWindowController(new TLToolPanel)
{
    TLToolPanel *panel = toolPanel();
    panel->setObjectName(QStringLiteral("KeywordsPanel"));
    panel->setTitle(tr("Keywords"));
    panel->setExcludedFromWindowsMenu(true);
    panel->setBecomesKeyOnlyIfNeeded(true);
    panel->resize(240, 320);

    auto *content = new QWidget;
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(6, 6, 6, 6);
    m_model = new TLKeywordsTableModel(this);
    m_tableView = new QTableView(content);
    m_tableView->setObjectName(QStringLiteral("tableView"));
    m_tableView->setModel(m_model);
    m_tableView->verticalHeader()->hide();
    m_tableView->horizontalHeader()->hide();
    // The state column takes just the width of its mark, and the keyword column, being last,
    // stretches over the rest.
    m_tableView->horizontalHeader()->setSectionResizeMode(TLKeywordsTableModel::StateColumn,
                                                          QHeaderView::ResizeToContents);
    m_tableView->horizontalHeader()->setStretchLastSection(true);
    m_tableView->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_tableView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // A double click applies the keyword, so it must not open a cell editor as well.
    m_tableView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tableView->setTextElideMode(Qt::ElideMiddle);
    m_tableView->setWordWrap(false);
    m_tableView->setDragEnabled(true);
    m_tableView->setDragDropMode(QAbstractItemView::DragDrop);
    m_tableView->setAcceptDrops(true);
    m_tableView->viewport()->setAcceptDrops(true);
    m_tableView->setDropIndicatorShown(true);
    // The filter sees the viewport's drag and drop events before the table does, which is how
    // drops reach validateDrop and acceptDrop.
    m_tableView->viewport()->installEventFilter(this);
    connect(m_tableView, &QTableView::doubleClicked, this,
            [this](const QModelIndex &index) { handleDoubleClick(index.row()); });
    layout->addWidget(m_tableView, 1);

    auto *entry = new QHBoxLayout;
    m_keywordField = new QLineEdit(content);
    m_keywordField->setObjectName(QStringLiteral("keywordField"));
    m_keywordField->setPlaceholderText(tr("New keywords, separated by commas"));
    // Fires for typing and for setText alike. The lambda uses m_addButton, which is made further
    // down, so nothing may set the field's text before the button exists.
    connect(m_keywordField, &QLineEdit::textChanged, this, [this](const QString &text) {
        m_pendingKeyword = text;
        m_addButton->setEnabled(canAdd());
    });
    connect(m_keywordField, &QLineEdit::returnPressed, this, [this] { add(this); });
    entry->addWidget(m_keywordField, 1);
    m_addButton = new QPushButton(tr("Add"), content);
    m_addButton->setObjectName(QStringLiteral("addButton"));
    // The pending text is still empty and no textChanged has fired yet, so the state that canAdd
    // would give is set by hand.
    m_addButton->setEnabled(false);
    connect(m_addButton, &QPushButton::clicked, this, [this] { add(this); });
    entry->addWidget(m_addButton);
    m_removeButton = new QPushButton(tr("Remove"), content);
    m_removeButton->setObjectName(QStringLiteral("removeButton"));
    connect(m_removeButton, &QPushButton::clicked, this, [this] { remove(this); });
    entry->addWidget(m_removeButton);
    layout->addLayout(entry);
    panel->setCentralWidget(content);
    panel->installEventFilter(this);

    // Both calls are needed: updateState returns early when no browser is in front, and without
    // reloadRows an added or removed keyword would then not show in the table.
    connect(TLKeywordList::shared(), &TLKeywordList::keywordsChanged, this, [this] {
        reloadRows();
        updateState();
    });
    platform::NotificationCenter *center = platform::NotificationCenter::defaultCenter();
    for (const QString &name :
         {TLKeywordsChanged, TLBrowserSelectionChanged, platform::WindowDidBecomeMainNotification})
        center->addObserver(this, name, nullptr, [this](const platform::Notification &) { updateState(); });
    reloadRows();
    updateState();
}

// The observers' lambdas hold this controller's pointer, so they have to go before it does.
TLKeywordsPanelController::~TLKeywordsPanelController()
{
    if (platform::NotificationCenter *center = platform::NotificationCenter::defaultCenter())
        center->removeObserver(this);
}

void TLKeywordsPanelController::showWindow()
{
    platform::Window *panel = window();
    if (!panel)
        return;
    // A panel already on screen stays where the person put it. A hidden one takes its saved frame
    // or, without one, is centred in the available space: with a space 1440 wide from x 0 and a
    // panel 240 wide, its x becomes 720 - 120 = 600.
    if (!panel->isVisible()) {
        if (const std::optional<platform::Rect> frame = TLWindow::frameUsingName(FrameName)) {
            panel->setFrame(*frame, true);
        } else if (auto *documents = TLDocumentController::sharedDocumentController()) {
            const platform::Rect space = documents->availableWindowSpaceOnScreen(TLScreen::mainMenuScreen());
            const platform::Rect current = panel->frame();
            panel->setFrame(platform::Rect(space.midX() - current.size.width / 2,
                                           space.midY() - current.size.height / 2, current.size.width,
                                           current.size.height),
                            true);
        }
    }
    updateState();
    platform::WindowController::showWindow();
}

// Skips a hidden panel, so that placing it before it is shown does not overwrite the frame the
// person left.
void TLKeywordsPanelController::saveFrame()
{
    if (window() && window()->isVisible())
        TLWindow::saveFrameUsingName(window()->frame(), FrameName);
}

// MARK: The list

QStringList TLKeywordsPanelController::keywords() const
{
    return TLKeywordList::shared()->keywords();
}

QStringList TLKeywordsPanelController::addKeywords(const QStringList &keywords)
{
    return TLKeywordList::shared()->addKeywords(keywords);
}

void TLKeywordsPanelController::removeKeywords(const QStringList &keywords)
{
    TLKeywordList::shared()->removeKeywords(keywords);
}

int TLKeywordsPanelController::indexOfKeyword(const QString &keyword) const
{
    return TLKeywordList::shared()->indexOfKeyword(keyword);
}

QStringList TLKeywordsPanelController::keywordsWithIndexString(const QString &indexString,
                                                               const QStringList &list)
{
    return TLKeywordList::shared()->keywordsWithIndexString(indexString, list);
}

bool TLKeywordsPanelController::keywordInUse(const QString &keyword) const
{
    if (keyword.isEmpty())
        return false;
    // The browsers are asked afresh each time, so the answer holds for this moment only; nothing
    // here is cached.
    const QList<TLBrowserController *> browsers = openBrowserControllers();
    return std::any_of(browsers.cbegin(), browsers.cend(), [&keyword](const TLBrowserController *browser) {
        return browser->organiser()->usedKeywords().contains(keyword);
    });
}

QList<QVariantMap> TLKeywordsPanelController::rows() const
{
    QList<QVariantMap> list;
    // A keyword with no entry in m_states gets an empty string from value(), which is how "none of
    // the items" is shown.
    for (const QString &keyword : keywords())
        list.append({{KeywordKey, keyword}, {StateKey, m_states.value(keyword)}});
    return list;
}

void TLKeywordsPanelController::reloadRows()
{
    m_model->setRows(rows());
}

// setText emits textChanged only when the text differs, so the pending text and the button are
// also set here and are right in either case. The add action relies on this to end with an empty
// field and a disabled button.
void TLKeywordsPanelController::setPendingKeyword(const QString &keyword)
{
    m_keywordField->setText(keyword);
    m_pendingKeyword = keyword;
    m_addButton->setEnabled(canAdd());
}

// MARK: Actions

void TLKeywordsPanelController::add(QObject *)
{
    if (!m_pendingKeyword.isEmpty()) {
        QString text = m_pendingKeyword;
        // A pasted text of several lines gives one keyword per line.
        text.replace(QRegularExpression(QStringLiteral("[\\r\\n\\x{2028}\\x{2029}]+")), QStringLiteral(","));
        // One replace pass only halves a run of spaces, so it is repeated: four spaces become two,
        // then one.
        while (text.contains(QLatin1String("  ")))
            text.replace(QLatin1String("  "), QLatin1String(" "));
        // Removing a single space on each side of a comma is enough only because runs were
        // shortened first. "red  car , blue" becomes "red car , blue", then "red car ,blue", then
        // "red car,blue", and splits into "red car" and "blue". A space at the very start or end
        // of the text stays.
        text.replace(QLatin1String(", "), QLatin1String(","));
        text.replace(QLatin1String(" ,"), QLatin1String(","));
        const QStringList typed = text.split(QLatin1Char(','));
        // A keyword typed again moves to the end.
        removeKeywords(typed);
        addKeywords(typed);
    }
    setPendingKeyword(QString(QLatin1String("")));
}

// Takes one keyword per call, even when several rows are selected. An unused keyword goes at once;
// one in use goes only after the sheet is answered with Remove.
void TLKeywordsPanelController::remove(QObject *)
{
    const QModelIndexList selected = m_tableView->selectionModel()->selectedRows();
    if (selected.isEmpty())
        return;
    // value() gives an empty map for a row that is out of range, so the keyword comes out empty
    // and the next check ends the action.
    const QString keyword = m_model->rows().value(selected.last().row()).value(KeywordKey).toString();
    if (keyword.isEmpty())
        return;
    if (!keywordInUse(keyword)) {
        removeKeywords({keyword});
        return;
    }
    platform::Alert alert;
    alert.messageText = tr("The keyword \"%1\" is currently in use. Remove it anyway?").arg(keyword);
    alert.informativeText = tr("Removing it from the keywords panel will also remove it from any items it's "
                               "assigned to in open browsers.");
    alert.addButton(tr("Remove"));
    alert.addButton(tr("Cancel"));
    // The keyword is captured by value, so the answer applies to the one named in the question
    // even if the selection or the list has changed meanwhile. The open browsers are also looked
    // up at that point, not when the question was asked.
    alert.beginSheetModalForWindow(window(), [this, keyword](int answer) {
        if (answer != platform::Alert::FirstButtonReturn)
            return;
        for (TLBrowserController *browser : openBrowserControllers())
            browser->organiser()->unassignRemovedKeyword(keyword);
        removeKeywords({keyword});
    });
}

// A row outside the table selects nothing and yields an empty keyword, so it ends in the same beep
// as a missing browser.
void TLKeywordsPanelController::handleDoubleClick(int row)
{
    if (row >= 0 && row < m_model->rowCount())
        m_tableView->selectRow(row);
    TLBrowserController *browser = TLBrowserController::mainBrowserController();
    const QString keyword = m_model->rows().value(row).value(KeywordKey).toString();
    if (!browser || keyword.isEmpty()) {
        QApplication::beep();
        return;
    }
    browser->organiser()->applyKeyword(keyword);
}

// Rebuilds m_states from nothing, so marks of keywords that have left the list or the selection
// vanish. The early return comes before the clearing, which is what keeps the last marks while no
// browser is in front.
void TLKeywordsPanelController::updateState()
{
    const TLBrowserController *browser = TLBrowserController::mainBrowserController();
    if (!browser)
        return;
    quint32 selected = 0;
    const TLCountedSet<QString> counts = browser->organiser()->selectionKeywordsAndCount(&selected);
    m_states.clear();
    for (const QString &keyword : keywords()) {
        const quint64 count = counts.countForObject(keyword);
        // With 5 items selected, a keyword found on 5 gets AllState and one found on 2 gets
        // SomeState. One found on none gets no entry.
        if (count != 0)
            m_states.insert(keyword, count == selected ? AllState : SomeState);
    }
    reloadRows();
}

// MARK: Dragging rows

bool TLKeywordsPanelController::validateDrop(const QMimeData *pasteboard, const QObject *source) const
{
    // The format alone is not enough: it carries bare row numbers, which mean something only in
    // the table they were dragged from. A drag with a null source is refused.
    return pasteboard && pasteboard->hasFormat(TLIndexesDrag::type) && source &&
           (source == m_tableView || source == m_tableView->viewport());
}

// Turns the dragged ranges into a list of row numbers and lets the shared list move them to the
// given row. The result tells whether the drop was taken.
bool TLKeywordsPanelController::acceptDrop(const QMimeData *pasteboard, int row)
{
    const std::optional<platform::IndexSet> dragged = TLIndexesDrag::rows(pasteboard);
    if (!dragged)
        return false;
    QList<int> rows;
    const quint64 count = quint64(m_model->rowCount());
    for (const auto &[first, length] : dragged->ranges()) {
        // Rows past the end of the table are dropped: with 3 rows, a range starting at 1 with
        // length 5 gives rows 1 and 2. Comparing index - first with the length avoids the sum
        // first + length, which could overflow.
        for (quint64 index = first; index < count && index - first < length; ++index)
            rows.append(int(index));
    }
    return TLKeywordList::shared()->moveKeywords(rows, row);
}

// Move and resize events are only noted and still go on to the base class. A viewport event stops
// here when the drag helper reports that it has handled it. The table pointer is checked first
// because the table may already be destroyed while events still arrive.
bool TLKeywordsPanelController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == window() && (event->type() == QEvent::Move || event->type() == QEvent::Resize))
        saveFrame();
    if (m_tableView && watched == m_tableView->viewport() &&
        TLIndexesDrag::handleViewportEvent(
            m_tableView, event,
            [this](const QMimeData *data, const QObject *source, int) { return validateDrop(data, source); },
            [this](const QMimeData *data, int row) { return acceptDrop(data, row); }))
        return true;
    return TLToolWindowController::eventFilter(watched, event);
}

// MARK: Registration

