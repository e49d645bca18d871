/*
 * Converts a movie window's state to and from the key-value dictionary it is stored in. Reading
 * goes through small typed helpers that turn a missing or wrongly typed entry into an empty
 * optional, so one bad value does not stop the others from being read. Writing leaves out unset
 * values and flags that are off, and reading takes an absent flag as off, so the two directions
 * have to change together.
 */
#include "Tessellaray/Source/Movie/TLMovieWindowState.h"

#include "Platform/Geometry/GeometryStrings.h"
#include "Tessellaray/Source/Core/TLWindowState.h"
#include "Tessellaray/Source/Core/TLWindowStateKeys.h"

#include <cmath>

namespace {

// Checks the stored type before converting, because QVariant would otherwise turn text such as
// "1.5" or a boolean into a number. A missing key gives an invalid variant, which ends in the
// default case too.
std::optional<double> numberValue(const QVariantMap &state, const QString &key)
{
    const QVariant value = state.value(key);
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return value.toDouble();
    default:
        return std::nullopt;
    }
}

std::optional<bool> boolValue(const QVariantMap &state, const QString &key)
{
    // An integer 1 is not taken as true; only a real boolean counts.
    const QVariant value = state.value(key);
    if (value.typeId() != QMetaType::Bool)
        return std::nullopt;
    return value.toBool();
}

std::optional<QString> stringValue(const QVariantMap &state, const QString &key)
{
    const QVariant value = state.value(key);
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    return value.toString();
}

// A whole number that fits a track id; nothing for fractions and anything else.
std::optional<int> trackValue(const QVariantMap &state, const QString &key)
{
    const std::optional<double> number = numberValue(state, key);
    // Checked before the cast, since converting an out-of-range double to int is undefined. 3.0
    // gives 3 and 2.5 gives nothing; NaN fails the first comparison because it equals nothing, and
    // infinity passes that one but fails the range check.
    if (!number || *number != std::trunc(*number) || std::fabs(*number) > 2147483647.0)
        return std::nullopt;
    return int(*number);
}

TLTransform transformOf(const QVariantMap &state)
{
    TLTransform transform;
    transform.setFlippedHorizontal(boolValue(state, TLWindowStateFlippedHorizontalKey).value_or(false));
    transform.setFlippedVertical(boolValue(state, TLWindowStateFlippedVerticalKey).value_or(false));
    const std::optional<double> rotation = numberValue(state, TLWindowStateRotationKey);
    // Only these three turns are accepted, so the cast is exact. A stored 45 or 270 is ignored
    // while the flips read above still apply.
    if (rotation && (*rotation == 90 || *rotation == -90 || *rotation == 180))
        transform.setRotation(qint32(*rotation));
    return transform;
}

} // namespace

TLMovieWindowState TLMovieWindowState::fromDictionary(const QVariantMap &dictionary)
{
    TLMovieWindowState state;
    if (const std::optional<QString> topLeft = stringValue(dictionary, TLWindowStateTopLeftKey))
        state.topLeft = platform::pointFromString(*topLeft);
    state.zoom = numberValue(dictionary, TLWindowStateZoomKey);
    state.controlsHidden = boolValue(dictionary, TLWindowStateControlsHiddenKey);
    if (const std::optional<double> aspect = numberValue(dictionary, TLWindowStateMovieAspectKey))
        state.aspectRatioType = int(*aspect);
    // A plain flag falls back to off, whereas the optional fields stay unset, so a caller can tell
    // "not stored" from a stored false.
    state.fullScreen = boolValue(dictionary, TLWindowStateFullScreenKey).value_or(false);
    state.transform = transformOf(dictionary);
    if (const std::optional<QString> time = stringValue(dictionary, TLWindowStateMovieTimeKey))
        state.time = platform::MediaTime::fromText(*time);
    if (const std::optional<QString> selection = stringValue(dictionary, TLWindowStateMovieSelectionKey))
        state.selection = platform::MediaTimeRange::fromText(*selection);
    state.volume = numberValue(dictionary, TLWindowStateVolumeKey);
    state.muted = boolValue(dictionary, TLWindowStateMutedKey);
    state.loops = boolValue(dictionary, TLWindowStateLoopsKey).value_or(false);
    state.playsSelectionOnly = boolValue(dictionary, TLWindowStatePlaysSelectionOnlyKey);
    state.rate = numberValue(dictionary, TLWindowStateRateKey);
    state.audioTrack = trackValue(dictionary, TLWindowStateAudioTrackKey);
    state.subtitleTrack = trackValue(dictionary, TLWindowStateSubtitleTrackKey);
    return state;
}

QVariantMap TLMovieWindowState::dictionary() const
{
    QVariantMap dictionary;
    // Captures the dictionary variable by reference, so it still writes to the right map after the
    // reassignment further down.
    const auto flag = [&dictionary](const QString &key, bool on) {
        if (on)
            dictionary.insert(key, true);
    };
    if (topLeft)
        dictionary.insert(TLWindowStateTopLeftKey, platform::stringFromPoint(*topLeft));
    if (zoom)
        dictionary.insert(TLWindowStateZoomKey, *zoom);
    // Tests whether a value is set, not what it is: a stored false is written as well.
    if (controlsHidden)
        dictionary.insert(TLWindowStateControlsHiddenKey, *controlsHidden);
    // Widened to qint64, which is stored as LongLong, one of the types numberValue() accepts: 169
    // reads back as 169.
    if (aspectRatioType)
        dictionary.insert(TLWindowStateMovieAspectKey, qint64(*aspectRatioType));
    flag(TLWindowStateFullScreenKey, fullScreen);
    // The call returns the resulting map, so its result must be assigned back; the entries
    // gathered so far go in as its argument.
    dictionary = TLWindowState::windowStateBySettingTransform(transform, dictionary);
    if (time)
        dictionary.insert(TLWindowStateMovieTimeKey, time->text());
    if (selection)
        dictionary.insert(TLWindowStateMovieSelectionKey, selection->text());
    if (volume)
        dictionary.insert(TLWindowStateVolumeKey, *volume);
    if (muted)
        dictionary.insert(TLWindowStateMutedKey, *muted);
    flag(TLWindowStateLoopsKey, loops);
    if (playsSelectionOnly)
        dictionary.insert(TLWindowStatePlaysSelectionOnlyKey, *playsSelectionOnly);
    if (rate)
        dictionary.insert(TLWindowStateRateKey, *rate);
    if (audioTrack)
        dictionary.insert(TLWindowStateAudioTrackKey, qint64(*audioTrack));
    if (subtitleTrack)
        dictionary.insert(TLWindowStateSubtitleTrackKey, qint64(*subtitleTrack));
    return dictionary;
}
