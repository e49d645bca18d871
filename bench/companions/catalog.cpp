// Makes the catalog the companions benchmark times the catalog tools on: 24 items with
// thumbnails and a keyword, saved by the browser document as the program saves one.
//
//   bench-companions-catalog <file>

#include "Tessellaray/Source/Browser/TLBrowserDocument.h"
#include "Tessellaray/Source/Browser/TLBrowserItem.h"
#include "Tessellaray/Source/Image/TLThumbnail.h"
#include "bench/support/GeneratedPhoto.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

namespace {

// A small photograph-like JPEG, as a thumbnail the program stores.
QByteArray thumbnailJpeg(const QDir &folder, int seed)
{
    // Each call writes over the same file in the given folder and reads it back. The && opens the
    // file only once it has been written; if either fails, the result is an empty array. Nothing
    // here deletes the file afterwards.
    const QString path = folder.filePath(QStringLiteral("thumbnail.jpg"));
    QFile file(path);
    return writeGeneratedPhoto(path, seed, QSize(320, 240)) && file.open(QIODevice::ReadOnly) ? file.readAll()
                                                                                              : QByteArray();
}

int create(const QString &file)
{
    TLBrowserDocument document;
    QList<QVariantMap> records;
    for (int i = 0; i < 24; ++i)
        records.append({{QStringLiteral("path"), QStringLiteral("/photos/IMG_%1.jpg").arg(i)}});
    document.insertFileItems(records, 0);
    // The scratch JPEG goes beside the catalog, so that folder must exist and be writable.
    const QDir folder = QFileInfo(file).dir();
    int seed = 0;
    // A new seed for each item, 0 to 23 in index order, gives each thumbnail its own picture and
    // every run the same set.
    for (const TLBrowserItemPtr &item : document.itemsSortedByIndex())
        item->setThumbnail(TLThumbnail::thumbnailWithData(thumbnailJpeg(folder, seed++)));
    // Only the first item gets the keyword.
    document.itemsSortedByIndex().first()->addObject(
        QStringLiteral("keywords"), document.keywordObjectForKeyword(QStringLiteral("beach"), true));
    platform::Error error;
    if (!document.saveToURL(QUrl::fromLocalFile(file), TLBrowserDocument::writableTypes().first(),
                            platform::Document::SaveAsOperation, &error)) {
        std::fprintf(stderr, "save failed: %s\n", qPrintable(error.localizedDescription()));
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: bench-companions-catalog <file>\n");
        return 2;
    }
    // Set before the QApplication is constructed, which is when Qt chooses its platform plugin, so
    // no display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_LOGGING_RULES", "tl.*.warning=false");
    QApplication application(argc, argv);
    return create(QString::fromLocal8Bit(argv[1]));
}
