#pragma once

#include "Platform/Errors/Error.h"
#include "Platform/Movies/MovieAsset.h"

#include <QUrl>

// Opens Windows Media files for movie documents. FFmpeg reads the ASF container of "wmv" and
// "asf" files itself, so no helper process is needed; an "asx" file is a redirector (a
// playlist naming other files or network addresses) and is refused, because movies open from
// local files only. Main thread only.
class TLMovieOpener
{
public:
    static TLMovieOpener *sharedInstance();

    // Whether a file with the extension (any case) goes through the opener: "wmv", "asf", "asx".
    static bool handlesExtension(const QString &extension);

    // The movie of the file; null when it cannot be opened (an "asx" redirector never is).
    platform::MovieAsset openMovieAtURL(const QUrl &url, platform::Error *error = nullptr);

private:
    TLMovieOpener() = default;
};
