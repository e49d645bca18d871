#include "Tessellaray/Source/Movie/TLMovieOpener.h"

#include <QFileInfo>

TLMovieOpener *TLMovieOpener::sharedInstance()
{
    static TLMovieOpener opener;
    return &opener;
}

bool TLMovieOpener::handlesExtension(const QString &extension)
{
    const QString lower = extension.toLower();
    return lower == QLatin1String("wmv") || lower == QLatin1String("asf") || lower == QLatin1String("asx");
}

platform::MovieAsset TLMovieOpener::openMovieAtURL(const QUrl &url, platform::Error *error)
{
    if (!url.isLocalFile())
        return {};
    const QString path = url.toLocalFile();
    // A redirector names what to play instead of holding it: nothing it names is followed.
    if (QFileInfo(path).suffix().toLower() == QLatin1String("asx"))
        return {};
    return platform::MovieAsset::open(path, error);
}
