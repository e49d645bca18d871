#pragma once

#include <QString>

// The destination folders: the user's short list of folders that the current file, or a
// browser's selected files, go to with one command. For now it holds the one operation every
// window uses to send a file to a folder; the panel and its menus come with the browser tools.
class TLDestinationFoldersPanelController
{
public:
    // Results of moveFile().
    enum MoveResult : qint32 {
        MoveFailed = 0,           // no file or no folder given or there, or the move or copy failed
        MoveDone = 1,             // moved or copied, or the file already lies in that folder
        FolderNotWritable = -44,
        NameExists = -48,         // something of the file's name is in the folder already
        NotEnoughSpace = -1429,   // a copy is needed and the folder's volume is too full
    };

    // The room a copy must leave on the destination volume, beyond the file's size.
    static constexpr quint64 copySpareBytes = 10240;

    TLDestinationFoldersPanelController() = delete;

    // Moves the file into the folder under its own name, or copies it there when it cannot be
    // moved (another volume, an immutable file, or a folder that does not let it go); a copy
    // leaves the source in place. Never replaces anything in the folder, also not when
    // something of that name appears while the file is on its way.
    static qint32 moveFile(const QString &filePath, const QString &folderPath);
};
