#pragma once

#include <QString>

// The movie-export service's requests and replies: the contract between the service and the
// program's exporter.
//
// Request: {"movieData" (the movie's description), "outPath" (absolute), "partialPath" (where
// the file is written before it is renamed to "outPath": absolute, in the same folder, not
// existing yet; the program removes it when the service dies), "requestID", "audioOnly",
// "width", "height" (the picture after the turn), "bitrate" (video, kbit/s), "transforms"
// {"flipHorizontal", "flipVertical", "rotation"}}. The program also sends "tags" and
// "fileDates", which it applies itself once the file exists.
// Replies: {"requestID", "percent" (0 to 1)} while the export runs, then the final
// {"requestID", "error" (0 for success and for a stop), "cancelled", "message" (what went
// wrong, for the log)}.
namespace TLReelpress {

inline constexpr char serviceName[] = "com.tessellaray.Tessellaray.Reelpress";

inline const QString movieDataKey = QStringLiteral("movieData");
inline const QString outPathKey = QStringLiteral("outPath");
inline const QString partialPathKey = QStringLiteral("partialPath");
inline const QString requestIDKey = QStringLiteral("requestID");
inline const QString audioOnlyKey = QStringLiteral("audioOnly");
inline const QString widthKey = QStringLiteral("width");
inline const QString heightKey = QStringLiteral("height");
inline const QString bitrateKey = QStringLiteral("bitrate");
inline const QString transformsKey = QStringLiteral("transforms");
inline const QString flipHorizontalKey = QStringLiteral("flipHorizontal");
inline const QString flipVerticalKey = QStringLiteral("flipVertical");
inline const QString rotationKey = QStringLiteral("rotation");
inline const QString tagsKey = QStringLiteral("tags");
inline const QString fileDatesKey = QStringLiteral("fileDates");

inline const QString percentKey = QStringLiteral("percent");
inline const QString errorKey = QStringLiteral("error");
inline const QString cancelledKey = QStringLiteral("cancelled");
inline const QString messageKey = QStringLiteral("message");

// The error of a request the service cannot carry out as it stands (a path that is not
// absolute, a partial path outside the output's folder): the system's "parameter error".
inline constexpr int badRequestError = -50;

} // namespace TLReelpress
