#pragma once

#include <QString>

namespace platform {

// The freedesktop Trash: the home trash in $XDG_DATA_HOME/Trash and, on other volumes, the
// folders ".Trash/<uid>" and ".Trash-<uid>" at the top of the volume.
class Trash
{
public:
    Trash() = delete;

    static QString homeTrashPath();
    static QString localizedName();
    // Inside the home trash or inside any ".Trash" folder of a volume.
    static bool containsPath(const QString &path);
    // Moves the item into the trash of its own volume (the home trash when the item is on
    // the home volume, else "<top>/.Trash-<uid>", made when missing) and writes its
    // .trashinfo record. Never copies across volumes. Gives the path in the trash, or a null
    // string on failure.
    static QString moveToTrash(const QString &path);
    // Moves an item that moveToTrash() put at trashedPath back to originalPath and removes its
    // .trashinfo record. Never replaces anything at originalPath, and fails when the item is
    // not in a trash's files folder or originalPath's folder is gone.
    [[nodiscard]] static bool putBack(const QString &trashedPath, const QString &originalPath);
};

} // namespace platform
