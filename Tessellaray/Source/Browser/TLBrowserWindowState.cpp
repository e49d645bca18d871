/*
 * Turns a browser window's state into a dictionary and back, and keeps it in two extended
 * attributes of the browser file. writeToFile() takes the map from toMap(), moves the search text
 * and filter into a second map and stores each map in its own attribute; readFromFile() merges the
 * two and hands the result to fromMap(). For the optional values, a missing key and an empty
 * optional stand for each other in both directions. The keys are part of the stored format, so
 * changing one loses the values already saved under it.
 */
#include "Tessellaray/Source/Browser/TLBrowserWindowState.h"

#include "Platform/Geometry/GeometryStrings.h"
#include "Tessellaray/Source/Core/TLData.h"
#include "Tessellaray/Source/Core/TLMetadata.h"
#include "Tessellaray/Source/Core/TLNumberValue.h"
#include "Tessellaray/Source/Core/TLSerializer.h"

const QString TLBrowserWindowState::topLeftKey = QStringLiteral("topl");
const QString TLBrowserWindowState::contentSizeKey = QStringLiteral("wcsz");
const QString TLBrowserWindowState::thumbSizeKey = QStringLiteral("thsz");
const QString TLBrowserWindowState::displayModeKey = QStringLiteral("brdm");
const QString TLBrowserWindowState::sortCriterionKey = QStringLiteral("scrt");
const QString TLBrowserWindowState::sortAscendingKey = QStringLiteral("soaz");
const QString TLBrowserWindowState::restoreStatesKey = QStringLiteral("rews");
const QString TLBrowserWindowState::fullScreenKey = QStringLiteral("flls");
const QString TLBrowserWindowState::scrollPointKey = QStringLiteral("scrp");
const QString TLBrowserWindowState::selectionKey = QStringLiteral("sidx");
const QString TLBrowserWindowState::searchTextKey = QStringLiteral("srst");
const QString TLBrowserWindowState::filterKey = QStringLiteral("flpr");

const QString TLBrowserWindowState::stateAttribute = QStringLiteral("com.tessellaray.Tessellaray.BrowserState");
const QString TLBrowserWindowState::filterAttribute =
    QStringLiteral("com.tessellaray.Tessellaray.BrowserFilterParams2");
const QString TLBrowserWindowState::legacyFilterAttribute =
    QStringLiteral("com.tessellaray.Tessellaray.BrowserFilterParams");

namespace {

// The presence of the key decides, not its value: a stored 0 is a value to apply, a missing key is
// none.
std::optional<int> intIn(const QVariantMap &state, const QString &key)
{
    return state.contains(key) ? std::optional(TLNumberValue::intValue(state.value(key))) : std::nullopt;
}

// A stored false counts as a value: "soaz" with false asks for descending order, while no "soaz"
// leaves the window's order alone.
std::optional<bool> boolIn(const QVariantMap &state, const QString &key)
{
    return state.contains(key) ? std::optional(state.value(key).toBool()) : std::nullopt;
}

std::optional<QString> textIn(const QVariantMap &state, const QString &key)
{
    return state.contains(key) ? std::optional(state.value(key).toString()) : std::nullopt;
}

} // namespace

TLBrowserWindowState TLBrowserWindowState::fromMap(const QVariantMap &state)
{
    TLBrowserWindowState read;
    if (const std::optional<QString> text = textIn(state, topLeftKey))
        read.topLeft = platform::pointFromString(*text);
    if (const std::optional<QString> text = textIn(state, contentSizeKey))
        read.contentSize = platform::sizeFromString(*text);
    read.thumbSize = intIn(state, thumbSizeKey);
    read.displayMode = intIn(state, displayModeKey);
    read.sortCriterion = intIn(state, sortCriterionKey);
    read.sortAscending = boolIn(state, sortAscendingKey);
    read.restoreStates = boolIn(state, restoreStatesKey);
    // Not optional: a missing key gives an invalid QVariant, which reads as false.
    read.fullScreen = state.value(fullScreenKey).toBool();
    // An empty text is no position, as the window never writes one.
    if (const QString text = state.value(scrollPointKey).toString(); !text.isEmpty())
        read.scrollPoint = platform::pointFromString(text);
    read.selection = state.value(selectionKey).toByteArray();
    read.searchText = textIn(state, searchTextKey);
    read.filter = textIn(state, filterKey);
    return read;
}

