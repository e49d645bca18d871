/*
 * Builds, reads and changes the dictionaries that describe how a document window looks. Stored
 * bytes become a dictionary first, and the typed readers then take single values from it,
 * accepting text as well as numbers. Changes to the transform share one path:
 * transformForWindowState() reads the keys into a TLTransform, the step alters it, and
 * writeTransform() puts it back. An absent transform key means the identity, so readers must treat
 * a missing key as a normal case.
 */
#include "Tessellaray/Source/Core/TLWindowState.h"

#include "Platform/Geometry/GeometryStrings.h"
#include "Tessellaray/Source/Core/TLNumberValue.h"
#include "Tessellaray/Source/Core/TLPreferenceKeys.h"
#include "Tessellaray/Source/Core/TLPreferences.h"
#include "Tessellaray/Source/Core/TLSerializer.h"
#include "Tessellaray/Source/Core/TLWindowStateKeys.h"

#include <QLoggingCategory>

#include <algorithm>
#include <array>

namespace {

Q_LOGGING_CATEGORY(lcWindowState, "tl.core.windowstate")

// A number read from the start of the text (after blanks; trailing text is ignored, as the
// readers of older stored states did); nothing when it does not start with one.
std::optional<double> numberFromText(const QString &text)
{
    const QString trimmed = text.trimmed();
    qsizetype position = 0;
    return TLNumberValue::scanDouble(trimmed, &position, u".");
}

bool isNumber(const QVariant &value)
{
    switch (value.typeId()) {
    // Booleans count as numbers, so floatValue() and integerValue() can read a stored true or
    // false.
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Float:
    case QMetaType::Double:
        return true;
    default:
        return false;
    }
}

// Writes the transform's keys, each only when it differs from the identity.
void writeTransform(QVariantMap &state, const TLTransform &transform)
{
    // The identity is expressed by absent keys, so the old ones must go first. Otherwise undoing a
    // flip would leave its earlier true behind.
    state.remove(TLWindowStateFlippedHorizontalKey);
    state.remove(TLWindowStateFlippedVerticalKey);
    state.remove(TLWindowStateRotationKey);
    if (transform.flippedHorizontal())
        state.insert(TLWindowStateFlippedHorizontalKey, true);
    if (transform.flippedVertical())
        state.insert(TLWindowStateFlippedVerticalKey, true);
    if (transform.rotation() != 0)
        state.insert(TLWindowStateRotationKey, qint64(transform.rotation()));
}

// The transform steps that show each Exif orientation upright, indexed by orientation;
// 0 is no step.
constexpr std::array<std::array<int, 2>, 9> orientationSteps{{
    {0, 0},
    {0, 0},
    {TLWindowState::FlipLeftToRight, 0},
    {TLWindowState::Rotate180, 0},
    {TLWindowState::FlipTopToBottom, 0},
    {TLWindowState::FlipLeftToRight, TLWindowState::RotateLeft},
    {TLWindowState::RotateRight, 0},
    {TLWindowState::FlipLeftToRight, TLWindowState::RotateRight},
    {TLWindowState::RotateLeft, 0},
}};

} // namespace

QVariantMap TLWindowState::defaultImageWindowState()
{
    // Widening the float to double is exact, so the stored value still equals zoomToFillScreen
    // when compared later. The other value, 0, fits the image.
    return {{TLWindowStateZoomKey,
             TLPreferences::boolForKey(OpenImagesMaximized) ? double(zoomToFillScreen) : 0.0},
            {TLWindowStateRestoresScrollingKey, true}};
}

QVariantMap TLWindowState::defaultMovieWindowState()
{
    // Unlike images, movies that do not fill the screen open at their actual size, zoom 1.
    QVariantMap state{{TLWindowStateZoomKey,
                       TLPreferences::boolForKey(OpenMoviesMaximized) ? double(zoomToFillScreen) : 1.0},
                      {TLWindowStateVolumeKey, 1.0}};
    if (!TLPreferences::boolForKey(ShowMovieController))
        state.insert(TLWindowStateControlsHiddenKey, true);
    return state;
}

QByteArray TLWindowState::serializedDataFromWindowState(const QVariantMap &windowState)
{
    return TLSerializer::dataFromPropertyList(windowState);
}

std::optional<QVariantMap> TLWindowState::windowStateFromSerializedData(const QByteArray &data)
{
    const QVariant propertyList = TLSerializer::propertyListFromData(data);
    if (!propertyList.isValid())
        return std::nullopt;
    // An empty dictionary is a valid state and passes, while a list or a plain string is refused
    // so that toMap() does not quietly turn it into an empty state.
    if (propertyList.typeId() != QMetaType::QVariantMap) {
        qCWarning(lcWindowState, "windowStateFromSerializedData: a stored state is not a dictionary");
        return std::nullopt;
    }
    return propertyList.toMap();
}

