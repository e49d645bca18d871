/*
 * Turns the arrangement's items into grid cells and keeps their kind, size, theme and selection in
 * step with the window. Once setGrid() has made the display the data source, the grid asks
 * numberOfItems() and itemForIndex(), and the latter gives each cell a provider cached per item.
 * Changes of mode and theme call reloadItems() at once, while changes of size go through a timer
 * that does so later. Order and selection belong to the arrangement, and reloadItems() copies the
 * selection back into the grid. Settings can be made before there is a grid, as setGrid() passes
 * them on.
 */
#include "Tessellaray/Source/Browser/TLBrowserDisplay.h"

#include "Platform/Collections/IndexSet.h"
#include "Platform/Geometry/GeometryStrings.h"
#include "Platform/Predicates/ArrayController.h"
#include "Platform/Preferences/UserDefaults.h"
#include "Platform/Time/DeadlineTimer.h"
#include "Platform/Windows/Window.h"
#include "Shared/TLGeometry.h"
#include "Tessellaray/Source/Browser/TLBrowserArrangement.h"
#include "Tessellaray/Source/Browser/TLBrowserDisplaySize.h"
#include "Tessellaray/Source/Browser/TLBrowserItem.h"
#include "Tessellaray/Source/Browser/TLBrowserThumbnailProvider.h"
#include "Tessellaray/Source/Core/TLDocumentController.h"
#include "Tessellaray/Source/Core/TLPreferences.h"
#include "Tessellaray/Source/Metadata/TLThumbnailCollectionView.h"
#include "Tessellaray/Source/Metadata/TLThumbnailImageItem.h"
#include "Tessellaray/Source/Metadata/TLThumbnailViewSettings.h"

#include <QSet>

namespace {

const QString themePreference = QStringLiteral("ThumbnailViewTheme");
const QString thumbnailSizePreference = QStringLiteral("DefaultBrowserThumbnailSize");
const QString displayModePreference = QStringLiteral("DefaultBrowserDisplayMode");

} // namespace

TLBrowserDisplay::TLBrowserDisplay(TLBrowserArrangement &arrangement, WindowSource window, QObject *parent)
    : QObject(parent), m_arrangement(arrangement), m_window(std::move(window)),
      m_viewSettings(TLThumbnailViewSettings::thumbnailViewSettings()),
      m_reloadItemsTimer(new platform::DeadlineTimer(this))
{
    connect(m_reloadItemsTimer, &platform::DeadlineTimer::fired, this, [this] { reloadItems(std::nullopt); });
    // Made before the window's own listeners connect: they hear of a selection the grid shows.
    connect(m_arrangement.itemController(), &platform::ArrayController::selectionIndexesChanged, this,
            &TLBrowserDisplay::showSelection);
    // The new theme goes into the view settings first, then the cells reload so that they are
    // drawn with it. stop() removes this observer under the same key.
    platform::UserDefaults::standard().addObserver(this, themePreference, [this](const QVariant &) {
        applyCurrentTheme();
        reloadItems(std::nullopt);
    });
}

TLBrowserDisplay::~TLBrowserDisplay()
{
    stop();
}

// Also run by the destructor, so it can come a second time after the window's closing.
void TLBrowserDisplay::stop()
{
    m_reloadItemsTimer->stop();
    platform::UserDefaults::standard().removeObserver(this, themePreference);
    // The grid can be gone already, which the QPointer shows as null, or have another data source
    // by now, which must not be cleared.
    if (m_grid && m_grid->dataSource() == this)
        m_grid->setDataSource(nullptr);
}

void TLBrowserDisplay::setGrid(TLThumbnailCollectionView *grid)
{
    m_grid = grid;
    if (!m_grid)
        return;
    m_grid->setDataSource(this);
    m_grid->setViewSettings(m_viewSettings);
    // Uses the size already chosen, so a grid set after applyDefaults() starts out right.
    applyItemSize();
}

TLThumbnailCollectionView *TLBrowserDisplay::grid() const
{
    return m_grid;
}

