#pragma once

#include <QtGlobal>

namespace platform {

// A time on a movie's timeline, or a length: value ÷ timeScale seconds. The scale is the
// number of units per second (600 for most movies); the flags travel with the time unread.
// Texts made from a time read a scale of 0 as 600. Equality compares the three fields as
// they stand: 1/1 and 600/600 are one second each but not equal records.
struct MediaTime
{
    qint64 value = 0;
    qint64 timeScale = 0;
    qint64 flags = 0;

    friend bool operator==(const MediaTime &, const MediaTime &) = default;
};

} // namespace platform
