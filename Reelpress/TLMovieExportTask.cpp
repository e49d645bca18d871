/*
 * Turns one request map into a movie file and one final reply map. exportMovie checks the paths,
 * opens the movie from its bytes, picks a preset, translates it into encoder settings and runs the
 * export, whose progress callback both reports and polls for a stop. Each way out goes through
 * finalReply, so an answer carries the request's ID whether the export worked, failed or was
 * stopped.
 */
#include "Reelpress/TLMovieExportTask.h"

#include "Platform/Movies/MovieAsset.h"
#include "Platform/Values/PropertyList.h"
#include "Reelpress/TLReelpress.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

using platform::MovieAsset;

namespace {

const QString videoKey = QStringLiteral("video");
const QString audioKey = QStringLiteral("audio");
const QString presetWidthKey = QStringLiteral("width");
const QString presetHeightKey = QStringLiteral("height");
const QString presetDataRateKey = QStringLiteral("dataRate");
const QString profileKey = QStringLiteral("profile");
const QString speedPresetKey = QStringLiteral("speedPreset");
const QString audioBitRateKey = QStringLiteral("bitRate");
const QString sampleRateKey = QStringLiteral("sampleRate");

// The services's bytes of data rate per kbit/s.
constexpr qint64 bytesPerKilobit = 125;

QVariantMap presetAt(const QString &resource)
{
    const QVariant preset = platform::PropertyList::readFile(resource);
    // Anything but a dictionary at the top level becomes an empty map. encoderSettings then reads
    // zeros and empty strings from it and leaves the audio rates at their defaults.
    return preset.typeId() == QMetaType::QVariantMap ? preset.toMap() : QVariantMap();
}

// A number of the request, clamped; 0 when it is missing or no number.
int clampedInteger(const QVariantMap &map, const QString &key, int most)
{
    bool ok = false;
    const qint64 value = map.value(key).toLongLong(&ok);
    // Clamped in 64 bits before narrowing, so 5000000000 with a limit of 16384 gives 16384 and not
    // a wrapped int. Negative numbers give 0, the same as a missing one.
    return ok ? int(std::clamp<qint64>(value, 0, most)) : 0;
}

QVariantMap finalReply(const QVariant &requestID, int error, bool cancelled, const QString &message = {})
{
    QVariantMap reply{{TLReelpress::requestIDKey, requestID},
                      {TLReelpress::errorKey, error},
                      {TLReelpress::cancelledKey, cancelled}};
    if (!message.isEmpty())
        reply.insert(TLReelpress::messageKey, message);
    return reply;
}

// A path the service may write: absolute, and for the partial file in the output's folder.
bool acceptablePaths(const QString &outPath, const QString &partialPath)
{
    if (outPath.isEmpty() || !QDir::isAbsolutePath(outPath))
        return false;
    // The partial path is optional; an empty one is handed on to the export as it is.
    if (partialPath.isEmpty())
        return true;
    // The partial path must already be in its clean form, and the folders are compared as text,
    // without resolving links. For "/out/a.mp4", "/out/a.part" passes, while "/tmp/a.part",
    // "/out/./a.part" and "/out/a.mp4" itself are refused.
    return QDir::isAbsolutePath(partialPath) && QDir::cleanPath(partialPath) == partialPath &&
           QFileInfo(partialPath).absolutePath() == QFileInfo(outPath).absolutePath() && partialPath != outPath;
}

} // namespace

QVariantMap TLMovieExportTask::exportSettingsForAudio()
{
    return presetAt(QStringLiteral(":/Reelpress/BasePresetM4A.plist"));
}

QVariantMap TLMovieExportTask::exportSettingsForVideo(int width, int height, int bitrate)
{
    return patchedPreset(presetAt(QStringLiteral(":/Reelpress/BasePresetM4V.plist")), width, height, bitrate).toMap();
}

// Works on copies and returns the rebuilt value, so the preset passed in stays as it was. Lists
// and dictionaries are walked recursively; any other value comes back unchanged.
QVariant TLMovieExportTask::patchedPreset(const QVariant &preset, int width, int height, int bitrate)
{
    if (preset.typeId() == QMetaType::QVariantList) {
        QVariantList list = preset.toList();
        for (QVariant &element : list)
            element = patchedPreset(element, width, height, bitrate);
        return list;
    }
    if (preset.typeId() != QMetaType::QVariantMap)
        return preset;
    QVariantMap map = preset.toMap();
    for (auto it = map.begin(); it != map.end(); ++it) {
        // Only keys the preset already has are set; none is added, so an empty preset stays empty.
        // A matching key is overwritten whatever it held and is not descended into. The data rate
        // is converted on the way: a bitrate of 4000 is stored as 4000 × 125 = 500000.
        if (it.key() == presetWidthKey)
            it.value() = qint64(width);
        else if (it.key() == presetHeightKey)
            it.value() = qint64(height);
        else if (it.key() == presetDataRateKey)
            it.value() = qint64(bitrate) * bytesPerKilobit;
        else
            it.value() = patchedPreset(it.value(), width, height, bitrate);
    }
    return map;
}

