#pragma once

#include <QString>
#include <QVariant>

namespace platform {

// Turns the value of a text field into text and back, and judges text while it is typed.
// A field that has a formatter shows stringForObjectValue() of its value, stores the object
// getObjectValue() reads from the text when editing ends, and refuses an edit for which
// isPartialStringValid() answers false (showing *newEditingString instead when it was set).
class Formatter
{
public:
    virtual ~Formatter();

    virtual QString stringForObjectValue(const QVariant &object) const = 0;

    // False (with *errorDescription set when there is something to say) when the text does
    // not stand for a value. Either out-parameter may be null.
    virtual bool getObjectValue(QVariant *object, const QString &string, QString *errorDescription) const = 0;

    // Accepts every edit unless a subclass says otherwise. Either out-parameter may be null.
    virtual bool isPartialStringValid(const QString &partialString, QString *newEditingString,
                                      QString *errorDescription) const;
};

} // namespace platform
