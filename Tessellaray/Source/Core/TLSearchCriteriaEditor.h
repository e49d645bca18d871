#pragma once

#include <QVariantList>

class QWidget;

namespace platform {
class Predicate;
}

// A criteria editor as the find panel sees it: rows of criteria edited by the person, kept in a
// property-list form and turned into one search predicate. The browser tools make the editor;
// the core reaches it through this interface (TLSearchService::makeSearchCriteriaEditor).
class TLSearchCriteriaEditor
{
public:
    virtual ~TLSearchCriteriaEditor() = default;

    // The editor's view, which the panel shows and owns.
    virtual QWidget *criteriaWidget() = 0;
    // Dictionaries {"key", "name", "type"}, and invalid values for separators. Called once,
    // before any row exists.
    virtual void setAllowedCriteria(const QVariantList &allowedCriteria) = 0;
    virtual void setCriteriaWithPropertyListRepresentation(const QVariantList &criteria) = 0;
    virtual QVariantList propertyListRepresentation() const = 0;
    virtual int criteriaCount() const = 0;
    // AND of the rows' predicates when conjunction is 1, OR otherwise; rows that give none are
    // left out.
    virtual platform::Predicate predicateWithConjunction(qint32 conjunction, bool ignoringCase) const = 0;
};
