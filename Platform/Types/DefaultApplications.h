#pragma once

#include <QString>
#include <QStringList>

namespace platform {

// Which installed applications open a MIME type, as the freedesktop desktop databases say.
// Applications are named by their desktop file id ("org.gnome.eog.desktop").
//
// Every function reads the files afresh and may run on any thread.
class DefaultApplications
{
public:
    DefaultApplications() = delete;

    // The user's or the system's chosen application for the MIME type: the first installed
    // entry of "[Default Applications]" in the mimeapps.list files, user files before system
    // ones; empty when none is chosen.
    static QString defaultApplicationForMimeType(const QString &mimeType);
    // The installed applications that declare the MIME type, in the order of the desktop
    // databases (mimeinfo.cache), the user's first; repeats left out.
    static QStringList applicationsForMimeType(const QString &mimeType);
    // Makes the application the person's chosen one for each MIME type (first in
    // "[Default Applications]" of $XDG_CONFIG_HOME/mimeapps.list, before the ones chosen
    // earlier), or takes it out of that list. Everything else in the file stays. False, with
    // the reason, when the file cannot be read or written; it is then left as it was.
    [[nodiscard]] static bool setDefaultApplicationForMimeTypes(const QString &desktopId, const QStringList &mimeTypes,
                                                  bool isDefault, QString *error = nullptr);
    // The ids of the installed applications that a person may choose: every .desktop file of
    // the applications folders (the user's first; an id found twice counts once) that is an
    // application, not hidden and not marked for menus only.
    static QStringList installedApplications();
    // The desktop file of an id; empty when no such application is installed.
    static QString desktopFilePath(const QString &desktopId);
    // The entry's "Name"; empty when the application is not installed or has no name.
    static QString displayName(const QString &desktopId);
};

} // namespace platform
