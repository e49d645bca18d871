#pragma once

#include "Platform/Windows/Window.h"
#include "Tessellaray/Source/Core/TLCountedSet.h"
#include "Tessellaray/Source/Core/TLDestinationFolder.h"
#include "Tessellaray/Source/Core/TLToolWindowController.h"

#include <QAbstractListModel>
#include <QList>
#include <QListView>
#include <QPushButton>
#include <QPointer>
#include <QString>
#include <QVariantMap>

#include <optional>

class QMimeData;

// The rows of the destination folders panel, dragged to reorder them ("TLIndexesDragType",
// only within this list) and dropped on to send files to a folder (file names dragged from
// this program's own windows).
class TLDestinationFoldersModel : public QAbstractListModel
{
    Q_OBJECT

public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    Qt::DropActions supportedDropActions() const override { return Qt::MoveAction | Qt::CopyAction; }
    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QModelIndexList &indexes) const override;
    bool canDropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                         const QModelIndex &parent) const override;
    bool dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                      const QModelIndex &parent) override;

    // The rows a drag of this list carries; empty for any other drag.
    QList<int> draggedRows(const QMimeData *data) const;
    // The window of this program that the drag over the list comes from; none for drags from
    // elsewhere.
    void setDragSourceWindow(platform::Window *window);
    void reload();

private:
    QPointer<platform::Window> m_dragSourceWindow;
};

// The destination folders: the user's short list of folders that the current file, or a
// browser's selected files, go to with one command, kept as bookmarks in
// "DestinationFolderBookmarks", shown in a floating panel and in the Move To menus. For each
// folder it shows whether sending the main window's file or selection there moves it (all of
// it on the folder's volume) or copies it. moveFile() is the one operation every window uses
// to send a file to a folder.
//
// Rows in the user's order. Main thread only.
class TLDestinationFoldersPanelController : public TLToolWindowController
{
    Q_OBJECT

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

    // The frame and position are kept under this name.
    static const QString frameName; // "DestinationFoldersPanel"

    // The one panel, made on first use with the stored list (the Pictures and Movies folders
    // of the home folder when there is none yet, stored at once).
    static TLDestinationFoldersPanelController *sharedInstance();
    // Whether the shared panel exists; none is made by asking.
    static bool hasSharedInstance();
    // Closes the shared panel when there is one.
    static void hide();
    static bool isVisible();
    // folderAtIndex() of the shared panel, or of the stored list while there is no panel.
    static QString folderAtIndexShared(qint32 index);
    // Forgets the shared panel, so the next use reads the preference again (tests).
    static void resetSharedInstance();

    ~TLDestinationFoldersPanelController() override;

    const QList<TLDestinationFolder> &folders() const { return m_folders; }
    // The folder the row's bookmark resolves to now; empty for an index out of range or a
    // folder that cannot be found.
    QString folderAtIndex(qint32 index) const;

    // Asks for a writable folder and appends it.
    void addFolder(QObject *sender = nullptr);
    // Appends the folder (nothing happens when no bookmark can be made of it) and stores.
    void addFolderAtPath(const QString &path);
    void removeFolder(QObject *sender = nullptr);
    void removeFoldersAtIndexes(QList<int> rows);
    bool canRemove() const;
    // Moves the rows, in their old order, as one block to the drop row (a gap) and stores.
    void moveFoldersAtIndexes(const QList<int> &rows, int dropRow);
    void save() const;

    // Paths, volumes and titles of every row afresh.
    void validateFolders();
    // Move or copy marks for what the window's controller represents (nothing: every row a
    // move), and for the main window.
    void updateDisplayTitlesForWindow(platform::Window *window);
    void updateDisplayTitlesForMainWindow();
    void updateDisplayTitlesForContext(const std::optional<TLCountedSet<qint16>> &context);

    // The file of a document window, dragged from that window and dropped on a row: moved (or
    // copied) there as the window's Move To command does it. False when the row has no folder
    // or the file is not the window's.
    bool dropFileOnRow(const QString &filePath, platform::Window *sourceWindow, qint32 row);

    // Only writable folders can be chosen.
    static bool shouldShowFolder(const QString &path);

    QListView *tableView() const { return m_tableView; }

    // Moves the file into the folder under its own name, or copies it there when it cannot be
    // moved (another volume, an immutable file, or a folder that does not let it go); a copy
    // leaves the source in place. Never replaces anything in the folder, also not when
    // something of that name appears while the file is on its way.
    [[nodiscard]] static qint32 moveFile(const QString &filePath, const QString &folderPath);
    // Whether the folder's volume has room for a copy of that many bytes and the spare margin.
    static bool hasRoomForCopy(const QString &folderPath, quint64 size);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TLDestinationFoldersPanelController();
    // The stored bookmarks, or with none stored yet those of the Pictures and Movies folders.
    static QList<QByteArray> storedBookmarks(bool *madeDefaults);
    void buildInterface();
    void observe();
    void foldersChanged();

    QList<TLDestinationFolder> m_folders;
    std::optional<TLCountedSet<qint16>> m_context;
    QPointer<TLDestinationFoldersModel> m_model;
    QPointer<QListView> m_tableView;
    QPointer<QPushButton> m_removeButton;
};
