#pragma once

#include <QColor>
#include <QString>

// Finder colour labels 0 (none) to 7, kept on Linux as the colour of the file's last
// coloured tag (TLTagCollection). Numbering: 0 none, 1 gray, 2 green, 3 purple, 4 blue,
// 5 yellow, 6 red, 7 orange. The label dots, menus and filter control are drawn elsewhere.
class TLLabel
{
public:
    TLLabel() = delete;

    // 0 without a path, without coloured tags or when the tags cannot be read.
    static qint8 labelForFileAtPath(const QString &path);
    // Null for a label outside 0 to 7; translated.
    static QString nameForLabel(int label);
    // Invalid for a label outside 0 to 7; label 0 is transparent.
    static QColor colorForLabel(int label);
};
