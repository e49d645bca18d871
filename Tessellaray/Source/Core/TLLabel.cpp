#include "Tessellaray/Source/Core/TLLabel.h"

#include "Tessellaray/Source/Core/TLTagCollection.h"

#include <QCoreApplication>

namespace {

struct LabelEntry
{
    const char *name;
    QRgb color;
};

// The familiar seven, with the names other systems write into tags, so tags keep their
// colour when files travel.
constexpr LabelEntry labels[] = {
    {QT_TRANSLATE_NOOP("TLLabel", "None"), 0x00000000},
    {QT_TRANSLATE_NOOP("TLLabel", "Gray"), 0xffa8a8ad},
    {QT_TRANSLATE_NOOP("TLLabel", "Green"), 0xff5fc94e},
    {QT_TRANSLATE_NOOP("TLLabel", "Purple"), 0xffbd7ad9},
    {QT_TRANSLATE_NOOP("TLLabel", "Blue"), 0xff47a1f5},
    {QT_TRANSLATE_NOOP("TLLabel", "Yellow"), 0xfff5cc3b},
    {QT_TRANSLATE_NOOP("TLLabel", "Red"), 0xfff4575a},
    {QT_TRANSLATE_NOOP("TLLabel", "Orange"), 0xfff5a13d},
};

bool isLabel(int label)
{
    return label >= 0 && label <= 7;
}

} // namespace

qint8 TLLabel::labelForFileAtPath(const QString &path)
{
    if (path.isEmpty())
        return 0;
    qint8 label = 0;
    for (const TLTagEntry &entry : TLTagCollection::tagEntriesForFileAtPath(path)) {
        if (entry.number >= 1 && entry.number <= 7)
            label = qint8(entry.number);
    }
    return label;
}

QString TLLabel::nameForLabel(int label)
{
    return isLabel(label) ? QCoreApplication::translate("TLLabel", labels[label].name) : QString();
}

QColor TLLabel::colorForLabel(int label)
{
    return isLabel(label) ? QColor::fromRgba(labels[label].color) : QColor();
}
