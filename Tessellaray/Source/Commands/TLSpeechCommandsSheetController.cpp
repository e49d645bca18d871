/*
 * Lets the phrases of the speech commands be edited in a table and gives them back to the
 * recogniser on OK. runForWindow() copies the recogniser's list, reloadTable() shows it sorted,
 * and itemChanged() writes each edited phrase back into the copy. The rows are sorted but the copy
 * is not, so each phrase cell carries the index of its command. However the dialog ends,
 * sheetDidEnd() runs once, hands over or drops the copy and schedules the deletion.
 */
#include "Tessellaray/Source/Commands/TLSpeechCommandsSheetController.h"

#include "Tessellaray/Source/Commands/TLSpeechRecognizer.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <numeric>

namespace {

const QString commandKey = QStringLiteral("command");
const QString titleKey = QStringLiteral("title");
// The index of a row's command in the working copy.
constexpr int IndexRole = Qt::UserRole;

} // namespace

TLSpeechCommandsSheetController *TLSpeechCommandsSheetController::speechCommandsSheetController()
{
    return new TLSpeechCommandsSheetController;
}

TLSpeechCommandsSheetController::TLSpeechCommandsSheetController()
{
    setObjectName(QStringLiteral("SpeechCommandsSheet"));
    setWindowTitle(tr("Speech Commands"));
    auto *layout = new QVBoxLayout(this);
    m_tableView = new QTableWidget(0, 2, this);
    m_tableView->setObjectName(QStringLiteral("tableView"));
    m_tableView->setHorizontalHeaderLabels({tr("Command"), tr("Phrase")});
    m_tableView->horizontalHeader()->setStretchLastSection(true);
    m_tableView->verticalHeader()->hide();
    m_tableView->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_tableView->setSelectionMode(QAbstractItemView::SingleSelection);
    m_tableView->setMinimumSize(460, 360);
    layout->addWidget(m_tableView);
    connect(m_tableView, &QTableWidget::itemChanged, this, &TLSpeechCommandsSheetController::itemChanged);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("ok"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("cancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { ok(this); });
    connect(buttons, &QDialogButtonBox::rejected, this, [this] { cancel(this); });
    layout->addWidget(buttons);
    // OK, Cancel and QDialog's own reject() all go through done(), so this one connection covers
    // every way of closing.
    connect(this, &QDialog::finished, this, &TLSpeechCommandsSheetController::sheetDidEnd);
}

TLSpeechCommandsSheetController::~TLSpeechCommandsSheetController() = default;

// Returns at once, since open() does not block; the outcome is handled in sheetDidEnd(). Without a
// recogniser, or with its commands unset, the table is empty.
void TLSpeechCommandsSheetController::runForWindow(QWidget *window, TLSpeechRecognizer *recognizer)
{
    m_recognizer = recognizer;
    m_speechCommands = recognizer ? recognizer->speechCommands().value_or(QVariantList()) : QVariantList();
    reloadTable();
    if (window)
        setParent(window, Qt::Sheet);
    setWindowModality(window ? Qt::WindowModal : Qt::ApplicationModal);
    open();
}

void TLSpeechCommandsSheetController::reloadTable()
{
    // Filling the cells would otherwise emit itemChanged as if the person had edited them.
    const QSignalBlocker blocker(m_tableView);
    std::vector<int> order(size_t(m_speechCommands.size()));
    std::iota(order.begin(), order.end(), 0);
    // Sorts indexes, not commands: the titles "Zoom", "Back", "Next" give the order 1, 2, 0, so
    // row 0 shows command 1. Commands with equal titles keep the recogniser's order.
    std::stable_sort(order.begin(), order.end(), [this](int left, int right) {
        return QString::localeAwareCompare(m_speechCommands.at(left).toMap().value(titleKey).toString(),
                                           m_speechCommands.at(right).toMap().value(titleKey).toString())
               < 0;
    });
    m_tableView->setRowCount(int(order.size()));
    for (int row = 0; row < int(order.size()); ++row) {
        const QVariantMap command = m_speechCommands.at(order.at(size_t(row))).toMap();
        auto *title = new QTableWidgetItem(command.value(titleKey).toString());
        // Left without ItemIsEditable, so only the phrase can be changed.
        title->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        auto *phrase = new QTableWidgetItem(command.value(commandKey).toString());
        phrase->setData(IndexRole, order.at(size_t(row)));
        m_tableView->setItem(row, 0, title);
        m_tableView->setItem(row, 1, phrase);
    }
}

void TLSpeechCommandsSheetController::itemChanged(QTableWidgetItem *item)
{
    const int index = item->data(IndexRole).toInt();
    // The column has to be checked, because a title cell has no index and would read as 0, the
    // first command.
    if (item->column() != 1 || index < 0 || index >= m_speechCommands.size())
        return;
    // toMap() gives a copy, so the changed map must be put back into the list.
    QVariantMap command = m_speechCommands.at(index).toMap();
    command.insert(commandKey, item->text());
    m_speechCommands[index] = command;
}

void TLSpeechCommandsSheetController::ok(QObject *)
{
    done(1);
}

void TLSpeechCommandsSheetController::cancel(QObject *)
{
    done(0);
}

void TLSpeechCommandsSheetController::sheetDidEnd(int returnCode)
{
    hide();
    // The recogniser may have been destroyed while the sheet was open; the QPointer is then null
    // and the edits are dropped.
    if (returnCode == 1 && m_recognizer)
        m_recognizer->setSpeechCommands(m_speechCommands);
    // Deferred because the sheet is still emitting finished() at this point.
    deleteLater();
}
