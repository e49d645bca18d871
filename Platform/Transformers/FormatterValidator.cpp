/*
 * Translates the formatter's yes-or-no answer into a QValidator state; Intermediate is never
 * returned.
 */
#include "Platform/Transformers/FormatterValidator.h"

#include "Platform/Transformers/Formatter.h"

namespace platform {

FormatterValidator::FormatterValidator(const Formatter *formatter, QObject *parent)
    : QValidator(parent), m_formatter(formatter)
{
}

QValidator::State FormatterValidator::validate(QString &input, int &position) const
{
    if (!m_formatter)
        return Acceptable;
    QString replacement;
    if (m_formatter->isPartialStringValid(input, &replacement, nullptr))
        return Acceptable;
    // Null means that the formatter wrote no replacement. An empty but non-null string is one, and
    // clears the field.
    if (replacement.isNull())
        return Invalid;
    input = replacement;
    position = int(replacement.size());
    return Acceptable;
}

} // namespace platform
