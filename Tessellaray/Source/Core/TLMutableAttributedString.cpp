/*
 * Appends a picture to a text document by storing it as a resource and then inserting, at the end,
 * a character format that refers to it by name.
 */
#include "Tessellaray/Source/Core/TLMutableAttributedString.h"

#include <QImage>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QUrl>

void TLMutableAttributedString::appendImage(QTextDocument &text, const QImage &image, const QString &name,
                                            float baselineOffset)
{
    const QString fileName = (name.isEmpty() ? QStringLiteral("image") : name) + QStringLiteral(".tiff");
    // The resource and the format must use the same name, or the picture is not found; a second
    // image with that name replaces the first.
    text.addResource(QTextDocument::ImageResource, QUrl(fileName), image);
    QTextImageFormat format;
    format.setName(fileName);
    const QSizeF size = image.deviceIndependentSize();
    format.setWidth(size.width());
    format.setHeight(size.height());
    if (baselineOffset != 0) {
        // The exact points are kept here because Qt's own offset is a percentage: -4 points on a
        // 16-point image becomes -25.
        format.setProperty(BaselineOffsetProperty, double(baselineOffset));
        // Qt moves inline objects by a share of their height.
        if (size.height() > 0)
            format.setBaselineOffset(100.0 * baselineOffset / size.height());
    }
    QTextCursor cursor(&text);
    cursor.movePosition(QTextCursor::End);
    cursor.insertImage(format);
}
