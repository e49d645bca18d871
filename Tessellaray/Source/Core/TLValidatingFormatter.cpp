/*
 * Turns values into field text and back, and leaves the judging of partial input to a delegate.
 * The unit suffix steers both directions: it is appended for display, and its characters are taken
 * out again before a number is read. The numeric flag matters only for reading, where it chooses
 * between a float and the plain string.
 */
#include "Tessellaray/Source/Core/TLValidatingFormatter.h"

#include "Shared/TLString.h"
#include "Tessellaray/Source/Core/TLNumberValue.h"

#include <QLocale>

#include <charconv>

namespace {

// Floats are shown with the fewest digits that read back as the same float, so a value
// read from "0.1" does not come back as 0.100000001.
QString shortestText(float value)
{
    char buffer[64];
    // The shortest form of a float fits easily in 64 characters, so the error code is not looked
    // at.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return QString::fromLatin1(buffer, result.ptr - buffer);
}

QString description(const QVariant &object)
{
    if (object.metaType() == QMetaType::fromType<float>())
        return shortestText(object.toFloat());
    return object.toString();
}

} // namespace

TLValidatingFormatter::TLValidatingFormatter(Validating *delegate, bool numeric, const QString &unitSuffix,
                                             QObject *context)
    : m_numeric(numeric), m_unitSuffix(unitSuffix), m_context(context)
{
    setDelegate(delegate);
}

Validating *TLValidatingFormatter::delegate() const
{
    // A null pointer alone could also mean a delegate that never was a QObject; the flag tells
    // that case from a destroyed one.
    if (m_delegateIsObject && m_delegateObject.isNull())
        return nullptr;
    return m_delegate;
}

void TLValidatingFormatter::setDelegate(Validating *delegate)
{
    m_delegate = delegate;
    m_delegateObject = dynamic_cast<QObject *>(delegate);
    m_delegateIsObject = !m_delegateObject.isNull();
}

QString TLValidatingFormatter::stringForObjectValue(const QVariant &object) const
{
    if (m_unitSuffix.isEmpty())
        return description(object);
    // "%g" keeps six significant digits, so 1234567 becomes 1.23457e+06. It is formatted with a
    // point, which is then exchanged for the locale's separator.
    QString number = QString::asprintf("%g", double(TLNumberValue::floatValue(object)));
    number.replace(u'.', QLocale().decimalPoint());
    return TLString::stringByRemovingCharactersInSet(number, m_unitSuffix) + m_unitSuffix;
}

bool TLValidatingFormatter::getObjectValue(QVariant *object, const QString &string, QString *) const
{
    // Without a place to store the result, the call still reports success.
    if (!object)
        return true;
    if (!m_numeric) {
        *object = string;
        return true;
    }
    // With the suffix " px", the text "120 px" is reduced to "120" before scanning.
    const QString text =
        m_unitSuffix.isEmpty() ? string : TLString::stringByRemovingCharactersInSet(string, m_unitSuffix);
    qsizetype at = 0;
    while (at < text.size() && text[at].isSpace())
        ++at;
    const std::optional<double> number = TLNumberValue::scanDouble(text, &at, QLocale().decimalPoint());
    *object = TLNumberValue::floatFromDouble(number.value_or(0.0));
    return true;
}

bool TLValidatingFormatter::isPartialStringValid(const QString &partialString, QString *newEditingString,
                                                 QString *errorDescription) const
{
    Validating *validator = delegate();
    if (!validator)
        return false;
    return validator->isPartialStringValid(partialString, newEditingString, errorDescription, m_context);
}
