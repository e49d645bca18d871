/*
 * Edits a list of search criteria as rows of widgets and turns them into a predicate. The allowed
 * criteria must be set before rows are made, since rows are built from that list and criteria are
 * found in it by name. m_rows holds the row order; adding, removing and loading change it and then
 * call layoutCriteria, which brings the widgets into line and emits criteriaChanged. For a search,
 * a row's criterion, rule and value are joined in one map, from which predicateForEntry picks a
 * format and a constant. Saved lists hold the same map without its key.
 */
#include "Tessellaray/Source/BrowserTools/TLCriteriaView.h"

#include "Platform/Values/PropertyListValue.h"
#include "Tessellaray/Source/BrowserTools/TLCriterionValueView.h"
#include "Tessellaray/Source/BrowserTools/TLCriterionView.h"

#include <QHash>
#include <QLineEdit>
#include <QVBoxLayout>

#include <cmath>
#include <limits>

namespace {

using platform::Predicate;
using Kind = TLCriterionValueView::Kind;

const QString KeyKey = QStringLiteral("key");
const QString NameKey = QStringLiteral("name");
const QString TypeKey = QStringLiteral("type");
const QString RuleKey = QStringLiteral("rule");
const QString ValueKey = QStringLiteral("value");

// The format strings of one rule. The first two ignore and respect case; the third is for kinds
// other than text, and a null there sends those kinds to the first two as well.
struct Formats
{
    const char *textIgnoringCase;
    const char *text;
    const char *other;
};

// Looks up formats by rule number. Rules 101 to 105 negate 1 to 5, while 51 and 52 compare order
// and so read the same with or without case. Saved criteria contain these numbers, so renumbering
// a rule would change what a saved list means.
const QHash<qint64, Formats> &formats()
{
    static const QHash<qint64, Formats> table{
        {1, {"%K LIKE[c] %@", "%K LIKE %@", "%K == %@"}},
        {2, {"%K CONTAINS[c] %@", "%K CONTAINS %@", nullptr}},
        {3, {"%K BEGINSWITH[c] %@", "%K BEGINSWITH %@", nullptr}},
        {4, {"%K ENDSWITH[c] %@", "%K ENDSWITH %@", nullptr}},
        {5, {"ANY %K LIKE[c] %@", "ANY %K LIKE %@", nullptr}},
        {51, {"%K >= %@", "%K >= %@", nullptr}},
        {52, {"%K <= %@", "%K <= %@", nullptr}},
        {101, {"NOT %K LIKE[c] %@", "NOT %K LIKE %@", "NOT %K == %@"}},
        {102, {"NOT %K CONTAINS[c] %@", "NOT %K CONTAINS %@", nullptr}},
        {103, {"NOT %K BEGINSWITH[c] %@", "NOT %K BEGINSWITH %@", nullptr}},
        {104, {"NOT %K ENDSWITH[c] %@", "NOT %K ENDSWITH %@", nullptr}},
        {105, {"NOT ANY %K LIKE[c] %@", "NOT ANY %K LIKE %@", nullptr}},
    };
    return table;
}

// The integer at the start of the text, as typed numbers are read: leading spaces and a sign
// allowed, reading stops at the first other character, 0 without digits, and a value past the
// range held at its end.
qint64 leadingInteger(const QString &text)
{
    qsizetype i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    bool negative = false;
    if (i < text.size() && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+')))
        negative = text.at(i++) == QLatin1Char('-');
    quint64 magnitude = 0;
    const quint64 limit = negative ? quint64(std::numeric_limits<qint64>::max()) + 1
                                   : quint64(std::numeric_limits<qint64>::max());
    for (; i < text.size() && text.at(i) >= QLatin1Char('0') && text.at(i) <= QLatin1Char('9'); ++i) {
        const quint64 digit = quint64(text.at(i).unicode() - '0');
        // Tested before multiplying, so the product cannot overflow. For a positive number,
        // 922337203685477580 followed by 7 still fits exactly; followed by 8 it is above (limit -
        // 8) / 10 and is held at the limit, where further digits leave it.
        magnitude = magnitude > (limit - digit) / 10 ? limit : magnitude * 10 + digit;
    }
    // The lowest value is returned directly because its magnitude is one more than a qint64 can
    // hold, so it cannot be converted first and negated afterwards.
    return negative ? (magnitude == limit ? std::numeric_limits<qint64>::min() : -qint64(magnitude))
                    : qint64(magnitude);
}

// The predicate's constant for the stored value of a kind, or none.
std::optional<QVariant> predicateValue(Kind kind, const QVariant &value)
{
    switch (kind) {
    case Kind::Text:
    case Kind::Keywords: {
        const QString text = value.toString();
        return text.isEmpty() ? std::nullopt : std::optional<QVariant>(text);
    }
    case Kind::Date: {
        bool ok = false;
        const double seconds = value.toDouble(&ok);
        const QDateTime date = ok ? platform::PropertyListValue::dateFromReferenceSeconds(seconds) : QDateTime();
        return date.isValid() ? std::optional<QVariant>(date) : std::nullopt;
    }
    case Kind::Number: {
        // Only empty text gives no constant: text without digits reads as 0, and 3000000000 is
        // held at 2147483647.
        const QString text = value.toString();
        if (text.isEmpty())
            return std::nullopt;
        // Widths and heights are 32-bit: larger numbers are held at the end of that range.
        const qint64 number = std::clamp<qint64>(leadingInteger(text), std::numeric_limits<qint32>::min(),
                                                 std::numeric_limits<qint32>::max());
        return QVariant(qint32(number));
    }
    case Kind::FileSize: {
        const QString text = value.toString();
        if (text.isEmpty())
            return std::nullopt;
        // Kilobytes to bytes in 64 bits; a size past that range is held at its end, which no
        // file reaches.
        constexpr qint64 largest = std::numeric_limits<qint64>::max();
        const qint64 kilobytes = std::max<qint64>(0, leadingInteger(text));
        // Dividing the limit keeps the test itself from overflowing: 3 becomes 3072, and anything
        // above 9007199254740991 kilobytes becomes the largest value.
        return QVariant(kilobytes > largest / 1024 ? largest : kilobytes * 1024);
    }
    case Kind::Rating:
    case Kind::Label:
    case Kind::Status:
        // Zero is a constant like any other here, so these kinds never drop out of the search for
        // lack of a value.
        return QVariant(value.toLongLong());
    case Kind::FileKind:
        switch (value.toLongLong()) {
        case 1:
            return QVariant(QStringLiteral("Image"));
        case 2:
            return QVariant(QStringLiteral("Sound"));
        case 3:
            return QVariant(QStringLiteral("Video"));
        default:
            return std::nullopt;
        }
    case Kind::Orientation:
        return QVariant(value.toLongLong() != 0);
    }
    return std::nullopt;
}

} // namespace

TLCriteriaView::TLCriteriaView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("criteriaView"));
    setFocusPolicy(Qt::StrongFocus);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_scrollView = new QScrollArea(this);
    m_scrollView->setObjectName(QStringLiteral("scrollView"));
    m_scrollView->setWidgetResizable(true);
    m_scrollView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_scrollView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Made without a parent because setWidget below passes its ownership to the scroll area.
    m_documentView = new QWidget;
    m_documentView->setObjectName(QStringLiteral("documentView"));
    auto *rows = new QVBoxLayout(m_documentView);
    rows->setContentsMargins(1, 1, 1, 1);
    rows->setSpacing(0);
    rows->addStretch(1);
    m_scrollView->setWidget(m_documentView);
    layout->addWidget(m_scrollView);
}

