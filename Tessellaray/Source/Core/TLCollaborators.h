#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <optional>

class QUrl;
class QWidget;
class QRect;
class QObject;
class TLDocumentWindowController;
class TLFileInfo;
class TLOpenTypes;
class TLSearchCriteriaEditor;

namespace platform {
class Document;
class Predicate;
class Window;
class WindowController;
}

// What the application core asks of the libraries above it: snapshots, the find panel's criteria
// and filtering, and the destination folders. The program installs the browser tools' one at
// start-up.
class TLCollaborators
{
public:
    virtual ~TLCollaborators();

    // The one in use; never null.
    static TLCollaborators &shared();
    // Installs another (nullptr: back to the core's own). The caller keeps it.
    static void setShared(TLCollaborators *collaborators);

    // The core's own destination folders panel answers this and destinationFolderAtIndex().
    virtual void updateDestinationFolderTitles();

    // The find panel: its criteria editor comes with the browser tools (nullptr until then,
    // made as a child of the parent), and the windows it searches are browsers.
    virtual TLSearchCriteriaEditor *makeSearchCriteriaEditor(QWidget * /*parent*/) { return nullptr; }
    virtual bool canFilterWithSearchPredicate(const platform::WindowController * /*controller*/) const
    {
        return false;
    }
    virtual void filterWithSearchPredicate(platform::WindowController * /*controller*/,
                                           const platform::Predicate & /*predicate*/)
    {
    }

    virtual bool canTakeSnapshot() const { return false; }
    virtual void takeSnapshot() {}

    // Document windows: the destination folders.
    // The folder at that index of the destination folders; empty for none.
    virtual QString destinationFolderAtIndex(int index);
};
