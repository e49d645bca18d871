/*
 * Supplies the defaults subclasses inherit; the check leaves both out-parameters untouched.
 */
#include "Platform/Transformers/Formatter.h"

namespace platform {

Formatter::~Formatter() = default;

bool Formatter::isPartialStringValid(const QString &, QString *, QString *) const
{
    return true;
}

} // namespace platform
