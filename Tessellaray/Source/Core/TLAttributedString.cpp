/*
 * Builds a margin-free document with one character format throughout, and measures any document's
 * wrapped height; the functions share no state.
 */
#include "Tessellaray/Source/Core/TLAttributedString.h"

#include <QAbstractTextDocumentLayout>
#include <QTextCursor>
#include <QTextDocument>

std::unique_ptr<QTextDocument> TLAttributedString::attributedStringWithString(const QString &string,
                                                                            const QTextCharFormat &attributes)
{
    auto document = std::make_unique<QTextDocument>();
    // Qt's default margin of 4 would otherwise inset the text on every side.
    document->setDocumentMargin(0);
    QTextCursor(document.get()).insertText(string, attributes);
    return document;
}

float TLAttributedString::heightForWidth(const QTextDocument &text, float width)
{
    // An empty document still lays out one blank line, so its measured height would not be 0.
    if (text.isEmpty())
        return 0;
    // Laid out on a copy, so the caller's width and margin stay as they were.
    std::unique_ptr<QTextDocument> copy(text.clone());
    copy->setDocumentMargin(0);
    copy->setTextWidth(width);
    return float(copy->documentLayout()->documentSize().height());
}
