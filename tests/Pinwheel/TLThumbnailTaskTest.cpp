/*
 * Writes pictures, movies and broken files into a temporary folder, asks the thumbnail task about
 * them, and checks the map that comes back: thumbnail, dimensions, metadata and duration. The
 * source picture is red and green above, blue and yellow below, so the colour of a corner shows a
 * flip, a turn, a wrong crop or an outdated picture. A slot ending in _data supplies the rows for
 * the slot it is named after. The tests share the folder, and the rows with relative paths count
 * on files that the crop and movie tests left there.
 */
#include "tests/Pinwheel/TLThumbnailTaskTest.h"

#include "Pinwheel/TLPinwheel.h"
#include "Pinwheel/TLThumbnailTask.h"
#include "Platform/Images/ImageProperties.h"
#include "tests/Platform/Images/TestImages.h"
#include "tests/Support/TestMovies.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTest>

#include <algorithm>
#include <unistd.h>

using namespace TLPinwheel;

namespace {

QVariantMap options(int size, double quality = 0.8)
{
    return {{sizeKey, size}, {qualityKey, quality}};
}

// Without thumbnail data this gives a null image, whose size is 0 x 0; the sound-only movie row
// relies on that. Naming the format makes bytes of another format fail to load.
QImage thumbnailOf(const QVariantMap &result)
{
    return QImage::fromData(result.value(thumbnailDataKey).toByteArray(), "JPEG");
}

} // namespace

void TLThumbnailTaskTest::initTestCase()
{
    QVERIFY(m_folder.isValid());
    // Relative paths would find the fixtures from here: the service must not read them.
    QVERIFY(QDir::setCurrent(m_folder.path()));
}

// Replaces a file of the same name, so rows may reuse one. qFail records the failure but does not
// leave the function, so the path is returned even then. The file is closed on return, before a
// caller hands the path to the task.
QString TLThumbnailTaskTest::write(const QString &name, const QByteArray &bytes)
{
    const QString path = m_folder.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        QTest::qFail("could not write the fixture", __FILE__, __LINE__);
    return path;
}

void TLThumbnailTaskTest::imageResults_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QSize>("stored");
    // The longer side asked for; the other side follows from the proportions of the stored
    // picture.
    QTest::addColumn<int>("size");
    QTest::addColumn<QSize>("thumbnail");
    // The decoder gives 256 x 192 already: no redraw.
    QTest::newRow("JPEG, reduced") << QStringLiteral("public.jpeg") << QSize(400, 300) << 256 << QSize(256, 192);
    // Smaller than the size on both sides: enlarged to fit.
    QTest::newRow("PNG, enlarged") << QStringLiteral("public.png") << QSize(100, 50) << 256 << QSize(256, 128);
    // The height is the longer side here: 360 becomes 90, a quarter, so the width of 120 becomes
    // 30.
    QTest::newRow("TIFF, tall") << QStringLiteral("public.tiff") << QSize(120, 360) << 90 << QSize(30, 90);
    QTest::newRow("GIF") << QStringLiteral("com.compuserve.gif") << QSize(64, 64) << 32 << QSize(32, 32);
}

