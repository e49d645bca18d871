/*
 * Cuts the arranged items into pages, draws each page into an image and writes the encoded pages
 * to files. writePages() drives the rest: pageCount() sets the number of rounds, indexesForPage()
 * picks the items of a page, and pageWithIndexes() draws them on an image measured by
 * sizeWithItemCount(). Measuring and drawing must agree on the margins, the cell side and the
 * header height, or the rows would not fit the page. The items are asked for anew in several of
 * these steps, so they should not change during an export.
 */
#include "Tessellaray/Source/Browser/TLBrowserContactSheet.h"

#include "Platform/Geometry/Rect.h"
#include "Platform/Graphics/GraphicsContext.h"
#include "Shared/TLImageExtensions.h"
#include "Shared/TLShadow.h"
#include "Tessellaray/Source/Browser/TLBrowserItem.h"
#include "Tessellaray/Source/Core/TLColorTransformer.h"
#include "Tessellaray/Source/Core/TLContactSheetKeys.h"
#include "Tessellaray/Source/Core/TLLogPanelController.h"
#include "Tessellaray/Source/Core/TLPageFonts.h"
#include "Tessellaray/Source/Core/TLTagCollection.h"
#include "Tessellaray/Source/Image/TLThumbnail.h"
#include "Tessellaray/Source/Metadata/TLThumbnailViewSettings.h"

#include <QPainter>
#include <QSaveFile>

#include <cmath>

namespace {

const QString indexKey = QStringLiteral("index");
const QString jpegType = QStringLiteral("public.jpeg");

constexpr double pageMargin = 8;
constexpr double cellInset = 4;

// The 8 is cellInset on both sides, so a thumbnail size of 128 gives cells of 136 and leaves 128
// to draw in.
float cellSide(const QVariantMap &options)
{
    return float(options.value(TLContactSheetThumbnailSizeKey).toInt()) + 8.0f;
}

// A missing colour is black, for the background as well as for the text.
QColor colorOption(const QVariantMap &options, const QString &key)
{
    return options.contains(key) ? ColorFromString(options.value(key).toString()) : QColor(Qt::black);
}

} // namespace

TLBrowserContactSheet::TLBrowserContactSheet(ItemsSource arrangedItems, NameSource browserName)
    : m_arrangedItems(std::move(arrangedItems)), m_browserName(std::move(browserName))
{
}

TLPageFonts TLBrowserContactSheet::headerFonts()
{
    // Made once, on the first call; measuring and drawing then work from the same line heights.
    static const TLPageFonts fonts = TLPageFonts::make(16, 12);
    return fonts;
}

int TLBrowserContactSheet::pageCount(const QVariantMap &options) const
{
    const int perPage =
        options.value(TLContactSheetAcrossKey).toInt() * options.value(TLContactSheetDownKey).toInt();
    const qsizetype count = m_arrangedItems().size();
    // No items, or a grid without cells, makes no pages, and this also keeps the division below
    // from dividing by zero.
    if (count == 0 || perPage <= 0)
        return 0;
    // A partly filled page counts whole: 45 items on pages of 4 by 5 are 2.25 pages, so 3.
    return int(std::lround(std::ceil(float(count) / float(perPage))));
}

platform::IndexSet TLBrowserContactSheet::indexesForPage(int page, const QVariantMap &options) const
{
    platform::IndexSet indexes;
    // Widened before multiplying, so large grid values do not overflow an int.
    const qint64 perPage =
        qint64(options.value(TLContactSheetAcrossKey).toInt()) * options.value(TLContactSheetDownKey).toInt();
    if (page < 0 || perPage <= 0)
        return indexes;
    const qint64 start = qint64(page) * perPage;
    // With 45 items and 20 to a page, page 2 runs from 40 to 45 and holds 5 indexes; page 3 would
    // start at 60, beyond the end, and stays empty.
    const qint64 end = std::min<qint64>(start + perPage, m_arrangedItems().size());
    if (end > start)
        indexes.addIndexesInRange(quint64(start), quint64(end - start));
    return indexes;
}