// The reverse of fromMap(). Values not held are left out rather than written as a default, since a
// default would override the window's own value when read back.
QVariantMap TLBrowserWindowState::toMap() const
{
    QVariantMap state;
    if (topLeft)
        state.insert(topLeftKey, platform::stringFromPoint(*topLeft));
    if (contentSize)
        state.insert(contentSizeKey, platform::stringFromSize(*contentSize));
    // The pairs only refer to the static keys and this state's members, which outlive the loop.
    const std::pair<const QString &, const std::optional<int> &> numbers[] = {
        {thumbSizeKey, thumbSize}, {displayModeKey, displayMode}, {sortCriterionKey, sortCriterion}};
    for (const auto &[key, number] : numbers) {
        if (number)
            state.insert(key, qint64(*number));
    }
    if (sortAscending)
        state.insert(sortAscendingKey, *sortAscending);
    if (restoreStates)
        state.insert(restoreStatesKey, *restoreStates);
    // Written even when false, so the map has at least one entry and readFromFile() does not take
    // a saved state for an empty one.
    state.insert(fullScreenKey, fullScreen);
    if (scrollPoint)
        state.insert(scrollPointKey, platform::stringFromPoint(*scrollPoint));
    if (!selection.isEmpty())
        state.insert(selectionKey, selection);
    if (searchText)
        state.insert(searchTextKey, *searchText);
    if (filter)
        state.insert(filterKey, *filter);
    return state;
}

bool TLBrowserWindowState::writeToFile(const TLBrowserWindowState &state, const QString &path)
{
    QVariantMap rest = state.toMap();
    QVariantMap filter;
    // take() removes the entry from the main map as it moves it. A state with the search text
    // "cat" leaves "srst" only in the second map, and "flls" and the others in the first.
    for (const QString &key : {searchTextKey, filterKey}) {
        if (rest.contains(key))
            filter.insert(key, rest.take(key));
    }
    // An empty result means the encoding failed; this is tested before any attribute is touched.
    const QByteArray data = TLSerializer::dataFromPropertyList(rest);
    if (data.isEmpty() || !TLMetadata::setMetadata(data, stateAttribute, path))
        return false;
    TLMetadata::removeMetadataForKey(legacyFilterAttribute, path);
    // The attribute has to go here: if it stayed, readFromFile() would merge an earlier search
    // into this state.
    if (filter.isEmpty()) {
        TLMetadata::removeMetadataForKey(filterAttribute, path);
        return true;
    }
    const QByteArray compressed = TLData::dataCompressedWithGZIP(TLSerializer::dataFromPropertyList(filter));
    if (!compressed.isEmpty() && TLMetadata::setMetadata(compressed, filterAttribute, path))
        return true;
    TLMetadata::removeMetadataForKey(filterAttribute, path);
    return false;
}

std::optional<TLBrowserWindowState> TLBrowserWindowState::readFromFile(const QString &path)
{
    const std::optional<QByteArray> data = TLMetadata::metadataForKey(stateAttribute, path);
    if (!data)
        return std::nullopt;
    const QVariant decoded = TLSerializer::propertyListFromData(*data);
    // The exact type is tested because toMap() on any other value would quietly give an empty map.
    if (decoded.metaType().id() != QMetaType::QVariantMap)
        return std::nullopt;
    QVariantMap state = decoded.toMap();
    if (const std::optional<QByteArray> compressed = TLMetadata::metadataForKey(filterAttribute, path)) {
        // The limit, 4 * 1024 * 1024 = 4194304 bytes, bounds the memory a small compressed
        // attribute can take when inflated. An empty result becomes an invalid QVariant, which
        // fails the type test below, and the rest of the state is still used.
        const QByteArray inflated = TLData::dataDecompressedWithGZIP(*compressed, maximumFilterSize);
        const QVariant filter = inflated.isEmpty() ? QVariant() : TLSerializer::propertyListFromData(inflated);
        if (filter.metaType().id() == QMetaType::QVariantMap) {
            const QVariantMap entries = filter.toMap();
            // insert() replaces, so where both attributes hold a key, the filter attribute's value
            // wins.
            for (auto it = entries.cbegin(); it != entries.cend(); ++it)
                state.insert(it.key(), it.value());
        }
    }
    // Tested after the merge, so an empty state dictionary still counts when the filter attribute
    // adds a search text.
    if (state.isEmpty())
        return std::nullopt;
    return fromMap(state);
}
