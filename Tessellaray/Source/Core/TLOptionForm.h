#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>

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

    // Shows the options in owner's number boxes, check boxes and colour wells, each by its key;
    // a colour without a value shows as black. The controls report what they are given,
    // as they do a change of the user's.
    static void showOptions(const QWidget *owner, const QVariantMap &options);

private:
    QWidget *m_owner;
    QFormLayout *m_form;
    Setter m_setter;
};
