/*
 * Reads, writes and draws colour labels. A label is not stored by itself but derived from the
 * file's tags: reading takes the last coloured entry, writing edits the list of tag names. One
 * table indexed by label number supplies the names and colours for images, menu items and the
 * filter control. The control's state travels as a bit mask through labelsForControl() and
 * setLabels(), while handleControlClick() adjusts selection and tracking after a click.
 */
#include "Tessellaray/Source/Core/TLLabel.h"

#include "Platform/Menus/Menu.h"
#include "Platform/Menus/MenuItem.h"
#include "Platform/Toolbars/SegmentedControl.h"
#include "Tessellaray/Source/Core/TLDrawnImage.h"
#include "Tessellaray/Source/Core/TLTagCollection.h"

#include <QCoreApplication>
#include <QPainter>

namespace {

// A table row whose position is the label number. The name is the untranslated source text, looked
// up in the "TLLabel" context on use; the colour has its alpha in the top byte.
struct LabelEntry
{
    const char *name;
    QRgb color;
};

// The familiar seven, with the names other systems write into tags, so tags keep their
// colour when files travel.
constexpr LabelEntry labelEntries[] = {
    {QT_TRANSLATE_NOOP("TLLabel", "None"), 0x00000000},
    {QT_TRANSLATE_NOOP("TLLabel", "Gray"), 0xffa8a8ad},
    {QT_TRANSLATE_NOOP("TLLabel", "Green"), 0xff5fc94e},
    {QT_TRANSLATE_NOOP("TLLabel", "Purple"), 0xffbd7ad9},
    {QT_TRANSLATE_NOOP("TLLabel", "Blue"), 0xff47a1f5},
    {QT_TRANSLATE_NOOP("TLLabel", "Yellow"), 0xfff5cc3b},
    {QT_TRANSLATE_NOOP("TLLabel", "Red"), 0xfff4575a},
    {QT_TRANSLATE_NOOP("TLLabel", "Orange"), 0xfff5a13d},
};

// The range must match the table's eight rows, because this test guards the indexing of the table
// and of the dot image lists.
bool isLabel(int label)
{
    return label >= 0 && label <= 7;
}

// The colour of the last coloured tag.
qint8 labelOfEntries(const QList<TLTagEntry> &entries)
{
    qint8 label = 0;
    for (const TLTagEntry &entry : entries) {
        // A tag without a label colour does not reset an earlier find: the numbers 6, 0 give 6.
        if (entry.number >= 1 && entry.number <= 7)
            label = qint8(entry.number);
    }
    return label;
}

// The outline of a dot: the colour at 0.8 of its brightness.
QColor outlineColor(const QColor &color)
{
    // Only the HSV value is scaled, for example from 0.5 to 0.4. The alpha is passed on, so a
    // transparent colour gets a transparent outline. Greys have hue -1 in Qt, which setHsvF()
    // accepts.
    QColor hsv = color.toHsv();
    hsv.setHsvF(hsv.hsvHueF(), hsv.hsvSaturationF(), hsv.valueF() * 0.8, hsv.alphaF());
    return hsv.toRgb();
}

void drawDot(QPainter &painter, const QRectF &rect, const QColor &color)
{
    // The pen is centred on the edge, so the dot reaches half a unit beyond the rectangle on each
    // side.
    painter.setPen(QPen(outlineColor(color), 1.0));
    painter.setBrush(color);
    painter.drawEllipse(rect);
}

struct DotImages
{
    QList<TLScalableImage> normal;
    QList<TLScalableImage> small;
};

const DotImages &dotImages()
{
    // Made on the first call and kept from then on. Label 0 passes no colour and gets a blank
    // image of full size, which keeps list positions equal to label numbers.
    static const DotImages images = [] {
        DotImages made;
        for (int label = 0; label <= 7; ++label) {
            const std::optional<QColor> color = label == 0 ? std::nullopt : std::optional(TLLabel::colorForLabel(label));
            made.normal.append(TLLabel::imageWithColor(color, QSizeF(16, 16)));
            made.small.append(TLLabel::imageWithColor(color, QSizeF(14, 14)));
        }
        return made;
    }();
    return images;
}

} // namespace

