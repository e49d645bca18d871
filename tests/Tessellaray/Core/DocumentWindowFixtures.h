#pragma once

#include "Tessellaray/Source/Core/TLDestinationFoldersService.h"
#include "Tessellaray/Source/Core/TLDocumentTypes.h"
#include "Tessellaray/Source/Core/TLPopoverService.h"
#include "Tessellaray/Source/Core/TLService.h"
#include "tests/Tessellaray/Core/OpeningFixtures.h"

#include <QRect>

// A document window controller that counts its beeps and steps through images.
class FolderWindowController : public RecordingWindowController
{
public:
    using RecordingWindowController::RecordingWindowController;

    std::optional<TLOpenTypes> openTypes() const override { return types; }
    QVariantMap windowStateForOpenInPlace() const override { return inPlaceState; }

    int beeps = 0;
    QStringList notes;
    std::optional<TLOpenTypes> types = TLOpenTypes(2);
    QVariantMap inPlaceState;

protected:
    void beep() override { ++beeps; }
    void showNote(const QString &text) override { notes.append(text); }
};

// A test document of the file (none for an empty path), open in a shown document window.
struct OpenFile
{
    // Plain pointers for the test's convenience: destroying an OpenFile destroys none of the three
    // objects.
    TestDocument *document = nullptr;
    FolderWindowController *controller = nullptr;
    TLDocumentWindow *window = nullptr;
};

inline OpenFile openWithController(const QString &path)
{
    OpenFile open;
    open.document = new TestDocument(TLDocumentTypes::imageDocumentClass);
    if (!path.isEmpty())
        open.document->setFilePath(path);
    // The order matters: the controller is built on the window and attached to the document before
    // the document is registered and the window is shown.
    open.window = new TLDocumentWindow;
    open.controller = new FolderWindowController(open.window);
    open.document->addWindowController(open.controller);
    TLDocumentController::sharedDocumentController()->addDocument(open.document);
    open.window->makeKeyAndOrderFront();
    return open;
}

// Adds destination folders and popovers to the opening stand-ins.
class WindowCollaborators : public OpeningCollaborators,
                            public TLPopoverService,
                            public TLDestinationFoldersService
{
public:
    void updateDestinationFolderTitles() override {}
    bool canShowInfoPopover() const override { return false; }
    void reloadInfoPopover(QObject *) override {}
    // An index outside the list gives an empty string.
    QString destinationFolderAtIndex(int index) override { return destinationFolders.value(index); }
    QObject *showInfoPopover(TLDocumentWindowController *, QWidget *anchor, const QRect &rect) override
    {
        anchorView = anchor;
        anchorRect = rect;
        // The popover is a member, so callers must never delete it. Its address is also how
        // closePopover recognises it.
        return &infoPopover;
    }
    QObject *showFolderPopover(const QString &folder, const std::optional<TLOpenTypes> &, const QString &,
                               QWidget *anchor, TLDocumentWindowController *) override
    {
        popoverFolder = folder;
        // Both popover kinds share anchorView, while anchorRect keeps the value from the last info
        // popover.
        anchorView = anchor;
        return &folderPopover;
    }
    void closePopover(QObject *popover, bool animate) override
    {
        // Every pointer other than the info popover is noted as "folder". Both lists grow
        // together, so equal indexes describe the same close.
        closed.append(popover == &infoPopover ? QStringLiteral("info") : QStringLiteral("folder"));
        closedAnimated.append(animate);
    }

    QStringList destinationFolders;
    QObject infoPopover;
    QObject folderPopover;
    QWidget *anchorView = nullptr;
    QRect anchorRect;
    QString popoverFolder;
    QStringList closed;
    QList<bool> closedAnimated;

private:
    // Declared last, so the replacements are made after the fields above and destroyed before
    // them.
    TLService<TLPopoverService>::Replacement m_popovers{this};
    TLService<TLDestinationFoldersService>::Replacement m_destinationFolders{this};
};
