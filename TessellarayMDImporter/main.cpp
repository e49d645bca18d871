#include "Tessellaray/Source/Browser/Reader/TLBrowserFileSummary.h"
#include "TessellarayMDImporter/TLBrowserMetadataJSON.h"

#include <QCoreApplication>

#include <cstdio>

// The metadata extractor for catalog files: `tessellaray-extract FILE` prints the keywords,
// snapshot date, source volumes, item count, item names and notes (and a current catalog's
// other store keys) as JSON. Exits 1 with a message when the file is no readable catalog.
int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    if (arguments.size() != 1) {
        std::fputs("usage: tessellaray-extract FILE\n", stderr);
        return 2;
    }
    const QString path = arguments.first();
    QString error;
    const std::optional<QVariantMap> summary =
        TLBrowserFileSummary::read(path, TLBrowserFileSummary::Purpose::Metadata, &error);
    if (!summary) {
        std::fprintf(stderr, "tessellaray-extract: %s: not a catalog that can be read%s%s\n", qUtf8Printable(path),
                     error.isEmpty() ? "" : ": ", qUtf8Printable(error));
        return 1;
    }
    const QByteArray json = TLBrowserMetadataJSON::format(*summary);
    std::fwrite(json.constData(), 1, size_t(json.size()), stdout);
    return 0;
}
