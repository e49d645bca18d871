// The movie window's toolbar (its groups, the option key, the tracks menu), opening the movie in
// an external viewer, and the metadata the info popover shows for the window.

#include "Platform/Menus/Menu.h"
#include "Platform/Notifications/Notification.h"
#include "Platform/Notifications/NotificationCenter.h"
#include "Platform/Toolbars/SegmentedControl.h"
#include "Platform/Types/DesktopEntry.h"
#include "Platform/Windows/Window.h"
#include "Tessellaray/Source/Core/TLActionNames.h"
#include "Tessellaray/Source/Core/TLApplication.h"
#include "Tessellaray/Source/Core/TLDocumentWindow.h"
#include "Tessellaray/Source/Core/TLModifierKeys.h"
#include "Tessellaray/Source/Core/TLService.h"
#include "Tessellaray/Source/Core/TLToolbar.h"
#include "Tessellaray/Source/Image/TLExternalViewersService.h"
#include "Tessellaray/Source/Metadata/TLMetadataProviderSets.h"
#include "Tessellaray/Source/Movie/TLMovieActionNames.h"
#include "Tessellaray/Source/Movie/TLMovieController.h"
#include "Tessellaray/Source/Movie/TLMovieControllerMetadataSource.h"
#include "Tessellaray/Source/Movie/TLMovieDocument.h"
#include "Tessellaray/Source/Movie/TLMovieToolbarItem.h"
#include "Tessellaray/Source/Movie/TLTrackMenuDelegate.h"

namespace {

TLMovieToolbarItem *makeGroup(const QString &identifier, const QString &label, const QString &paletteLabel,
                              const QString &action, QObject *target,
                              std::initializer_list<TLToolbarItem::Segment> segments)
{
    auto *item = new TLMovieToolbarItem(identifier);
    TLToolbarItem::setUpGroup(item, label, paletteLabel, action, target, segments);
    return item;
}

} // namespace

void TLMovieController::makeToolbar(platform::Window *shown)
{
    auto *documentWindow = qobject_cast<TLDocumentWindow *>(shown);
    if (!documentWindow)
        return;
    auto *bar = new TLToolbar(TLMovieToolbarItem::toolbarIdentifier, shown);
    bar->setDelegate(this);
    m_toolbar = bar;
    connect(bar, &platform::Toolbar::itemAdded, this, &TLMovieController::toolbarWillAddItem);

    const QList<platform::ToolbarItem *> items = {
        makeGroup(TLMovieToolbarItem::navigationGroupIdentifier, tr("Previous/Folder/Next"), tr("Navigate"),
                  TLAction::handleNavigationGroup, this,
                  {{"PreviousTemplate", 0}, {"FolderTemplate", 1}, {"NextTemplate", 2}}),
        makeGroup(TLMovieToolbarItem::transformGroupIdentifier, tr("Rotate/Flip"), tr("Transform"),
                  TLMovieAction::handleTransformationGroup, this,
                  {{"RotateLeftTemplate", 1}, {"FlipHorizontalTemplate", 2}}),
        makeGroup(TLMovieToolbarItem::sizeGroupIdentifier, tr("Smaller/Actual Size/Bigger"), tr("Size"),
                  TLMovieAction::handleSizeGroup, this,
                  {{"ZoomOutTemplate", 0}, {"ActualSizeTemplate", 1}, {"ZoomInTemplate", 2}}),
        makeGroup(TLMovieToolbarItem::createContactSheetIdentifier, tr("Contact Sheet"), tr("Contact Sheet"),
                  TLMovieAction::createContactSheet, this, {{"ContactSheetTemplate", 0}}),
        // Its one segment opens the tracks menu, which it gets as it joins the toolbar.
        makeGroup(TLMovieToolbarItem::tracksIdentifier, tr("Tracks"), tr("Tracks"), QString(), this,
                  {{"TracksTemplate", 0}}),
    };
    for (platform::ToolbarItem *item : items)
        bar->insertItem(item, int(bar->items().size()));
    auto *info = new TLMovieToolbarItem(TLMovieToolbarItem::showInfoIdentifier);
    TLToolbarItem::setUpInfoItem(info, this);
    bar->insertItem(info, int(bar->items().size()));
    documentWindow->setToolbar(bar);
    platform::NotificationCenter::defaultCenter()->addObserver(
        this, TLOptionKeyStateChanged, nullptr, [this](const platform::Notification &note) {
            optionKeyStateChanged(note.userInfo().value(QStringLiteral("state")).toBool());
        });
    platform::NotificationCenter::defaultCenter()->addObserver(
        this, TLToolbarBoundsChanged, bar, [this](const platform::Notification &note) {
            toolbarBoundsChanged(note.userInfo().value(TLToolbarParentWindowFrameChanged).toBool());
        });
}

platform::Menu *TLMovieController::trackMenu()
{
    if (!m_trackMenu) {
        m_trackMenuDelegate = new TLTrackMenuDelegate(this);
        m_trackMenuDelegate->setTarget(this);
        m_trackMenu = std::make_unique<platform::Menu>(tr("Tracks"));
        m_trackMenu->setDelegate(m_trackMenuDelegate);
    }
    return m_trackMenu.get();
}

void TLMovieController::toolbarWillAddItem(platform::ToolbarItem *item)
{
    if (!item)
        return;
    auto *control = qobject_cast<platform::SegmentedControl *>(item->view());
    if (item->itemIdentifier() == TLMovieToolbarItem::tracksIdentifier && control)
        control->setMenu(trackMenu(), 0);
    if (auto *shown = qobject_cast<TLToolbarItem *>(item))
        shown->setUpMenuFormRepresentation();
}

void TLMovieController::optionKeyStateChanged(bool state)
{
    if (!m_toolbar)
        return;
    TLToolbarItem::swapTransformSegments(m_toolbar, TLMovieToolbarItem::transformGroupIdentifier, state);
    m_toolbar->validateVisibleItems();
}

void TLMovieController::handleTransformationGroup(QObject *sender)
{
    TLToolbarItem::performTransformTag(*this, tagOfSender(sender), sender);
}

void TLMovieController::handleSizeGroup(QObject *sender)
{
    TLToolbarItem::performSizeGroupTag(*this, tagOfSender(sender), IsOptionKeyDown(), sender);
}

// MARK: External viewers

void TLMovieController::openWithApplication(QObject *sender)
{
    openWithViewer(quint32(tagOfSender(sender)));
}

void TLMovieController::openWithViewer(quint32 index)
{
    const TLMovieDocument *shown = movieDocument();
    if (!shown || shown->fileURL().isEmpty())
        return;
    const QString viewer = TLService<TLExternalViewersService>::shared().viewerAtIndex(index);
    if (viewer.isEmpty() || !platform::DesktopEntry::openFile(viewer, shown->filePath()))
        beep();
}

// MARK: Metadata

TLMetadataProviders TLMovieController::metadataProviders() const
{
    return TLMetadataProviderSets::forMovieWindow(TLMovieControllerMetadataSource(*this));
}
