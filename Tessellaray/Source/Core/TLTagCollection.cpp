/*
 * Reads and writes a file's tags, kept in one extended attribute as a property-list array of
 * strings, each a name alone or a name, a newline and a colour number. storedEntries() reads the
 * array afresh for each query by path. An object keeps only the coloured tags, grouped by number
 * in m_tags, as they were when it was made or last updated. setTagNames() does the writing, and
 * applyLabel() switches a label on or off through it, deciding by m_tags but editing the names now
 * in the file.
 */
#include "Tessellaray/Source/Core/TLTagCollection.h"

#include "Platform/ExtendedAttributes/ExtendedAttributes.h"
#include "Platform/Values/PropertyList.h"
#include "Platform/Windows/Alert.h"
#include "Tessellaray/Source/Core/TLLabel.h"
#include "Tessellaray/Source/Core/TLMetadata.h"
#include "Tessellaray/Source/Core/TLNumberValue.h"
#include "Tessellaray/Source/Core/TLPreferenceKeys.h"
#include "Tessellaray/Source/Core/TLPreferences.h"

#include <QCoreApplication>

#include <QSet>

using platform::ExtendedAttributes;
using platform::PropertyList;

const QString TLTagCollection::attributeName = QStringLiteral("com.apple.metadata:_kMDItemUserTags");

namespace {

// The array an attribute value holds; nullopt when it is not one.
std::optional<QVariantList> decodedEntries(const QByteArray &bytes)
{
    const QVariant value = PropertyList::read(bytes);
    // The type is checked first because toList() can answer an empty list for a value of another
    // type, which setTagNames() would take for a file without tags and overwrite.
    if (value.metaType() != QMetaType::fromType<QVariantList>())
        return std::nullopt;
    return value.toList();
}

// The stored array; an empty one without the attribute; nullopt when it is unreadable or is
// not an array.
std::optional<QVariantList> storedEntries(const QString &path)
{
    if (path.isEmpty())
        return std::nullopt;
    ExtendedAttributes::Failure failure = ExtendedAttributes::Failure::None;
    const std::optional<QByteArray> bytes = ExtendedAttributes::read(path, TLTagCollection::attributeName, &failure);
    // Only a missing attribute counts as no tags. Any other read failure gives nullopt, which
    // makes setTagNames() stop before it replaces a value it could not read.
    if (!bytes)
        return failure == ExtendedAttributes::Failure::Absent ? std::optional<QVariantList>(QVariantList()) : std::nullopt;
    return decodedEntries(*bytes);
}

// The name is what stands before the first newline: "Red\n6" gives "Red", and a plain "Work" gives
// "Work".
QString nameOf(const QVariant &entry)
{
    return entry.toString().section(QLatin1Char('\n'), 0, 0);
}

bool isTag(const QVariant &entry)
{
    return entry.metaType() == QMetaType::fromType<QString>();
}

// Needs exactly two parts: "Red\n6" gives the name "Red" with number 6, while a plain "Work" has
// one part and is left out. Number 0 is accepted, so a group 0 can exist.
std::optional<TLTagEntry> colouredEntry(const QVariant &entry)
{
    if (!isTag(entry))
        return std::nullopt;
    const QStringList parts = entry.toString().split(QLatin1Char('\n'));
    if (parts.size() != 2)
        return std::nullopt;
    const int number = TLNumberValue::leadingIntValue(parts.at(1));
    // Colours are label numbers; anything else is damage.
    if (number < 0 || number > 7)
        return std::nullopt;
    return TLTagEntry{parts.at(0), number};
}

QList<TLTagEntry> colouredEntries(const std::optional<QVariantList> &entries)
{
    QList<TLTagEntry> result;
    for (const QVariant &entry : entries.value_or(QVariantList())) {
        if (const std::optional<TLTagEntry> coloured = colouredEntry(entry))
            result.append(*coloured);
    }
    return result;
}

} // namespace

