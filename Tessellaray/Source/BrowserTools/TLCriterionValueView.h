#pragma once

#include <QComboBox>
#include <QPointer>
#include <QVariant>
#include <QWidget>

#include <memory>

class TLValidatingFormatter;
class Validating;

// The operator and value part of one criterion row: an operator pop-up whose items carry the
// operator codes, and a value control that fits the kind of the criterion. Each kind is made by
// its own factory (see kindCount()); a kind outside the table is shown as text.
//
// Kinds: 0 text, 1 keywords, 2 date, 3 number, 4 file size in kilobytes, 5 rating, 6 label,
// 7 kind of file, 8 orientation, 9 status.
//
// Controls by object name: "operatorPopUp" (item data: operator code) and "valueControl" (a
// QLineEdit for kinds 0, 1, 3 and 4, a QDateTimeEdit for 2, a QComboBox whose item data are the
// tags for 5 to 9). Main thread only.
class TLCriterionValueView : public QWidget
{
    Q_OBJECT

public:
    enum Kind { Text, Keywords, Date, Number, FileSize, Rating, Label, FileKind, Orientation, Status };

    // The typed fields are judged by the validating delegate (not owned).
    TLCriterionValueView(qint64 type, Validating *delegate, QWidget *parent = nullptr);
    ~TLCriterionValueView() override;

    static int kindCount();
    // The kind whose controls a criterion type shows: the type itself, or Text outside the table.
    static Kind kindForType(qint64 type);
    // The most characters typed into the field of the kind; 0 for kinds without a text field.
    static int maximumLength(Kind kind);
    static bool isNumeric(Kind kind);

    qint64 type() const { return m_type; }
    Kind kind() const { return m_kind; }
    QComboBox *operatorPopUp() const { return m_operatorPopUp; }
    QWidget *valueControl() const { return m_valueControl; }

    // The selected operator code; 0 when none is selected.
    qint64 rule() const;
    // Selects the operator with that code; leaves the selection when there is none.
    void setRule(qint64 rule);

    // The value in the stored form: the text for the text fields, seconds since
    // 2001-01-01 00:00 UTC for a date, the selected tag for the pop-ups, "" for a type outside
    // the table.
    QVariant value() const;
    // Sets the control from the stored form. Texts longer than the field allows are cut; dates
    // outside the picker's range are brought into it; a tag that no item has leaves the pop-up
    // as it is.
    void setValue(const QVariant &value);

private:
    qint64 m_type;
    Kind m_kind;
    QPointer<QComboBox> m_operatorPopUp;
    QPointer<QWidget> m_valueControl;
    std::unique_ptr<TLValidatingFormatter> m_formatter;
};
