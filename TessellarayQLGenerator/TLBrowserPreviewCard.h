#pragma once

#include <QDateTime>
#include <QImage>
#include <QString>
#include <QStringList>
#include <QVariantMap>

// The preview card of a catalog file: its stored preview on the left and a column of facts on
// the right (name, kind, size and item count, snapshot and modification dates, keywords,
// volumes), 830 × 522 on a clear background, drawn without the program.
class TLBrowserPreviewCard
{
public:
    static constexpr int Width = 830;
    static constexpr int Height = 522;

    // The facts the card shows, from the file's summary and the file itself.
    struct Facts
    {
        QImage preview;
        QString displayName;
        qint64 byteCount = 0;
        int itemCount = 0;
        QDateTime snapshotDate;
        QDateTime modificationDate;
        QString keywords; // joined with ", "
        QString volumes;  // joined with ", "
    };

    static Facts factsFor(const QString &path, const QVariantMap &summary);

    // The card, or a null image when there is no preview picture.
    static QImage render(const Facts &facts);

    // "499 bytes", "1 KB", "1.0 MB", "2.50 GB"; with ", 3 items" when the count is not 0.
    static QString sizeText(qint64 byteCount, int itemCount);

    // Whether the stored bytes can be a preview: a JPEG stream, by its first marker. Anything
    // else is not handed to the decoder, which would complain about it.
    static bool isPreviewData(const QByteArray &data);

    // The preview picture decoded from its stored JPEG, or a null image when there is none,
    // it does not decode or it is larger than any preview is made.
    static QImage previewImage(const QByteArray &jpeg);
};
