#pragma once

#include <QString>
#include <QTextCharFormat>

#include <memory>

class QTextDocument;

// Text with attributes, held in a QTextDocument: making it in one call and measuring it.
class TLAttributedString
{
public:
    static std::unique_ptr<QTextDocument> attributedStringWithString(const QString &string,
                                                                     const QTextCharFormat &attributes);
    // The height of the text laid out at the width, without margins; 0 for no text.
    static float heightForWidth(const QTextDocument &text, float width);
};
