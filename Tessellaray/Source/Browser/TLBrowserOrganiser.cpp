/*
 * Summarises the selected items of a browser window and edits their labels, ratings, keywords,
 * notes and window states. The methods ask the host for the items at each call. An edit writes
 * only the items whose value really differs, collects them and ends in finishEdit, which names the
 * undo step, announces keyword changes, redraws and refreshes the search, in that order. Keywords
 * are assigned as objects of the document, which is why those edits need a document and the others
 * do not.
 */
#include "Tessellaray/Source/Browser/TLBrowserOrganiser.h"

#include "Platform/Documents/UndoManager.h"
#include "Shared/TLDate.h"
#include "Tessellaray/Source/Browser/TLBrowserDocument.h"
#include "Tessellaray/Source/Browser/TLBrowserItem.h"
#include "Tessellaray/Source/Browser/TLBrowserSelectionHost.h"
#include "Tessellaray/Source/Browser/TLKeywordList.h"
#include "Tessellaray/Source/Core/TLOpenTypes.h"
#include "Tessellaray/Source/Core/TLWindowState.h"
#include "Tessellaray/Source/Core/TLWindowStateKeys.h"
#include "Tessellaray/Source/Image/TLImageFilter.h"
#include "Tessellaray/Source/Metadata/TLDocumentProperties.h"

#include <QCollator>

#include <algorithm>

namespace {

const QString LabelKey = QStringLiteral("label");
const QString RatingKey = QStringLiteral("rating");
const QString NotesKey = QStringLiteral("notes");
const QString KeywordsKey = QStringLiteral("keywords");
const QString WindowStateKey = QStringLiteral("windowState");

// As a set, an object the item lists twice is met once, and the keyword edits can test membership
// quickly.
QSet<platform::StoredObjectPtr> keywordObjectsOf(const TLBrowserOrganiser::ItemPtr &item)
{
    const QList<platform::StoredObjectPtr> objects = item->objects(KeywordsKey);
    return QSet<platform::StoredObjectPtr>(objects.cbegin(), objects.cend());
}

} // namespace

TLBrowserOrganiser::TLBrowserOrganiser(TLBrowserSelectionHost &host, QObject *parent)
    : QObject(parent),
      m_host(host)
{
}

// MARK: Summaries of the selection

TLCountedSet<int> TLBrowserOrganiser::selectionLabelsAndCount(quint32 *count) const
{
    // Labels and count come from the same list, so a label's count can be compared with the total
    // to tell whether every item has it.
    const QList<ItemPtr> selected = m_host.selectedItems();
    TLCountedSet<int> labels;
    for (const ItemPtr &item : selected)
        labels.add(int(item->value(LabelKey).toLongLong()));
    if (count)
        *count = quint32(selected.size());
    return labels;
}

TLCountedSet<int> TLBrowserOrganiser::selectionRatingsAndCount(quint32 *count) const
{
    const QList<ItemPtr> selected = m_host.selectedItems();
    TLCountedSet<int> ratings;
    for (const ItemPtr &item : selected)
        ratings.add(int(item->rating()));
    if (count)
        *count = quint32(selected.size());
    return ratings;
}

TLCountedSet<QString> TLBrowserOrganiser::selectionKeywordsAndCount(quint32 *count) const
{
    const QList<ItemPtr> selected = m_host.selectedItems();
    TLCountedSet<QString> keywords;
    for (const ItemPtr &item : selected) {
        // An item counts once for a keyword, however often its store lists it.
        const QStringList arranged = item->arrangedKeywords();
        for (const QString &keyword : QSet<QString>(arranged.cbegin(), arranged.cend()))
            keywords.add(keyword);
    }
    if (count)
        *count = quint32(selected.size());
    return keywords;
}

QStringList TLBrowserOrganiser::selectionKeywords() const
{
    QSet<QString> keywords;
    for (const ItemPtr &item : m_host.selectedItems()) {
        for (const QString &keyword : item->arrangedKeywords())
            keywords.insert(keyword);
    }
    QStringList sortedKeywords(keywords.cbegin(), keywords.cend());
    // Plain string order, in which capitals come before small letters; selectionProperties sorts
    // again for display.
    std::sort(sortedKeywords.begin(), sortedKeywords.end());
    return sortedKeywords;
}

QSet<QString> TLBrowserOrganiser::usedKeywords() const
{
    QSet<QString> used;
    // Goes through all items of the browser, including those a filter hides.
    for (const ItemPtr &item : m_host.items()) {
        for (const QString &keyword : item->arrangedKeywords())
            used.insert(keyword);
    }
    return used;
}