TLCriteriaView::~TLCriteriaView() = default;

void TLCriteriaView::setAllowedCriteria(const QVariantList &allowedCriteria)
{
    m_allowedCriteria = allowedCriteria;
    // Only maps count as criteria: a list of criterion, separator, criterion gives 2.
    m_maxCriteria = int(std::count_if(allowedCriteria.cbegin(), allowedCriteria.cend(), [](const QVariant &entry) {
        return entry.typeId() == QMetaType::QVariantMap;
    }));
}

// Makes a row without listing it: the caller must put it in m_rows before calling setCriterion,
// which works by position. The handlers look the row up when a signal arrives, because additions
// and removals shift positions.
TLCriterionView *TLCriteriaView::makeRow()
{
    auto *row = new TLCriterionView(m_allowedCriteria, m_documentView);
    connect(row, &TLCriterionView::addClicked, this, [this, row] { addCriterion(row); });
    connect(row, &TLCriterionView::removeClicked, this, [this, row] { removeCriterion(row); });
    connect(row, &TLCriterionView::criterionChosen, this, [this, row](int index) {
        if (index >= 0 && index < m_allowedCriteria.size())
            setCriterion(m_allowedCriteria.at(index).toMap(), indexOfCriterionView(row));
    });
    return row;
}

// Puts a new row directly after the given one, or at the end when that is null or not listed, and
// starts it with a criterion that no other row uses if there is one left.
void TLCriteriaView::addCriterion(TLCriterionView *after)
{
    if (!canAddCriterion())
        return;
    const int previous = indexOfCriterionView(after);
    const int at = previous >= 0 ? previous + 1 : int(m_rows.size());
    m_rows.insert(at, makeRow());
    // The row has to be listed by now, since setCriterion ignores positions outside m_rows; for
    // the first row, position 0 of an empty list would be refused.
    setCriterion(m_allowedCriteria.value(firstUnusedCriterionIndex()).toMap(), at);
    layoutCriteria();
}