QString TLBrowserDisplay::itemIdentifier() const
{
    switch (m_displayMode) {
    case TLBrowserDisplaySize::metadataDisplayMode:
        return TLThumbnailCollectionView::metadataItemIdentifier;
    case 2:
        return TLThumbnailCollectionView::filenameItemIdentifier;
    // Any other number, such as 0 or 7, gives cells with pictures only, so an unknown stored mode
    // still shows something.
    default:
        return TLThumbnailCollectionView::imageItemIdentifier;
    }
}

void TLBrowserDisplay::setDisplayMode(int mode)
{
    m_displayMode = mode;
    m_viewSettings->setDisplayMode(mode);
    // The same thumbnail size gives another cell size in another mode, so it is applied again
    // after m_displayMode has changed. This also starts the timer, so a second reload follows the
    // immediate one.
    setThumbSize(m_thumbSize);
    reloadItems(std::nullopt);
}

void TLBrowserDisplay::chooseDisplayMode(int mode)
{
    setDisplayMode(mode);
    // Only a choice made by the person is stored; a mode from applyWindowState() or
    // applyDefaults() goes through setDisplayMode() and leaves the preference alone.
    TLPreferences::setInt(m_displayMode, displayModePreference);
}

QSize TLBrowserDisplay::itemSizeForThumbSize(int size) const
{
    return TLBrowserDisplaySize::itemSizeForThumbSize(size, m_displayMode);
}

void TLBrowserDisplay::applyItemSize()
{
    if (!m_grid)
        return;
    platform::CollectionViewLayout layout = m_grid->collectionViewLayout();
    layout.setItemSize(itemSizeForThumbSize(m_thumbSize));
    m_grid->setCollectionViewLayout(layout);
}

void TLBrowserDisplay::setThumbSize(int size)
{
    // Zero is replaced by the ideal size before it is kept, so m_thumbSize holds the size in use
    // and a later change of mode starts from that number.
    m_thumbSize = size == 0 ? idealThumbSize() : size;
    applyItemSize();
    // Sizes come in bursts (the keys held, states applied one after another): one reload after
    // the last.
    m_reloadItemsTimer->start(std::chrono::milliseconds(reloadItemsDelayMilliseconds));
}

void TLBrowserDisplay::makeBigger()
{
    setThumbSize(TLBrowserDisplaySize::biggerSize(
        m_thumbSize, TLPreferences::intForKey(QStringLiteral("ThumbnailDisplaySizeMaximum"))));
    // Stores m_thumbSize as setThumbSize() left it, not the size asked for.
    TLPreferences::setInt(m_thumbSize, thumbnailSizePreference);
}

void TLBrowserDisplay::makeSmaller()
{
    setThumbSize(TLBrowserDisplaySize::smallerSize(
        m_thumbSize, TLPreferences::intForKey(QStringLiteral("ThumbnailDisplaySizeMinimum"))));
    TLPreferences::setInt(m_thumbSize, thumbnailSizePreference);
}

platform::Rect TLBrowserDisplay::availableContentRect() const
{
    const platform::Window *shown = m_window();
    if (!shown)
        return {};
    return TLDocumentController::sharedDocumentController()->availableContentSpaceOnScreen(shown->screen(), shown);
}

int TLBrowserDisplay::idealThumbSize() const
{
    // The grid's top inset takes room from the rows, and the line spacing is passed on for the gap
    // between them: a height of 1000 with an inset of 20 leaves 980. Without a grid both count as
    // zero.
    double height = availableContentRect().size.height;
    if (!m_grid)
        return TLBrowserDisplaySize::idealThumbSize(height, m_displayMode, 0);
    height -= m_grid->collectionViewLayout().sectionInset().top();
    return TLBrowserDisplaySize::idealThumbSize(height, m_displayMode,
                                                m_grid->collectionViewLayout().minimumLineSpacing());
}

