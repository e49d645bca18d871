#pragma once

#include <QList>
#include <QString>
#include <QVariantMap>

#include <optional>

// The other applications a file or a browser selection can be sent to from the Open With
// menus: the "ExternalViewers" preference, in menu order, each entry {"identifier": the
// application's desktop file id ("org.gnome.eog.desktop"), "bookmark": a bookmark of its
// .desktop file}. In memory each viewer is a record with those keys plus "name", "icon" (a
// QIcon; the "MissingItem" picture when the application cannot be found) and "types" (1
// images, 2 movies, 3 both).
//
// Entries that can be found neither by bookmark nor by id are dropped at start-up; one whose
// application is removed later keeps its place, and the menus disable it. Main thread only.
class TLExternalViewerController
{
public:
    // Keys of the stored entries and of the records.
    static const QString bookmarkKey;   // "bookmark"
    static const QString identifierKey; // "identifier"
    static const QString nameKey;       // "name"
    static const QString iconKey;       // "icon"
    static const QString typesKey;      // "types"

    enum Types : qint32 { Images = 1, Movies = 2, ImagesAndMovies = 3 };

    // Made on first use from the stored list, which is written back without the entries that
    // were dropped. Every time the application becomes active, the records are refreshed.
    static TLExternalViewerController *sharedInstance();
    // Forgets the shared instance, so the next use reads the preference again (tests).
    static void resetSharedInstance();

    TLExternalViewerController();
    ~TLExternalViewerController();

    QList<QVariantMap> viewers() const { return m_viewers; }
    // Replaces the list and stores it.
    void setExternalViewers(const QList<QVariantMap> &viewers);
    // Stores only the identifier and bookmark of each record.
    void save() const;

    // Completes the record: a bookmark found again by the identifier when the stored one no
    // longer leads anywhere, then name, icon and types. False when it has no usable bookmark.
    static bool validateViewer(QVariantMap &record);
    // Refreshes every record in place; none is removed.
    void validateViewers();
    // A record for the application of a .desktop file, completed; none when it has no usable
    // bookmark.
    static std::optional<QVariantMap> recordForDesktopFile(const QString &desktopFilePath);

    bool isViewerAtIndexAvailable(qint32 index) const;
    // The .desktop file of the viewer; empty for an index out of range or a viewer whose
    // entry cannot be found.
    QString viewerURLAtIndex(qint32 index) const;
    bool viewerAtIndexCanOpenFile(qint32 index, const QString &path) const;
    // By the viewer's kinds: type is a type identifier or extension.
    bool viewerAtIndexCanOpenType(qint32 index, const QString &type) const;
    // For a selection of the kinds in mask (1 images, 2 movies, 3 both): a viewer of one kind
    // is offered for a mixed selection.
    bool viewerAtIndexCanOpenTypes(qint32 index, qint32 mask) const;

    // Starts the viewer on the file, with an argument list made from its entry's Exec line.
    // Which of these went wrong is told by the result.
    enum class OpenResult { Opened, NoViewer, CannotStart };
    OpenResult openFileWithViewerAtIndex(qint32 index, const QString &path) const;
    // Starts the viewer; when it cannot start, says so in the log panel (naming the
    // application and the file) and beeps. The beep alone when there is no viewer. True when
    // the viewer started.
    bool openFileWithViewerAtIndexReportingFailure(qint32 index, const QString &path) const;

private:
    QList<QVariantMap> m_viewers;
};