qint8 TLLabel::labelForFileAtPath(const QString &path)
{
    return path.isEmpty() ? 0 : labelOfEntries(TLTagCollection::tagEntriesForFileAtPath(path));
}

qint8 TLLabel::labelForTagAttribute(const std::optional<QByteArray> &value)
{
    return labelOfEntries(TLTagCollection::tagEntriesOfAttribute(value));
}

QString TLLabel::nameForLabel(int label)
{
    return isLabel(label) ? QCoreApplication::translate("TLLabel", labelEntries[label].name) : QString();
}

QColor TLLabel::colorForLabel(int label)
{
    return isLabel(label) ? QColor::fromRgba(labelEntries[label].color) : QColor();
}

bool TLLabel::setLabel(int label, const QString &path)
{
    if (path.isEmpty() || !isLabel(label))
        return false;
    std::optional<QStringList> names = TLTagCollection::tagNamesForFileAtPath(path);
    // Without the present names, writing would lose the file's other tags, so nothing is written.
    if (!names)
        return false;
    // All seven names go, since a leftover one would still count as the label when 0 is set. With
    // untranslated names, setting 2 on Red, Trip gives Trip, Green.
    for (int other = 1; other <= 7; ++other)
        names->removeAll(nameForLabel(other));
    if (label != 0)
        names->append(nameForLabel(label));
    return TLTagCollection::setTagNames(*names, path);
}

TLScalableImage TLLabel::imageForLabel(int label)
{
    return isLabel(label) ? dotImages().normal.at(label) : TLScalableImage();
}

TLScalableImage TLLabel::smallImageForLabel(int label)
{
    return isLabel(label) ? dotImages().small.at(label) : TLScalableImage();
}

TLScalableImage TLLabel::imageWithColor(const std::optional<QColor> &color, QSizeF size)
{
    return TLDrawnImage::imageWithSize(size, false, [&](QPainter &painter) {
        // The inset leaves an 11-point ellipse in a 16-point image, 12 across with its outline; in
        // a 14-point image it is 9 and 10.
        if (color)
            drawDot(painter, QRectF(QPointF(0, 0), size).adjusted(2.5, 2.5, -2.5, -2.5), *color);
    });
}

TLScalableImage TLLabel::imageForLabels(const QList<int> &labels, double saturation)
{
    // Five labels start at index 2 and show the last three. The second and third dot each widen
    // the image by 4.5, the step between dots below.
    const QList<int> shown = labels.mid(std::max<qsizetype>(0, labels.size() - 3));
    const qreal width = shown.size() <= 1 ? 12 : shown.size() == 2 ? 16.5 : 21;
    return TLDrawnImage::imageWithSize(QSizeF(width, 12), shown.isEmpty(), [&](QPainter &painter) {
        QRectF dot(1.5, 1.5, 9, 9);
        if (shown.isEmpty()) {
            painter.setPen(QPen(QColor::fromRgbF(0, 0, 0, 0.6), 1.0));
            painter.setBrush(Qt::NoBrush);
            painter.drawEllipse(dot);
            return;
        }
        // Dots are painted from right to left, so later ones cover earlier ones. In an image 21
        // wide they start at 10, 5.5 and 1.
        dot.moveLeft(width - 11);
        for (const int label : shown) {
            QColor color = colorForLabel(label);
            // A number outside 0 to 7 draws an invisible dot but keeps its place, because the
            // width was counted with it.
            if (!color.isValid())
                color = Qt::transparent;
            if (saturation != 1.0) {
                QColor hsv = color.toHsv();
                // Clamped because a factor above 1 can leave the range setHsvF() takes: 0.7 times
                // 1.5 is 1.05 and becomes 1.
                hsv.setHsvF(hsv.hsvHueF(), std::clamp(hsv.hsvSaturationF() * saturation, 0.0, 1.0), hsv.valueF(),
                            hsv.alphaF());
                color = hsv.toRgb();
            }
            drawDot(painter, dot, color);
            dot.translate(-4.5, 0);
        }
    });
}