void TLBrowserDisplay::applyDefaults()
{
    const QString storedSize = TLPreferences::objectForKey(QStringLiteral("DefaultBrowserWindowSize")).toString();
    if (platform::Window *shown = m_window(); shown && !storedSize.isEmpty()) {
        platform::Rect content = shown->contentRectForFrameRect(shown->frame());
        content.size = platform::sizeFromString(storedSize);
        shown->setFrame(shown->frameRectForContentRect(content), true);
    }
    // The mode comes before the size, because a stored size of 0 means the ideal one, and that
    // depends on the mode.
    setDisplayMode(TLPreferences::intForKey(displayModePreference));
    setThumbSize(TLPreferences::intForKey(thumbnailSizePreference));
}

void TLBrowserDisplay::applyCurrentTheme()
{
    m_viewSettings->applyTheme(TLThumbnailViewSettings::themeForCurrentAppearance());
    m_viewSettings->setDrawRibbons(TLPreferences::boolForKey(QStringLiteral("SaveRecentItemsState")));
    // Only hands over the settings; cells already made are reloaded by the caller.
    if (m_grid)
        m_grid->setViewSettings(m_viewSettings);
}

bool TLBrowserDisplay::restoreWindowStates() const
{
    return m_viewSettings->drawRibbons();
}

void TLBrowserDisplay::setRestoreWindowStates(bool restore)
{
    m_viewSettings->setDrawRibbons(restore);
}

void TLBrowserDisplay::toggleRestoreWindowStates()
{
    m_viewSettings->setDrawRibbons(!m_viewSettings->drawRibbons());
    const bool restore = restoreWindowStates();
    // Goes through all items, not just those on screen, and before the reload, so that the cells
    // are redrawn from thumbnails already in line with the new setting.
    for (const ItemPtr &item : m_arrangement.items())
        item->syncThumbnailWithWindowState(restore);
    reloadItems(std::nullopt);
}

QList<TLBrowserDisplay::ItemPtr> TLBrowserDisplay::visibleItems() const
{
    QList<ItemPtr> shown;
    if (!m_grid)
        return shown;
    const QList<ItemPtr> arranged = m_arrangement.arrangedItems();
    for (const quint64 index : m_grid->indexesForVisibleItems()) {
        // The grid may still show cells from before the arrangement shrank: with 3 items left and
        // visible indexes 0 to 4, 3 and 4 are skipped.
        if (index < quint64(arranged.size()))
            shown.append(arranged.at(qsizetype(index)));
    }
    return shown;
}

void TLBrowserDisplay::reloadItems(const std::optional<QList<ItemPtr>> &changed)
{
    if (!m_grid)
        return;
    // No list and an empty list differ: without a list every cell reloads, while an empty one
    // reloads none and only renews the selection and the drawing.
    if (!changed) {
        m_grid->reloadData();
    } else if (!changed->isEmpty()) {
        // Compares by address, and only cells on screen are looked at. If items 2 and 90 changed
        // and cells 0 to 20 are visible, only index 2 reloads.
        QSet<const TLBrowserItem *> wanted;
        for (const ItemPtr &item : *changed)
            wanted.insert(item.get());
        const QList<ItemPtr> arranged = m_arrangement.arrangedItems();
        platform::IndexSet indexes;
        for (const quint64 index : m_grid->indexesForVisibleItems()) {
            if (index < quint64(arranged.size()) && wanted.contains(arranged.at(qsizetype(index)).get()))
                indexes.addIndex(index);
        }
        if (!indexes.isEmpty())
            m_grid->reloadItems(indexes);
    }
    // Straight into the grid's selection model: the grid's own changes are what it reports back.
    platform::CollectionViewSelection &selection = m_grid->selection();
    // Cleared first, so that indexes the arrangement no longer holds do not stay selected.
    selection.deselectAll();
    selection.selectItems(m_arrangement.itemController()->selectionIndexes());
    m_grid->viewport()->update();
}

quint64 TLBrowserDisplay::numberOfItems(platform::CollectionView &)
{
    // Has to count the same list that itemForIndex() indexes, or cells and items would no longer
    // match.
    return quint64(m_arrangement.itemController()->arrangedObjects().size());
}

