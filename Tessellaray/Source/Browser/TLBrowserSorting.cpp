/*
 * Turns sort codes, search text and stored filter text into sort descriptors and predicates that
 * name item attributes by string key path. The functions hold no state of their own apart from one
 * constant list of key paths, built on first use. That list bounds which attributes a stored
 * filter may name, while the search and siblings predicates are put together here from fixed key
 * paths.
 */
#include "Tessellaray/Source/Browser/TLBrowserSorting.h"

#include "Tessellaray/Source/Browser/TLBrowserLogging.h"

namespace {

using platform::SortDescriptor;
using Comparator = SortDescriptor::Comparator;

} // namespace

// The switch fills in the keys of the criterion and the shared tail adds the tie-break. Code 3
// with ascending false gives supertype, type, name and index, all four descending.
QList<SortDescriptor> TLBrowserSorting::sortDescriptorsForCriterion(int criterion, bool ascending)
{
    // Captures the direction once, so the keys of one list cannot run in different directions.
    const auto key = [ascending](const char *name, Comparator comparator = Comparator::Plain) {
        return SortDescriptor(QString::fromLatin1(name), ascending, comparator);
    };
    QList<SortDescriptor> descriptors;
    switch (criterion) {
    case ownOrder:
        // Returns past the shared tail, which would otherwise add a second index key in the
        // caller's direction.
        return {SortDescriptor(QStringLiteral("index"), true)};
    case 1:
        descriptors = {key("name", Comparator::FileName)};
        break;
    case 2:
        descriptors = {key("path", Comparator::FileName)};
        break;
    case 3:
        descriptors = {key("supertype", Comparator::FileName), key("type", Comparator::FileName),
                       key("name", Comparator::FileName)};
        break;
    case 4:
        descriptors = {key("creationDate")};
        break;
    case 5:
        descriptors = {key("modificationDate")};
        break;
    case 6:
        descriptors = {key("archiveDate")};
        break;
    case 7:
        descriptors = {key("fileSize")};
        break;
    case 10:
        descriptors = {key("overallDimensions")};
        break;
    case 11:
        descriptors = {key("label")};
        break;
    case 12:
        descriptors = {key("rating")};
        break;
    case 14:
        // The duration is held as text, so it needs the numeric comparison: character by
        // character, "10:00" would come before "9:59".
        descriptors = {key("durationString", Comparator::Numeric), key("name", Comparator::FileName)};
        break;
    default:
        // An empty list, without even the index key, tells the caller that the code gives no
        // order.
        return {};
    }
    // Two items rated 5 with indexes 3 and 8 come out as 3, 8 ascending and 8, 3 descending.
    descriptors.append(key("index"));
    return descriptors;
}

platform::Predicate TLBrowserSorting::searchPredicate(const QString &text)
{
    using platform::Predicate;
    const Predicate::Options caseless = platform::ValueComparison::CaseInsensitive;
    return Predicate::orPredicate({
        Predicate::comparison(QStringLiteral("name"), Predicate::Operator::Contains, text, caseless),
        Predicate::comparison(QStringLiteral("path"), Predicate::Operator::Contains, text, caseless),
        Predicate::comparison(QStringLiteral("notes"), Predicate::Operator::Contains, text, caseless),
        Predicate::comparison(QStringLiteral("arrangedKeywords"), Predicate::Operator::BeginsWith, text, caseless,
                              Predicate::Modifier::Any),
    });
}

platform::Predicate TLBrowserSorting::siblingsPredicate(const QString &folderName)
{
    using platform::Predicate;
    return Predicate::comparison(QStringLiteral("parentFolder"), Predicate::Operator::Equal, folderName,
                                 platform::ValueComparison::CaseInsensitive);
}

const QStringList &TLBrowserSorting::filterKeyPaths()
{
    // Built once and returned by reference; an attribute has to be listed here before a stored
    // filter that names it is accepted.
    static const QStringList keyPaths = {
        QStringLiteral("name"),           QStringLiteral("path"),
        QStringLiteral("notes"),          QStringLiteral("arrangedKeywords"),
        QStringLiteral("keywords.keyword"),QStringLiteral("parentFolder"),
        QStringLiteral("type"),           QStringLiteral("supertype"),
        QStringLiteral("label"),          QStringLiteral("rating"),
        QStringLiteral("fileSize"),       QStringLiteral("creationDate"),
        QStringLiteral("modificationDate"), QStringLiteral("archiveDate"),
        QStringLiteral("dimensions"),     QStringLiteral("overallDimensions"),
        QStringLiteral("durationString"), QStringLiteral("camera"),
        QStringLiteral("hasGPSData"),     QStringLiteral("isTransformed"),
        QStringLiteral("available"),      QStringLiteral("duplicate"),
        QStringLiteral("volumeName"),     QStringLiteral("host"),
        QStringLiteral("ID"),
    };
    return keyPaths;
}

std::optional<platform::Predicate> TLBrowserSorting::storedFilterPredicate(const QString &text)
{
    QString error;
    // The parser gets the permitted key paths and the length limit along with the text, so a
    // refusal for any reason arrives as an empty optional with its reason in error.
    std::optional<platform::Predicate> predicate =
        platform::Predicate::fromStoredString(text, filterKeyPaths(), maximumFilterLength, &error);
    if (!predicate)
        qCWarning(lcBrowser, "A stored browser filter is dropped: %s", qUtf8Printable(error));
    return predicate;
}
