#pragma once

#include "Tessellaray/Source/Core/TLCountedSet.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <memory>

class TLBrowserItem;
class TLBrowserSelectionHost;
class TLImageFilter;

// Labels, ratings, keywords, notes and window states (turns, flips, filter) of a browser
// window's items: the summaries of the selection the menus and panels show, and the edits.
// The edits change only the catalog, never the files; each edit that changes something is one
// undo step under its name, however many items it touches, and redraws the items it changed.
// An edit that changes nothing leaves no step and keeps the name of the step before it.
//
// Reaches the window only through its host. Main thread only.
class TLBrowserOrganiser : public QObject
{
    Q_OBJECT

public:
    using ItemPtr = std::shared_ptr<TLBrowserItem>;

    explicit TLBrowserOrganiser(TLBrowserSelectionHost &host, QObject *parent = nullptr);

    // Counted values of the selected items; the count gets the number of selected items.
    TLCountedSet<int> selectionLabelsAndCount(quint32 *count = nullptr) const;
    TLCountedSet<int> selectionRatingsAndCount(quint32 *count = nullptr) const;
    // An item counts once for a keyword.
    TLCountedSet<QString> selectionKeywordsAndCount(quint32 *count = nullptr) const;
    // Every keyword of a selected item, sorted.
    QStringList selectionKeywords() const;
    // Every keyword of every item.
    QSet<QString> usedKeywords() const;
    // 1 when a selected item is an image, 2 when one is a movie, 3 for both.
    int selectionTypes() const;
    // The rows of the window's properties: without a selection the catalog's snapshot date;
    // for one item its name, folder, information and keywords, then its metadata; for more the
    // volumes and keywords they share.
    QVariantList selectionProperties() const;
    // The volume names of the selected items, or of the arranged items without a selection,
    // each once, in numeric order.
    QStringList volumes() const;

    // Gives every selected item the label, or takes it away when every one has it already.
    void setLabel(int label);
    void setRating(int rating);
    // Takes the keyword away when every selected item has it, else gives it to all of them;
    // refused without a selection or keyword.
    void applyKeyword(const QString &keyword);
    // Adds the keywords to the shared list and to every selected item.
    void assignKeywords(const QStringList &keywords);
    void unassignKeywords(const QStringList &keywords);
    // A keyword taken off the shared list leaves every item of the browser.
    void unassignRemovedKeyword(const QString &keyword);
    // The notes every selected item shares, the empty text when none has any, null when they
    // differ.
    QString selectionNotes() const;
    // Null notes remove them; items whose notes are already these are left alone.
    void setNotes(const QString &notes, const QList<ItemPtr> &items);
    // A filter for the selected pictures' window states; null removes it. Other items keep
    // their states.
    void setSelectionFilter(const std::shared_ptr<TLImageFilter> &filter);
    // A step of TLWindowState::windowStateByApplyingTransform() for every selected item.
    void transformSelection(qint32 code);

Q_SIGNALS:
    // An edit changed the keywords of some items; they are stored when this comes.
    void keywordsChanged();

private:
    enum class Tail { Plain, RefreshSearch, KeywordEdit };
    // The undo action name, the signal, the redraw and the search of a finished edit.
    void finishEdit(const QString &actionName, const QList<ItemPtr> &edited, Tail tail);
    void removeKeywordObjects(const QStringList &keywords, const QList<ItemPtr> &from);
    // False when the item's state is that already.
    static bool setWindowStateOfItem(const ItemPtr &item, const QVariantMap &state);

    TLBrowserSelectionHost &m_host;
};