platform::Size TLBrowserContactSheet::sizeWithItemCount(int count, const QVariantMap &options) const
{
    const float cell = cellSide(options);
    const int across = std::max(1, options.value(TLContactSheetAcrossKey).toInt());
    const int down = std::max(1, options.value(TLContactSheetDownKey).toInt());
    // The count is that of the items on the page; without an "index" option nothing is taken off
    // it.
    const int remaining = count - options.value(indexKey).toInt();
    int columns = 0;
    int rows = 0;
    // A short page shrinks to the rows it uses. At 4 across, 5 down and cells of 136, 20 items
    // take 4 by 5 cells, 5 items take 4 by 2, and a single item takes 2 by 1.
    if (remaining >= across * down) {
        columns = across;
        rows = down;
    } else if (remaining >= across) {
        columns = across;
        rows = int(std::ceil(float(remaining) / float(across)));
    } else {
        // Never narrower than two cells.
        columns = remaining > 1 ? remaining : 2;
        rows = 1;
    }
    // The 16 is pageMargin on both sides, so 4 columns of 136 make a page 560 wide.
    const float width = float(columns) * cell + 16.0f;
    float height = float(rows) * cell + 16.0f;
    if (options.value(TLContactSheetShowBrowserInfoKey).toBool())
        height += float(headerFonts().height1) + 8.0f;
    // A page is a picture of whole pixels; the header's line height has a fraction.
    return {std::round(width), std::round(height)};
}

QByteArray TLBrowserContactSheet::pageWithIndexes(const platform::IndexSet &indexes, int pageNumber,
                                                  int pageTotal, const QVariantMap &options) const
{
    const QColor background = colorOption(options, TLContactSheetBackgroundColorKey);
    const QColor text = colorOption(options, TLContactSheetTextColorKey);
    const platform::Size size = sizeWithItemCount(int(indexes.count()), options);
    // At least one pixel each way, since a QImage without width or height is null and cannot be
    // painted on.
    QImage page(std::max(1, int(std::lround(size.width))), std::max(1, int(std::lround(size.height))),
                QImage::Format_ARGB32_Premultiplied);
    page.fill(background);
    {
        // The painter lives only in this block, so it has finished with the page before the image
        // is encoded below.
        QPainter painter(&page);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        platform::GraphicsContext context(painter, page.height());
        const platform::Rect content =
            platform::Rect(0, 0, page.width(), page.height()).insetBy(pageMargin, pageMargin);
        const bool showHeader = options.value(TLContactSheetShowBrowserInfoKey).toBool();
        // headerFonts() returns a copy; binding it to a const reference keeps that copy alive to
        // the end of the block.
        const TLPageFonts &fonts = headerFonts();
        if (showHeader) {
            // The vertical axis runs upwards here, so maxY() is the top edge and the header hangs
            // down from it.
            const platform::Rect band(content.origin.x + 4, content.maxY() - fonts.height1,
                                      content.size.width - 8, fonts.height1);
            const QString pageText = tr("%1 of %2").arg(pageNumber).arg(pageTotal);
            const QString name = m_browserName();
            const double pageTextWidth = TLPageFonts::widthOfText(pageText, fonts.font2);
            // The name stops 12 short of the page number's width and the number ends 4 before the
            // band's edge, which leaves a gap of 8 between them.
            TLPageFonts::drawText(
                context, name, fonts.font1,
                {band.minX(), band.minY(), band.size.width - (pageTextWidth + 12), fonts.height1},
                Qt::AlignLeft, text);
            TLPageFonts::drawText(
                context, pageText, fonts.font2,
                {band.maxX() - pageTextWidth - 4, band.minY(), pageTextWidth, fonts.height2}, Qt::AlignRight,
                text);
        }

        // A copy, so the sheet's own colours, ribbons and shadow are not set on the settings
        // object it was taken from.
        TLThumbnailViewSettings settings = *TLThumbnailViewSettings::thumbnailViewSettings();
        settings.setDisplayMode(options.value(TLContactSheetShowItemNamesKey).toBool() ? 2 : 1);
        settings.setBackgroundColor(background);
        settings.setTextColor(text, text);
        settings.setDrawRibbons(false);
        settings.setDropShadow(options.value(TLContactSheetShowDropShadowsKey).toBool()
                                   ? std::optional(TLShadow::shadowWithColor(
                                         TLThumbnailViewSettings::genericGray(0, 0.5), {0, -1.5}, 3))
                                   : std::nullopt);

        const double cell = cellSide(options);
        // Takes off the same header height plus 8 that sizeWithItemCount() added.
        const double top = content.maxY() - (showHeader ? fonts.height1 + 8 : 0);
        platform::Rect frame(content.origin.x, top - cell, cell, cell);
        const QList<ItemPtr> items = m_arrangedItems();
        for (const auto &[first, length] : indexes.ranges()) {
            // The second test guards against a list that has become shorter since the indexes were
            // worked out.
            for (quint64 index = first; index < first + length && index < quint64(items.size()); ++index) {
                const ItemPtr &item = items.at(qsizetype(index));
                TLThumbnail *thumbnail = item->thumbnail();
                // Must be asked before drawing, which can itself decode the picture.
                const bool wasDecoded = thumbnail && thumbnail->isDecoded();
                item->drawWithContext(&context, frame.insetBy(cellInset, cellInset), settings);
                // The sheets of a large catalog would otherwise keep every picture they decoded;
                // a thumbnail that held none before is left as it was.
                if (thumbnail && !wasDecoded)
                    thumbnail->setImage(nullptr);
                frame.origin.x += cell;
                // Starts a new row when the next cell would pass the right edge. On a page 560
                // wide the content ends at 552, and so does the fourth cell, which stays in the
                // row; the fifth would end at 688 and wraps. The small allowance absorbs rounding.
                if (frame.maxX() > content.maxX() + 0.001) {
                    frame.origin.x = content.origin.x;
                    frame.origin.y -= cell;
                }
            }
        }
    }
    const TLScalableImage image(page);
    // Any type other than JPEG, a missing one included, gives PNG, which takes no quality.
    if (options.value(TLContactSheetExportFileTypeKey).toString() == jpegType)
        return TLImageExtensions::JPEGRepresentationWithCompression(
            image, options.value(TLContactSheetExportQualityKey).toFloat());
    return TLImageExtensions::PNGRepresentation(image);
}