QString TLBrowserOrganiser::selectionNotes() const
{
    QSet<QString> notes;
    for (const ItemPtr &item : m_host.selectedItems()) {
        // Items without notes count as having the empty text.
        notes.insert(item->notes().isNull() ? QString(QLatin1String("")) : item->notes());
        // Two different texts already settle the answer, so the rest of a large selection need not
        // be read.
        if (notes.size() > 1)
            break;
    }
    // Null both when nothing is selected and when the notes differ; a caller that must tell these
    // apart has to look at the selection itself.
    return notes.size() == 1 ? *notes.cbegin() : QString();
}

// MARK: Edits

void TLBrowserOrganiser::finishEdit(const QString &actionName, const QList<ItemPtr> &edited, Tail tail)
{
    // An edit that changed nothing leaves no undo step, and must not rename the step before it.
    if (edited.isEmpty())
        return;
    // Without a document or an undo manager the step goes unnamed, but the items are still
    // redrawn.
    if (TLBrowserDocument *shown = m_host.document()) {
        if (platform::UndoManager *manager = shown->undoManager())
            manager->setActionName(actionName);
    }
    // Listeners are told before the redraw and the new search, so whatever they update in their
    // slots is in place by then, if they are connected directly.
    if (tail == Tail::KeywordEdit)
        Q_EMIT keywordsChanged();
    m_host.reloadItems(edited);
    // Keyword and note edits can change what a search finds; label, rating and window state edits
    // come as Plain and leave the results alone.
    if (tail != Tail::Plain)
        m_host.updateSearchResults();
}

void TLBrowserOrganiser::setLabel(int label)
{
    quint32 count = 0;
    const TLCountedSet<int> labels = selectionLabelsAndCount(&count);
    // Choosing the label every selected item has takes it away.
    const int chosen = labels.countForObject(label) == count ? 0 : label;
    // With labels 2, 2 and 5, setLabel(2) changes the third item only. A second setLabel(2) finds
    // all three at 2, so chosen becomes 0 and all are cleared.
    QList<ItemPtr> changed;
    for (const ItemPtr &item : m_host.selectedItems()) {
        if (item->value(LabelKey).toLongLong() != chosen) {
            item->setValue(LabelKey, qint64(chosen));
            changed.append(item);
        }
    }
    finishEdit(tr("Set Label"), changed, Tail::Plain);
}

void TLBrowserOrganiser::setRating(int rating)
{
    QList<ItemPtr> changed;
    for (const ItemPtr &item : m_host.selectedItems()) {
        // Unlike a label, a rating chosen twice is not taken away: the second call changes
        // nothing. An unrated item reads as 0, so setting 0 does not write to it.
        if (item->value(RatingKey).toLongLong() != rating) {
            item->setValue(RatingKey, qint64(rating));
            changed.append(item);
        }
    }
    finishEdit(tr("Set Rating"), changed, Tail::Plain);
}

void TLBrowserOrganiser::applyKeyword(const QString &keyword)
{
    if (m_host.selectedItems().isEmpty() || keyword.isEmpty()) {
        m_host.beep();
        return;
    }
    quint32 count = 0;
    // Each item counts at most once for a keyword, so having equals count exactly when every
    // selected item has it.
    const quint64 having = selectionKeywordsAndCount(&count).countForObject(keyword);
    // If two of three items have the keyword, the third gets it; if all three have it, all lose
    // it.
    if (having != 0 && having == count)
        unassignKeywords({keyword});
    else
        assignKeywords({keyword});
    // Also runs when the edit changed nothing, a case in which finishEdit returns before its own
    // refresh.
    m_host.updateSearchResults();
}

void TLBrowserOrganiser::assignKeywords(const QStringList &keywords)
{
    TLBrowserDocument *browser = m_host.document();
    const QList<ItemPtr> selected = m_host.selectedItems();
    if (!browser || selected.isEmpty())
        return;
    QList<platform::StoredObjectPtr> objects;
    // Goes on with the names the shared list answers, not with those passed in, so the document's
    // objects match the list's spelling.
    for (const QString &keyword : TLKeywordList::shared()->addKeywords(keywords)) {
        if (keyword.isEmpty())
            continue;
        // The true asks for an object to be made when the document has none yet. Two names may
        // lead to the same object, which must be kept once, or the loop below would add it twice
        // to an item.
        if (platform::StoredObjectPtr object = browser->keywordObjectForKeyword(keyword, true);
            object && !objects.contains(object))
            objects.append(object);
    }
    if (objects.isEmpty())
        return;
    QList<ItemPtr> changed;
    for (const ItemPtr &item : selected) {
        // Read once before anything is added; this suffices because objects holds no duplicates.
        const QSet<platform::StoredObjectPtr> has = keywordObjectsOf(item);
        bool added = false;
        for (const platform::StoredObjectPtr &object : std::as_const(objects)) {
            if (!has.contains(object)) {
                item->addObject(KeywordsKey, object);
                added = true;
            }
        }
        if (added)
            changed.append(item);
    }
    finishEdit(tr("Set Keywords"), changed, Tail::KeywordEdit);
}

