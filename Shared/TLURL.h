#pragma once

#include <QStandardPaths>
#include <QUrl>

// Standard folders as file URLs, and what an application (its .desktop file) opens.
class TLURL
{
public:
    TLURL() = delete;

    // The user's own folder of that kind; an empty URL when there is none.
    static QUrl fileURLForStandardUserDirectory(QStandardPaths::StandardLocation kind);
    // The first machine-wide folder of that kind (after the user's own); empty when none.
    static QUrl fileURLForStandardLocalDirectory(QStandardPaths::StandardLocation kind);

    // Whether the application's .desktop file lists JPEG pictures, respectively QuickTime
    // movies, among its MimeType entries (directly, by a parent type or as "image/*").
    static bool canAcceptImages(const QUrl &application);
    static bool canAcceptMovies(const QUrl &application);
};