bool TLBrowserContactSheet::writePages(const QVariantMap &options) const
{
    TLLogPanelController *log = TLLogPanelController::sharedInstance();
    log->beginMessageGrouping();
    const QStringList tags = options.value(TLContactSheetTagsKey).toStringList();
    const int count = pageCount(options);
    bool written = true;
    for (int page = 0; page < count && written; ++page) {
        const QString path = options.value(QStringLiteral("path-%1").arg(page)).toString();
        if (path.isEmpty())
            continue;
        const QByteArray data =
            pageWithIndexes(indexesForPage(page, options), page + 1, count, options);
        // Through a temporary file renamed into place, so a failed page leaves no half file and
        // any file it was to replace stays whole. The pages after it are not written: the export
        // stops where it failed, and the pages before it stay.
        QSaveFile file(path);
        // Each step runs only if the one before it succeeded: an empty page never opens the file,
        // and a short write is not committed.
        written = !data.isEmpty() && file.open(QIODevice::WriteOnly) && file.write(data) == data.size() &&
                  file.commit();
        if (!written) {
            const QString reason = data.isEmpty() ? tr("The page could not be drawn.") : file.errorString();
            // Path and reason go in through one arg() call, so a "%3" inside the path is not taken
            // for a placeholder.
            log->addEntry(tr("Page %1 of the contact sheet could not be written to “%2”: %3")
                              .arg(page + 1)
                              .arg(path, reason),
                          true);
            // Leaves the loop rather than the method, so that the log's message grouping is still
            // ended.
            break;
        }
        // The page is written; a file system that keeps no tags keeps it without them.
        if (!tags.isEmpty())
            static_cast<void>(TLTagCollection::setTagNames(tags, path));
    }
    log->endMessageGrouping();
    return written;
}