void TLBrowserOrganiser::unassignKeywords(const QStringList &keywords)
{
    const QList<ItemPtr> selected = m_host.selectedItems();
    if (!m_host.document() || selected.isEmpty())
        return;
    removeKeywordObjects(keywords, selected);
}

void TLBrowserOrganiser::unassignRemovedKeyword(const QString &keyword)
{
    // Takes every item, not the selection: a keyword removed altogether must not stay on items
    // that happen to be unselected or hidden.
    const QList<ItemPtr> all = m_host.items();
    if (!m_host.document() || all.isEmpty())
        return;
    removeKeywordObjects({keyword}, all);
}

void TLBrowserOrganiser::removeKeywordObjects(const QStringList &keywords, const QList<ItemPtr> &from)
{
    // Used below without a test, so callers must have made sure that there is a document.
    TLBrowserDocument *browser = m_host.document();
    QSet<platform::StoredObjectPtr> objects;
    for (const QString &keyword : keywords) {
        // Only existing keywords: removing one never creates it.
        if (platform::StoredObjectPtr object = browser->keywordObjectForKeyword(keyword, false))
            objects.insert(object);
    }
    QList<ItemPtr> changed;
    // When no keyword is known to the document, changed stays empty and finishEdit leaves no
    // trace.
    if (!objects.isEmpty()) {
        for (const ItemPtr &item : from) {
            bool removed = false;
            // Runs over a copy of the item's keywords, so removing from the item does not disturb
            // the loop.
            for (const platform::StoredObjectPtr &object : keywordObjectsOf(item)) {
                if (objects.contains(object)) {
                    item->removeObject(KeywordsKey, object);
                    removed = true;
                }
            }
            if (removed)
                changed.append(item);
        }
    }
    finishEdit(tr("Set Keywords"), changed, Tail::KeywordEdit);
}

void TLBrowserOrganiser::setNotes(const QString &notes, const QList<ItemPtr> &forItems)
{
    QList<ItemPtr> changed;
    for (const ItemPtr &item : forItems) {
        const QVariant current = item->value(NotesKey);
        const bool hasNotes = current.isValid() && !current.isNull();
        // Null notes mean that the notes are to be taken away, so items that have none are
        // skipped. Any other text is skipped only where the same text is already stored.
        if (notes.isNull() ? !hasNotes : (hasNotes && current.toString() == notes))
            continue;
        // An invalid value clears the key instead of storing an empty text.
        item->setValue(NotesKey, notes.isNull() ? QVariant() : QVariant(notes));
        changed.append(item);
    }
    finishEdit(tr("Set Notes"), changed, Tail::RefreshSearch);
}

void TLBrowserOrganiser::setSelectionFilter(const std::shared_ptr<TLImageFilter> &filter)
{
    const bool restore = m_host.restoreWindowStates();
    // No filter gives empty data, which below means that the filter key is removed.
    const QByteArray serialized = filter ? filter->serializedData() : QByteArray();
    const QList<ItemPtr> selected = m_host.selectedItems();
    QList<ItemPtr> changed;
    for (const ItemPtr &item : selected) {
        // Only pictures take a filter; the states of other items stay as they are.
        if (item->supertype() != QLatin1String("Image"))
            continue;
        // Starts from the item's present state and touches the filter key only, so the other
        // settings of the window survive.
        QVariantMap state = item->windowState();
        if (!serialized.isEmpty())
            state.insert(TLWindowStateFilterKey, serialized);
        else
            state.remove(TLWindowStateFilterKey);
        if (setWindowStateOfItem(item, state)) {
            // Must follow the write: the thumbnail is handed no state, only whether states are
            // restored at all.
            item->syncThumbnailWithWindowState(restore);
            changed.append(item);
        }
    }
    // Every selected item is drawn again, pictures or not.
    finishEdit(tr("Apply Preset"), changed.isEmpty() ? changed : selected, Tail::Plain);
}

