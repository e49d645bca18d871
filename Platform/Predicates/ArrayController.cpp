/*
 * Derives the arranged list from content, filter and sort order, and carries the selection across
 * each change. Every setter stores its value, calls arrange() and only then emits its own signal.
 * Inside arrange() the selected objects are read from the old list and looked up again in the new
 * one, so the selection, stored as indexes, is rewritten before anyone hears of the new order.
 */
#include "Platform/Predicates/ArrayController.h"

#include <QHash>
#include <QSet>

namespace platform {

ArrayController::ArrayController(QObject *parent) : QObject(parent) {}

void ArrayController::setContent(const QList<KeyValueObject> &content)
{
    m_content = content;
    arrange();
    Q_EMIT contentChanged();
}

void ArrayController::addObject(const KeyValueObject &object)
{
    m_content.append(object);
    arrange();
    Q_EMIT contentChanged();
}

void ArrayController::removeObjects(const QList<KeyValueObject> &objects)
{
    QSet<const KeyValueCoding *> removed;
    for (const KeyValueObject &object : objects)
        removed.insert(object.get());
    // Objects are matched by address, not by their values, so an equal but separate object stays.
    m_content.removeIf([&](const KeyValueObject &object) { return removed.contains(object.get()); });
    arrange();
    Q_EMIT contentChanged();
}

void ArrayController::setFilterPredicate(const std::optional<Predicate> &predicate)
{
    m_filterPredicate = predicate;
    arrange();
    Q_EMIT filterPredicateChanged();
}

void ArrayController::setSortDescriptors(const QList<SortDescriptor> &descriptors)
{
    m_sortDescriptors = descriptors;
    arrange();
    Q_EMIT sortDescriptorsChanged();
}

void ArrayController::rearrangeObjects()
{
    arrange();
}

void ArrayController::arrange()
{
    // Must be read before m_arranged is replaced, since the stored indexes have meaning only for
    // the old list.
    const QList<KeyValueObject> selected = selectedObjects();
    QList<KeyValueObject> kept;
    if (!m_filterPredicate) {
        kept = m_content;
    } else {
        for (const KeyValueObject &object : std::as_const(m_content)) {
            // Null entries are dropped here, as there is nothing to evaluate; without a filter
            // they go on to the sort.
            if (object && m_filterPredicate->evaluate(*object))
                kept.append(object);
        }
    }
    m_arranged = SortDescriptor::sorted(kept, m_sortDescriptors);
    // The selection follows its objects first: a listener told of the new arrangement that
    // reads the selection must find those objects, not the old indexes over the new order.
    selectObjects(selected);
    Q_EMIT arrangedObjectsChanged();
}

void ArrayController::setSelectionIndexes(const IndexSet &indexes)
{
    IndexSet selection;
    const quint64 count = quint64(m_arranged.size());
    for (const auto &[first, length] : indexes.ranges()) {
        if (first >= count)
            break;
        // Cutting the length against what is left avoids adding first and length, which could
        // overflow. With 10 arranged objects, a range of 5 starting at 8 becomes 2 long.
        selection.addIndexesInRange(first, std::min(length, count - first));
    }
    if (selection == m_selection)
        return;
    m_selection = selection;
    Q_EMIT selectionIndexesChanged();
}

QList<KeyValueObject> ArrayController::selectedObjects() const
{
    QList<KeyValueObject> objects;
    for (const auto &[first, length] : m_selection.ranges()) {
        for (quint64 index = first; index < first + length && index < quint64(m_arranged.size()); ++index)
            objects.append(m_arranged.at(qsizetype(index)));
    }
    return objects;
}

void ArrayController::setSelectedObjects(const QList<KeyValueObject> &objects)
{
    selectObjects(objects);
}

void ArrayController::selectObjects(const QList<KeyValueObject> &objects)
{
    QSet<const KeyValueCoding *> wanted;
    for (const KeyValueObject &object : objects)
        wanted.insert(object.get());
    IndexSet selection;
    for (qsizetype index = 0; index < m_arranged.size(); ++index) {
        // An object that is arranged twice gets both its indexes selected, while wanted objects
        // that are not arranged are passed over.
        if (wanted.contains(m_arranged.at(index).get()))
            selection.addIndex(quint64(index));
    }
    setSelectionIndexes(selection);
}

} // namespace platform