void TLThumbnailTaskTest::imageResults()
{
    QFETCH(QString, type);
    QFETCH(QSize, stored);
    QFETCH(int, size);
    QFETCH(QSize, thumbnail);
    // The row's name makes the file name, with dashes for spaces, as in "image-TIFF,-tall". It has
    // no extension, so the type has to be found in the bytes.
    const QString path = write(QStringLiteral("image-%1").arg(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-')),
                               tl::test::encoded(tl::test::quadrants(stored.width(), stored.height()), type));
    const QVariantMap result = TLThumbnailTask(false).thumbnailForItem({{pathKey, path}}, options(size));
    // These are the stored dimensions, not those of the thumbnail: "{400, 300}" for the first row,
    // though its thumbnail is 256 x 192.
    QCOMPARE(result.value(dimensionsKey).toString(), QStringLiteral("{%1, %2}").arg(stored.width()).arg(stored.height()));
    QCOMPARE(result.value(metadataKey).toMap().value(platform::ImageProperties::pixelWidth).toLongLong(), stored.width());
    QVERIFY(!result.contains(durationKey));
    const QImage image = thumbnailOf(result);
    QCOMPARE(image.size(), thumbnail);
    // Opposite corners are enough to notice a picture that was mirrored or turned on the way.
    QVERIFY(tl::test::nearlyEqual(tl::test::cornerColor(image, tl::test::TopLeft), Qt::red));
    QVERIFY(tl::test::nearlyEqual(tl::test::cornerColor(image, tl::test::BottomRight), Qt::yellow));
}

void TLThumbnailTaskTest::orientationIsReportedNotApplied()
{
    // Orientation 6 asks a viewer to turn the picture a quarter clockwise. It is written inside
    // the TIFF dictionary but is looked for at the top level of the metadata below.
    const QVariantMap properties{{platform::ImageProperties::tiffDictionary, QVariantMap{{QStringLiteral("Orientation"), 6}}}};
    const QString path = write(QStringLiteral("turned.jpg"), tl::test::encoded(tl::test::quadrants(200, 100), QStringLiteral("public.jpeg"), properties));
    const QVariantMap result = TLThumbnailTask(false).thumbnailForItem({{pathKey, path}}, options(100));
    QCOMPARE(result.value(metadataKey).toMap().value(platform::ImageProperties::orientation).toInt(), 6);
    QCOMPARE(result.value(dimensionsKey).toString(), QStringLiteral("{200, 100}"));
    const QImage image = thumbnailOf(result);
    // Had the turn been applied, the thumbnail would be 50 x 100 with the blue quadrant at its top
    // left.
    QCOMPARE(image.size(), QSize(100, 50));
    QVERIFY(tl::test::nearlyEqual(tl::test::cornerColor(image, tl::test::TopLeft), Qt::red));
}

void TLThumbnailTaskTest::crops_data()
{
    QTest::addColumn<QString>("cropRect");
    QTest::addColumn<QSize>("thumbnail");
    // The one colour that fills the crop. An invalid colour marks a row where the whole picture is
    // expected.
    QTest::addColumn<QColor>("color");
    // Rectangles in stored pixels, origin at the bottom-left: y 0..150 is the lower half.
    QTest::newRow("bottom-left quadrant") << QStringLiteral("{{0, 0}, {200, 150}}") << QSize(64, 48) << QColor(Qt::blue);
    // Counted from the bottom, y 150..300 is the upper half. Taken from the top, the same numbers
    // would give the yellow quadrant.
    QTest::newRow("top-right quadrant") << QStringLiteral("{{200, 150}, {200, 150}}") << QSize(64, 48) << QColor(Qt::green);
    // Clipped to the image: what is left is the top-left quadrant.
    QTest::newRow("overhanging") << QStringLiteral("{{-100, 150}, {300, 400}}") << QSize(64, 48) << QColor(Qt::red);
    // Empty, or outside the image: no crop.
    QTest::newRow("empty") << QStringLiteral("{{10, 10}, {0, 50}}") << QSize(64, 48) << QColor();
    // The rectangle starts at 1000, beyond both the 400 columns and the 300 rows, so nothing of it
    // is left to crop to.
    QTest::newRow("outside") << QStringLiteral("{{1000, 1000}, {50, 50}}") << QSize(64, 48) << QColor();
}

void TLThumbnailTaskTest::crops()
{
    QFETCH(QString, cropRect);
    QFETCH(QSize, thumbnail);
    QFETCH(QColor, color);
    // A large picture, so the crop's decode shrinks while it loads.
    const QString path = write(QStringLiteral("crop.jpg"), tl::test::encoded(tl::test::quadrants(400, 300), QStringLiteral("public.jpeg")));
    const QVariantMap result = TLThumbnailTask(false).thumbnailForItem({{pathKey, path}, {cropRectKey, cropRect}}, options(64));
    const QImage image = thumbnailOf(result);
    QCOMPARE(image.size(), thumbnail);
    // A quadrant of 200 x 150 has the same 4:3 shape as the whole 400 x 300, so both give 64 x 48
    // and only the colours tell a crop from none. A cropped quadrant has one colour in both
    // corners; the whole picture starts with red.
    if (color.isValid()) {
        for (const auto corner : {tl::test::TopLeft, tl::test::BottomRight})
            QVERIFY(tl::test::nearlyEqual(tl::test::cornerColor(image, corner), color));
    } else {
        QVERIFY(tl::test::nearlyEqual(tl::test::cornerColor(image, tl::test::TopLeft), Qt::red));
    }
}

void TLThumbnailTaskTest::movieResults_data()
{
    QTest::addColumn<QString>("name");
    // Further arguments for making the movie. The branch for the sound file does not use them.
    QTest::addColumn<QStringList>("more");
    QTest::addColumn<QString>("duration");
    QTest::addColumn<QString>("dimensions");
    QTest::addColumn<QSize>("thumbnail");
    // The movies measure 320 x 240, so at size 128 the height is 240 * 128 / 320 = 96.
    QTest::newRow("MPEG-4") << QStringLiteral("clip.mp4") << QStringList() << QStringLiteral("00:00:02") << QStringLiteral("{320, 240}") << QSize(128, 96);
    // The duration is left out of Windows Media files, whatever the case of the extension.
    QTest::newRow("WMV in capitals") << QStringLiteral("clip.WMV") << QStringList{QStringLiteral("-c:v"), QStringLiteral("wmv2")} << QString()
                                     << QStringLiteral("{320, 240}") << QSize(128, 96);
    QTest::newRow("animated GIF") << QStringLiteral("clip.gif") << QStringList() << QStringLiteral("00:00:02") << QStringLiteral("{320, 240}")
                                  << QSize(128, 96);
    // Without a picture there are no dimensions and no thumbnail, but the duration and the tracks
    // are still reported.
    QTest::newRow("sound only") << QStringLiteral("tone.m4a") << QStringList() << QStringLiteral("00:00:02") << QString() << QSize(0, 0);
}

void TLThumbnailTaskTest::movieResults()
{
    QFETCH(QString, name);
    QFETCH(QStringList, more);
    QFETCH(QString, duration);
    QFETCH(QString, dimensions);
    QFETCH(QSize, thumbnail);
    const QString path = m_folder.filePath(name);
    // The comparison minds the case, so ".WMV" has to be spelled as in its row. Other names fall
    // through to the common test movie of 320 x 240, two seconds long.
    if (name.endsWith(QLatin1String(".m4a")))
        QVERIFY(tl::test::makeMovie(path, {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("sine=duration=2")}));
    else if (name.endsWith(QLatin1String(".WMV")))
        QVERIFY(tl::test::makeMovie(path, QStringList{QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                                      QStringLiteral("testsrc=size=320x240:rate=10:duration=2"), QStringLiteral("-f"),
                                                      QStringLiteral("asf")} + more));
    else
        QVERIFY(tl::test::makeTestMovie(path, 320, 240, QStringLiteral("10"), 2, false, more));

    const QVariantMap movie{{pathKey, path}, {isMovieKey, true}};
    // Movies go to the serialized instance. The item has to say that it is a movie, since the path
    // alone does not.
    const QVariantMap result = TLThumbnailTask::serializedInstance().thumbnailForItem(movie, options(128));
    // The parallel service, which is sent no movies, renders none.
    QCOMPARE(TLThumbnailTask::defaultInstance().thumbnailForItem(movie, options(128)), QVariantMap());
    // A key that is not in the result reads as an empty string, which equals the QString() of the
    // rows without a duration or dimensions.
    QCOMPARE(result.value(durationKey).toString(), duration);
    QCOMPARE(result.value(dimensionsKey).toString(), dimensions);
    QVERIFY(result.value(metadataKey).toMap().contains(QStringLiteral("Tracks")));
    QCOMPARE(thumbnailOf(result).size(), thumbnail);
}

void TLThumbnailTaskTest::unreadableItemsComeBackUnchanged_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("isMovie");
    // Files whose header still reads keep "metadata" and "dimensions", but get no thumbnail.
    QTest::addColumn<bool>("headerReads");
    const QByteArray jpeg = tl::test::encoded(tl::test::quadrants(300, 200), QStringLiteral("public.jpeg"));
    QTest::newRow("missing") << m_folder.filePath(QStringLiteral("missing.jpg")) << false << false;
    // The crop test has left a file of this name in the current folder, so the path would open if
    // it were not refused for being relative.
    QTest::newRow("relative") << QStringLiteral("crop.jpg") << false << false;
    // Left behind by the MPEG-4 row of the movie test, in the same way.
    QTest::newRow("relative movie") << QStringLiteral("clip.mp4") << true << false;
    QTest::newRow("folder") << m_folder.path() << false << false;
    QTest::newRow("folder as movie") << m_folder.path() << true << false;
    // Reading this device never reaches an end, so a task that tried to load it whole would not
    // come back.
    QTest::newRow("device") << QStringLiteral("/dev/zero") << false << false;
    QTest::newRow("device as movie") << QStringLiteral("/dev/zero") << true << false;
    // The first half of the bytes still holds the header with the size, but not the whole picture.
    QTest::newRow("truncated JPEG") << write(QStringLiteral("cut.jpg"), jpeg.left(jpeg.size() / 2)) << false << true;
    QTest::newRow("corrupt") << write(QStringLiteral("noise.png"), QByteArray(3000, '\x33')) << false << false;
    QTest::newRow("corrupt movie") << write(QStringLiteral("noise.mov"), QByteArray(3000, '\x33')) << true << false;
    // The header claims 100000 * 100000, ten thousand million pixels. The dimensions may be told
    // from it, but no thumbnail is to be made.
    QTest::newRow("over the pixel limit") << write(QStringLiteral("huge.png"), tl::test::pngClaiming(100000, 100000)) << false << true;
    QTest::newRow("no data behind a big header") << write(QStringLiteral("empty.gif"), tl::test::gifClaiming(30000, 30000)) << false << true;
}

