#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

// Posted (sender: the browser window controller) after the keywords of items changed.
inline const QString TLKeywordsChanged = QStringLiteral("TLKeywordsChanged");

// The keywords the person knows, in the person's order, shared by every browser window, the
// keywords panel and menu and the imports of older catalogs; stored under the preference
// "Keywords" (an array of strings) after every change. Keywords are compared exactly (case
// and all), appear once, and are never empty. The keywords panel shows this list; browsers
// add the keywords they use and the ones the person assigns.
//
// Window-free, so that the browser library and its imports reach it without the browser tools.
// Main thread only.
class TLKeywordList : public QObject
{
    Q_OBJECT

public:
    // Read from the preference on first use.
    static TLKeywordList *shared();

    QStringList keywords() const { return m_keywords; }
    // Appends, in the given order, every keyword not yet in the list (empty texts and texts the
    // preferences cannot hold are left out) and stores the list. Answers the given keywords; empty for an empty input.
    QStringList addKeywords(const QStringList &keywords);
    // Removes the keywords found in the list and stores it.
    void removeKeywords(const QStringList &keywords);
    // -1 when absent.
    int indexOfKeyword(const QString &keyword) const;
    // Moves the keywords at the rows (out-of-range rows ignored), in their order, to one block
    // that begins where `row` was (the row count: the end), and stores the list. False when
    // nothing moved.
    bool moveKeywords(const QList<int> &rows, int row);
    // The keywords of the list at the comma-separated decimal indexes, in the order of the
    // indexes; a piece without digits counts as 0, indexes outside the list are skipped. They
    // are added to this list and answered; empty when the index string or the list is empty
    // or no index lies inside the list.
    QStringList keywordsWithIndexString(const QString &indexString, const QStringList &list);

    // Reads the list from the preference again (the tests change it underneath).
    void reload();
    void save() const;

Q_SIGNALS:
    void keywordsChanged();

private:
    explicit TLKeywordList(QObject *parent = nullptr);

    QStringList m_keywords;
};
