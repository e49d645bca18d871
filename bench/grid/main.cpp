// Scrolls a thumbnail grid of many items from top to bottom at 1920 x 1080, offscreen, and
// times each frame: the scroll (which lays out the cells that come into view) and the paint
// of the whole viewport. The same items in a QListView in icon mode with a painted delegate
// are timed the same way. Each view runs in a child process of its own, so that its peak
// memory is its own; the grid runs a second time with a tenth of the items, to show what
// its memory grows with, and a third time in the metadata display mode, whose cells carry
// the metadata views of their items beside the thumbnail.
//
//   bench-grid [count]                       the comparison
//   bench-grid --run grid|list|metadata N    one view, printing "median p95 frames"

#include "Platform/Images/Bitmap.h"
#include "Platform/Images/ImageDestination.h"
#include "Tessellaray/Source/Core/TLApplication.h"
#include "Tessellaray/Source/Image/TLThumbnail.h"
#include "Tessellaray/Source/Metadata/TLThumbnailCollectionView.h"
#include "Tessellaray/Source/Metadata/TLBrowserMetadataSource.h"
#include "Tessellaray/Source/Metadata/TLMetadataProviderSets.h"
#include "Tessellaray/Source/Metadata/TLThumbnailImageItem.h"
#include "Tessellaray/Source/Metadata/TLThumbnailMetadataItem.h"
#include "Tessellaray/Source/Metadata/TLThumbnailProviding.h"
#include "Tessellaray/Source/Metadata/TLThumbnailViewSettings.h"
#include "bench/support/ChildProcess.h"
#include "bench/support/SmallRun.h"

#include <QAbstractListModel>
#include <QApplication>
#include <QCache>
#include <QElapsedTimer>
#include <QListView>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int distinctPictures = 300;
constexpr int thumbnailSide = 256;
constexpr int cellSide = thumbnailSide + 2 * TLThumbnailImageItem::margin;
constexpr int spacing = 10;
const QSize screen(1920, 1080);

// JPEG thumbnails of a few hundred pictures, as the thumbnail service sends them.
std::vector<QByteArray> makePictures()
{
    std::vector<QByteArray> pictures;
    for (int i = 0; i < distinctPictures; ++i) {
        // Landscape, portrait and square pictures.
        const QSize size = i % 3 == 0 ? QSize(256, 171) : i % 3 == 1 ? QSize(171, 256) : QSize(256, 256);
        QImage image(size, QImage::Format_RGB888);
        QLinearGradient gradient(0, 0, size.width(), size.height());
        gradient.setColorAt(0, QColor::fromHsv(i * 37 % 360, 160, 220));
        gradient.setColorAt(1, QColor::fromHsv((i * 37 + 120) % 360, 200, 90));
        QPainter painter(&image);
        painter.fillRect(image.rect(), gradient);
        painter.end();
        platform::ImageDestination destination(QStringLiteral("public.jpeg"));
        destination.setQuality(0.7);
        pictures.push_back(destination.data(platform::Bitmap::fromImage(image)));
    }
    return pictures;
}