void TLThumbnailTaskTest::unreadableItemsComeBackUnchanged()
{
    QFETCH(QString, path);
    QFETCH(bool, isMovie);
    QFETCH(bool, headerReads);
    // The ID must not turn up in the result: the task returns only what it adds, and
    // processRequest joins that to the item.
    const QVariantMap item{{pathKey, path}, {isMovieKey, isMovie}, {itemIDKey, 7}};
    const QVariantMap result = TLThumbnailTask::withMovies(false).thumbnailForItem(item, options(128));
    QVERIFY(!result.contains(thumbnailDataKey));
    QCOMPARE(result.contains(dimensionsKey), headerReads);
    // Nothing to add means an empty map, so that the item stays as it was sent. Where the header
    // reads, the metadata and dimensions remain, and only the thumbnail is missing.
    if (!headerReads)
        QCOMPARE(result, QVariantMap());
}

void TLThumbnailTaskTest::sizesOutsideTheLimitMakeNoThumbnail_data()
{
    QTest::addColumn<int>("size");
    QTest::newRow("0") << 0;
    QTest::newRow("negative") << -5;
    // The first size past the limit; maximumSize itself is not tried here.
    QTest::newRow("over the largest") << TLThumbnailTask::maximumSize + 1;
}

void TLThumbnailTaskTest::sizesOutsideTheLimitMakeNoThumbnail()
{
    QFETCH(int, size);
    const QString path = write(QStringLiteral("small.png"), tl::test::encoded(tl::test::quadrants(40, 30), QStringLiteral("public.png")));
    const QVariantMap result = TLThumbnailTask(false).thumbnailForItem({{pathKey, path}}, options(size));
    QVERIFY(!result.contains(thumbnailDataKey));
    // A bad size stops only the thumbnail; the file is still read for its dimensions.
    QCOMPARE(result.value(dimensionsKey).toString(), QStringLiteral("{40, 30}"));
}

