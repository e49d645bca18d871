#pragma once

#include <QString>
#include <QTextFormat>

class QImage;
class QTextDocument;

// Putting a picture into text, such as the icon in a menu item that shows a path.
class TLMutableAttributedString
{
public:
    // The property of a character's format that holds how many points it sits above the
    // baseline (below when negative).
    static constexpr int BaselineOffsetProperty = QTextFormat::UserProperty + 1;

    // Appends the image as an attachment named after it ("image" when it has no name, with
    // the extension "tiff"); an offset other than 0 is set on it as its baseline offset.
    static void appendImage(QTextDocument &text, const QImage &image, const QString &name, float baselineOffset);
};
