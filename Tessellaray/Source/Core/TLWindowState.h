#pragma once

#include "Platform/Geometry/Rect.h"
#include "Platform/Geometry/Size.h"
#include "Tessellaray/Source/Core/TLTransform.h"

#include <QByteArray>
#include <QString>
#include <QVariantMap>

#include <limits>
#include <optional>

// Window states: the dictionaries (keys in TLWindowStateKeys.h) in which document windows
// describe how they look, so that a file reopens as it was left. Every operation answers a
// new dictionary and leaves the one it was given alone; an empty dictionary stands for a
// missing state.
class TLWindowState
{
public:
    TLWindowState() = delete;

    // The zoom that fills the screen: the largest finite float.
    static constexpr float zoomToFillScreen = std::numeric_limits<float>::max();

    // The steps of windowStateByApplyingTransform(), as the rotate and flip commands name them.
    enum TransformStep {
        RotateRight = 1,
        RotateLeft = 2,
        Rotate180 = 3,
        FlipLeftToRight = 4, // as seen on screen
        FlipTopToBottom = 5, // as seen on screen
        RemoveTransformations = 6,
    };

    static QVariantMap defaultImageWindowState();
    static QVariantMap defaultMovieWindowState();

    // The stored form (a binary property list); null when the state holds a value that no
    // property list can (logged).
    static QByteArray serializedDataFromWindowState(const QVariantMap &windowState);
    // Nothing for null data, for data that is not a property list (logged) and for a property
    // list that is not a dictionary (logged): callers then use their defaults.
    static std::optional<QVariantMap> windowStateFromSerializedData(const QByteArray &data);

    // Identity where the state says nothing usable: a rotation that is no quarter turn, or a
    // value that reads as no number or boolean, is left out.
    static TLTransform transformForWindowState(const QVariantMap &windowState);
    // One TransformStep applied to the state's transform; other codes change nothing. Keys
    // other than the transform's stay as they are.
    static QVariantMap windowStateByApplyingTransform(int step, const QVariantMap &windowState);
    // The state with the transform's keys in place of its own, each only where the transform
    // differs from the identity.
    static QVariantMap windowStateBySettingTransform(const TLTransform &transform,
                                                     const QVariantMap &windowState);
    // The steps that show a picture with this Exif orientation upright, on top of the state's
    // transform; orientation 1 and values outside 2..8 change nothing.
    static QVariantMap windowStateByApplyingEmbeddedOrientation(int orientation,
                                                                const QVariantMap &windowState);
    // "ctsz" from the size, "crpr" when the crop rectangle is not empty, and the transform's
    // keys when a transform is given.
    static QVariantMap windowStateWithTransform(const std::optional<TLTransform> &transform,
                                                const platform::Rect &crop, platform::Size size);

    // Values read the way stored states need: numbers, booleans and numeric text convert to
    // one another (text reads as true when it starts with Y or T, as false with N or F);
    // nothing when the key is absent or its value does not convert (data, lists, other text).
    static std::optional<bool> boolValue(const QVariantMap &windowState, const QString &key);
    static std::optional<qint64> integerValue(const QVariantMap &windowState, const QString &key);
    static std::optional<double> floatValue(const QVariantMap &windowState, const QString &key);
};
