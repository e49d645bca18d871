/*
 * Answers an open request in steps that each depend on the one before: check the URL and folder,
 * replace a playlist by the file it names, open that movie, write the copy and open the copy
 * again. The first step that fails logs its reason and ends the request with an empty map.
 */
#include "Wmvshim/TLWMVshim.h"

#include "Platform/Movies/MovieAsset.h"
#include "Wmvshim/TLAsxPlaylist.h"
#include "Wmvshim/TLWMVshimProtocol.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>
#include <QUuid>

#include <cstdio>

using platform::MovieAsset;

namespace {

QVariantMap failed(const QString &why)
{
    std::fprintf(stderr, "%s\n", qUtf8Printable(why));
    return {};
}

} // namespace

QVariantMap TLWMVshim::processOpenRequest(const QVariantMap &request)
{
    const QUrl url(request.value(TLWMVshimProtocol::urlKey).toString());
    const QString folder = request.value(TLWMVshimProtocol::folderKey).toString();
    // The second test is needed because "file:a.wmv" counts as a local file but holds a relative
    // path.
    if (!url.isLocalFile() || !QDir::isAbsolutePath(url.toLocalFile()))
        return failed(QStringLiteral("The request names no local file."));
    if (!QDir::isAbsolutePath(folder) || !QFileInfo(folder).isDir())
        return failed(QStringLiteral("The request names no folder to write into."));
    QString path = url.toLocalFile();
    if (QFileInfo(path).suffix().compare(QLatin1String("asx"), Qt::CaseInsensitive) == 0) {
        path = TLAsxPlaylist::firstLocalEntry(path);
        if (path.isEmpty())
            return failed(QStringLiteral("The playlist “%1” names no local movie.").arg(url.toLocalFile()));
    }
    platform::Error error;
    const MovieAsset movie = MovieAsset::open(path, &error);
    if (movie.isNull())
        return failed(error.localizedDescription());
    // A fresh UUID gives each request its own file name, so copies in the same folder do not
    // overwrite each other.
    const QString copy = QDir(folder).filePath(QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".mkv"));
    if (!movie.writeToFile(copy, {}, &error))
        return failed(error.localizedDescription());
    // The description must come from the copy, since that is the file the reply names. A copy that
    // cannot be opened again is removed.
    const MovieAsset opened = MovieAsset::open(copy, &error);
    if (opened.isNull()) {
        QFile::remove(copy);
        return failed(error.localizedDescription());
    }
    return {{TLWMVshimProtocol::movieDataKey, opened.description()}, {TLWMVshimProtocol::pathKey, copy}};
}