platform::CollectionViewItem *TLBrowserDisplay::itemForIndex(platform::CollectionView &view, quint64 index)
{
    platform::CollectionViewItem *cell = view.makeItem(itemIdentifier(), index);
    const QList<platform::KeyValueObject> arranged = m_arrangement.itemController()->arrangedObjects();
    // The cell is made before this check, so an index past the end still gives the grid a cell,
    // only one without an item set here.
    if (!cell || index >= quint64(arranged.size()))
        return cell;
    const auto item = std::dynamic_pointer_cast<TLBrowserItem>(arranged.at(qsizetype(index)));
    if (auto *thumbnailCell = dynamic_cast<TLThumbnailImageItem *>(cell))
        thumbnailCell->setRepresentedObject(item ? providerForItem(item) : nullptr);
    return cell;
}

// m_providers owns the provider and the cell is given a plain pointer, so the entry has to stay as
// long as a cell uses it.
TLBrowserThumbnailProvider *TLBrowserDisplay::providerForItem(const ItemPtr &item)
{
    std::shared_ptr<TLBrowserThumbnailProvider> &provider = m_providers[item.get()];
    // The key is only an address, and a new item can be placed where a deleted one was. The old
    // provider would then show the wrong item, so its own item is compared too. A key seen for the
    // first time has an empty entry, which is filled here.
    if (!provider || provider->item() != item)
        provider = std::make_shared<TLBrowserThumbnailProvider>(item);
    return provider.get();
}

void TLBrowserDisplay::forgetProvidersOfRemovedItems()
{
    for (auto it = m_providers.begin(); it != m_providers.end();) {
        // A provider's item() is null once the item is gone. erase() already returns the next
        // entry, so the iterator moves on only when nothing was removed.
        if (!it.value()->item())
            it = m_providers.erase(it);
        else
            ++it;
    }
}

void TLBrowserDisplay::showSelection()
{
    // A selection made elsewhere than in the grid (Select All, a state restored, a search)
    // shows in the grid too; the grid's own clicks already show.
    const platform::IndexSet held = m_arrangement.itemController()->selectionIndexes();
    // Equal selections end the round trip: a click in the grid changes the arrangement, which
    // calls back here, and selecting again would be needless.
    if (!m_grid || m_grid->selection().selectedIndexes() == held)
        return;
    platform::CollectionViewSelection &selection = m_grid->selection();
    selection.deselectAll();
    selection.selectItems(held);
    m_grid->viewport()->update();
}

void TLBrowserDisplay::sizeWindowToContent()
{
    platform::Window *shown = m_window();
    if (!shown || !m_grid)
        return;
    const platform::Rect available = availableContentRect();
    // The grid's ideal bounds leave out what the window shows around it (header, toolbar).
    const platform::Rect content = shown->contentRectForFrameRect(shown->frame());
    const QSize gridSize = m_grid->size();
    // What surrounds the grid is the content size less the grid's: content of 1000 by 800 around a
    // grid of 1000 by 700 gives 0 and 100. A grid larger than the content counts as 0, never as
    // negative.
    const double extraWidth = std::max(0.0, content.size.width - gridSize.width());
    const double extraHeight = std::max(0.0, content.size.height - gridSize.height());
    platform::Rect gridFrame = available;
    gridFrame.size.width = std::max(0.0, gridFrame.size.width - extraWidth);
    gridFrame.size.height = std::max(0.0, gridFrame.size.height - extraHeight);
    // With 1400 by 900 available and those extras, the grid is offered 1400 by 800. If it wants
    // 1200 by 600, the extras go back on and the content becomes 1200 by 700.
    platform::Rect ideal = m_grid->idealBoundsForFrame(gridFrame);
    ideal.size.width += extraWidth;
    ideal.size.height += extraHeight;
    const platform::Rect frame = shown->frameRectForContentRect(ideal);
    shown->setFrame(PinRectToTopLeft(frame, shown->frame()), true);
}

void TLBrowserDisplay::rememberWindowSize()
{
    if (const platform::Window *shown = m_window()) {
        // Stores the content size, not the frame, because applyDefaults() reads it back as a
        // content size; a frame size would make each new window larger by its decorations.
        const platform::Rect content = shown->contentRectForFrameRect(shown->frame());
        TLPreferences::setObject(platform::stringFromSize(content.size), QStringLiteral("DefaultBrowserWindowSize"));
    }
}
