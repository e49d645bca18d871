/*
 * Builds and runs the operator and value controls of one criterion from a single table, in which
 * the position of an entry is the type number that criteria carry. The constructor maps the type
 * to a kind, fills the operator pop-up from that entry and lets the entry make the value control.
 * Afterwards the kind of widget decides how a value is read or set, through casts to a line edit,
 * a date editor or a combo box, so a new entry that uses one of these widgets needs no new branch
 * there. Text fields also get a formatter that passes their input to the delegate, and the
 * formatter has to stay alive for as long as the field uses its validator.
 */
#include "Tessellaray/Source/BrowserTools/TLCriterionValueView.h"

#include "Platform/Transformers/FormatterValidator.h"
#include "Platform/Values/PropertyListValue.h"
#include "Tessellaray/Source/Core/TLDrawnImage.h"
#include "Tessellaray/Source/Core/TLLabel.h"
#include "Tessellaray/Source/Core/TLLabelMenuDelegate.h"
#include "Tessellaray/Source/Core/TLRating.h"
#include "Tessellaray/Source/Core/TLValidatingFormatter.h"

#include <QDateTime>
#include <QDateTimeEdit>
#include <QHBoxLayout>
#include <QLineEdit>

#include <cmath>
#include <functional>

namespace {

using platform::PropertyListValue;
using Kind = TLCriterionValueView::Kind;

// Operator codes of the pop-ups.
constexpr qint64 Is = 1, Contains = 2, BeginsWith = 3, EndsWith = 4, AnyIs = 5, AtLeast = 51, AtMost = 52,
                 IsNot = 101, DoesNotContain = 102, AnyIsNot = 105;

// One entry of the table: what the operator pop-up offers and how the value control is made.
struct KindFactory
{
    // Titles stay untranslated here and go through tr() when a view is built. The first operator
    // is the one a new row starts with, because a combo box selects the first item added to it.
    QList<std::pair<const char *, qint64>> operators;
    // Makes the value control; tagged items go into pop-ups.
    std::function<QWidget *(QWidget *parent)> makeControl;
};

QComboBox *popUp(QWidget *parent, const QList<std::pair<QString, qint64>> &items)
{
    auto *control = new QComboBox(parent);
    for (const auto &[title, tag] : items)
        control->addItem(title, tag);
    return control;
}

QWidget *textField(QWidget *parent)
{
    return new QLineEdit(parent);
}

// The picker starts at the current local time, cut to whole seconds.
QWidget *datePicker(QWidget *parent)
{
    auto *picker = new QDateTimeEdit(parent);
    picker->setCalendarPopup(true);
    picker->setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    const QDateTime now = QDateTime::currentDateTime();
    // The display format shows no milliseconds, so they are taken off. Otherwise value() would
    // return a fraction of a second that nobody can see: 10:15:30.250 becomes 10:15:30.000.
    picker->setDateTime(now.addMSecs(-now.time().msec()));
    return picker;
}

// Stars are the visible titles, and the rating's name is given as tooltip and accessible text.
QWidget *ratingPopUp(QWidget *parent)
{
    auto *control = new QComboBox(parent);
    for (int rating = 0; rating <= 5; ++rating) {
        control->addItem(rating == 0 ? TLCriterionValueView::tr("None") : TLRating::starsForRating(rating), rating);
        // The rating doubles as the item index, which holds because the loop adds the items from 0
        // upwards without a gap.
        control->setItemData(rating, TLRating::nameForRating(rating), Qt::ToolTipRole);
        control->setItemData(rating, TLRating::nameForRating(rating), Qt::AccessibleTextRole);
    }
    return control;
}

QWidget *labelPopUp(QWidget *parent)
{
    auto *control = new QComboBox(parent);
    control->addItem(TLCriterionValueView::tr("None"), 0);
    // In the Label menu's order, so the same label is found at the same place.
    for (const int label : TLLabelMenuDelegate::labelsInMenuOrder())
        control->addItem(TLDrawnImage::iconWithImage(TLLabel::smallImageForLabel(label)), TLLabel::nameForLabel(label),
                         label);
    return control;
}

// The order must match the Kind enumeration, since entries are looked up by its value. An entry
// inserted in the middle would shift the later ones and give criteria already stored with those
// type numbers another meaning. The table is built on the first call and shared by the views.
const QList<KindFactory> &factories()
{
    static const QList<KindFactory> table{
        // Text
        {{{QT_TR_NOOP("is"), Is},
          {QT_TR_NOOP("contains"), Contains},
          {QT_TR_NOOP("begins with"), BeginsWith},
          {QT_TR_NOOP("ends with"), EndsWith},
          {QT_TR_NOOP("is not"), IsNot},
          {QT_TR_NOOP("does not contain"), DoesNotContain}},
         textField},
        // Keywords
        {{{QT_TR_NOOP("include"), AnyIs}, {QT_TR_NOOP("do not include"), AnyIsNot}}, textField},
        // Date
        {{{QT_TR_NOOP("is on or after"), AtLeast}, {QT_TR_NOOP("is on or before"), AtMost}}, datePicker},
        // Number
        {{{QT_TR_NOOP("is"), Is},
          {QT_TR_NOOP("is at least"), AtLeast},
          {QT_TR_NOOP("is at most"), AtMost},
          {QT_TR_NOOP("is not"), IsNot}},
         textField},
        // File size
        {{{QT_TR_NOOP("is at least"), AtLeast}, {QT_TR_NOOP("is at most"), AtMost}}, textField},
        // Rating
        {{{QT_TR_NOOP("is"), Is},
          {QT_TR_NOOP("is at least"), AtLeast},
          {QT_TR_NOOP("is at most"), AtMost},
          {QT_TR_NOOP("is not"), IsNot}},
         ratingPopUp},
        // Label
        {{{QT_TR_NOOP("is"), Is}, {QT_TR_NOOP("is not"), IsNot}}, labelPopUp},
        // Kind of file
        {{{QT_TR_NOOP("is"), Is}, {QT_TR_NOOP("is not"), IsNot}},
         [](QWidget *parent) {
             return popUp(parent, {{TLCriterionValueView::tr("Image"), 1},
                                   {TLCriterionValueView::tr("Sound"), 2},
                                   {TLCriterionValueView::tr("Video"), 3}});
         }},
        // Orientation
        {{{QT_TR_NOOP("is"), Is}},
         [](QWidget *parent) {
             return popUp(parent, {{TLCriterionValueView::tr("Portrait"), 1}, {TLCriterionValueView::tr("Landscape"), 0}});
         }},
        // Status
        {{{QT_TR_NOOP("is"), Is}},
         [](QWidget *parent) {
             return popUp(parent, {{TLCriterionValueView::tr("Yes"), 1}, {TLCriterionValueView::tr("No"), 0}});
         }},
    };
    return table;
}

// Searches by item data, not by position, because the two can differ: Portrait has tag 1 at index
// 0. Gives -1 when no item carries the tag.
int indexOfTag(const QComboBox *popUp, qint64 tag)
{
    for (int i = 0; i < popUp->count(); ++i) {
        if (popUp->itemData(i).toLongLong() == tag)
            return i;
    }
    return -1;
}

} // namespace

