#pragma once

#include <QValidator>

namespace platform {

class Formatter;

// Gives a text field its formatter's judgement while it is typed: an edit the formatter
// refuses is undone, unless the formatter offers a text to show instead, which then takes the
// edit's place. The formatter is not owned and must outlive the validator.
class FormatterValidator : public QValidator
{
    Q_OBJECT

public:
    FormatterValidator(const Formatter *formatter, QObject *parent = nullptr);

    State validate(QString &input, int &position) const override;

private:
    const Formatter *m_formatter;
};

} // namespace platform
