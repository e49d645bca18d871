/*
 * Brings the three lists up to date from the changed items alone. What an item holds now is added
 * through Additions, which skips values already listed; what it held at the last save is then
 * compared with that, to find values the lists may have lost. Nothing is taken out here: the flags
 * returned tell which lists need making anew. VolumeNames spares repeated volume lookups during
 * one call.
 */
#include "Tessellaray/Source/Browser/TLBrowserItemSummary.h"

#include "Shared/TLString.h"
#include "Tessellaray/Source/Browser/TLBrowserItem.h"
#include "Tessellaray/Source/Core/TLFileItemTexts.h"

#include <QSet>

#include <algorithm>
#include <optional>

namespace {

const QString bookmarkKey = QStringLiteral("bookmark");
const QString storedPathKey = QStringLiteral("storedPath");
const QString hostKey = QStringLiteral("host");
const QString notesKey = QStringLiteral("notes");

// A list with a set beside it, made only when something is looked up: the names of a large
// catalog are many.
class Additions
{
public:
    // Keeps a reference, so the list must outlive this object.
    explicit Additions(QStringList &list) : m_list(list) {}

    void add(const QString &value)
    {
        // The set is filled from the list at the first add; a value put into the list by another
        // way after that would go unnoticed and could be listed twice.
        if (!m_set)
            m_set.emplace(m_list.cbegin(), m_list.cend());
        if (!m_set->contains(value)) {
            m_set->insert(value);
            m_list.append(value);
        }
    }

private:
    QStringList &m_list;
    std::optional<QSet<QString>> m_set;
};

} // namespace

int TLBrowserItemSummary::addChanges(const QList<std::shared_ptr<TLBrowserItem>> &changed)
{
    int lost = 0;
    Additions newNames(names);
    Additions newNotes(notes);
    const qsizetype volumeCount = volumes.size();
    Additions newVolumes(volumes);
    VolumeNames volumeNames;
    for (const std::shared_ptr<TLBrowserItem> &item : changed) {
        const bool saved = item->isInSavedFile();
        const bool gone = item->isDeleted();
        // Inserted and deleted again between two saves: the lists never held its values, so there
        // is nothing to add or lose.
        if (gone && !saved)
            continue;
        // An item not yet in the file counts as moved, so its name and volume are added without
        // any key having to be marked as changed.
        const bool moved = !saved || item->hasChangedValue(bookmarkKey) || item->hasChangedValue(storedPathKey) ||
                           item->hasChangedValue(hostKey);
        if (moved || gone) {
            QString name;
            QString volume;
            if (!gone) {
                name = item->name();
                volume = volumeNames.volumeName(item->storedPath(), item->bookmark(), item->host());
                if (!name.isNull())
                    newNames.add(name);
                if (!volume.isEmpty())
                    newVolumes.add(volume);
            }
            if (saved) {
                const QByteArray bookmark = item->committedValue(bookmarkKey).toByteArray();
                const QString storedPath = item->committedValue(storedPathKey).toString();
                const QString was = TLBrowserItem::nameFor(bookmark, storedPath);
                const QString wasOn =
                    volumeNames.volumeName(storedPath, bookmark, item->committedValue(hostKey).toString());
                // A file once named a.jpg and now b.jpg adds b.jpg and reports Names, as a.jpg may
                // have lost its last holder. A changed bookmark that still gives the same name
                // reports nothing.
                if (!was.isNull() && (gone || was != name))
                    lost |= Names;
                if (!wasOn.isEmpty() && (gone || wasOn != volume))
                    lost |= Volumes;
            }
        }
        if (gone || !saved || item->hasChangedValue(notesKey)) {
            const QVariant note = gone ? QVariant() : item->value(notesKey);
            if (note.isValid())
                newNotes.add(note.toString());
            const QVariant had = saved ? item->committedValue(notesKey) : QVariant();
            // A note taken away leaves note invalid, which differs from had, so Notes is reported
            // just as for a changed text.
            if (had.isValid() && (gone || had != note))
                lost |= Notes;
        }
    }
    // Additions only appends, so an unchanged size means that the old order still holds.
    if (volumes.size() != volumeCount)
        sortVolumes(volumes);
    return lost;
}

void TLBrowserItemSummary::sortVolumes(QStringList &volumes)
{
    std::sort(volumes.begin(), volumes.end(),
              [](const QString &a, const QString &b) { return TLString::localizedNumericCompare(a, b) < 0; });
}

QString TLBrowserItemSummary::VolumeNames::volumeName(const QString &storedPath, const QByteArray &bookmark,
                                                      const QString &host)
{
    const qsizetype slash = storedPath.lastIndexOf(QLatin1Char('/'));
    // The folder alone does not settle the volume when a host is given, and without a slash there
    // is no folder to file the answer under.
    if (slash < 0 || !host.isEmpty())
        return TLFileItemTexts::volumeName(storedPath, bookmark, host);
    // For /Volumes/A/x.jpg the key is /Volumes/A/, and the answer found with the first item's
    // bookmark then serves its neighbours too.
    const QString folder = storedPath.left(slash + 1);
    auto found = m_byFolder.constFind(folder);
    if (found == m_byFolder.constEnd())
        found = m_byFolder.insert(folder, TLFileItemTexts::volumeName(storedPath, bookmark, host));
    return found.value();
}
