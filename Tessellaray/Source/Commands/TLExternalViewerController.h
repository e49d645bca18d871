#pragma once

#include <QByteArray>
#include <QIcon>
#include <QList>
#include <QString>

#include <optional>

// The other applications a file or a browser selection can be sent to from the Open With
// menus: the "ExternalViewers" preference, in menu order, each entry {"identifier": the
// application's desktop file id ("org.gnome.eog.desktop"), "bookmark": a bookmark of its
// .desktop file}. In memory each viewer is a Viewer record: those two, and what is found of
// its application.
//
// Entries that can be found neither by bookmark nor by id are dropped at start-up; one whose
// application is removed later keeps its place, and the menus disable it. Main thread only.
class TLExternalViewerController
{
public:
    enum Types : qint32 { Images = 1, Movies = 2, ImagesAndMovies = 3 };

    struct Viewer
    {
        // Stored.
        QString identifier;
        QByteArray bookmark;
        // Found by validateViewer(): the "MissingItem" picture for the icon when the
        // application cannot be found; an application that declares neither kind is offered for
        // both.
        QString name;
        QIcon icon;
        Types types = ImagesAndMovies;
    };

    // Made on first use from the stored list, which is written back without the entries that
    // were dropped. Every time the application becomes active, the records are refreshed.
    static TLExternalViewerController *sharedInstance();
    // Forgets the shared instance, so the next use reads the preference again (tests).
    static void resetSharedInstance();

    TLExternalViewerController();
    ~TLExternalViewerController();

    QList<Viewer> viewers() const { return m_viewers; }
    // Replaces the list and stores it.
    void setExternalViewers(const QList<Viewer> &viewers);
    // Stores only the identifier and bookmark of each record.
    void save() const;

    // Completes the record: a bookmark found again by the identifier when the stored one no
    // longer leads anywhere, then name, icon and types. False when it has no usable bookmark.
    [[nodiscard]] static bool validateViewer(Viewer &record);
    // Refreshes every record in place; none is removed.
    void validateViewers();
    // A record for the application of a .desktop file, completed; none when it has no usable
    // bookmark.
    static std::optional<Viewer> recordForDesktopFile(const QString &desktopFilePath);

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
    QList<Viewer> m_viewers;
};