// A catalogued picture as the metadata providers read it: a camera, a place, credits, notes
// and keywords, so that a metadata cell shows all its kinds of rows.
class BenchBrowserItem : public TLBrowserItemMetadataSource
{
public:
    explicit BenchBrowserItem(int number)
        : m_number(number)
    {
    }
    QDateTime creationDate() const override { return QDateTime(QDate(2015, 6, 1), QTime(12, 0)); }
    QDateTime modificationDate() const override { return QDateTime(QDate(2015, 6, 2), QTime(9, 30)); }
    QString dimensions() const override { return QStringLiteral("{4000, 3000}"); }
    bool sideways() const override { return false; }
    QString parentPathForDisplay() const override { return QStringLiteral("/home/ann/Pictures/2015"); }
    QString parentFolder() const override { return QStringLiteral("2015"); }
    quint64 fileSize() const override { return 3500000 + quint64(m_number); }
    QString name() const override { return QStringLiteral("Picture %1.jpg").arg(m_number); }
    QString type() const override { return QStringLiteral("public.jpeg"); }
    QString supertype() const override { return QStringLiteral("Image"); }
    QVariantMap metadata() const override
    {
        static const QVariantMap stored{
            {QStringLiteral("{Exif}"),
             QVariantMap{{QStringLiteral("ExposureTime"), 0.004},
                         {QStringLiteral("FNumber"), 2.8},
                         {QStringLiteral("ISOSpeedRatings"), QVariantList{qint64(200)}},
                         {QStringLiteral("FocalLength"), 50.0},
                         {QStringLiteral("ExposureProgram"), qint64(2)},
                         {QStringLiteral("WhiteBalance"), qint64(0)},
                         {QStringLiteral("Flash"), qint64(0x19)},
                         {QStringLiteral("MeteringMode"), qint64(5)},
                         {QStringLiteral("DateTimeOriginal"), QStringLiteral("2015:06:01 12:00:00")}}},
            {QStringLiteral("{TIFF}"),
             QVariantMap{{QStringLiteral("Make"), QStringLiteral("Canon")},
                         {QStringLiteral("Model"), QStringLiteral("Canon EOS 5D")},
                         {QStringLiteral("Artist"), QStringLiteral("Ann Example")},
                         {QStringLiteral("Copyright"), QStringLiteral("(c) Ann Example")}}},
            {QStringLiteral("{GPS}"),
             QVariantMap{{QStringLiteral("Latitude"), 48.8577},
                         {QStringLiteral("LatitudeRef"), QStringLiteral("N")},
                         {QStringLiteral("Longitude"), 2.295},
                         {QStringLiteral("LongitudeRef"), QStringLiteral("E")}}},
        };
        return stored;
    }
    QString notes() const override { return QStringLiteral("Seen from the river, late in the afternoon."); }
    QStringList arrangedKeywords() const override
    {
        return {QStringLiteral("Paris"), QStringLiteral("iron"), QStringLiteral("tower")};
    }

private:
    int m_number;
};

class BenchItem : public TLThumbnailProviding
{
public:
    BenchItem(const QByteArray &picture, int number)
        : m_thumbnail(picture)
        , m_number(number)
    {
    }
    bool available() const override { return true; }
    TLScalableImage badgeImage() const override { return {}; }
    QString durationString() const override { return m_number % 11 == 0 ? QStringLiteral("00:01:05") : QString(); }
    bool hasRestorableState() const override { return m_number % 13 == 0; }
    TLScalableImage icon() const override { return {}; }
    QString infoString() const override { return {}; }
    int label() const override { return m_number % 8; }
    TLMetadataProviders metadataProviders() const override
    {
        return TLMetadataProviderSets::forBrowserItem(BenchBrowserItem(m_number));
    }
    QString name() const override { return QStringLiteral("Picture %1.jpg").arg(m_number); }
    TLScalableImage overlayImage() const override { return {}; }
    int rating() const override { return m_number % 6; }
    TLThumbnail *thumbnail() const override { return const_cast<TLThumbnail *>(&m_thumbnail); }
    QString toolTipString() const override { return {}; }

private:
    TLThumbnail m_thumbnail;
    int m_number;
};

using Items = std::vector<std::unique_ptr<BenchItem>>;

Items makeItems(int count)
{
    const std::vector<QByteArray> pictures = makePictures();
    Items items;
    items.reserve(size_t(count));
    for (int i = 0; i < count; ++i)
        items.push_back(std::make_unique<BenchItem>(pictures[size_t(i % distinctPictures)], i));
    return items;
}

class GridSource : public platform::CollectionViewDataSource
{
public:
    GridSource(Items &items, const QString &identifier)
        : m_items(items)
        , m_identifier(identifier)
    {
    }
    quint64 numberOfItems(platform::CollectionView &) override { return m_items.size(); }
    platform::CollectionViewItem *itemForIndex(platform::CollectionView &view, quint64 index) override
    {
        auto *item = static_cast<TLThumbnailImageItem *>(view.makeItem(m_identifier, index));
        if (item)
            item->setRepresentedObject(m_items[index].get());
        return item;
    }

private:
    Items &m_items;
    QString m_identifier;
};

