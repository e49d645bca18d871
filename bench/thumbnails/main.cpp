// Times 512-pixel JPEG thumbnails of a folder of 24-megapixel JPEGs made by the image model,
// one file at a time, against `vipsthumbnail -s 512` on the same files, each in a child
// process of its own so that its wall time and peak memory are its own. vipsthumbnail runs
// twice: with its own threads, and with one libvips thread as the image layer sets it.
//
//   bench-thumbnails <work folder> [count]

#include "Platform/Images/Bitmap.h"
#include "Platform/Images/ImageDestination.h"
#include "Platform/Images/ImageProperties.h"
#include "Shared/TLGeometry.h"
#include "Tessellaray/Source/Core/TLTransform.h"
#include "bench/support/ChildProcess.h"
#include "bench/support/GeneratedPhoto.h"
#include "bench/support/SmallRun.h"
#include "Tessellaray/Source/Image/TLImage.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>

#include <cstdio>
#include <vector>

namespace {

// Both sides take their size from here: the model fits into this square, and vipsthumbnail gets
// the number as its -s argument.
constexpr int thumbnailSide = 512;

// The model's thumbnails, the way documents make theirs: upright, fitted into 512 pixels.
int makeThumbnails(const QString &output, const QStringList &files)
{
    // This loop runs in the child process. The first file that cannot be read, encoded or written
    // ends it with 1, and thumbnails already written stay in the folder.
    for (const QString &file : files) {
        const std::shared_ptr<TLImage> image = TLImage::imageWithContentsOfURL(file, false);
        if (!image)
            return 1;
        const TLTransform transform = TLTransform::transformWithEmbeddedOrientation(
            int(image->metadata().value(platform::ImageProperties::orientation).toLongLong()));
        // The transform is given the size as stored, before any swap of the sides below.
        const platform::AffineTransform affine = transform.affineTransformWithSize(image->naturalSize(), image->dpi());
        platform::Size size = image->naturalSize();
        // The fit has to be measured on the upright picture: a 6000 x 4000 file with a quarter
        // turn stands 4000 x 6000. Without the swap the thumbnail would get a landscape box for a
        // portrait picture.
        if (transform.sideways())
            size = platform::Size{size.height, size.width};
        const platform::Size fitted = RoundSize(ScaleSizeUp(size, platform::Size{thumbnailSide, thumbnailSide}));
        const QByteArray data = image->thumbnailJPEGDataWithSize(fitted, affine, nullptr, 0.75f);
        QFile out(output + QLatin1Char('/') + QFileInfo(file).completeBaseName() + QStringLiteral("_tl.jpg"));
        // A short write counts as a failure too, so that a full disk does not pass for a finished
        // run.
        if (data.isEmpty() || !out.open(QIODevice::WriteOnly) || out.write(data) != data.size())
            return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    // The program is its own child: the parent below starts it again with --model, the output
    // folder and then the files. This must be tested before the normal arguments, or "--model"
    // would be taken for a work folder.
    if (arguments.size() >= 3 && arguments[1] == QLatin1String("--model"))
        return makeThumbnails(arguments[2], arguments.mid(3));
    if (arguments.size() < 2) {
        std::fprintf(stderr, "usage: bench-thumbnails <work folder> [count]\n");
        return 2;
    }
    const QDir work(arguments[1]);
    // A count on the command line wins even in a small run; without one it is 2 for a small run
    // and 10 otherwise.
    const int count = arguments.size() > 2 ? arguments[2].toInt() : isSmallRun() ? 2 : 10;
    const QSize photoSize = isSmallRun() ? QSize(1200, 800) : QSize(6000, 4000);
    work.mkpath(QStringLiteral("images"));
    QStringList files;
    for (int i = 0; i < count; ++i) {
        const QString path = work.filePath(QStringLiteral("images/photo-%1.jpg").arg(i, 2, 10, QLatin1Char('0')));
        // Pictures left by an earlier run are used again as they are, which saves drawing them.
        // The seed follows the number, so photo-00 is drawn from seed 1 and photo-01 from seed 2.
        if (!QFile::exists(path) && !writeGeneratedPhoto(path, i + 1, photoSize)) {
            std::fprintf(stderr, "could not write %s\n", qPrintable(path));
            return 1;
        }
        files << path;
    }
    // Old thumbnails go before anything is timed, so each folder ends up with the results of this
    // run alone. The source pictures in "images" stay.
    for (const QString &folder : {QStringLiteral("model"), QStringLiteral("vips")}) {
        QDir(work.filePath(folder)).removeRecursively();
        work.mkpath(folder);
    }

    std::vector<QByteArray> model{QFile::encodeName(application.applicationFilePath()), "--model",
                                  QFile::encodeName(work.filePath(QStringLiteral("model")))};
    // vipsthumbnail itself replaces %s with the base name of each input, so photo-00.jpg gives
    // photo-00_vips.jpg.
    std::vector<QByteArray> reference{"vipsthumbnail", "-s", QByteArray::number(thumbnailSide), "-o",
                                      QFile::encodeName(work.filePath(QStringLiteral("vips/%s_vips.jpg")))};
    for (const QString &file : files) {
        model.push_back(QFile::encodeName(file));
        reference.push_back(QFile::encodeName(file));
    }
    // The runs follow one another, so they do not compete for processor time. The third uses the
    // same command as the second and writes over its thumbnails.
    const ChildRun ours = runChild(model);
    const ChildRun theirs = runChild(reference);
    // One libvips worker thread, as the image layer runs it.
    const ChildRun theirsOneThread = runChild(reference, {{"VIPS_CONCURRENCY", "1"}});
    // No figure is printed unless all three runs succeeded, since the ratios would otherwise
    // compare unfinished work.
    if (!ours.ok || !theirs.ok || !theirsOneThread.ok) {
        std::fprintf(stderr, "a run failed (model %s, vipsthumbnail %s)\n", ours.ok ? "ok" : "failed",
                     theirs.ok ? "ok" : "failed");
        return 1;
    }
    std::printf("%d thumbnails of %dx%d JPEGs, %d pixels\n", count, photoSize.width(), photoSize.height(),
                thumbnailSide);
    std::printf("image model:    %7.3f s  peak %7.1f MiB\n", ours.wallSeconds, ours.peakKiB / 1024.0);
    std::printf("vipsthumbnail:  %7.3f s  peak %7.1f MiB\n", theirs.wallSeconds, theirs.peakKiB / 1024.0);
    std::printf("vipsthumbnail, one libvips thread (as the image layer runs): %7.3f s  peak %7.1f MiB\n",
                theirsOneThread.wallSeconds, theirsOneThread.peakKiB / 1024.0);
    // Below 1 the model is quicker or smaller: 2 s against 4 s prints 0.50. The reference is the
    // run with vipsthumbnail's own threads, not the one-thread run.
    std::printf("ratio (model / vipsthumbnail): time %.2f, memory %.2f\n", ours.wallSeconds / theirs.wallSeconds,
                double(ours.peakKiB) / double(theirs.peakKiB));
    return 0;
}
