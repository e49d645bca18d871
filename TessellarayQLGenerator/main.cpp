#include "Tessellaray/Source/Browser/Reader/TLBrowserFileSummary.h"
#include "TessellarayQLGenerator/TLBrowserPreviewCard.h"

#include <QGuiApplication>
#include <QImage>
#include <QSaveFile>
#include <QUrl>

#include <cstdio>

// The desktop's thumbnailer for catalog files:
//   tessellaray-thumbnailer -s SIZE INPUT OUTPUT   the stored preview, fitted into SIZE, as PNG
//   tessellaray-thumbnailer --preview INPUT OUTPUT the preview card as PNG
// Exits 1 without writing anything when the catalog has no preview (a protected one, a file
// that is no catalog), 2 on a wrong command line.

namespace {

int usage()
{
    std::fputs("usage: tessellaray-thumbnailer -s SIZE INPUT OUTPUT\n"
               "       tessellaray-thumbnailer --preview INPUT OUTPUT\n",
               stderr);
    return 2;
}

QString localPath(const QString &argument)
{
    const QUrl url(argument);
    return url.isLocalFile() ? url.toLocalFile() : argument;
}

bool writePNG(const QImage &image, const QString &path)
{
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && image.save(&file, "PNG") && file.commit();
}

} // namespace

int main(int argc, char **argv)
{
    // File managers run thumbnailers without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    const QStringList arguments = QGuiApplication::arguments().mid(1);

    bool preview = false;
    int size = 0;
    if (arguments.size() == 3 && arguments[0] == QLatin1String("--preview")) {
        preview = true;
    } else if (arguments.size() == 4 && arguments[0] == QLatin1String("-s")) {
        bool ok = false;
        size = arguments[1].toInt(&ok);
        if (!ok || size < 1 || size > 4096)
            return usage();
    } else {
        return usage();
    }
    const QString input = localPath(arguments[arguments.size() - 2]);
    const QString output = localPath(arguments[arguments.size() - 1]);

    QString error;
    const std::optional<QVariantMap> summary = TLBrowserFileSummary::read(
        input, preview ? TLBrowserFileSummary::Purpose::Preview : TLBrowserFileSummary::Purpose::Thumbnail, &error);
    if (!summary && !error.isEmpty())
        std::fprintf(stderr, "tessellaray-thumbnailer: %s\n", qUtf8Printable(error));
    if (!summary)
        return 1;
    // Catalogs without a preview (empty ones, protected ones) are common: no thumbnail, and
    // nothing to say about it.
    const QByteArray stored = summary->value(TLBrowserFileSummary::previewKey).toByteArray();
    if (!TLBrowserPreviewCard::isPreviewData(stored))
        return 1;

    QImage image;
    if (preview) {
        image = TLBrowserPreviewCard::render(TLBrowserPreviewCard::factsFor(input, *summary));
    } else {
        image = TLBrowserPreviewCard::previewImage(stored);
        // Fitted into the size asked for, never enlarged.
        if (!image.isNull() && (image.width() > size || image.height() > size))
            image = image.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    if (image.isNull())
        return 1;
    if (!writePNG(image, output)) {
        std::fprintf(stderr, "tessellaray-thumbnailer: cannot write %s\n", qUtf8Printable(output));
        return 1;
    }
    return 0;
}