TLTagCollection::TLTagCollection(const QString &path)
    : m_tags(tagsForFileAtPath(path))
{
}

TLTagCollection TLTagCollection::tagCollectionWithFileAtPath(const QString &path)
{
    return TLTagCollection(path);
}

void TLTagCollection::updateWithFileAtPath(const QString &path)
{
    m_tags = tagsForFileAtPath(path);
}

QList<TLTagEntry> TLTagCollection::tagEntriesForFileAtPath(const QString &path)
{
    return colouredEntries(storedEntries(path));
}

// For an attribute value the caller has already read; a missing or undecodable value gives an
// empty list.
QList<TLTagEntry> TLTagCollection::tagEntriesOfAttribute(const std::optional<QByteArray> &value)
{
    return value ? colouredEntries(decodedEntries(*value)) : QList<TLTagEntry>();
}

// Each entry moves its group to the end, so the groups stand in the order of their last tags.
// Entries "Red\n6", "Work\n2", "Home\n6" give group 2 with Work, then group 6 with Red and Home;
// lastLabel() relies on this and answers 6.
QList<TLTagGroup> TLTagCollection::tagsForFileAtPath(const QString &path)
{
    QList<TLTagGroup> groups;
    for (const TLTagEntry &entry : tagEntriesForFileAtPath(path)) {
        const auto found = std::find_if(groups.begin(), groups.end(),
                                        [&](const TLTagGroup &group) { return group.number == entry.number; });
        TLTagGroup group{entry.number, {}};
        if (found != groups.end()) {
            group = *found;
            groups.erase(found);
        }
        group.names.append(entry.name);
        groups.append(group);
    }
    // A label without tags cannot occur here: labels are read from these same tags.
    return groups;
}

// Includes tags without a colour, which the groups leave out; nullopt means the attribute could
// not be read, an empty list that it has no tags.
std::optional<QStringList> TLTagCollection::tagNamesForFileAtPath(const QString &path)
{
    const std::optional<QVariantList> entries = storedEntries(path);
    if (!entries)
        return std::nullopt;
    QStringList names;
    for (const QVariant &entry : *entries) {
        if (isTag(entry))
            names.append(nameOf(entry));
    }
    return names;
}

// Stored entries whose names are still wanted stay as they are, in stored order and with their
// colours, and entries that are not strings are carried over untouched. Each match uses up one
// wanted name, so what is left over is new and goes at the end. With "Work\n2" and "Home" stored,
// asking for Home and New keeps "Home", drops Work and appends New.
bool TLTagCollection::setTagNames(const QStringList &names, const QString &path)
{
    const std::optional<QVariantList> entries = storedEntries(path);
    if (!entries)
        return false;
    QStringList wanted = names;
    QVariantList result;
    for (const QVariant &entry : *entries) {
        if (!isTag(entry))
            result.append(entry);
        else if (wanted.removeOne(nameOf(entry)))
            result.append(entry);
    }
    for (const QString &name : std::as_const(wanted)) {
        int colour = 0;
        // A new name equal to a label's name takes that label's number, the lowest one if several
        // match; other new names are stored without a colour.
        for (int label = 1; label <= 7 && colour == 0; ++label) {
            if (TLLabel::nameForLabel(label) == name)
                colour = label;
        }
        result.append(colour == 0 ? name : name + QLatin1Char('\n') + QString::number(colour));
    }
    // With nothing left the attribute is removed instead of storing an empty array, and one that
    // was already absent counts as success.
    if (result.isEmpty()) {
        ExtendedAttributes::Failure failure = ExtendedAttributes::Failure::None;
        return ExtendedAttributes::remove(path, attributeName, &failure) || failure == ExtendedAttributes::Failure::Absent;
    }
    const QByteArray bytes = PropertyList::write(result, PropertyList::Format::Binary);
    return !bytes.isEmpty() && TLMetadata::setMetadata(bytes, attributeName, path);
}

