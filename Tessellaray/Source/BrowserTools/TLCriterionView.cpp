/*
 * Lays out one row and passes its clicks and choices on as signals, without acting on them itself.
 * A new row has only a stretch where the value view belongs; the owner completes it with
 * setCriterion() and calls that again whenever the attribute changes. The layout order of pop-up,
 * value view, remove button and add button is fixed, and setCriterion() relies on position 1.
 */
#include "Tessellaray/Source/BrowserTools/TLCriterionView.h"

#include "Tessellaray/Source/BrowserTools/TLCriterionValueView.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QSignalBlocker>

TLCriterionView::TLCriterionView(const QVariantList &allowedCriteria, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("criterionView"));
    setFocusPolicy(Qt::StrongFocus);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    m_criterionPopUp = new QComboBox(this);
    m_criterionPopUp->setObjectName(QStringLiteral("criterionPopUp"));
    for (const QVariant &allowed : allowedCriteria) {
        // A separator takes up an index of its own, which keeps pop-up indexes equal to those of
        // the allowed criteria.
        if (allowed.typeId() != QMetaType::QVariantMap) {
            m_criterionPopUp->insertSeparator(m_criterionPopUp->count());
            continue;
        }
        const QString name = allowed.toMap().value(QStringLiteral("name")).toString();
        // The title is translated, while the item data keeps the untranslated name.
        m_criterionPopUp->addItem(QCoreApplication::translate("TLCriteriaView", name.toUtf8().constData()), name);
    }
    layout->addWidget(m_criterionPopUp);
    layout->addStretch(1);
    m_removeButton = new QToolButton(this);
    m_removeButton->setObjectName(QStringLiteral("removeButton"));
    m_removeButton->setText(QStringLiteral("−"));
    m_removeButton->setToolTip(tr("Remove this criterion"));
    layout->addWidget(m_removeButton);
    m_addButton = new QToolButton(this);
    m_addButton->setObjectName(QStringLiteral("addButton"));
    m_addButton->setText(QStringLiteral("+"));
    m_addButton->setToolTip(tr("Add a criterion"));
    layout->addWidget(m_addButton);
    connect(m_addButton, &QToolButton::clicked, this, &TLCriterionView::addClicked);
    connect(m_removeButton, &QToolButton::clicked, this, &TLCriterionView::removeClicked);
    // The activated signal comes only from a choice by the user, so selecting an item in code does
    // not report a new criterion.
    connect(m_criterionPopUp, &QComboBox::activated, this, &TLCriterionView::criterionChosen);
}

void TLCriterionView::setCriterion(const QVariantMap &criterion, TLCriterionValueView *valueView, int popUpIndex)
{
    auto *layout = static_cast<QHBoxLayout *>(this->layout());
    // Between the attribute pop-up and the buttons, taking the room there is: in place of the
    // old value view, or of the stretch that holds the place in a new row.
    if (m_valueView) {
        layout->removeWidget(m_valueView);
        // The old view is deleted at once, not later, so this must not run inside a signal handler
        // of that view or its controls.
        delete m_valueView.data();
    } else {
        // takeAt() hands over the stretch item, which must then be deleted here.
        delete layout->takeAt(1);
    }
    m_valueView = valueView;
    valueView->setParent(this);
    layout->insertWidget(1, valueView, 1);
    // Changing a widget's parent hides it, so it has to be shown again.
    valueView->show();
    m_criterion = criterion;
    // Keeps listeners of the pop-up from taking this selection for a change to handle.
    const QSignalBlocker blocker(m_criterionPopUp);
    m_criterionPopUp->setCurrentIndex(popUpIndex);
}
