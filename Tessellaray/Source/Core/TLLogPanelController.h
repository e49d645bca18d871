#pragma once

#include "Tessellaray/Source/Core/TLToolWindowController.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QVariantMap>

#include <optional>

class QListView;
class QPlainTextEdit;
class TLLogEntriesModel;

namespace platform {
class IndexSet;
class Window;
}

// The application's one place for recoverable problems: messages listed newest first, the
// latest burst marked new. Messages of one command can be grouped, so they are listed together
// and the panel is shown once for all of them.
//
// An entry is {"message", "tooltip" (arrival time and message, the text that Copy takes),
// "new"} and, while waiting in a group, "display". Entries live for the process; only the
// panel's frame is saved. Main thread only.
class TLLogPanelController : public TLToolWindowController
{
    Q_OBJECT

public:
    // Earlier entries stop being new when a message comes more than this after the previous one.
    static constexpr double BurstInterval = 20.0;

    static TLLogPanelController *sharedInstance();
    // Closes the shared panel's window; makes none when there is none yet.
    static void hide();

    // Tests make their own; the program uses sharedInstance().
    TLLogPanelController();
    ~TLLogPanelController() override;

    // Places the panel on its first showing, then shows it.
    void showWindow(QObject *sender = nullptr);

    // A null message is ignored. With display, the panel is shown once the current event has
    // been handled.
    void addEntry(const QString &message, bool display);
    // Brackets the messages of one command; may nest. An end without a begin is ignored.
    void beginMessageGrouping();
    void endMessageGrouping();

    void clear(QObject *sender = nullptr);
    // The selected entries' tool-tip texts, each followed by a newline, as plain text.
    void copy(QObject *sender = nullptr);
    void selectNone(QObject *sender = nullptr);
    void demoteAllMessages();
    void showDebugString(const QString &string);

    // The entries, newest first.
    QList<QVariantMap> entries() const;
    int countOfEntries() const;
    bool hasEntries() const { return countOfEntries() != 0; }
    void insertObject(const QVariantMap &entry, int index);
    void removeEntriesAtIndexes(const platform::IndexSet &indexes);
    // Rows of the selected entries, in selection order.
    QList<int> selectedRows() const;

    QListView *tableView() const;
    QPlainTextEdit *debugTextView() const;
    platform::Window *debugWindow() const;
    QString debugString() const { return m_debugString; }
    std::optional<QList<QVariantMap>> groupEntries() const { return m_groupEntries; }
    int groupLevel() const { return m_groupLevel; }
    // Seconds since the reference date (platform::Clock); none before the first entry.
    std::optional<double> lastEntryTime() const { return m_lastEntryTime; }

    bool validateMenuItem(platform::MenuItem *item) override;

Q_SIGNALS:
    // After every change of the entries (hasEntries may have changed with them).
    void entriesChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void scrollToEntry(const QVariantMap &entry);
    void saveFrame();

    TLLogEntriesModel *m_model = nullptr;
    QPointer<QListView> m_tableView;
    QPlainTextEdit *m_debugTextView = nullptr;
    QPointer<platform::Window> m_debugWindow;
    QString m_debugString;
    std::optional<QList<QVariantMap>> m_groupEntries;
    int m_groupLevel = 0;
    std::optional<double> m_lastEntryTime;
};
