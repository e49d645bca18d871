#pragma once

#include <QString>

// The video-frame service's requests and replies: the contract between the service and the
// program's frame grabber.
//
// Request: {"movieData" (the movie's description), "token", and either "wantsChapterFrames"
// (present, whatever its value: one frame per chapter at the movie's size) or "frameSize"
// ("{w, h}"), "frameCount", "interval" (64-bit, units of the duration's time scale),
// "requiresAllFrames" and "transforms" {"flipHorizontal", "flipVertical", "rotation"}}.
// Replies, one per frame and in order: {"token", "frames": [{"data" (PNG), "time"}]},
// {"token", "frames": [{"time"}]} for an interval frame without a picture, {"token", "frames":
// [{"data", "chapterIndex"}]} or {"token", "frames": []} for chapters; then the final reply
// {"token", "completed"} unless the request was cancelled. Times are "value/scale" texts.
namespace TLStillpress {

inline constexpr char serviceName[] = "com.tessellaray.Tessellaray.Stillpress";

inline const QString movieDataKey = QStringLiteral("movieData");
inline const QString tokenKey = QStringLiteral("token");
inline const QString wantsChapterFramesKey = QStringLiteral("wantsChapterFrames");
inline const QString frameSizeKey = QStringLiteral("frameSize");
inline const QString frameCountKey = QStringLiteral("frameCount");
inline const QString intervalKey = QStringLiteral("interval");
inline const QString requiresAllFramesKey = QStringLiteral("requiresAllFrames");
inline const QString transformsKey = QStringLiteral("transforms");
inline const QString flipHorizontalKey = QStringLiteral("flipHorizontal");
inline const QString flipVerticalKey = QStringLiteral("flipVertical");
inline const QString rotationKey = QStringLiteral("rotation");

inline const QString framesKey = QStringLiteral("frames");
inline const QString dataKey = QStringLiteral("data");
inline const QString timeKey = QStringLiteral("time");
inline const QString chapterIndexKey = QStringLiteral("chapterIndex");
inline const QString completedKey = QStringLiteral("completed");

} // namespace TLStillpress