platform::MovieExportSettings TLMovieExportTask::encoderSettings(const QVariantMap &preset, const QVariantMap &transforms,
                                                                 bool audioOnly)
{
    platform::MovieExportSettings settings;
    settings.audioOnly = audioOnly;
    const QVariantMap video = preset.value(videoKey).toMap();
    settings.width = clampedInteger(video, presetWidthKey, maximumSide);
    settings.height = clampedInteger(video, presetHeightKey, maximumSide);
    // The preset counts bytes per second and the encoder setting bits, hence the factor 8: 500000
    // becomes 4000000. The upper limit, 1000000 × 125 = 125000000, still fits the int that
    // clampedInteger takes.
    settings.videoBitRate = qint64(clampedInteger(video, presetDataRateKey, maximumBitrate * int(bytesPerKilobit))) * 8;
    settings.videoProfile = video.value(profileKey).toString();
    settings.videoSpeedPreset = video.value(speedPresetKey).toString();
    const QVariantMap audio = preset.value(audioKey).toMap();
    // A missing, unreadable or zero rate leaves the default of MovieExportSettings in place.
    if (const int rate = clampedInteger(audio, audioBitRateKey, 512000); rate > 0)
        settings.audioBitRate = rate;
    // A rate below 8000 is ignored in favour of the default, not raised to 8000; one above 96000
    // is lowered to 96000.
    if (const int rate = clampedInteger(audio, sampleRateKey, 96000); rate >= 8000)
        settings.audioSampleRate = rate;
    settings.flipHorizontal = transforms.value(TLReelpress::flipHorizontalKey).toBool();
    settings.flipVertical = transforms.value(TLReelpress::flipVerticalKey).toBool();
    // The remainder keeps its sign: 450 becomes 90, and -90 stays -90. Reducing it first also
    // makes the narrowing to int harmless for huge values.
    settings.rotation = int(transforms.value(TLReelpress::rotationKey).toLongLong() % 360);
    return settings;
}

QVariantMap TLMovieExportTask::exportMovie(const QVariantMap &request, const Send &send, const Cancelled &cancelled)
{
    // Read before any check, so that even a refusal can be matched to its request.
    const QVariant requestID = request.value(TLReelpress::requestIDKey);
    const QString outPath = request.value(TLReelpress::outPathKey).toString();
    const QString partialPath = request.value(TLReelpress::partialPathKey).toString();
    if (!acceptablePaths(outPath, partialPath))
        return finalReply(requestID, TLReelpress::badRequestError, false, QStringLiteral("The export's paths are not acceptable."));

    platform::Error error;
    const QVariant data = request.value(TLReelpress::movieDataKey);
    const MovieAsset movie =
        data.typeId() == QMetaType::QByteArray ? MovieAsset::fromDescription(data.toByteArray(), &error) : MovieAsset();
    if (movie.isNull()) {
        // Error 0 means success to the receiver, so a null movie that came without an error code
        // is reported as BadDescription.
        const int code = error.code() != 0 ? int(error.code()) : int(MovieAsset::BadDescription);
        return finalReply(requestID, code, false, error.localizedDescription());
    }

    // For sound only, the request's width, height and bitrate are not read at all.
    const bool audioOnly = request.value(TLReelpress::audioOnlyKey).toBool();
    const QVariantMap preset =
        audioOnly ? exportSettingsForAudio()
                  : exportSettingsForVideo(clampedInteger(request, TLReelpress::widthKey, maximumSide),
                                           clampedInteger(request, TLReelpress::heightKey, maximumSide),
                                           clampedInteger(request, TLReelpress::bitrateKey, maximumBitrate));
    platform::MovieExportSettings settings = encoderSettings(preset, request.value(TLReelpress::transformsKey).toMap(), audioOnly);
    settings.partialPath = partialPath;

    // Called by the export as it advances. Each turn sends the fraction first and then asks about
    // a stop, returning false once the request is cancelled.
    const auto progress = [&](double fraction) {
        send({{TLReelpress::requestIDKey, requestID}, {TLReelpress::percentKey, fraction}});
        return !cancelled();
    };
    // Success and a stop both answer error 0; only the "cancelled" value tells them apart.
    if (movie.exportToFile(outPath, settings, progress, &error))
        return finalReply(requestID, 0, false);
    // A stop the program asked for is no failure.
    if (error.code() == MovieAsset::Cancelled)
        return finalReply(requestID, 0, true);
    // As above, a failure must not go out as 0, so WriteFailed stands in when no code was set.
    return finalReply(requestID, int(error.code() != 0 ? error.code() : MovieAsset::WriteFailed), false, error.localizedDescription());
}
