#pragma once

#include <QString>

// The thumbnail service's requests and replies: the contract between the service and its
// client. Browser items store the result keys, so their texts never change.
//
// Request: {"requestID", "consumerToken", "items": [item ...], "options": {"size", "quality"}}
// (the client also copies the options to the top level). Item: {"path" (absolute), and
// optionally "itemID", "isMovie", "cropRect", and any key of the requester's own}.
// Reply: the request with every item extended by the result keys the service could make, in
// the request's order; an item that could not be read comes back unchanged.
namespace TLPinwheel {

inline constexpr char defaultServiceName[] = "com.tessellaray.Tessellaray.Pinwheel";
inline constexpr char serializedServiceName[] = "com.tessellaray.Tessellaray.Pinwheel-Serialized";

inline const QString requestIDKey = QStringLiteral("requestID");
inline const QString consumerTokenKey = QStringLiteral("consumerToken");
inline const QString itemsKey = QStringLiteral("items");
inline const QString optionsKey = QStringLiteral("options");
inline const QString sizeKey = QStringLiteral("size");
inline const QString qualityKey = QStringLiteral("quality");

inline const QString pathKey = QStringLiteral("path");
inline const QString itemIDKey = QStringLiteral("itemID");
inline const QString isMovieKey = QStringLiteral("isMovie");
inline const QString cropRectKey = QStringLiteral("cropRect");

inline const QString metadataKey = QStringLiteral("metadata");
inline const QString dimensionsKey = QStringLiteral("dimensions");
inline const QString durationKey = QStringLiteral("duration");
inline const QString thumbnailDataKey = QStringLiteral("thumbnailData");

} // namespace TLPinwheel