void TLThumbnailTaskTest::replyKeepsTheRequest()
{
    const QString path = write(QStringLiteral("keep.png"), tl::test::encoded(tl::test::quadrants(40, 30), QStringLiteral("public.png")));
    // "mine" is a key that the task does not know. It has to come back with the item all the same.
    const QVariantMap item{{pathKey, path}, {itemIDKey, 12}, {QStringLiteral("mine"), QStringLiteral("kept")}};
    // The second item names a file that does not exist. It must neither stop the first nor lose
    // its place in the list.
    const QVariantMap request{{requestIDKey, 3}, {consumerTokenKey, 9}, {itemsKey, QVariantList{item, QVariantMap{{pathKey, QStringLiteral("/none")}}}},
                              {optionsKey, options(16)}, {sizeKey, 16}};
    const QVariantMap reply = TLThumbnailTask(false).processRequest(request);
    QCOMPARE(reply.value(requestIDKey), request.value(requestIDKey));
    QCOMPARE(reply.value(consumerTokenKey), request.value(consumerTokenKey));
    QCOMPARE(reply.value(sizeKey), request.value(sizeKey));
    const QVariantList items = reply.value(itemsKey).toList();
    QCOMPARE(items.size(), 2);
    QCOMPARE(items[0].toMap().value(QStringLiteral("mine")).toString(), QStringLiteral("kept"));
    QCOMPARE(items[0].toMap().value(itemIDKey).toInt(), 12);
    QVERIFY(items[0].toMap().contains(thumbnailDataKey));
    // Compared whole, so an item that cannot be read gains no keys at all.
    QCOMPARE(items[1].toMap(), (QVariantMap{{pathKey, QStringLiteral("/none")}}));

    const QVariantMap empty = TLThumbnailTask(false).processRequest({{itemsKey, QVariantList()}, {optionsKey, options(16)}});
    QCOMPARE(empty.value(itemsKey).toList(), QVariantList());
    // A missing key would also read as an empty list above, so its presence is checked by itself.
    QVERIFY(empty.contains(itemsKey));
}

