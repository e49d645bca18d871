/*
 * Checks, holds and stores the options of a slideshow. Construction checks a run's dictionary and
 * builds the file filter from it as a separate object; writeBack() joins the two again and merges
 * part of the result into the stored preference. The static functions work on plain dictionaries
 * outside a run, and take their replacement values from the factory options.
 */
#include "Tessellaray/Source/Slideshow/TLSlideshowOptions.h"

#include "Tessellaray/Source/Core/TLApplication.h"
#include "Tessellaray/Source/Core/TLNumberValue.h"
#include "Tessellaray/Source/Core/TLPreferenceKeys.h"
#include "Tessellaray/Source/Core/TLPreferences.h"

#include <QCoreApplication>
#include <QSet>

const QString TLSlideshowOptions::timeBetweenItemsKey = QStringLiteral("timeBetweenItems");
const QString TLSlideshowOptions::transitionTypeKey = QStringLiteral("transitionType");
const QString TLSlideshowOptions::playModeKey = QStringLiteral("playMode");
const QString TLSlideshowOptions::playTimeKey = QStringLiteral("playTime");
const QString TLSlideshowOptions::sortingKey = QStringLiteral("sorting");
const QString TLSlideshowOptions::openNestedFoldersKey = QStringLiteral("openNestedFolders");
const QString TLSlideshowOptions::typesKey = QStringLiteral("types");
const QString TLSlideshowOptions::labelsKey = QStringLiteral("labels");
const QString TLSlideshowOptions::minimumRatingKey = QStringLiteral("minimumRating");
const QString TLSlideshowOptions::filteredTypesKey = QStringLiteral("filteredTypes");
const QString TLSlideshowOptions::folderBookmarksKey = QStringLiteral("folderBookmarks");
const QString TLSlideshowOptions::historyKey = QStringLiteral("history");
const QString TLSlideshowOptions::soundtrackBookmarksKey = QStringLiteral("soundtrackBookmarks");
const QString TLSlideshowOptions::soundtrackFileIndexKey = QStringLiteral("soundtrackFileIndex");

QString TLSlideshowOptions::transitionTitle(int type)
{
    static const char *const titles[transitionTypeCount] = {"Slide Down", "Dissolve", "Slide Right",
                                                            "Zoom Out",   "Swing",    "Fade and Grow"};
    // Types count from 1 and the table from 0: type 1 gives "Slide Down", type 6 "Fade and Grow".
    // Type 0 and randomTransition (-1) have no title and give a null string.
    if (type < 1 || type > transitionTypeCount)
        return QString();
    return QCoreApplication::translate("TLSlideshowOptions", titles[type - 1]);
}

namespace {

// Pictures and videos: what a slideshow shows.
constexpr qint64 imagesAndVideo = 6;
constexpr qint64 imagesAndMovies = 1;

// A value outside the range becomes the factory's; a missing one reads as 0 and stays missing.
void keepInRange(QVariantMap &values, const QVariantMap &factory, const QString &key, qint64 minimum,
                 qint64 maximum)
{
    // Because a missing value reads as 0, the range passed in must include 0; otherwise a missing
    // key would be filled with the factory's value.
    const qint64 value = TLNumberValue::integerValue(values.value(key));
    if (value >= minimum && value <= maximum)
        return;
    // A key the factory lacks is removed, so that later reads use their fallback and not the bad
    // value.
    if (factory.contains(key))
        values.insert(key, factory.value(key));
    else
        values.remove(key);
}

// A value outside the range becomes its nearer end; a missing one stays missing.
void clampToRange(QVariantMap &values, const QString &key, double minimum, double maximum)
{
    const auto found = values.constFind(key);
    if (found == values.constEnd())
        return;
    const double value = TLNumberValue::doubleValue(*found);
    // With a range of 0 to 60, 75 becomes 60 and -3 becomes 0, where keepInRange() would put the
    // factory's value for both.
    if (value >= minimum && value <= maximum)
        return;
    // A NaN goes to the lower end.
    values.insert(key, value > maximum ? maximum : minimum);
}

} // namespace

TLSlideshowOptions::TLSlideshowOptions(QVariantMap values) : m_values(std::move(values))
{
    const QVariantMap factory = factoryOptions();
    keepInRange(m_values, factory, timeBetweenItemsKey, 0, maximumTimeBetweenItems);
    keepInRange(m_values, factory, transitionTypeKey, randomTransition, transitionTypeCount);
    keepInRange(m_values, factory, playTimeKey, 0, maximumPlayTime);

    // From here on the filter object is what counts: setOpenTypes() does not touch the dictionary,
    // whose filter entries stay as they were until writeBack().
    m_openTypes = TLOpenTypes::openTypesWithDictionary(m_values);
    if (m_openTypes.types() == imagesAndMovies)
        m_openTypes.setTypes(imagesAndVideo);
    if (const std::optional<QStringList> custom = m_openTypes.filteredTypes()) {
        const QStringList shown = TLOpenTypes::identifiersForTypes(imagesAndVideo, std::nullopt);
        QStringList kept;
        QSet<QString> seen;
        for (const QString &type : *custom) {
            // The first occurrence of a type keeps its place and later ones are dropped, so A, B,
            // A becomes A, B.
            if (shown.contains(type) && !seen.contains(type)) {
                seen.insert(type);
                kept.append(type);
            }
        }
        // If no custom type is one the show can display, the filter is given an empty list.
        m_openTypes.setFilteredTypes(kept);
    }
}

