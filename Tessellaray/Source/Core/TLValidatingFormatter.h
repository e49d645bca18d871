#pragma once

#include "Platform/Transformers/Formatter.h"

#include <QObject>
#include <QPointer>

// Judges the text of a field while it is typed, for a TLValidatingFormatter.
class Validating
{
public:
    // May set *newEditingString to a text to show instead, and *errorDescription; either
    // may be null. context is the one given to the formatter.
    virtual bool isPartialStringValid(const QString &partialString, QString *newEditingString,
                                      QString *errorDescription, QObject *context) = 0;

    virtual ~Validating() = default;
};

// The formatter of text fields whose owner judges partial input, optionally holding a number
// shown with a unit ("120 px").
//
// Neither the delegate nor the context is owned. Both are dropped when they are QObjects that
// are destroyed; a delegate that is not a QObject must outlive the formatter.
class TLValidatingFormatter : public platform::Formatter
{
public:
    TLValidatingFormatter(Validating *delegate, bool numeric, const QString &unitSuffix, QObject *context);

    bool isNumeric() const { return m_numeric; }
    void setNumeric(bool numeric) { m_numeric = numeric; }
    // Empty (or null) when the number has no unit.
    QString unitSuffix() const { return m_unitSuffix; }
    void setUnitSuffix(const QString &unitSuffix) { m_unitSuffix = unitSuffix; }
    Validating *delegate() const;
    void setDelegate(Validating *delegate);
    QObject *context() const { return m_context; }
    void setContext(QObject *context) { m_context = context; }

    // Without a unit suffix the object's text; with one, the object as a float in "%g" with
    // the user's decimal separator, without any character of the suffix, then the suffix.
    QString stringForObjectValue(const QVariant &object) const override;
    // Always succeeds. Not numeric: the string itself. Numeric: every character of the unit
    // suffix is removed wherever it stands, and the number at the start of the rest (in the
    // user's locale) becomes a float, 0 when there is none.
    bool getObjectValue(QVariant *object, const QString &string, QString *errorDescription) const override;
    // The delegate's answer, given the formatter's context; false without a delegate.
    bool isPartialStringValid(const QString &partialString, QString *newEditingString,
                              QString *errorDescription) const override;

private:
    bool m_numeric;
    QString m_unitSuffix;
    Validating *m_delegate = nullptr;
    // Set when the delegate is a QObject, so that its destruction is noticed.
    QPointer<QObject> m_delegateObject;
    bool m_delegateIsObject = false;
    QPointer<QObject> m_context;
};
