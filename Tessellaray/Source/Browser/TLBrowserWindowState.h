#pragma once

#include "Platform/Geometry/Point.h"
#include "Platform/Geometry/Size.h"

#include <QByteArray>
#include <QString>
#include <QVariantMap>

#include <optional>

// A browser window's state: its values, the dictionary of four-character keys they are kept
// in, and its two extended attributes on the browser file: the state itself, and apart from it
// the search text and the filter (compressed), so that a large filter never costs the rest of
// the state.
//
//     "topl" frame's top-left corner   "wcsz" content size     "thsz" thumbnail size
//     "brdm" display mode              "scrt" sort criterion   "soaz" ascending
//     "rews" window states shown       "flls" full screen      "scrp" scroll position
//     "sidx" selection (archived index set)   "srst" search text   "flpr" filter (its text)
struct TLBrowserWindowState
{
    // A value a state does not hold leaves the window's own as it is. Every member has an
    // initializer of its own, so a state may be written naming only some of them.
    std::optional<platform::Point> topLeft{};
    std::optional<platform::Size> contentSize{};
    std::optional<int> thumbSize{};
    std::optional<int> displayMode{};
    std::optional<int> sortCriterion{};
    std::optional<bool> sortAscending{};
    std::optional<bool> restoreStates{};
    bool fullScreen = false;
    std::optional<platform::Point> scrollPoint{};
    // An archived index set; empty for none.
    QByteArray selection{};
    // The search field's text, or else the filter of search results in its stored form.
    std::optional<QString> searchText{};
    std::optional<QString> filter{};

    friend bool operator==(const TLBrowserWindowState &, const TLBrowserWindowState &) = default;

    // Numbers of any kind read as whole numbers (saturated); a key missing gives no value.
    static TLBrowserWindowState fromMap(const QVariantMap &state);
    // Every value held, under its key; full screen always.
    QVariantMap toMap() const;

    static const QString topLeftKey;        // "topl"
    static const QString contentSizeKey;    // "wcsz"
    static const QString thumbSizeKey;      // "thsz"
    static const QString displayModeKey;    // "brdm"
    static const QString sortCriterionKey;  // "scrt"
    static const QString sortAscendingKey;  // "soaz"
    static const QString restoreStatesKey;  // "rews"
    static const QString fullScreenKey;     // "flls"
    static const QString scrollPointKey;    // "scrp"
    static const QString selectionKey;      // "sidx"
    static const QString searchTextKey;     // "srst"
    static const QString filterKey;         // "flpr"

    static const QString stateAttribute;        // "com.tessellaray.Tessellaray.BrowserState"
    static const QString filterAttribute;       // "com.tessellaray.Tessellaray.BrowserFilterParams2"
    static const QString legacyFilterAttribute; // "com.tessellaray.Tessellaray.BrowserFilterParams"
    // The most a filter attribute may inflate to.
    static constexpr qsizetype maximumFilterSize = 4 * 1024 * 1024;

    // Writes the state into the file's attributes, as the dictionary toMap() gives: the state
    // attribute first; only once it is written, the older filter attribute goes and the filter
    // attribute holds the search text and filter, or goes when there are none. False when the
    // state cannot be encoded or written (the file's attributes are then as they were), or when
    // the filter cannot be written (its attribute then goes, so that no other search comes back
    // with this state).
    [[nodiscard]] static bool writeToFile(const TLBrowserWindowState &state, const QString &path);
    // The state the file's attributes hold, the filter attribute's entries added; none without a
    // state attribute, when it does not decode or when it holds no entry. A filter attribute that
    // does not decode is left out.
    static std::optional<TLBrowserWindowState> readFromFile(const QString &path);
};