class ListModel : public QAbstractListModel
{
public:
    explicit ListModel(Items &items)
        : m_items(items)
    {
    }
    int rowCount(const QModelIndex &parent) const override { return parent.isValid() ? 0 : int(m_items.size()); }
    QVariant data(const QModelIndex &, int) const override { return {}; }
    BenchItem *item(int row) const { return m_items[size_t(row)].get(); }

private:
    Items &m_items;
};

// Draws the picture fitted into the cell, decoded once per row while the row stays in a
// cache of a few screens, as a delegate over a thumbnail model would.
class ThumbnailDelegate : public QStyledItemDelegate
{
public:
    explicit ThumbnailDelegate(const ListModel &model)
        : m_model(model)
        , m_pictures(64 * 1024 * 1024)
    {
    }
    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override { return {cellSide, cellSide}; }
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const QRect area = option.rect.adjusted(TLThumbnailImageItem::margin, TLThumbnailImageItem::margin,
                                                -TLThumbnailImageItem::margin, -TLThumbnailImageItem::margin);
        QImage *picture = m_pictures.object(index.row());
        if (!picture) {
            const QImage decoded = m_model.item(index.row())->thumbnail()->NSImageRepresentation();
            const QImage scaled = decoded.scaled(area.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
            picture = new QImage(scaled);
            m_pictures.insert(index.row(), picture, int(qMax<qsizetype>(1, scaled.sizeInBytes())));
        }
        const QRect target(area.center() - QPoint(picture->width() / 2, picture->height() / 2), picture->size());
        painter->drawImage(target, *picture);
    }

private:
    const ListModel &m_model;
    mutable QCache<int, QImage> m_pictures;
};

struct Frames
{
    double median = 0;
    double p95 = 0;
    size_t count = 0;
};