void TLBrowserOrganiser::transformSelection(qint32 code)
{
    const bool restore = m_host.restoreWindowStates();
    QList<ItemPtr> changed;
    for (const ItemPtr &item : m_host.selectedItems()) {
        // Each item is transformed from its own present state, so items turned differently before
        // stay different. An item whose state comes out the same is neither written nor redrawn.
        if (setWindowStateOfItem(item, TLWindowState::windowStateByApplyingTransform(code, item->windowState()))) {
            item->syncThumbnailWithWindowState(restore);
            changed.append(item);
        }
    }
    finishEdit(tr("Transform Items"), changed, Tail::Plain);
}

bool TLBrowserOrganiser::setWindowStateOfItem(const ItemPtr &item, const QVariantMap &state)
{
    // An empty state is stored as none; an unchanged one is not written again.
    const QVariant stored = item->value(WindowStateKey);
    const QVariant wanted = state.isEmpty() ? QVariant() : QVariant(state);
    // Compares presence first, then content. An item without a state that is given an empty one is
    // left alone, while removing the last key of a stored state, such as its only filter, clears
    // the value. The answer tells callers whether to refresh the thumbnail and count the item as
    // edited.
    if (stored.isValid() == wanted.isValid() && (!wanted.isValid() || stored.toMap() == state))
        return false;
    item->setValue(WindowStateKey, wanted);
    return true;
}

// MARK: What the selection is

int TLBrowserOrganiser::selectionTypes() const
{
    // A bit mask: 1 for images only, 2 for movies only, 3 for both. Other kinds add nothing, so 0
    // does not prove that the selection is empty.
    int types = 0;
    for (const ItemPtr &item : m_host.selectedItems()) {
        if (TLOpenTypes::isImageType(item->type()))
            types |= 1;
        else if (TLOpenTypes::isMovieType(item->type()))
            types |= 2;
    }
    return types;
}

QVariantList TLBrowserOrganiser::selectionProperties() const
{
    QVariantList rows;
    const auto row = [](const QString &name, const QString &property) {
        return QVariantMap{{QStringLiteral("name"), name}, {QStringLiteral("property"), property}};
    };
    const QList<ItemPtr> selected = m_host.selectedItems();
    QStringList keywords = selectionKeywords();
    QCollator caseless;
    caseless.setCaseSensitivity(Qt::CaseInsensitive);
    // Sorted anew without regard to case, so that apple comes before Zebra in the text shown.
    std::sort(keywords.begin(), keywords.end(), caseless);
    const QString keywordsText = keywords.join(QStringLiteral(", "));
    // Without a selection the rows describe the browser itself, and a snapshot date is all there
    // is to tell.
    if (selected.isEmpty()) {
        if (const TLBrowserDocument *browser = m_host.document()) {
            const QDateTime taken = browser->snapshotDate();
            if (taken.isValid())
                rows.append(row(QStringLiteral("Snapshot Taken"), TLDate::descriptionWithMediumFormat(taken)));
        }
        return rows;
    }
    if (selected.size() == 1) {
        const ItemPtr &item = selected.first();
        // These texts speak for themselves, so their rows have no name; empty ones are left out.
        for (const QString &text : {item->name(), item->parentPathForDisplay(), item->infoString(), keywordsText}) {
            if (!text.isEmpty())
                rows.append(row(QString(), text));
        }
        // The dash row parts the item's own texts from its metadata and is added whether or not
        // metadata follows.
        rows.append(row(QStringLiteral("\u2014"), QString()));
        rows.append(TLDocumentProperties::documentPropertiesFromMetadata(item->metadata()));
        return rows;
    }
    // At least two items are selected here, so volumes() reads the selection and not its fallback.
    const QString volumesText = volumes().join(QStringLiteral(", "));
    if (!volumesText.isEmpty())
        rows.append(row(tr("Volumes"), volumesText));
    if (!keywordsText.isEmpty())
        rows.append(row(tr("Keywords"), keywordsText));
    return rows;
}

QStringList TLBrowserOrganiser::volumes() const
{
    QList<ItemPtr> source = m_host.selectedItems();
    // With nothing selected, the volumes of the arranged items are answered instead.
    if (source.isEmpty())
        source = m_host.arrangedItems();
    QSet<QString> names;
    for (const ItemPtr &item : source) {
        const QString name = item->volumeName();
        if (!name.isEmpty())
            names.insert(name);
    }
    QStringList sortedNames(names.cbegin(), names.cend());
    QCollator collator;
    // Numbers within names compare by value, so Disk 2 comes before Disk 10.
    collator.setNumericMode(true);
    std::sort(sortedNames.begin(), sortedNames.end(), collator);
    return sortedNames;
}
