// Catalog files as the desktop's thumbnailer and metadata extractor read them: older record
// files in either byte order, and anything else, which goes to SQLite read-only. The same bytes
// go to the other readers of older catalogs: resource forks (bare and in AppleDouble files),
// the pictures in them, alias records and texts of unknown encoding.

#include "fuzz/FuzzSupport.h"

#include "Platform/Bookmarks/AliasRecord.h"
#include "Platform/Text/TextEncodingSniffer.h"
#include "Tessellaray/Source/Browser/Reader/TLBrowserFileSummary.h"
#include "Tessellaray/Source/Browser/Reader/TLLegacyPicture.h"
#include "Tessellaray/Source/Browser/Reader/TLResourceFork.h"
#include "tests/Tessellaray/Browser/Reader/OlderFileWriter.h"

#include <QFile>
#include <QTemporaryDir>

namespace tl::fuzz {

namespace {

QString catalogFile()
{
    static QTemporaryDir folder;
    static const QString path = folder.filePath(QStringLiteral("catalog.brsr"));
    return path;
}

QByteArray taggedFile(bool littleEndian)
{
    OlderFileWriter writer(littleEndian);
    writer.list("hed#", 3)
        .record("prev", 0, QByteArray("\xFF\xD8\xFF\xE0 not really a picture", 24))
        .string("kwds", QStringLiteral("sea, sky"))
        .date("sdat", 86400)
        .list("itm#", 2)
        .list("tag#", 1)
        .string("name", QStringLiteral("a.jpg"))
        .list("tag#", 2)
        .string("name", QStringLiteral("b.jpg"))
        .record("udat", 0, QByteArray("<plist><dict><key>desc</key><string>note</string></dict></plist>"));
    return writer.bytes();
}

} // namespace

QList<QByteArray> seeds()
{
    return {taggedFile(false), taggedFile(true), OlderFileWriter(false, "sNAP", 4).bytes()};
}

void run(const QByteArray &input)
{
    QFile file(catalogFile());
    check(file.open(QIODevice::WriteOnly | QIODevice::Truncate), "cannot write the catalog file");
    file.write(input);
    file.close();
    for (const auto purpose : {TLBrowserFileSummary::Purpose::Thumbnail, TLBrowserFileSummary::Purpose::Preview,
                               TLBrowserFileSummary::Purpose::Metadata})
        TLBrowserFileSummary::read(catalogFile(), purpose);

    for (const QByteArray &forkData : {input, TLResourceFork::resourceForkInAppleDouble(input)}) {
        if (const std::optional<TLResourceFork> fork = TLResourceFork::fromData(forkData)) {
            TLLegacyPicture::previewJPEG(*fork);
            TLLegacyPicture::entryThumbnailJPEG(*fork, 1);
        }
    }
    TLLegacyPicture::jpegDataInPICTData(input);
    if (const std::optional<platform::AliasRecord> alias = platform::AliasRecord::fromData(input))
        alias->relativePath(catalogFile());
    platform::TextEncodingSniffer::decode(input);
}

} // namespace tl::fuzz

TL_FUZZ_TARGET()
