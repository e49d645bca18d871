#pragma once

#include "Tessellaray/Source/BrowserTools/TLCriterionValueView.h"

#include <QComboBox>
#include <QPointer>
#include <QToolButton>
#include <QVariantMap>
#include <QWidget>


// One row of the criteria editor: the attribute pop-up, the operator-and-value view of the
// attribute's kind, and the buttons that remove the row and add one after it. The row keeps a
// copy of its allowed criterion ({"key", "name", "type", …}).
//
// Controls by object name: "criterionPopUp" (one item per allowed criterion, separators
// included, so that its indexes are those of the allowed criteria), "removeButton",
// "addButton" and the value view "valueView". Main thread only.
class TLCriterionView : public QWidget
{
    Q_OBJECT

public:
    // The attribute pop-up gets one item per allowed criterion (an invalid QVariant or a
    // non-map is a separator).
    explicit TLCriterionView(const QVariantList &allowedCriteria, QWidget *parent = nullptr);

    QComboBox *criterionPopUp() const { return m_criterionPopUp; }
    QToolButton *removeButton() const { return m_removeButton; }
    QToolButton *addButton() const { return m_addButton; }
    TLCriterionValueView *valueView() const { return m_valueView; }

    const QVariantMap &criterion() const { return m_criterion; }
    // Gives the row this attribute with a new value view (which the row takes), and selects
    // the pop-up item at the index.
    void setCriterion(const QVariantMap &criterion, TLCriterionValueView *valueView, int popUpIndex);

Q_SIGNALS:
    void addClicked();
    void removeClicked();
    // The person chose the allowed criterion at the index of the pop-up.
    void criterionChosen(int index);

private:
    QPointer<QComboBox> m_criterionPopUp;
    QPointer<QToolButton> m_removeButton;
    QPointer<QToolButton> m_addButton;
    QPointer<TLCriterionValueView> m_valueView;
    QVariantMap m_criterion;
};
