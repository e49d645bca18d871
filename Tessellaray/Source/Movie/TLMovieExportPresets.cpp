/*
 * Computes export figures from plain values without keeping state. The bound of a preset decides
 * both the scaling and whether its files are "mp4", and the data rate feeds the estimated size,
 * with lengths counted in started seconds throughout.
 */
#include "Tessellaray/Source/Movie/TLMovieExportPresets.h"

#include "Shared/TLGeometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

using platform::Size;

namespace {

// The bound of each preset's picture; the widths are ten times the usual ones, so that the
// height is what limits all but the widest pictures.
Size boundOf(int preset)
{
    switch (preset) {
    case TLMovieExportPresets::Up480:
        return {6400, 480};
    case TLMovieExportPresets::Up720:
        return {12800, 720};
    case TLMovieExportPresets::Up1080:
        return {19200, 1080};
    default:
        // CurrentSize and AudioOnly have no bound; callers take a width of zero to mean no
        // scaling.
        return {};
    }
}

int maximumBitrateOf(int preset)
{
    switch (preset) {
    case TLMovieExportPresets::Up480:
        return 3000;
    case TLMovieExportPresets::Up720:
        return 6000;
    case TLMovieExportPresets::Up1080:
        return 12000;
    default:
        return 0; // no cap
    }
}

} // namespace

Size TLMovieExportPresets::dimensions(int preset, Size contentSize)
{
    const Size bound = boundOf(preset);
    const Size size = bound.width > 0 ? ScaleSize(contentSize, bound) : contentSize;
    // A 1366 × 768 picture at 480p scales to 853.75 × 480 and becomes 854 × 480.
    return {std::ceil(size.width), std::ceil(size.height)};
}

qint64 TLMovieExportPresets::wholeSeconds(double seconds)
{
    // 12.1 gives 13; negative, infinite and NaN lengths give 0, which bitrate() tests before
    // dividing.
    return std::isfinite(seconds) && seconds > 0 ? qint64(std::ceil(seconds)) : 0;
}

int TLMovieExportPresets::bitrate(int preset, const Movie &movie)
{
    const qint64 seconds = wholeSeconds(movie.seconds);
    int rate = 0;
    if (seconds > 0) {
        // For 5,000,000 bytes and 10 s with sound: 5000 − 160 = 4840 kB, or 3872 kbit/s, which
        // 480p caps at 3000.
        qint64 kilobytes = std::max<qint64>(movie.bytes, 0) / 1000;
        if (movie.hasAudio)
            kilobytes -= audioKilobytesPerSecond * seconds;
        // A reserve for the sound larger than the whole file leaves no rate for the picture.
        rate = int(std::clamp<double>(std::trunc(double(kilobytes) / double(seconds) * 8), 0, std::numeric_limits<int>::max()));
    }
    if (preset == CurrentSize)
        return rate;
    if (rate < minimumBitrate && !movie.targetsFileSize)
        rate = minimumBitrate;
    const int most = maximumBitrateOf(preset);
    return most > 0 ? std::min(rate, most) : rate;
}

qint64 TLMovieExportPresets::estimatedFileSize(int preset, const Movie &movie)
{
    const qint64 seconds = wholeSeconds(movie.seconds);
    if (preset == AudioOnly)
        return movie.hasAudio ? 2 * audioKilobytesPerSecond * seconds * 1000 : 0;
    // Multiplied before the division by 8 to lose less in rounding: 3000 kbit/s over 10 s is 3750
    // kB, and 160 kB of sound makes 3,910,000 bytes.
    const qint64 video = movie.hasVideo ? qint64(bitrate(preset, movie)) * seconds / 8 : 0;
    const qint64 audio = movie.hasAudio ? audioKilobytesPerSecond * seconds : 0;
    return (video + audio) * 1000;
}

const char *TLMovieExportPresets::fileExtension(int preset)
{
    if (preset == AudioOnly)
        return "m4a";
    return boundOf(preset).width > 0 ? "mp4" : "";
}