qint32 TLSlideshowOptions::intValue(const QString &key, qint32 fallback) const
{
    // The fallback stands in for a missing key only; a value that is present but is not a number
    // goes through the conversion instead.
    const auto found = m_values.constFind(key);
    return found == m_values.constEnd() ? fallback : TLNumberValue::intValue(*found);
}

double TLSlideshowOptions::doubleValue(const QString &key, double fallback) const
{
    const auto found = m_values.constFind(key);
    return found == m_values.constEnd() ? fallback : TLNumberValue::doubleValue(*found);
}

void TLSlideshowOptions::setValue(const QString &key, const QVariant &value)
{
    // Stored before the observer is called, so that the observer reads the new value. The range
    // checks of the constructor are not repeated here, and setting an equal value calls the
    // observer too.
    m_values.insert(key, value);
    if (key == timeBetweenItemsKey && m_observer)
        m_observer();
}

void TLSlideshowOptions::removeValue(const QString &key)
{
    m_values.remove(key);
    // The observer is called even if the key was already missing.
    if (key == timeBetweenItemsKey && m_observer)
        m_observer();
}

QVariantMap TLSlideshowOptions::factoryOptions()
{
    return TLApplication::factoryDefaults().value(SlideshowOptions).toMap();
}

QVariantMap TLSlideshowOptions::panelOptions(QVariantMap stored)
{
    const QVariantMap factory = factoryOptions();
    clampToRange(stored, timeBetweenItemsKey, 0, maximumTimeBetweenItems);
    // Clamping comes first, while the value is still a double, so a number too large for an int is
    // already 60 when it is converted. The test keeps a missing key from being inserted as 0.
    if (stored.contains(timeBetweenItemsKey))
        stored.insert(timeBetweenItemsKey, TLNumberValue::intValue(stored.value(timeBetweenItemsKey)));
    clampToRange(stored, playTimeKey, 0, maximumPlayTime);
    keepInRange(stored, factory, playModeKey, playForTime, playOnce);
    keepInRange(stored, factory, transitionTypeKey, randomTransition, transitionTypeCount);
    if (stored.contains(typesKey)) {
        // The value 1 lies within 0 to 7 and would pass the range check below, so it is exchanged
        // for 6 separately.
        if (TLNumberValue::integerValue(stored.value(typesKey)) == imagesAndMovies)
            stored.insert(typesKey, imagesAndVideo);
        keepInRange(stored, factory, typesKey, 0, 7);
    }
    const qint64 soundtracks = stored.value(soundtrackBookmarksKey).toList().size();
    if (stored.contains(soundtrackFileIndexKey)) {
        const qint64 index = TLNumberValue::integerValue(stored.value(soundtrackFileIndexKey));
        // With three soundtracks, -1 to 2 are kept and 3 becomes -1. Without a soundtrack list the
        // size is 0, so an index of 0 or more becomes -1.
        if (index < -1 || index >= soundtracks)
            stored.insert(soundtrackFileIndexKey, -1);
    }
    return stored;
}

QVariantMap TLSlideshowOptions::defaultOptions()
{
    QVariantMap options = TLPreferences::objectForKey(SlideshowOptions).toMap();
    const QVariantMap factory = factoryOptions();
    // These four do not carry over from the stored preference. Without a stored preference the map
    // starts empty and ends up with just the factory values of these keys.
    for (const QString &key : {labelsKey, minimumRatingKey, openNestedFoldersKey, sortingKey}) {
        if (factory.contains(key))
            options.insert(key, factory.value(key));
        else
            options.remove(key);
    }
    return options;
}

QVariantMap TLSlideshowOptions::defaultBrowserOptions(bool singleUnsavedBrowser)
{
    QVariantMap options = defaultOptions();
    // Inserting a whole map overwrites the keys both maps hold, so the filter's entries replace
    // those from defaultOptions().
    options.insert(TLOpenTypes::openTypesWithTypes(imagesAndVideo).dictionary());
    options.insert(sortingKey, singleUnsavedBrowser ? 3 : unsorted);
    return options;
}

void TLSlideshowOptions::writeBack(bool oneShot)
{
    m_values.insert(m_openTypes.dictionary());
    // The removals below work on a copy, so this object keeps its full set of options.
    QVariantMap written = m_values;
    // A key removed here is not erased from the preference: the merge at the end leaves its stored
    // value as it was.
    for (const QString &key :
         {filteredTypesKey, folderBookmarksKey, labelsKey, minimumRatingKey, openNestedFoldersKey, typesKey})
        written.remove(key);
    if (written.contains(sortingKey) && intValue(sortingKey) == unsorted)
        written.remove(sortingKey);
    // In a one-shot run, playOnce (1) is left out, so a stored playLoop (0) survives. Another play
    // mode chosen during that run is still written.
    if (oneShot && written.contains(playModeKey) && intValue(playModeKey) == playOnce)
        written.remove(playModeKey);
    // Keys of other dictionaries that have no business here.
    for (const char *stray : {"sort", "sortCriterion", "sortOrder", "source", "type"})
        written.remove(QLatin1String(stray));

    const QVariant stored = TLPreferences::objectForKey(SlideshowOptions);
    if (!stored.isValid())
        return;
    QVariantMap merged = stored.toMap();
    // The run's values win over stored ones with the same key: a stored time of 5 and a written
    // one of 8 give 8. Stored keys the run does not write stay.
    merged.insert(written);
    TLPreferences::setObject(merged, SlideshowOptions);
}