void TLThumbnailTaskTest::aFileMetAgainIsNotDecodedAgain_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<int>("size");
    // Whether the answer is the first picture's, kept from the first name's rendering.
    QTest::addColumn<bool>("kept");
    // The second name is a hard link, so it leads to the same file with the same size and date.
    // The first answer, red, is expected although the bytes have changed.
    QTest::newRow("another name of the file") << QString() << 32 << true;
    QTest::newRow("the file modified since") << QStringLiteral("modified") << 32 << false;
    // The file and its date are the same, but a thumbnail made for 32 cannot answer for 16.
    QTest::newRow("another size asked") << QString() << 16 << false;
    // Equal size and date are not enough for a match: the copy is another file and needs its own
    // decode.
    QTest::newRow("a copy with the same size and date") << QStringLiteral("copy") << 32 << false;
}

// The file's pictures are rewritten in place, at the same size and with the modification date
// put back, so that only a decode tells them apart.
void TLThumbnailTaskTest::aFileMetAgainIsNotDecodedAgain()
{
    QFETCH(QString, change);
    QFETCH(int, size);
    QFETCH(bool, kept);
    QByteArray before = tl::test::encoded(tl::test::quadrants(64, 48), QStringLiteral("public.jpeg"));
    // Mirrored left to right, so the top left corner is green instead of red.
    QByteArray after = tl::test::encoded(tl::test::quadrants(64, 48).mirrored(true, false), QStringLiteral("public.jpeg"));
    // Bytes after the end of a JPEG are not read.
    const qsizetype length = std::max(before.size(), after.size());
    // Pads the shorter picture with zeros: with 900 and 950 bytes, the first would get 50. Equal
    // lengths keep the file size from giving the change away, and leave no tail of the old bytes
    // after the rewrite.
    before.append(QByteArray(length - before.size(), '\0'));
    after.append(QByteArray(length - after.size(), '\0'));

    // Each row has a folder of its own, because link() fails when the second name already exists.
    const QDir folder(m_folder.filePath(QStringLiteral("again-%1").arg(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-'))));
    QVERIFY(folder.mkpath(QStringLiteral(".")));
    const QString first = folder.filePath(QStringLiteral("first.jpg"));
    QString second = folder.filePath(QStringLiteral("second.jpg"));
    QFile file(first);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(before) == length);
    file.close();
    QCOMPARE(::link(QFile::encodeName(first).constData(), QFile::encodeName(second).constData()), 0);
    const QDateTime modified = QFileInfo(first).lastModified();

    // Both requests go through this one task, before and after the rewrite.
    const TLThumbnailTask task(false);
    const QImage earlier = thumbnailOf(task.thumbnailForItem({{pathKey, first}}, options(32)));
    QVERIFY(tl::test::nearlyEqual(tl::test::cornerColor(earlier, tl::test::TopLeft), Qt::red));

    // From here on the second name means a new file instead of the link. Opening it for writing
    // below creates it.
    if (change == QLatin1String("copy"))
        second = folder.filePath(QStringLiteral("copy.jpg"));
    QFile rewritten(change == QLatin1String("copy") ? second : first);
    // ReadWrite keeps the file in place and does not cut it. The flush has to come before the date
    // is set, since bytes written later would move the date again.
    QVERIFY(rewritten.open(QIODevice::ReadWrite) && rewritten.write(after) == length && rewritten.flush());
    // Two seconds more is a change that file systems with coarse times can still store. In the
    // other rows the old date goes back.
    QVERIFY(rewritten.setFileTime(change == QLatin1String("modified") ? modified.addSecs(2) : modified,
                                  QFileDevice::FileModificationTime));
    rewritten.close();
    QCOMPARE(QFileInfo(second).size(), length);

    const QImage later = thumbnailOf(task.thumbnailForItem({{pathKey, second}}, options(size)));
    QCOMPARE(later.width(), size);
    // Red means that the kept thumbnail was given, green that the rewritten file was decoded.
    QVERIFY(tl::test::nearlyEqual(tl::test::cornerColor(later, tl::test::TopLeft), kept ? Qt::red : Qt::green));
}
