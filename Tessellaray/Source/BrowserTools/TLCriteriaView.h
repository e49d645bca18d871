#pragma once

#include "Platform/Predicates/Predicate.h"
#include "Tessellaray/Source/Core/TLSearchCriteriaEditor.h"
#include "Tessellaray/Source/Core/TLValidatingFormatter.h"

#include <QList>
#include <QPointer>
#include <QScrollArea>
#include <QVariantMap>
#include <QWidget>

#include <optional>

class TLCriterionView;

// Edits a list of search criteria, one row per criterion (attribute, operator, value), turns
// them into a search predicate over key paths that its client names, and keeps them in a
// property-list form. The editor knows nothing of what is searched: the allowed criteria
// ({"key", "name", "type"}, invalid values for separators) come from its client.
//
// Stored form: one dictionary per row, in row order, with the row's allowed-criterion entries
// except "key", plus "rule" (operator code) and "value" (TLCriterionValueView::value()).
//
// The row count stays between 1 and maxCriteria() (the allowed criteria that are not
// separators). Main thread only.
class TLCriteriaView : public QWidget, public Validating, public TLSearchCriteriaEditor
{
    Q_OBJECT

public:
    explicit TLCriteriaView(QWidget *parent = nullptr);
    ~TLCriteriaView() override;

    // TLSearchCriteriaEditor
    QWidget *criteriaWidget() override { return this; }
    void setAllowedCriteria(const QVariantList &allowedCriteria) override;
    // Rows for the stored entries whose "name" is allowed, at most maxCriteria(); other entries
    // are skipped. The row takes its key and type from the allowed criterion.
    void setCriteriaWithPropertyListRepresentation(const QVariantList &criteria) override;
    QVariantList propertyListRepresentation() const override;
    int criteriaCount() const override { return int(m_rows.size()); }
    platform::Predicate predicateWithConjunction(qint32 conjunction, bool ignoringCase) const override;

    // The rows' predicates in row order, without the rows that give none.
    QList<platform::Predicate> subpredicatesIgnoringCase(bool ignoringCase) const;
    std::optional<platform::Predicate> predicateForCriterion(int row, bool ignoringCase) const;
    // The predicate of one row in its stored form plus "key": none when the value is missing
    // (empty text, a kind tag other than 1 to 3, a date that cannot be), the type is not a
    // known kind or the operator code is not one of the editor's.
    static std::optional<platform::Predicate> predicateForEntry(const QVariantMap &entry, bool ignoringCase);

    QVariantList allowedCriteria() const { return m_allowedCriteria; }
    int maxCriteria() const { return m_maxCriteria; }
    bool canAddCriterion() const { return criteriaCount() < m_maxCriteria; }
    bool canRemoveCriterion() const { return criteriaCount() > 1; }
    TLCriterionView *criterionViewAt(int row) const;

    // Adds a row with the first unused attribute after the given row (at the end when it is
    // not one of the editor's).
    void addCriterion(TLCriterionView *after);
    void removeCriterion(TLCriterionView *row);
    // Gives the row at the index this allowed criterion; -1 does nothing.
    void setCriterion(const QVariantMap &criterion, int row);

    int indexOfCriterionView(const TLCriterionView *view) const;
    // Index in allowedCriteria() (separators counted), or -1.
    int indexOfCriterionWithName(const QString &name) const;
    // Index in allowedCriteria() of the first criterion that no row uses, or 0 when all are used.
    int firstUnusedCriterionIndex() const;

    // Validating: the limits of the value fields; context is the row's value view.
    bool isPartialStringValid(const QString &partialString, QString *newEditingString, QString *errorDescription,
                              QObject *context) override;

Q_SIGNALS:
    // After every change of the rows.
    void criteriaChanged();

private:
    TLCriterionView *makeRow();
    void layoutCriteria();

    QVariantList m_allowedCriteria;
    int m_maxCriteria = 0;
    QList<QPointer<TLCriterionView>> m_rows;
    QPointer<QScrollArea> m_scrollView;
    QPointer<QWidget> m_documentView;
};
