#pragma once

#include <QString>
#include <QVariant>

#include <functional>

class QCheckBox;
class QFormLayout;
class QSpinBox;
class QWidget;
class TLColorWell;

// Adds the option controls of a sheet's form, each named after its option key and reporting
// every change through one setter: a number box sends an int, a check box a bool and a colour
// well the colour's text form (StringFromColor). Main thread only.
class TLOptionForm
{
public:
    using Setter = std::function<void(const QString &key, const QVariant &value)>;

    // The controls are children of owner, rows of form; the setter runs with owner as the
    // connections' context, so nothing reaches it once owner is gone.
    TLOptionForm(QWidget *owner, QFormLayout *form, Setter setter);

    QSpinBox *addSpinBox(const QString &key, const QString &label, int minimum, int maximum) const;
    QCheckBox *addCheckBox(const QString &key, const QString &title) const;
    TLColorWell *addColorWell(const QString &key, const QString &label) const;

private:
    QWidget *m_owner;
    QFormLayout *m_form;
    Setter m_setter;
};
