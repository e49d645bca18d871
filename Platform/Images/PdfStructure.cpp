#include "Platform/Images/PdfStructure.h"

#include <QByteArray>
#include <QIODevice>

#include <algorithm>

namespace platform {

namespace {

bool isPdfSpace(char c)
{
    return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Whether the bytes at the start of `text` are "xref" or an object's header ("12 0 obj").
bool startsCrossReference(const QByteArray &text)
{
    qsizetype at = 0;
    while (at < text.size() && isPdfSpace(text[at]))
        ++at;
    if (text.mid(at).startsWith("xref"))
        return true;
    for (int number = 0; number < 2; ++number) {
        const qsizetype digits = at;
        while (at < text.size() && isDigit(text[at]))
            ++at;
        if (at == digits || at == text.size() || !isPdfSpace(text[at]))
            return false;
        while (at < text.size() && isPdfSpace(text[at]))
            ++at;
    }
    return text.mid(at).startsWith("obj");
}

} // namespace

bool PdfStructure::hasCrossReferenceAtEnd(QIODevice &device)
{
    // PDF readers look for "startxref" this far from the end.
    constexpr qint64 tailLength = 1024;
    const qint64 size = device.size();
    const qint64 tailStart = std::max<qint64>(0, size - tailLength);
    if (!device.seek(tailStart))
        return false;
    const QByteArray tail = device.read(size - tailStart);
    const qsizetype keyword = tail.lastIndexOf("startxref");
    if (keyword < 0)
        return false;
    qsizetype at = keyword + qsizetype(sizeof "startxref" - 1);
    while (at < tail.size() && isPdfSpace(tail[at]))
        ++at;
    qint64 offset = 0;
    const qsizetype digits = at;
    while (at < tail.size() && isDigit(tail[at]) && at - digits < 16)
        offset = offset * 10 + (tail[at++] - '0');
    if (at == digits || (at < tail.size() && isDigit(tail[at])) || offset >= size ||
        tail.indexOf("%%EOF", at) < 0)
        return false;
    // "xref", or the longest object header a file holds: two ten-digit numbers and spaces.
    return device.seek(offset) && startsCrossReference(device.read(64));
}

} // namespace platform
