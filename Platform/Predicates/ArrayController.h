#pragma once

#include "Platform/Collections/IndexSet.h"
#include "Platform/Predicates/KeyValueCoding.h"
#include "Platform/Predicates/Predicate.h"
#include "Platform/Predicates/SortDescriptor.h"

#include <QList>
#include <QObject>

#include <optional>

namespace platform {

// Arranges a list of objects for a view: the content, filtered by a predicate and ordered by
// sort descriptors, gives the arranged objects, which views show and select by index. The
// selection follows the selected objects, not their positions: after a new filter, sort or
// content the same objects stay selected wherever they now stand, and those no longer arranged
// drop out. Main thread only.
class ArrayController : public QObject
{
    Q_OBJECT

public:
    explicit ArrayController(QObject *parent = nullptr);

    QList<KeyValueObject> content() const { return m_content; }
    void setContent(const QList<KeyValueObject> &content);
    // Appended to the content and arranged; the selection is kept.
    void addObject(const KeyValueObject &object);
    // Every occurrence of the objects leaves the content (and the selection).
    void removeObjects(const QList<KeyValueObject> &objects);

    std::optional<Predicate> filterPredicate() const { return m_filterPredicate; }
    void setFilterPredicate(const std::optional<Predicate> &predicate);

    QList<SortDescriptor> sortDescriptors() const { return m_sortDescriptors; }
    void setSortDescriptors(const QList<SortDescriptor> &descriptors);

    QList<KeyValueObject> arrangedObjects() const { return m_arranged; }
    // Filters and sorts again, for when the objects' values changed.
    void rearrangeObjects();

    // Indexes into the arranged objects; those past the end are left out.
    IndexSet selectionIndexes() const { return m_selection; }
    void setSelectionIndexes(const IndexSet &indexes);
    QList<KeyValueObject> selectedObjects() const;
    // The arranged ones among the objects become the selection.
    void setSelectedObjects(const QList<KeyValueObject> &objects);

Q_SIGNALS:
    // These three come once the objects are arranged anew, so that a view reloading on them
    // shows (and hit-tests) the new arrangement, never the one before.
    void contentChanged();
    void filterPredicateChanged();
    void sortDescriptorsChanged();
    // After every arranging, even when the order came out the same, once the selection has
    // followed its objects.
    void arrangedObjectsChanged();
    // When the indexes changed, also because the selected objects moved (then before
    // arrangedObjectsChanged, with the objects already arranged anew).
    void selectionIndexesChanged();

private:
    void arrange();
    void selectObjects(const QList<KeyValueObject> &objects);

    QList<KeyValueObject> m_content;
    std::optional<Predicate> m_filterPredicate;
    QList<SortDescriptor> m_sortDescriptors;
    QList<KeyValueObject> m_arranged;
    IndexSet m_selection;
};

} // namespace platform
