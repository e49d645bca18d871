/*
 * Gathers what is known about a catalog file and paints it as a picture with a column of text
 * beside it. Facts come from two places, the summary map and the file system, and are collected
 * before any drawing, so the painting step reads neither. A preview that is missing or refused
 * travels on as a null image and ends the drawing at once. Other missing facts only shorten the
 * text column.
 */
#include "TessellarayQLGenerator/TLBrowserPreviewCard.h"

#include "Platform/Geometry/Size.h"
#include "Platform/Graphics/Shadow.h"
#include "Platform/Graphics/ShadowImage.h"
#include "Tessellaray/Source/Browser/Reader/TLBrowserFileSummary.h"

#include <QBuffer>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImageReader>
#include <QLocale>
#include <QPainter>

#include <cmath>

namespace {

// Previews are made a few hundred pixels wide; anything far beyond is not one of ours.
constexpr int MaximumPreviewSide = 4096;
constexpr double LeftAreaWidth = 512;
// The text column runs from 527 to 825, which leaves 5 pixels to the card's right edge.
constexpr double TextX = 527;
constexpr double TextWidth = 298;
constexpr double TopMargin = 10;
constexpr double Gap = 5;

QStringList stringsOf(const QVariant &value)
{
    QStringList strings;
    for (const QVariant &item : value.toList()) {
        // Items of another type are skipped, not converted, so a number in the list adds no text.
        if (item.metaType() == QMetaType::fromType<QString>())
            strings.append(item.toString());
    }
    return strings;
}

QString formattedDate(const QDateTime &date)
{
    return QLocale::system().toString(date.toLocalTime(), QLocale::ShortFormat);
}

} // namespace

bool TLBrowserPreviewCard::isPreviewData(const QByteArray &data)
{
    // Start of image, then the first marker.
    return data.startsWith(QByteArrayLiteral("\xFF\xD8\xFF"));
}

QImage TLBrowserPreviewCard::previewImage(const QByteArray &jpeg)
{
    if (!isPreviewData(jpeg))
        return QImage();
    QBuffer buffer;
    buffer.setData(jpeg);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "jpeg");
    // The size comes from the header, before the pixels are decoded, so an oversized picture is
    // refused without allocating its image. A side of 4096 still passes, 4097 does not.
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > MaximumPreviewSide || size.height() > MaximumPreviewSide)
        return QImage();
    return reader.read();
}

TLBrowserPreviewCard::Facts TLBrowserPreviewCard::factsFor(const QString &path, const QVariantMap &summary)
{
    Facts facts;
    facts.preview = previewImage(summary.value(TLBrowserFileSummary::previewKey).toByteArray());
    const QFileInfo file(path);
    facts.displayName = file.fileName();
    // A file that does not exist gets 0 bytes and an invalid date, and render() then leaves out
    // the "Last modified" line.
    facts.byteCount = file.exists() ? file.size() : 0;
    facts.modificationDate = file.exists() ? file.lastModified() : QDateTime();
    facts.itemCount = summary.value(TLBrowserFileSummary::itemCountKey).toInt();
    const QVariant snapshot = summary.value(TLBrowserFileSummary::snapshotDateKey);
    // Checking the type keeps a string from being parsed as a date. Anything but a date leaves
    // snapshotDate invalid, and its line is not drawn.
    if (snapshot.metaType() == QMetaType::fromType<QDateTime>())
        facts.snapshotDate = snapshot.toDateTime();
    facts.keywords = stringsOf(summary.value(TLBrowserFileSummary::keywordsKey)).join(QStringLiteral(", "));
    facts.volumes = stringsOf(summary.value(TLBrowserFileSummary::sourceVolumesKey)).join(QStringLiteral(", "));
    return facts;
}

QString TLBrowserPreviewCard::sizeText(qint64 byteCount, int itemCount)
{
    // Thousands, rounded to the nearest with halves to even (the default rounding mode).
    const double thousands = std::nearbyint(double(byteCount) / 1000.0);
    // The unit is chosen after rounding. 500 bytes give 0.5, which rounds to 0 and stays "500
    // bytes", while 501 become "1 KB". 999500 bytes give 999.5, which rounds to 1000 and prints as
    // "1.0 MB", not "1000 KB".
    QString text;
    if (thousands < 1)
        text = QStringLiteral("%1 %2").arg(byteCount).arg(QGuiApplication::translate("TLBrowserPreviewCard", "bytes"));
    else if (thousands < 1000)
        text = QStringLiteral("%1 %2").arg(qint64(thousands)).arg(QGuiApplication::translate("TLBrowserPreviewCard", "KB"));
    else if (thousands < 1000000)
        text = QStringLiteral("%1 %2").arg(thousands / 1000, 0, 'f', 1).arg(QGuiApplication::translate("TLBrowserPreviewCard", "MB"));
    else
        text = QStringLiteral("%1 %2").arg(thousands / 1000000, 0, 'f', 2).arg(QGuiApplication::translate("TLBrowserPreviewCard", "GB"));
    if (itemCount != 0)
        text = QStringLiteral("%1, %2 %3").arg(text).arg(itemCount).arg(itemCount == 1 ? QStringLiteral("item") : QStringLiteral("items"));
    return text;
}

