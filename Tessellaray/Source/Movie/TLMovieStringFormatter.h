#pragma once

#include "Platform/Transformers/Formatter.h"

// The formatter of the movie time fields: the text is the value, and while typing a field takes
// at most 12 characters, each a digit or one of "+-:.".
class TLMovieStringFormatter : public platform::Formatter
{
public:
    static constexpr int maximumLength = 12;

    QString stringForObjectValue(const QVariant &object) const override;
    bool getObjectValue(QVariant *object, const QString &string, QString *errorDescription) const override;
    bool isPartialStringValid(const QString &partialString, QString *newEditingString,
                              QString *errorDescription) const override;
};