void TLCriteriaView::removeCriterion(TLCriterionView *row)
{
    // A further signal from a row that is already removed but not yet deleted gets -1 here and is
    // ignored.
    const int index = indexOfCriterionView(row);
    if (index < 0 || !canRemoveCriterion())
        return;
    m_rows.removeAt(index);
    // The row's button may be the sender still on the stack.
    row->hide();
    row->deleteLater();
    layoutCriteria();
}

void TLCriteriaView::setCriterion(const QVariantMap &criterion, int row)
{
    if (row < 0 || row >= m_rows.size() || !m_rows.at(row))
        return;
    TLCriterionView *view = m_rows.at(row);
    auto *valueView = new TLCriterionValueView(criterion.value(TypeKey).toLongLong(), this);
    view->setCriterion(criterion, valueView, indexOfCriterionWithName(criterion.value(NameKey).toString()));
    // Editing in the old value field ends with it.
    setFocus();
}

// Appends rows to those already present until no more can be added, skipping entries that are not
// maps or whose name is not allowed. The layout runs once after the loop, so this method reports
// one change however many criteria it loads.
void TLCriteriaView::setCriteriaWithPropertyListRepresentation(const QVariantList &criteria)
{
    for (const QVariant &stored : criteria) {
        if (!canAddCriterion())
            break;
        const QVariantMap entry = stored.toMap();
        const int allowedIndex = indexOfCriterionWithName(entry.value(NameKey).toString());
        if (stored.typeId() != QMetaType::QVariantMap || allowedIndex < 0)
            continue;
        QVariantMap criterion = entry;
        const QVariantMap allowed = m_allowedCriteria.at(allowedIndex).toMap();
        // The allowed criterion's entries replace stored ones of the same name, so an old saved
        // list takes on the present key and type.
        for (auto it = allowed.cbegin(); it != allowed.cend(); ++it)
            criterion.insert(it.key(), it.value());
        criterion.remove(RuleKey);
        criterion.remove(ValueKey);
        m_rows.append(makeRow());
        setCriterion(criterion, int(m_rows.size()) - 1);
        // The saved value and rule can go in only now, because setCriterion has just given the row
        // its value view.
        TLCriterionValueView *valueView = m_rows.last()->valueView();
        valueView->setValue(entry.value(ValueKey));
        valueView->setRule(entry.value(RuleKey).toLongLong());
    }
    layoutCriteria();
}

QVariantList TLCriteriaView::propertyListRepresentation() const
{
    QVariantList list;
    for (const QPointer<TLCriterionView> &row : m_rows) {
        QVariantMap entry = row->criterion();
        // The key is not saved; loading finds it again through the criterion's name.
        entry.remove(KeyKey);
        entry.insert(RuleKey, row->valueView()->rule());
        entry.insert(ValueKey, row->valueView()->value());
        list.append(entry);
    }
    return list;
}

std::optional<Predicate> TLCriteriaView::predicateForEntry(const QVariantMap &entry, bool ignoringCase)
{
    const qint64 type = entry.value(TypeKey).toLongLong();
    const auto format = formats().constFind(entry.value(RuleKey).toLongLong());
    // Checked before the conversion to Kind, since the cast itself would let an unknown number
    // through.
    if (type < 0 || type >= TLCriterionValueView::kindCount() || format == formats().constEnd())
        return std::nullopt;
    const Kind kind = Kind(type);
    const std::optional<QVariant> value = predicateValue(kind, entry.value(ValueKey));
    if (!value)
        return std::nullopt;
    // Rule 1 with case ignored gives "%K LIKE[c] %@" for text but "%K == %@" for a rating. Rule 5
    // has no third format, so keywords use "ANY %K LIKE[c] %@".
    const char *text = kind == Kind::Text ? (ignoringCase ? format->textIgnoringCase : format->text)
                                          : (format->other ? format->other
                                             : ignoringCase ? format->textIgnoringCase
                                                            : format->text);
    return Predicate::fromFormat(QString::fromLatin1(text), {entry.value(KeyKey).toString(), *value});
}

std::optional<Predicate> TLCriteriaView::predicateForCriterion(int row, bool ignoringCase) const
{
    const TLCriterionView *view = criterionViewAt(row);
    if (!view)
        return std::nullopt;
    QVariantMap entry = view->criterion();
    entry.insert(RuleKey, view->valueView()->rule());
    entry.insert(ValueKey, view->valueView()->value());
    return predicateForEntry(entry, ignoringCase);
}

