/*
 * Shows a thumbnail grid over fake providers in a real window, serves as its data source and
 * records what the grid tells its delegate. The constructor puts theme and display mode into the
 * settings, then connects the view. From then on the grid comes back to itemForIndex for its
 * cells, and the display mode held in the settings picks the kind of cell. Tests read the recorded
 * calls, draw a single cell into an image or ask where an item lies in the viewport.
 */
#include "tests/Tessellaray/Metadata/ThumbnailGridFixture.h"

#include "Tessellaray/Source/Metadata/TLThumbnailFilenameItem.h"
#include "Tessellaray/Source/Metadata/TLThumbnailImageItem.h"
#include "Tessellaray/Source/Metadata/TLThumbnailMetadataItem.h"
#include "Tessellaray/Source/Metadata/TLThumbnailViewSettings.h"

#include <QPainter>
#include <QVBoxLayout>

namespace {

// Writes each run as first and last index, joined by commas. A run that starts at 2 with length 6
// ends at 2 + 6 - 1 and gives "2-7"; a run of one gives just "4".
QString rangeText(const platform::IndexSet &indexes)
{
    QStringList parts;
    for (const auto &[first, length] : indexes.ranges())
        parts.append(length == 1 ? QString::number(first) : QStringLiteral("%1-%2").arg(first).arg(first + length - 1));
    return parts.join(QLatin1Char(','));
}

} // namespace

bool RecordingGridDelegate::handleSingleClick(QMouseEvent *)
{
    calls.append(QStringLiteral("single click"));
    return true;
}

bool RecordingGridDelegate::handleDoubleClick(QMouseEvent *)
{
    calls.append(QStringLiteral("double click"));
    return true;
}

bool RecordingGridDelegate::handleReturnOrEnterKey(QKeyEvent *)
{
    // With answersKeys off, the key is reported as not handled and leaves no entry in calls.
    if (!answersKeys)
        return false;
    calls.append(QStringLiteral("return"));
    return true;
}

bool RecordingGridDelegate::handleDeleteKey(TLThumbnailCollectionView *)
{
    if (!answersKeys)
        return false;
    calls.append(QStringLiteral("delete"));
    return true;
}

void RecordingGridDelegate::didSelectItems(TLThumbnailCollectionView *, const platform::IndexSet &indexes)
{
    calls.append(QStringLiteral("select ") + rangeText(indexes));
}

void RecordingGridDelegate::didDeselectItems(TLThumbnailCollectionView *, const platform::IndexSet &indexes)
{
    calls.append(QStringLiteral("deselect ") + rangeText(indexes));
}

ThumbnailGridFixture::ThumbnailGridFixture(int count, int theme, int displayMode)
{
    for (int i = 0; i < count; ++i) {
        auto provider = std::make_unique<FakeThumbnailProvider>();
        provider->fileName = QStringLiteral("picture %1.png").arg(i);
        providers.push_back(std::move(provider));
    }
    settings = TLThumbnailViewSettings::thumbnailViewSettings();
    settings->applyTheme(theme);
    settings->setDisplayMode(displayMode);

    window = std::make_unique<QWidget>();
    auto *layout = new QVBoxLayout(window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    // Adding the view to the layout makes it a child of the window, which then owns it; the plain
    // pointer is valid only as long as the window is.
    view = new TLThumbnailCollectionView;
    layout->addWidget(view);
    // No frame, margins or scroll bar, so the cells get the full 630: three columns take 3 × 200 +
    // 2 × 10 = 620, and a fourth would need 830.
    view->setFrameShape(QFrame::NoFrame);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->registerItemFactory(TLThumbnailCollectionView::imageItemIdentifier,
                              [] { return std::make_unique<TLThumbnailImageItem>(); });
    view->registerItemFactory(TLThumbnailCollectionView::filenameItemIdentifier,
                              [] { return std::make_unique<TLThumbnailFilenameItem>(); });
    view->registerItemFactory(TLThumbnailCollectionView::metadataItemIdentifier,
                              [] { return std::make_unique<TLThumbnailMetadataItem>(); });
    platform::CollectionViewLayout cells;
    // Metadata cells are wider by the part that holds their rows.
    cells.setItemSize(QSize(displayMode == 3 ? 200 + TLThumbnailMetadataItem::stackWidth + 10 : 200, 200));
    view->setCollectionViewLayout(cells);
    view->setViewSettings(settings);
    view->setDelegate(&delegate);
    window->resize(630, 400);
    // Set after the factories, because itemForIndex makes its cells through them.
    view->setDataSource(this);
    window->show();
    view->setFocus();
}

ThumbnailGridFixture::~ThumbnailGridFixture()
{
    // The view goes first: it must not ask a source that is half gone.
    window.reset();
}

platform::CollectionViewItem *ThumbnailGridFixture::itemForIndex(platform::CollectionView &grid, quint64 index)
{
    const QString identifier = settings->displayMode() == 3   ? TLThumbnailCollectionView::metadataItemIdentifier
                               : settings->displayMode() == 2 ? TLThumbnailCollectionView::filenameItemIdentifier
                                                              : TLThumbnailCollectionView::imageItemIdentifier;
    // The cast is unchecked, so each registered factory must make a TLThumbnailImageItem or a type
    // derived from it.
    auto *item = static_cast<TLThumbnailImageItem *>(grid.makeItem(identifier, index));
    if (item)
        item->setRepresentedObject(providers.at(index).get());
    return item;
}

QImage ThumbnailGridFixture::renderCell(quint64 index)
{
    // Scrolls first so that the item is in view when it is asked for. The grid stays scrolled
    // afterwards, and if there is still no item the plain grey image is returned.
    view->scrollToItem(index);
    platform::CollectionViewItem *item = view->itemAtIndex(index);
    QImage image(200, 200, QImage::Format_ARGB32_Premultiplied);
    // Clear themes show what lies beneath; a mid grey stands for it.
    image.fill(QColor(128, 128, 128));
    if (!item)
        return image;
    QPainter painter(&image);
    painter.fillRect(image.rect(), settings->backgroundColor());
    item->draw(painter, image.rect());
    return image;
}

QPoint ThumbnailGridFixture::centreOf(quint64 index) const
{
    // Frames are in the coordinates of the whole content, so the scroll offset is taken off: a
    // centre at y 309 lies at y 99 once the grid is scrolled down by 210. For an item out of view
    // the point falls outside the viewport.
    return view->frameForItem(index).center() - view->visibleRect().topLeft();
}