TLTransform TLWindowState::transformForWindowState(const QVariantMap &windowState)
{
    TLTransform transform;
    transform.setFlippedHorizontal(boolValue(windowState, TLWindowStateFlippedHorizontalKey).value_or(false));
    transform.setFlippedVertical(boolValue(windowState, TLWindowStateFlippedVerticalKey).value_or(false));
    if (const std::optional<qint64> degrees = integerValue(windowState, TLWindowStateRotationKey)) {
        // 270 and -180 read as the quarter turns they are; other angles are no rotation.
        TLTransform turned;
        // The clamp comes before the narrowing to 32 bits, which could otherwise turn a huge
        // stored number into an arbitrary angle. Its limits are two full turns, so an angle beyond
        // them, such as 1000, becomes 720 and ends as no rotation.
        turned.rotateBy(qint32(std::clamp<qint64>(*degrees, -720, 720)));
        // Guards what reaches the transform: 270 has become -90 and passes, while 45 fails the
        // remainder test and leaves the rotation at 0. The flips read above are kept in both
        // cases.
        if (turned.rotation() >= -90 && turned.rotation() <= 180 && turned.rotation() % 90 == 0)
            transform.setRotation(turned.rotation());
    }
    return transform;
}

QVariantMap TLWindowState::windowStateBySettingTransform(const TLTransform &transform,
                                                         const QVariantMap &windowState)
{
    QVariantMap state = windowState;
    writeTransform(state, transform);
    return state;
}

QVariantMap TLWindowState::windowStateByApplyingTransform(int step, const QVariantMap &windowState)
{
    QVariantMap state = windowState;
    TLTransform transform = transformForWindowState(state);
    switch (step) {
    case RotateRight:
        transform.rotateBy(90);
        break;
    case RotateLeft:
        transform.rotateBy(-90);
        break;
    case Rotate180:
        transform.rotateBy(180);
        break;
    case FlipLeftToRight:
        // Flips are stored along the picture's own axes, but the step is meant as seen on screen.
        // After a quarter turn the two axes change places: with a rotation of 90, flipping left to
        // right toggles the vertical flip and leaves the horizontal one alone.
        if (transform.sideways())
            transform.setFlippedVertical(!transform.flippedVertical());
        else
            transform.setFlippedHorizontal(!transform.flippedHorizontal());
        break;
    case FlipTopToBottom:
        if (transform.sideways())
            transform.setFlippedHorizontal(!transform.flippedHorizontal());
        else
            transform.setFlippedVertical(!transform.flippedVertical());
        break;
    case RemoveTransformations:
        transform = TLTransform();
        break;
    default:
        // Returns before writeTransform(), so an unknown code leaves even an unusual stored
        // rotation untouched. A known step rewrites it: 270 followed by RotateRight is -90 + 90 =
        // 0, and the rotation key disappears.
        return state;
    }
    writeTransform(state, transform);
    return state;
}

QVariantMap TLWindowState::windowStateByApplyingEmbeddedOrientation(int orientation,
                                                                    const QVariantMap &windowState)
{
    QVariantMap state = windowState;
    // This also keeps the index inside the nine entries of orientationSteps.
    if (orientation < 2 || orientation > 8)
        return state;
    for (int step : orientationSteps[std::size_t(orientation)]) {
        // Each step works on the result of the one before, so the order in the table counts.
        // Orientation 5 flips first and then turns left; orientation 6 turns right, and its second
        // entry, 0, is skipped.
        if (step != 0)
            state = windowStateByApplyingTransform(step, state);
    }
    return state;
}

QVariantMap TLWindowState::windowStateWithTransform(const std::optional<TLTransform> &transform,
                                                    const platform::Rect &crop, platform::Size size)
{
    QVariantMap state{{TLWindowStateImageContentSizeKey, platform::stringFromSize(size)}};
    if (!crop.isEmpty())
        state.insert(TLWindowStateCropRectKey, platform::stringFromRect(crop));
    // A missing transform and an identity give the same dictionary, since writeTransform() inserts
    // nothing for the identity.
    if (transform)
        writeTransform(state, *transform);
    return state;
}

std::optional<bool> TLWindowState::boolValue(const QVariantMap &windowState, const QString &key)
{
    const QVariant value = windowState.value(key);
    if (value.typeId() == QMetaType::QString) {
        const QString text = value.toString().trimmed();
        // Only the first letter decides, so "yes" and "True" both read as true. Empty text gives a
        // null character, which matches none of the letters.
        const QChar first = text.isEmpty() ? QChar() : text.front().toUpper();
        if (first == u'Y' || first == u'T')
            return true;
        if (first == u'N' || first == u'F')
            return false;
    }
    // Remaining text is tried as a number: "0" is false, "2" is true, and "maybe" gives nothing.
    const std::optional<double> number = floatValue(windowState, key);
    if (!number)
        return std::nullopt;
    return *number != 0;
}

std::optional<qint64> TLWindowState::integerValue(const QVariantMap &windowState, const QString &key)
{
    const QVariant value = windowState.value(key);
    if (isNumber(value))
        return TLNumberValue::integerValue(value);
    if (value.typeId() == QMetaType::QString) {
        // Text passes through a double here, so whole numbers beyond 2^53 may lose their last
        // digits; values stored as numbers do not take this path.
        if (const std::optional<double> number = numberFromText(value.toString()))
            return TLNumberValue::integerFromDouble(*number);
    }
    return std::nullopt;
}

std::optional<double> TLWindowState::floatValue(const QVariantMap &windowState, const QString &key)
{
    // An absent key gives an invalid QVariant, which is neither a number nor a string and so falls
    // through to the empty result.
    const QVariant value = windowState.value(key);
    if (isNumber(value))
        return TLNumberValue::doubleValue(value);
    if (value.typeId() == QMetaType::QString)
        return numberFromText(value.toString());
    return std::nullopt;
}