TLCriterionValueView::TLCriterionValueView(qint64 type, Validating *delegate, QWidget *parent)
    : QWidget(parent), m_type(type), m_kind(kindForType(type))
{
    setObjectName(QStringLiteral("valueView"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The index is always in range, because kindForType() has already turned unknown types into
    // Text.
    const KindFactory &factory = factories().at(m_kind);
    m_operatorPopUp = new QComboBox(this);
    m_operatorPopUp->setObjectName(QStringLiteral("operatorPopUp"));
    for (const auto &[title, code] : factory.operators)
        m_operatorPopUp->addItem(tr(title), code);
    layout->addWidget(m_operatorPopUp);
    m_valueControl = factory.makeControl(this);
    m_valueControl->setObjectName(QStringLiteral("valueControl"));
    layout->addWidget(m_valueControl, 1);
    // Only the kinds with a typed value need a formatter; for the date picker and the pop-ups
    // m_formatter stays null.
    if (auto *field = qobject_cast<QLineEdit *>(m_valueControl.data())) {
        // The view itself is the context, so that the delegate knows which limits apply.
        m_formatter = std::make_unique<TLValidatingFormatter>(delegate, isNumeric(m_kind), QString(), this);
        field->setValidator(new platform::FormatterValidator(m_formatter.get(), field));
        field->setMaxLength(maximumLength(m_kind));
    }
}

// Members are destroyed before the QWidget base deletes the child widgets, so without this step
// the field would for a moment hold a validator whose formatter is gone.
TLCriterionValueView::~TLCriterionValueView()
{
    // The validator refers to the formatter: let it go first.
    if (auto *field = qobject_cast<QLineEdit *>(m_valueControl.data()))
        field->setValidator(nullptr);
}

int TLCriterionValueView::kindCount()
{
    return int(factories().size());
}

// Types 0 to 9 map to themselves, while -1 or 10 gives Text. The original number stays in m_type,
// which lets value() tell a real text criterion from an unknown one.
TLCriterionValueView::Kind TLCriterionValueView::kindForType(qint64 type)
{
    return type >= 0 && type < kindCount() ? Kind(type) : Text;
}

// The limit is used twice, for typing through setMaxLength() and for stored texts in setValue(),
// so both ways into a field agree.
int TLCriterionValueView::maximumLength(Kind kind)
{
    switch (kind) {
    case Text:
        return 128;
    case Keywords:
        return 64;
    case Number:
    case FileSize:
        return 16;
    default:
        return 0;
    }
}

bool TLCriterionValueView::isNumeric(Kind kind)
{
    return kind == Number || kind == FileSize;
}

// No operator in the table has the code 0, so it can stand for no selection.
qint64 TLCriterionValueView::rule() const
{
    return m_operatorPopUp->currentIndex() >= 0 ? m_operatorPopUp->currentData().toLongLong() : 0;
}

// The operators offered depend on the kind. Code 3 (begins with) given to a date row matches
// nothing, and the row keeps its present operator.
void TLCriterionValueView::setRule(qint64 rule)
{
    if (const int index = indexOfTag(m_operatorPopUp, rule); index >= 0)
        m_operatorPopUp->setCurrentIndex(index);
}

QVariant TLCriterionValueView::value() const
{
    // A type the table does not know shows a text field but stores nothing.
    if (m_type != qint64(m_kind))
        return QString();
    if (const auto *field = qobject_cast<const QLineEdit *>(m_valueControl.data()))
        return field->text();
    // The picker works in local time, while the result counts from a fixed instant, so a stored
    // date does not depend on the time zone it was entered in.
    if (const auto *picker = qobject_cast<const QDateTimeEdit *>(m_valueControl.data()))
        return PropertyListValue::referenceSeconds(picker->dateTime());
    // With nothing selected the result is 0, which is also a real tag in some pop-ups, such as
    // None or Landscape.
    if (const auto *popUp = qobject_cast<const QComboBox *>(m_valueControl.data()))
        return popUp->currentIndex() >= 0 ? popUp->currentData().toLongLong() : qint64(0);
    return QString();
}

// Accepts stored data of any form. What does not fit is cut, clamped or ignored, depending on the
// control, and no failure is reported to the caller.
void TLCriterionValueView::setValue(const QVariant &value)
{
    if (auto *field = qobject_cast<QLineEdit *>(m_valueControl.data())) {
        // setText goes around the validator: keep only what could have been typed.
        QString text = value.toString().left(maximumLength(m_kind));
        // Keeps the leading digits only: "12.5" becomes "12", and "-5" becomes empty. The cut to
        // 16 characters comes first, so digits beyond it are lost as well.
        if (isNumeric(m_kind)) {
            const auto end = std::find_if(text.cbegin(), text.cend(),
                                          [](QChar c) { return c < QLatin1Char('0') || c > QLatin1Char('9'); });
            text.truncate(end - text.cbegin());
        }
        field->setText(text);
    } else if (auto *picker = qobject_cast<QDateTimeEdit *>(m_valueControl.data())) {
        bool ok = false;
        const double seconds = value.toDouble(&ok);
        // A text that is no number, an infinity or a NaN leaves the picker unchanged. NaN has to
        // be stopped here because std::clamp would pass it through.
        if (!ok || !std::isfinite(seconds))
            return;
        // The picker's own limits are converted to seconds so that the clamping happens before a
        // date is made from the number. A huge stored value thus ends at the latest date the
        // picker allows.
        const double earliest = PropertyListValue::referenceSeconds(picker->minimumDateTime());
        const double latest = PropertyListValue::referenceSeconds(picker->maximumDateTime());
        const QDateTime date = PropertyListValue::dateFromReferenceSeconds(std::clamp(seconds, earliest, latest));
        if (date.isValid())
            picker->setDateTime(date.toLocalTime());
    } else if (auto *popUp = qobject_cast<QComboBox *>(m_valueControl.data())) {
        // A value that cannot be read as a number counts as 0 here. This selects None, Landscape
        // or No where such an item exists and changes nothing for the kind of file, whose tags
        // start at 1.
        if (const int index = indexOfTag(popUp, value.toLongLong()); index >= 0)
            popUp->setCurrentIndex(index);
    }
}