// Scrolls by a quarter of the screen per frame from top to bottom, timing the scroll and
// the paint of each frame.
Frames scrollThrough(QAbstractScrollArea &view)
{
    QImage canvas(view.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    QScrollBar *bar = view.verticalScrollBar();
    std::vector<double> times;
    QElapsedTimer timer;
    for (int y = 0;; y += screen.height() / 4) {
        timer.start();
        bar->setValue(y);
        view.viewport()->render(&canvas);
        // What the event loop does after every frame: it delivers what the frame posted (layout
        // requests of new rows, and the deferred deletions of the rows that cells given new
        // objects let go of). Left queued, every widget destroyed would scan them all. Outside
        // a running loop, deferred deletions go out only when asked for by their type.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
        if (y >= bar->maximum())
            break;
    }
    std::sort(times.begin(), times.end());
    Frames frames;
    frames.count = times.size();
    frames.median = times[times.size() / 2];
    frames.p95 = times[std::min(times.size() - 1, size_t(double(times.size()) * 0.95))];
    return frames;
}

int runOne(const QString &kind, int count)
{
    Items items = makeItems(count);
    Frames frames;
    if (kind == QLatin1String("grid") || kind == QLatin1String("metadata")) {
        // The metadata display mode widens every cell by the part that holds the rows.
        const bool metadata = kind == QLatin1String("metadata");
        GridSource source(items, metadata ? TLThumbnailCollectionView::metadataItemIdentifier
                                          : TLThumbnailCollectionView::imageItemIdentifier);
        TLThumbnailCollectionView view;
        view.registerItemFactory(TLThumbnailCollectionView::imageItemIdentifier,
                                 [] { return std::make_unique<TLThumbnailImageItem>(); });
        view.registerItemFactory(TLThumbnailCollectionView::metadataItemIdentifier,
                                 [] { return std::make_unique<TLThumbnailMetadataItem>(); });
        platform::CollectionViewLayout layout;
        layout.setItemSize(QSize(cellSide + (metadata ? TLThumbnailMetadataItem::stackWidth + TLThumbnailImageItem::margin : 0),
                                 cellSide));
        layout.setMinimumInteritemSpacing(spacing);
        layout.setMinimumLineSpacing(spacing);
        view.setCollectionViewLayout(layout);
        view.setViewSettings(TLThumbnailViewSettings::thumbnailViewSettings());
        view.resize(screen);
        view.show();
        view.setDataSource(&source);
        frames = scrollThrough(view);
    } else {
        ListModel model(items);
        ThumbnailDelegate delegate(model);
        QListView view;
        view.setViewMode(QListView::IconMode);
        view.setResizeMode(QListView::Adjust);
        view.setMovement(QListView::Static);
        view.setUniformItemSizes(true);
        view.setSpacing(spacing / 2);
        view.setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        view.setItemDelegate(&delegate);
        view.setModel(&model);
        view.resize(screen);
        view.show();
        QCoreApplication::processEvents(); // the icon-mode layout is made lazily
        frames = scrollThrough(view);
    }
    std::printf("%.3f %.3f %zu\n", frames.median, frames.p95, frames.count);
    return 0;
}

struct Measured
{
    bool ok = false;
    double median = 0;
    double p95 = 0;
    long frames = 0;
    long peakKiB = 0;
};

Measured measure(const char *kind, int count)
{
    const QByteArray program = QCoreApplication::applicationFilePath().toLocal8Bit();
    const ChildRun run = runChild({program, "--run", kind, QByteArray::number(count)}, {{"QT_QPA_PLATFORM", "offscreen"}});
    Measured measured;
    measured.peakKiB = run.peakKiB;
    measured.ok = run.ok && std::sscanf(run.printed.constData(), "%lf %lf %ld", &measured.median, &measured.p95,
                                        &measured.frames) == 3;
    return measured;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc == 4 && qstrcmp(argv[1], "--run") == 0) {
        TLApplication application(argc, argv);
        return runOne(QString::fromLocal8Bit(argv[2]), QByteArray(argv[3]).toInt());
    }
    QCoreApplication application(argc, argv);
    const int count = argc > 1 ? QByteArray(argv[1]).toInt() : isSmallRun() ? 240 : 100000;
    if (count <= 0) {
        std::fprintf(stderr, "usage: bench-grid [count]\n");
        return 2;
    }
    const Measured grid = measure("grid", count);
    const Measured list = measure("list", count);
    const Measured smallGrid = measure("grid", count / 10);
    const Measured metadataGrid = measure("metadata", count);
    if (!grid.ok || !list.ok || !smallGrid.ok || !metadataGrid.ok) {
        std::fprintf(stderr, "a run failed (grid %s, list view %s, small grid %s, metadata grid %s)\n",
                     grid.ok ? "ok" : "failed", list.ok ? "ok" : "failed", smallGrid.ok ? "ok" : "failed",
                     metadataGrid.ok ? "ok" : "failed");
        return 1;
    }
    std::printf("%d items, %d-pixel thumbnails (%d distinct pictures), %dx%d, %ld frames of a quarter screen\n",
                count, thumbnailSide, distinctPictures, screen.width(), screen.height(), grid.frames);
    std::printf("thumbnail grid:        median %6.2f ms  95th percentile %6.2f ms  peak %7.1f MiB\n", grid.median,
                grid.p95, grid.peakKiB / 1024.0);
    std::printf("QListView, icon mode:  median %6.2f ms  95th percentile %6.2f ms  peak %7.1f MiB\n", list.median,
                list.p95, list.peakKiB / 1024.0);
    std::printf("thumbnail grid, %d items: peak %7.1f MiB (the items themselves account for the difference)\n",
                count / 10, smallGrid.peakKiB / 1024.0);
    std::printf("metadata display mode: median %6.2f ms  95th percentile %6.2f ms  peak %7.1f MiB  (%ld frames)\n",
                metadataGrid.median, metadataGrid.p95, metadataGrid.peakKiB / 1024.0, metadataGrid.frames);
    return 0;
}