QList<Predicate> TLCriteriaView::subpredicatesIgnoringCase(bool ignoringCase) const
{
    QList<Predicate> predicates;
    for (int row = 0; row < m_rows.size(); ++row) {
        // A row without a usable value, such as an empty text, is left out and so does not narrow
        // the search.
        if (const std::optional<Predicate> predicate = predicateForCriterion(row, ignoringCase))
            predicates.append(*predicate);
    }
    return predicates;
}

Predicate TLCriteriaView::predicateWithConjunction(qint32 conjunction, bool ignoringCase) const
{
    const QList<Predicate> predicates = subpredicatesIgnoringCase(ignoringCase);
    // 1 joins the criteria with "and"; any other number joins them with "or".
    return conjunction == 1 ? Predicate::andPredicate(predicates) : Predicate::orPredicate(predicates);
}

TLCriterionView *TLCriteriaView::criterionViewAt(int row) const
{
    return row >= 0 && row < m_rows.size() ? m_rows.at(row).data() : nullptr;
}

int TLCriteriaView::indexOfCriterionView(const TLCriterionView *view) const
{
    for (int i = 0; i < m_rows.size(); ++i) {
        // The check for null matters because a QPointer whose row has been destroyed would compare
        // equal to a null view.
        if (view && m_rows.at(i) == view)
            return i;
    }
    return -1;
}

int TLCriteriaView::indexOfCriterionWithName(const QString &name) const
{
    for (int i = 0; i < m_allowedCriteria.size(); ++i) {
        const QVariant &allowed = m_allowedCriteria.at(i);
        if (allowed.typeId() == QMetaType::QVariantMap && allowed.toMap().value(NameKey).toString() == name)
            return i;
    }
    return -1;
}

// Returns a position in the allowed list, separators counted: with criterion A, a separator and
// criterion B, and A in use, the result is 2. With both in use it is 0, so A appears twice.
int TLCriteriaView::firstUnusedCriterionIndex() const
{
    for (int i = 0; i < m_allowedCriteria.size(); ++i) {
        const QVariant &allowed = m_allowedCriteria.at(i);
        if (allowed.typeId() != QMetaType::QVariantMap)
            continue;
        const QString name = allowed.toMap().value(NameKey).toString();
        const bool used = std::any_of(m_rows.cbegin(), m_rows.cend(), [&name](const QPointer<TLCriterionView> &row) {
            return row->criterion().value(NameKey).toString() == name;
        });
        if (!used)
            return i;
    }
    // All are used: the first allowed criterion, not a separator before it.
    for (int i = 0; i < m_allowedCriteria.size(); ++i) {
        if (m_allowedCriteria.at(i).typeId() == QMetaType::QVariantMap)
            return i;
    }
    return 0;
}

void TLCriteriaView::layoutCriteria()
{
    auto *rows = static_cast<QVBoxLayout *>(m_documentView->layout());
    // Rows run top-down in row order, above the stretch that keeps them at the top.
    for (const QPointer<TLCriterionView> &row : m_rows)
        rows->removeWidget(row);
    // A removed row awaiting deletion is no longer in m_rows, so inserting from position 0 pushes
    // it behind the remaining rows, where it stays hidden.
    for (int i = 0; i < m_rows.size(); ++i) {
        rows->insertWidget(i, m_rows.at(i));
        m_rows.at(i)->show();
    }
    const bool canAdd = canAddCriterion();
    const bool canRemove = canRemoveCriterion();
    for (const QPointer<TLCriterionView> &row : m_rows) {
        row->addButton()->setEnabled(canAdd);
        row->removeButton()->setEnabled(canRemove);
    }
    update();
    // Emitted last, so that listeners find the row order and the buttons already up to date.
    Q_EMIT criteriaChanged();
}

bool TLCriteriaView::isPartialStringValid(const QString &partialString, QString *, QString *, QObject *context)
{
    if (partialString.isEmpty())
        return true;
    const auto *valueView = qobject_cast<const TLCriterionValueView *>(context);
    if (!valueView)
        return false;
    const Kind kind = valueView->kind();
    const int limit = TLCriterionValueView::maximumLength(kind);
    // A kind whose maximum length is 0 accepts no typed text at all, apart from the empty string
    // passed above.
    if (limit == 0 || partialString.size() > limit)
        return false;
    if (!TLCriterionValueView::isNumeric(kind))
        return true;
    // Signs and spaces cannot be typed into numeric fields; leadingInteger accepts them for values
    // that arrive another way, such as from a saved list.
    return std::all_of(partialString.cbegin(), partialString.cend(),
                       [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
}