QList<int> TLTagCollection::labels() const
{
    QList<int> result;
    for (const TLTagGroup &group : m_tags)
        result.append(group.number);
    return result;
}

// The label of the file's last coloured tag, thanks to the group order; 0 also when there are no
// groups.
qint8 TLTagCollection::lastLabel() const
{
    return m_tags.isEmpty() ? 0 : qint8(m_tags.last().number);
}

bool TLTagCollection::containsLabel(int label) const
{
    return tagsWithLabel(label).has_value();
}

std::optional<QStringList> TLTagCollection::tagsWithLabel(int label) const
{
    for (const TLTagGroup &group : m_tags) {
        if (group.number == label)
            return group.names;
    }
    return std::nullopt;
}

// Bit n of the mask stands for label n, so label 6 is tested with 64. Group 0 is skipped and bit 0
// has no effect.
bool TLTagCollection::containsAnyUnorderedLabels(qint64 mask) const
{
    for (const TLTagGroup &group : m_tags) {
        if (group.number >= 1 && group.number <= 7 && (mask & (qint64(1) << group.number)))
            return true;
    }
    return false;
}

// Compares sets, so neither the order of the groups nor the names in them matter.
bool TLTagCollection::hasEqualLabelsTo(const TLTagCollection &other) const
{
    const QList<int> mine = labels();
    const QList<int> theirs = other.labels();
    return QSet<int>(mine.cbegin(), mine.cend()) == QSet<int>(theirs.cbegin(), theirs.cend());
}

// Answers 1 when the label was added, -1 when it was removed and 0 when nothing was written.
// Removing takes away every name of the label's group, not just the label's own. m_tags stays as
// it was, so call updateWithFileAtPath() before relying on this object again.
int TLTagCollection::applyLabel(int label, const QString &path)
{
    std::optional<QStringList> names = tagNamesForFileAtPath(path);
    if (!names)
        return 0;
    if (const std::optional<QStringList> group = tagsWithLabel(label)) {
        if (names->isEmpty())
            return 0;
        for (const QString &name : *group)
            names->removeAll(name);
        return setTagNames(*names, path) ? -1 : 0;
    }
    const QString name = TLLabel::nameForLabel(label);
    if (name.isEmpty())
        return 0;
    names->append(name);
    return setTagNames(*names, path) ? 1 : 0;
}

// Asks only when removal would take more than the label's own name; a label that is not set has no
// names here, so adding one needs no question.
bool TLTagCollection::shouldApplyLabel(int label, const QString &) const
{
    if (TLPreferences::boolForKey(SuppressFileTagWarning))
        return true;
    const QStringList names = tagsWithLabel(label).value_or(QStringList());
    const QString labelName = TLLabel::nameForLabel(label);
    if (names.isEmpty() || (names.size() == 1 && names.first() == labelName))
        return true;
    QStringList others = names;
    // The alert lists only the tags that would go along with the label, which it names separately.
    others.removeAll(labelName);

    platform::Alert alert;
    alert.alertStyle = platform::Alert::Warning;
    alert.showsSuppressionButton = true;
    alert.messageText = QCoreApplication::translate("TLTagCollection", "Remove label and related tags?");
    alert.informativeText =
        QCoreApplication::translate("TLTagCollection",
                                    "Removing the label \u201c%1\u201d will also remove these related tags from the file:\n\n\t%2")
            .arg(labelName, others.join(QStringLiteral("\n\t")));
    alert.addButton(QCoreApplication::translate("TLTagCollection", "Remove"));
    alert.addButton(QCoreApplication::translate("TLTagCollection", "Cancel"));
    const int answer = alert.runModal();
    TLPreferences::setBool(alert.suppressionButtonChecked, SuppressFileTagWarning);
    return answer == platform::Alert::FirstButtonReturn;
}
