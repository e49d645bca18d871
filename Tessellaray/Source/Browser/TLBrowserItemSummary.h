#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <memory>

class TLBrowserItem;

// The distinct names, notes and source volumes of a browser's items, as its store metadata
// lists them for other programs. Working them out from every item reads where each one is,
// which a catalog keeps encrypted; so a save brings the lists of the last save up to date from
// the items changed since, and makes a list anew only when a change may have taken a value
// from it.
class TLBrowserItemSummary
{
public:
    enum List { Names = 0x1, Notes = 0x2, Volumes = 0x4, AllLists = Names | Notes | Volumes };

    // Names and notes in the order they were first met; volumes sorted (sortVolumes).
    QStringList names;
    QStringList notes;
    QStringList volumes;
    // The metadata of a store file just opened, whose lists are read only when a save needs
    // them (then this is emptied); listsKnown is false when they did not describe the file's
    // items.
    QVariantMap fileMetadata;
    bool listsKnown = true;

    // Adds what the changed items (inserted, changed or deleted since the lists were made)
    // hold now. Answers the lists that may have lost a value, one that an item held before and
    // no longer does: another item may or may not hold it still, so those lists must be made
    // anew from every item.
    int addChanges(const QList<std::shared_ptr<TLBrowserItem>> &changed);

    // Volume names in the order a file manager shows names.
    static void sortVolumes(QStringList &volumes);

    // The volume of an item of those values. Finding a path's volume reads the mount table:
    // the answer is kept for each folder.
    class VolumeNames
    {
    public:
        QString volumeName(const QString &storedPath, const QByteArray &bookmark, const QString &host);

    private:
        QHash<QString, QString> m_byFolder;
    };
};