TLScalableImage TLLabel::largeImageForLabel(int label, int operation)
{
    const QColor color = colorForLabel(label);
    // Label 0 passes this test, its colour being valid though transparent, and gives a blank
    // 48-point image.
    if (!color.isValid())
        return {};
    return TLDrawnImage::imageWithSize(QSizeF(48, 48), false, [&](QPainter &painter) {
        const QRectF bounds(0, 0, 48, 48);
        if (operation == 1) {
            drawDot(painter, bounds.adjusted(1.5, 1.5, -1.5, -1.5), color);
            return;
        }
        // The 4-wide pen is centred on the ellipse, so the ring lies between 1.5 and 5.5 points
        // inside the bounds.
        painter.setPen(QPen(color, 4.0));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(bounds.adjusted(3.5, 3.5, -3.5, -3.5));
    });
}

void TLLabel::addLabelsToMenu(platform::Menu *menu)
{
    if (!menu)
        return;
    const QList<platform::MenuItem *> items = menu->items();
    for (qsizetype index = 1; index < items.size(); ++index) {
        platform::MenuItem *item = items.at(index);
        if (item->isSeparator())
            continue;
        const QString name = nameForLabel(item->tag());
        // A tag outside 0 to 7 gives a null name and keeps the item's title; the icon is replaced
        // even then.
        if (!name.isNull())
            item->setTitle(name);
        item->setIcon(TLDrawnImage::iconWithImage(smallImageForLabel(item->tag())));
    }
}

void TLLabel::addLabelsToControl(platform::SegmentedControl *control)
{
    if (!control)
        return;
    // The limit of 8 keeps to segments 1 to 7 when the control has more, and a shorter control
    // ends the loop earlier.
    for (int segment = 1; segment < std::min(control->segmentCount(), 8); ++segment)
        control->setImage(TLDrawnImage::iconWithImage(smallImageForLabel(control->tagForSegment(segment))), segment);
}

void TLLabel::handleControlClick(platform::SegmentedControl *control, int clickedSegment)
{
    using Mode = platform::SegmentedControl::TrackingMode;
    if (!control)
        return;
    // No segment is left on, as when the last chosen label is switched off, so the control returns
    // to its unfiltered state.
    if (control->selectedSegment() < 0) {
        control->setSelected(true, 0);
        control->setTrackingMode(Mode::SelectOne);
    } else if (clickedSegment == 0) {
        for (int segment = 1; segment < control->segmentCount(); ++segment)
            control->setSelected(false, segment);
        control->setTrackingMode(Mode::SelectOne);
    } else {
        // Segment 0 is not cleared here: this relies on select-one tracking, in force while it was
        // chosen, having dropped it when the label was clicked.
        control->setTrackingMode(Mode::SelectAny);
    }
}

qint64 TLLabel::labelsForControl(const platform::SegmentedControl *control)
{
    if (!control || control->segmentCount() == 0 || control->isSelectedForSegment(0))
        return 0;
    // Bit 31 marks an active filter and keeps the result apart from 0 even without a label bit.
    // The shift is done in 64 bits because the value does not fit a signed 32-bit integer. Labels
    // 2 and 6 give 2147483648 + 4 + 64 = 2147483716.
    qint64 mask = qint64(1) << 31;
    for (int segment = 1; segment < std::min(control->segmentCount(), 8); ++segment) {
        const int tag = control->tagForSegment(segment);
        // The range test also keeps the shift below from using a negative or oversized count.
        if (control->isSelectedForSegment(segment) && tag >= 0 && tag <= 7)
            mask |= qint64(1) << tag;
    }
    return mask;
}

void TLLabel::setLabels(qint64 mask, platform::SegmentedControl *control)
{
    using Mode = platform::SegmentedControl::TrackingMode;
    if (!control || control->segmentCount() == 0)
        return;
    // Without bit 31 the label bits are ignored: 68 selects only segment 0, while 2147483716
    // selects the segments tagged 2 and 6.
    const bool filtering = mask & (qint64(1) << 31);
    control->setTrackingMode(filtering ? Mode::SelectAny : Mode::SelectOne);
    control->setSelected(!filtering, 0);
    for (int segment = 1; segment < std::min(control->segmentCount(), 8); ++segment) {
        const int tag = control->tagForSegment(segment);
        control->setSelected(filtering && tag >= 0 && tag <= 7 && (mask & (qint64(1) << tag)), segment);
    }
}