QImage TLBrowserPreviewCard::render(const Facts &facts)
{
    if (facts.preview.isNull())
        return QImage();
    QImage card(Width, Height, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, so it must be cleared before anything is blended onto it.
    card.fill(Qt::transparent);
    QPainter painter(&card);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);

    // The picture at its own size, centred in the left area and on the card; y is counted
    // from the top here, so the card's y-up placement is turned over.
    const double w = facts.preview.width();
    const double h = facts.preview.height();
    const double x = (LeftAreaWidth - w) / 2 + 5;
    const double yUp = (Height - h) / 2;
    // A 400 × 300 preview gets x = (512 - 400) / 2 + 5 = 61 and yUp = (522 - 300) / 2 = 111, so
    // its top is at 522 - 111 - 300 = 111.
    const QRectF frame(x, Height - yUp - h, w, h);

    // The shadow is cast by a solid rectangle of the preview's size, so it follows the picture's
    // outline and not its content.
    QImage caster(facts.preview.size(), QImage::Format_ARGB32_Premultiplied);
    caster.fill(Qt::black);
    platform::Shadow shadow;
    shadow.setOffset(platform::Size{2.5, -2.5});
    shadow.setBlurRadius(5);
    shadow.setColor(QColor::fromRgbF(0, 0, 0, 0.75f));
    // The shadow image has the caster's size; it is drawn with room for the blur around it.
    const int margin = 10;
    QImage padded(caster.width() + 2 * margin, caster.height() + 2 * margin, QImage::Format_ARGB32_Premultiplied);
    padded.fill(Qt::transparent);
    {
        // The inner scope ends this painter before the padded image is read for the shadow.
        QPainter pad(&padded);
        pad.drawImage(margin, margin, caster);
    }
    // Moving back by the margin puts the rectangle inside the padded image exactly over the frame.
    // The shadow goes first, so the fill and the picture cover the part of it that lies under
    // them.
    painter.drawImage(QPointF(frame.x() - margin, frame.y() - margin), platform::shadowImage(padded, shadow, 1.0));
    painter.fillRect(frame, Qt::black);
    painter.drawImage(frame, facts.preview);

    QFont title = QGuiApplication::font();
    title.setBold(true);
    // The card is laid out in points, one pixel each.
    title.setPixelSize(18);
    QFont body = QGuiApplication::font();
    body.setPixelSize(13);
    // These two heights are the units of the text column: the name gets two title heights, single
    // facts one body height, and the lists eight.
    const double T = QFontMetricsF(title).boundingRect(QStringLiteral("Aj")).height();
    const double B = QFontMetricsF(body).boundingRect(QStringLiteral("Aj")).height();

    painter.setPen(Qt::black);
    double top = TopMargin; // from the card's top edge
    // Draws one block and moves top down by the block's fixed height, however much text it held.
    // Text that wraps past the box is clipped, so it cannot run into the next block. With T = 20
    // and B = 15, the first three blocks start at 10, 55 and 75. The order of the calls is the
    // order on the card.
    const auto drawFrame = [&](const QString &text, const QFont &font, double height) {
        const QRectF box(TextX, top, TextWidth, height);
        painter.save();
        painter.setClipRect(box);
        painter.setFont(font);
        painter.drawText(box, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text);
        painter.restore();
        top += height + Gap;
    };
    drawFrame(facts.displayName, title, 2 * T);
    drawFrame(QStringLiteral("Tessellaray Browser"), body, B);
    drawFrame(sizeText(facts.byteCount, facts.itemCount), body, B);
    // A skipped block does not move top, so the ones after it close up without a gap.
    if (facts.snapshotDate.isValid())
        drawFrame(QStringLiteral("Snapshot taken %1").arg(formattedDate(facts.snapshotDate)), body, B);
    if (facts.modificationDate.isValid())
        drawFrame(QStringLiteral("Last modified %1").arg(formattedDate(facts.modificationDate)), body, B);
    if (!facts.keywords.isEmpty())
        drawFrame(QStringLiteral("Keywords: ") + facts.keywords, body, 8 * B);
    if (!facts.volumes.isEmpty())
        drawFrame(QStringLiteral("Volumes: ") + facts.volumes, body, 8 * B);
    return card;
}
