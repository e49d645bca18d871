/*
 * Builds a movie window's toolbar once and then keeps it in step with the Option key. install()
 * creates the bar, listens for added items before inserting them, hands the bar to the document
 * window and starts observing notifications. Item commands go to the window object held by
 * reference, which is also the bar's delegate. The tracks menu is made when first asked for,
 * normally as its item joins the bar.
 */
#include "Tessellaray/Source/Movie/TLMovieToolbar.h"

#include "Platform/Menus/Menu.h"
#include "Platform/Notifications/Notification.h"
#include "Platform/Notifications/NotificationCenter.h"
#include "Platform/Toolbars/SegmentedControl.h"
#include "Tessellaray/Source/Core/TLActionNames.h"
#include "Tessellaray/Source/Core/TLApplication.h"
#include "Tessellaray/Source/Core/TLDocumentWindow.h"
#include "Tessellaray/Source/Core/TLToolbar.h"
#include "Tessellaray/Source/Movie/TLMovieActionNames.h"
#include "Tessellaray/Source/Movie/TLMovieToolbarItem.h"
#include "Tessellaray/Source/Movie/TLTrackMenuDelegate.h"

namespace {

// Sets up one item through the shared group set-up. An empty action is allowed, as for the tracks
// item, whose segment opens a menu instead.
TLMovieToolbarItem *makeGroup(const QString &identifier, const QString &label, const QString &paletteLabel,
                              const QString &action, QObject *target,
                              std::initializer_list<TLToolbarItem::Segment> segments)
{
    auto *item = new TLMovieToolbarItem(identifier);
    TLToolbarItem::setUpGroup(item, label, paletteLabel, action, target, segments);
    return item;
}

} // namespace

TLMovieToolbar::TLMovieToolbar(QObject &window, QObject *parent)
    : QObject(parent)
    , m_window(window)
{
}

TLMovieToolbar::~TLMovieToolbar()
{
    // The observers' callbacks capture this object, so they must be gone before it is.
    platform::NotificationCenter::defaultCenter()->removeObserver(this);
}

void TLMovieToolbar::install(platform::Window *window)
{
    auto *documentWindow = qobject_cast<TLDocumentWindow *>(window);
    // A null window, one of another type or a second call changes nothing, which keeps one bar and
    // one set of observers.
    if (!documentWindow || m_toolbar)
        return;
    QObject *target = &m_window;
    auto *bar = new TLToolbar(TLMovieToolbarItem::toolbarIdentifier, window);
    bar->setDelegate(target);
    m_toolbar = bar;
    // Connected before the first insertion; otherwise the items below would join without their
    // menus being set up.
    connect(bar, &platform::Toolbar::itemAdded, this, &TLMovieToolbar::itemAdded);

    const QList<platform::ToolbarItem *> items = {
        makeGroup(TLMovieToolbarItem::navigationGroupIdentifier, tr("Previous/Folder/Next"), tr("Navigate"),
                  TLAction::handleNavigationGroup, target,
                  {{"PreviousTemplate", 0}, {"FolderTemplate", 1}, {"NextTemplate", 2}}),
        makeGroup(TLMovieToolbarItem::transformGroupIdentifier, tr("Rotate/Flip"), tr("Transform"),
                  TLMovieAction::handleTransformationGroup, target,
                  {{"RotateLeftTemplate", 1}, {"FlipHorizontalTemplate", 2}}),
        makeGroup(TLMovieToolbarItem::sizeGroupIdentifier, tr("Smaller/Actual Size/Bigger"), tr("Size"),
                  TLMovieAction::handleSizeGroup, target,
                  {{"ZoomOutTemplate", 0}, {"ActualSizeTemplate", 1}, {"ZoomInTemplate", 2}}),
        makeGroup(TLMovieToolbarItem::createContactSheetIdentifier, tr("Contact Sheet"), tr("Contact Sheet"),
                  TLMovieAction::createContactSheet, target, {{"ContactSheetTemplate", 0}}),
        // Its one segment opens the tracks menu, which it gets as it joins the toolbar.
        makeGroup(TLMovieToolbarItem::tracksIdentifier, tr("Tracks"), tr("Tracks"), QString(), target,
                  {{"TracksTemplate", 0}}),
    };
    // Inserting at the present count appends, so the items stand in list order and the info item
    // comes last.
    for (platform::ToolbarItem *item : items)
        bar->insertItem(item, int(bar->items().size()));
    auto *info = new TLMovieToolbarItem(TLMovieToolbarItem::showInfoIdentifier);
    TLToolbarItem::setUpInfoItem(info, target);
    bar->insertItem(info, int(bar->items().size()));
    documentWindow->setToolbar(bar);
    // No sender is named for the Option key, while the bounds observer below names this bar. In
    // both, a missing value reads as false.
    platform::NotificationCenter::defaultCenter()->addObserver(
        this, TLOptionKeyStateChanged, nullptr, [this](const platform::Notification &note) {
            optionKeyStateChanged(note.userInfo().value(QStringLiteral("state")).toBool());
        });
    platform::NotificationCenter::defaultCenter()->addObserver(
        this, TLToolbarBoundsChanged, bar, [this](const platform::Notification &note) {
            Q_EMIT boundsChanged(note.userInfo().value(TLToolbarParentWindowFrameChanged).toBool());
        });
}

platform::Menu *TLMovieToolbar::trackMenu()
{
    // Built once and kept, so later calls return the same menu; the toolbar object owns it and
    // callers get a plain pointer.
    if (!m_trackMenu) {
        m_trackMenuDelegate = new TLTrackMenuDelegate(&m_window);
        m_trackMenuDelegate->setTarget(&m_window);
        m_trackMenu = std::make_unique<platform::Menu>(tr("Tracks"));
        m_trackMenu->setDelegate(m_trackMenuDelegate);
    }
    return m_trackMenu.get();
}

void TLMovieToolbar::itemAdded(platform::ToolbarItem *item)
{
    if (!item)
        return;
    // An item without a view, or with a view of another kind, gives null here and gets no tracks
    // menu.
    auto *control = qobject_cast<platform::SegmentedControl *>(item->view());
    // Segment 0 is the tracks item's only one.
    if (item->itemIdentifier() == TLMovieToolbarItem::tracksIdentifier && control)
        control->setMenu(trackMenu(), 0);
    if (auto *shown = qobject_cast<TLToolbarItem *>(item))
        shown->setUpMenuFormRepresentation();
}

void TLMovieToolbar::validate()
{
    // The bar is null until install() has succeeded, so an early call does nothing.
    if (m_toolbar)
        m_toolbar->validateVisibleItems();
}

void TLMovieToolbar::optionKeyStateChanged(bool down)
{
    if (!m_toolbar)
        return;
    // The swap comes first, so that validation sees the segments now showing and sets their state
    // rather than that of the ones replaced.
    TLToolbarItem::swapTransformSegments(m_toolbar, TLMovieToolbarItem::transformGroupIdentifier, down);
    m_toolbar->validateVisibleItems();
}
