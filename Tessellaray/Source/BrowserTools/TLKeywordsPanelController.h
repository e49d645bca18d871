#pragma once

#include "Tessellaray/Source/Core/TLToolWindowController.h"

#include <QHash>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QTableView>
#include <QVariantMap>

class QMimeData;
class TLKeywordsTableModel;

// The floating panel of the shared keyword list (TLKeywordList): the person types new keywords
// (several at once, separated by commas), removes one (asking first when an open browser uses
// it), reorders them by dragging rows, and double-clicks one to give it to, or take it from,
// the selected items of the browser window in front. Each row shows whether all ("√"), some
// ("–") or none ("") of those items carry its keyword.
//
// Rows: {"keyword", "state"}, in list order. The panel's frame is kept under "KeywordsPanel".
// One shared panel, made on first use. Main thread only.
class TLKeywordsPanelController : public TLToolWindowController
{
    Q_OBJECT

public:
    static inline const QString FrameName = QStringLiteral("KeywordsPanel");

    static TLKeywordsPanelController *sharedInstance();
    // False while there is no panel.
    static bool isVisible();
    // Closes the shared panel's window, if there is a panel.
    static void hide();

    ~TLKeywordsPanelController() override;

    // The shared list's operations (TLKeywordList), as the panel offers them.
    QStringList keywords() const;
    QStringList addKeywords(const QStringList &keywords);
    void removeKeywords(const QStringList &keywords);
    int indexOfKeyword(const QString &keyword) const;
    QStringList keywordsWithIndexString(const QString &indexString, const QStringList &list);
    // Whether an open browser window has an item with the keyword; false for an empty one.
    bool keywordInUse(const QString &keyword) const;

    QString pendingKeyword() const { return m_pendingKeyword; }
    void setPendingKeyword(const QString &keyword);
    bool canAdd() const { return !m_pendingKeyword.isEmpty(); }
    QList<QVariantMap> rows() const;

    // Adds the typed keywords: runs of spaces become one, the spaces beside commas go, the
    // text is split at commas and line breaks; keywords already listed move to the end.
    void add(QObject *sender = nullptr);
    // Removes the last selected keyword (asking first when it is in use).
    void remove(QObject *sender = nullptr);
    // Gives the keyword of the row to the front browser's selection, or takes it away; beeps
    // without a browser in front.
    void handleDoubleClick(int row);
    // The rows' states from the front browser's selection; left as they are without one.
    void updateState();
    void showWindow();

    // The table's drops: rows of this table, between rows, moved as one block.
    bool validateDrop(const QMimeData *pasteboard, const QObject *source) const;
    bool acceptDrop(const QMimeData *pasteboard, int row);

    QTableView *tableView() const { return m_tableView; }
    QLineEdit *keywordField() const { return m_keywordField; }
    QPushButton *addButton() const { return m_addButton; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TLKeywordsPanelController();
    void saveFrame();
    void reloadRows();

    QString m_pendingKeyword;
    // The shown state of each keyword, kept while no browser is in front.
    QHash<QString, QString> m_states;
    TLKeywordsTableModel *m_model = nullptr;
    QPointer<QTableView> m_tableView;
    QPointer<QLineEdit> m_keywordField;
    QPointer<QPushButton> m_addButton;
    QPointer<QPushButton> m_removeButton;
};

