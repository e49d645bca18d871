#pragma once

#include "Tessellaray/Source/Core/TLOpenTypes.h"

#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <functional>

// The options that steer one slideshow: the dictionary its starter hands in (or the one made
// from the preference "SlideshowOptions"), checked on arrival, changed during the run by the
// keys, the controls and the soundtrack, and partly written back to the preference at the end.
// The file filter of folder shows lives beside the dictionary as a TLOpenTypes while the show
// runs and goes back into it at the end. Main thread only.
class TLSlideshowOptions
{
public:
    static const QString timeBetweenItemsKey;
    static const QString transitionTypeKey;
    static const QString playModeKey;
    static const QString playTimeKey;
    static const QString sortingKey;
    static const QString openNestedFoldersKey;
    static const QString typesKey;
    static const QString labelsKey;
    static const QString minimumRatingKey;
    static const QString filteredTypesKey;
    static const QString folderBookmarksKey;
    static const QString historyKey;
    static const QString soundtrackBookmarksKey;
    static const QString soundtrackFileIndexKey;

    // Play modes and the sort code of the source's own order.
    static constexpr int playForTime = -1;
    static constexpr int playLoop = 0;
    static constexpr int playOnce = 1;
    static constexpr int unsorted = -1;
    static constexpr int shuffled = 7;
    static constexpr int randomTransition = -1;
    static constexpr int transitionTypeCount = 6;
    // The longest wait between items and the longest play time (11 h 55 min) a show takes.
    static constexpr int maximumTimeBetweenItems = 60;
    static constexpr int maximumPlayTime = 42900;
    // The menu title of an animated transition type (1 to transitionTypeCount), named after
    // what the viewer sees; both the Start Slideshow panel and the controls offer them.
    static QString transitionTitle(int type);

    TLSlideshowOptions() = default;
    // Takes the dictionary: out-of-range times and transition types become the factory values,
    // and the filter is made from it (movies become video, custom types keep only pictures and
    // videos).
    explicit TLSlideshowOptions(QVariantMap values);

    const QVariantMap &values() const { return m_values; }
    QVariant value(const QString &key) const { return m_values.value(key); }
    bool contains(const QString &key) const { return m_values.contains(key); }
    // A missing value reads as the fallback.
    qint32 intValue(const QString &key, qint32 fallback = 0) const;
    double doubleValue(const QString &key, double fallback = 0) const;
    void setValue(const QString &key, const QVariant &value);
    void removeValue(const QString &key);

    const TLOpenTypes &openTypes() const { return m_openTypes; }
    void setOpenTypes(const TLOpenTypes &types) { m_openTypes = types; }

    // Called after every change of "timeBetweenItems".
    void setTimeBetweenItemsObserver(std::function<void()> observer) { m_observer = std::move(observer); }

    // The options of a show started without any: the stored preference with the folder
    // filter's values and the sorting reset to the factory's.
    static QVariantMap defaultOptions();
    // Those of a show of browsers: pictures and videos, in the browsers' own order, or by path
    // for a single unsaved browser made for the show.
    static QVariantMap defaultBrowserOptions(bool singleUnsavedBrowser);

    // The end of a run: the filter goes back into the dictionary, and the run's timing,
    // transition, play mode (unless it was set for this run only), play time, sorting (unless
    // the source's own order), soundtrack and history are merged into the stored preference.
    // Nothing is written while the preference has no value at all.
    void writeBack(bool oneShot);

    // The stored options as the Start Slideshow panel offers them, so that the panel shows
    // what a show started from it applies: the time between items and the play time clamped
    // to their ranges, a play mode, transition or type set that the panel does not offer
    // replaced by the factory's (images and movies become images and video, as the show makes
    // them), and a soundtrack index beyond the soundtrack files replaced by none. Missing keys
    // stay missing.
    static QVariantMap panelOptions(QVariantMap stored);

    // The factory value of "SlideshowOptions".
    static QVariantMap factoryOptions();

private:
    QVariantMap m_values;
    TLOpenTypes m_openTypes;
    std::function<void()> m_observer;
};
