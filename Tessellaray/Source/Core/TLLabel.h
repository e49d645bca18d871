#pragma once

#include "Shared/TLImageExtensions.h"

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QString>

#include <optional>

namespace platform {
class Menu;
class SegmentedControl;
}

// Finder colour labels 0 (none) to 7, kept on Linux as the colour of the file's last
// coloured tag (TLTagCollection). Numbering: 0 none, 1 gray, 2 green, 3 purple, 4 blue,
// 5 yellow, 6 red, 7 orange. The names and colours are our own and fixed, so the dot images
// are made once. Images and menus: main thread only.
class TLLabel
{
public:
    TLLabel() = delete;

    // 0 without a path, without coloured tags or when the tags cannot be read.
    static qint8 labelForFileAtPath(const QString &path);
    // The same of the tag attribute's value, read already (nullopt: no attribute).
    static qint8 labelForTagAttribute(const std::optional<QByteArray> &value);
    // Makes the label the file's label: the tags named after labels are replaced by the
    // label's own tag (none for 0); other tags stay. false without a path or when the tags
    // cannot be read or written.
    [[nodiscard]] static bool setLabel(int label, const QString &path);
    // Null for a label outside 0 to 7; translated.
    static QString nameForLabel(int label);
    // Invalid for a label outside 0 to 7; label 0 is transparent.
    static QColor colorForLabel(int label);

    // 16-point and 14-point dots; null outside 0 to 7, transparent for 0.
    static TLScalableImage imageForLabel(int label);
    static TLScalableImage smallImageForLabel(int label);
    // A dot of the colour filling the size, outlined a little darker; nothing without a colour.
    static TLScalableImage imageWithColor(const std::optional<QColor> &color, QSizeF size);
    // Overlapping dots of the last three labels, the last leftmost and on top, with their
    // saturation scaled; without labels an empty circle, as a template image.
    static TLScalableImage imageForLabels(const QList<int> &labels, double saturation);
    // The 48-point image shown after a label change: a disc when the label was added
    // (operation 1), a ring when it was removed.
    static TLScalableImage largeImageForLabel(int label, int operation);

    // Every item but the first and the separators gets the name and small dot of the label
    // its tag names.
    static void addLabelsToMenu(platform::Menu *menu);

    // The label filter control: eight segments, segment 0 for no label filter and segments 1
    // to 7 tagged with their labels. Mask: 0 for no filter, else bit 31 and bit n for label n.
    static void addLabelsToControl(platform::SegmentedControl *control);
    // After every click: segment 0 excludes the labels (select-one tracking), labels may be
    // combined (select-any tracking), and no selection falls back to segment 0.
    static void handleControlClick(platform::SegmentedControl *control, int clickedSegment);
    static qint64 labelsForControl(const platform::SegmentedControl *control);
    static void setLabels(qint64 mask, platform::SegmentedControl *control);
};
