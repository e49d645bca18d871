/*
 * Builds the rows of an option form and later fills them from a map. The widget's object name is
 * the only link between the two: the add methods store the option key there, and showOptions looks
 * up each value by it. Each connection holds its own copies of the setter and the key, so the
 * controls go on reporting after the TLOptionForm itself has gone.
 */
#include "Tessellaray/Source/Core/TLOptionForm.h"

#include "Tessellaray/Source/Core/TLColorTransformer.h"
#include "Tessellaray/Source/Core/TLColorWell.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QSpinBox>

TLOptionForm::TLOptionForm(QWidget *owner, QFormLayout *form, Setter setter)
    : m_owner(owner), m_form(form), m_setter(std::move(setter))
{
}

QSpinBox *TLOptionForm::addSpinBox(const QString &key, const QString &label, int minimum, int maximum) const
{
    auto *box = new QSpinBox(m_owner);
    box->setObjectName(key);
    // Set before the connection exists, so a range that moves the fresh box's value reports
    // nothing: with a minimum of 10 the box goes from 0 to 10 unheard.
    box->setRange(minimum, maximum);
    m_form->addRow(label, box);
    QObject::connect(box, &QSpinBox::valueChanged, m_owner, [setter = m_setter, key](int value) { setter(key, value); });
    return box;
}

QCheckBox *TLOptionForm::addCheckBox(const QString &key, const QString &title) const
{
    auto *box = new QCheckBox(title, m_owner);
    box->setObjectName(key);
    m_form->addRow(box);
    QObject::connect(box, &QCheckBox::toggled, m_owner, [setter = m_setter, key](bool on) { setter(key, on); });
    return box;
}

TLColorWell *TLOptionForm::addColorWell(const QString &key, const QString &label) const
{
    auto *well = new TLColorWell(m_owner);
    well->setObjectName(key);
    m_form->addRow(label, well);
    QObject::connect(well, &TLColorWell::colorChanged, m_owner,
                     [setter = m_setter, key](const QColor &color) { setter(key, StringFromColor(color)); });
    return well;
}

void TLOptionForm::showOptions(const QWidget *owner, const QVariantMap &options)
{
    // The search takes in nested children too. A missing key reads as 0, which the box then clamps
    // to its range: a box from 1 to 100 shows 1.
    for (QSpinBox *box : owner->findChildren<QSpinBox *>())
        box->setValue(options.value(box->objectName()).toInt());
    for (QCheckBox *box : owner->findChildren<QCheckBox *>())
        box->setChecked(options.value(box->objectName()).toBool());
    for (TLColorWell *well : owner->findChildren<TLColorWell *>()) {
        // A missing key and a stored empty text both arrive here as an empty string.
        const QString text = options.value(well->objectName()).toString();
        well->setColor(text.isEmpty() ? QColor(Qt::black) : ColorFromString(text));
    }
}
