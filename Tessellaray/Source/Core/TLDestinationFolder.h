#pragma once

#include "Tessellaray/Source/Core/TLPathItems.h"

#include <QByteArray>
#include <QIcon>
#include <QList>
#include <QString>

// One of the destination folders, as its panel row and its Move To menu item show it. Only the
// bookmark is stored ("DestinationFolderBookmarks"); the rest is worked out from it. Every
// member has an initializer of its own, so a folder may be written naming only some of them.
struct TLDestinationFolder
{
    QByteArray bookmark{};
    // Where the bookmark resolves, or the path it recorded; kept from before when neither is
    // known any more.
    QString path{};
    QString displayPath{};
    // The path's volume; 0 without a path.
    qint16 volume = 0;
    QString displayName{};
    // The folder's icon (the missing-item picture when it is not there).
    QIcon icon{};
    // The icon, the name and, where two names read the same, what tells them apart.
    TLPathItemTitle title{};
    // Whether what the acting window shows is copied there rather than moved, and its mark.
    bool requiresCopy = false;
    QIcon operationImage{};

    // Display paths, names, icons and titles of the folders as one list of path items, so that
    // equal names are told apart: 32-point icons with largeIcons, greyed unless enabled.
    static void makeTitles(QList<TLDestinationFolder> &folders, bool largeIcons, bool enabled);
};
