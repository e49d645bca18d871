/*
 * Shows the recent items in a modal panel where they can be filtered, sorted, relinked, deleted
 * and opened. run() loads them into an array controller, whose arranged objects and selection feed
 * both the grid and the count label; clicks in the grid are written back to it. Status checks run
 * on a queue and return as notifications, matched to items by ID. Deletions stay marks until
 * endRun() is told that the panel was confirmed, and the selection is opened just then. Settings
 * go to the preferences, while filter, search and scroll position pass to the next panel through a
 * static record.
 */
#include "Tessellaray/Source/RecentItems/TLRecentItemsPanelController.h"

#include "Platform/Application/Application.h"
#include "Platform/Windows/CancelButton.h"
#include "Platform/CollectionView/CollectionViewLayout.h"
#include "Platform/Desktop/FileManager.h"
#include "Platform/Notifications/Notification.h"
#include "Platform/Notifications/NotificationCenter.h"
#include "Platform/Operations/OperationQueue.h"
#include "Platform/Volumes/MountWatcher.h"
#include "Platform/Screens/Screen.h"
#include "Platform/Time/MediaTime.h"
#include "Platform/Windows/Panel.h"
#include "Platform/Windows/Alert.h"
#include "Shared/TLBookmark.h"
#include "Shared/TLGeometry.h"
#include "Shared/TLString.h"
#include "Tessellaray/Source/Core/TLItemStatusOperation.h"
#include "Tessellaray/Source/Core/TLRelinkItemsOperation.h"
#include "Tessellaray/Source/Core/TLRelinkItemsSheetController.h"
#include "Tessellaray/Source/Core/TLPreferenceKeys.h"
#include "Tessellaray/Source/Core/TLPreferences.h"
#include "Tessellaray/Source/Core/TLWindowState.h"
#include "Tessellaray/Source/Core/TLWindowStateKeys.h"
#include "Tessellaray/Source/Metadata/TLThumbnailCollectionView.h"
#include "Tessellaray/Source/Metadata/TLThumbnailFilenameItem.h"
#include "Tessellaray/Source/Metadata/TLThumbnailImageItem.h"
#include "Tessellaray/Source/Metadata/TLThumbnailViewSettings.h"
#include "Tessellaray/Source/RecentItems/TLRecentItem.h"
#include "Tessellaray/Source/RecentItems/TLRecentItemsController.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSet>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

using RecentItemPtr = std::shared_ptr<TLRecentItem>;
using platform::Predicate;
using platform::SortDescriptor;

namespace {

// What one panel hands to the next in the same run.
struct CarriedState
{
    // 0 is none of the pop-up's tags. setFilterTypes() shows it as "All Kinds", and
    // filterPredicate() adds no kind filter for it.
    int filterTypes = 0;
    std::optional<Predicate> searchPredicate;
    std::optional<QPoint> scrollPosition;
    // -1 means that the slider's last value did not snap to a size.
    int lastSnappedSize = -1;
};

// The record is made at first use and lives until the program ends, so it outlasts each panel.
CarriedState &carried()
{
    static CarriedState state;
    return state;
}

// Empty until setAlignmentFeedback() fills it, so the slider code tests it before calling.
std::function<void()> &alignmentFeedback()
{
    static std::function<void()> feedback;
    return feedback;
}

// The slider snaps to multiples of 64 from up to 6 away: 122 to 134 become 128, while 121 and 135
// stay as they are.
constexpr int sizeStep = 64;
constexpr int snapDistance = 6;
// The tooltip of the "Short Loops" button names the same 10 seconds, so the two must change
// together.
constexpr double tightLoopSeconds = 10.0;

QList<platform::KeyValueObject> asObjects(const QList<RecentItemPtr> &items)
{
    QList<platform::KeyValueObject> objects;
    objects.reserve(items.size());
    for (const RecentItemPtr &item : items)
        objects.append(item);
    return objects;
}

// Objects of another class are dropped. Positions in the result agree with the array controller's
// indexes just as long as its content consists of recent items, which itemForIndex() and
// reloadItems() depend on.
QList<RecentItemPtr> asItems(const QList<platform::KeyValueObject> &objects)
{
    QList<RecentItemPtr> items;
    items.reserve(objects.size());
    for (const platform::KeyValueObject &object : objects)
        if (auto item = std::dynamic_pointer_cast<TLRecentItem>(object))
            items.append(item);
    return items;
}

// The search field's text as a predicate over the names and folders shown.
std::optional<Predicate> searchPredicateForText(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    const auto options = platform::ValueComparison::CaseInsensitive | platform::ValueComparison::DiacriticInsensitive;
    // Both comparisons carry the typed text as their constant. beginRun() reads it back from the
    // first part to refill the search field, so the predicate has to keep this shape.
    return Predicate::orPredicate({Predicate::comparison(QStringLiteral("name"), Predicate::Operator::Contains, trimmed, options),
                                   Predicate::comparison(QStringLiteral("pathForDisplay"), Predicate::Operator::Contains,
                                                         trimmed, options)});
}

} // namespace

// Each status check is given this name to report under, and beginRun() observes the same one.
const QString TLRecentItemsPanelController::itemStatusNotificationName =
    QStringLiteral("TLRecentItemStatusOperationDidEnd");

std::unique_ptr<TLRecentItemsPanelController> TLRecentItemsPanelController::recentItemsPanelController()
{
    return std::make_unique<TLRecentItemsPanelController>();
}

TLRecentItemsPanelController::TLRecentItemsPanelController()
    : platform::WindowController(new platform::Panel)
    // Its status checks work on their own copies and answer through a notification this panel
    // stops observing as it goes, so closing the panel never waits for a slow volume.
    , m_queue(std::make_unique<platform::OperationQueue>(platform::OperationQueue::Ending::LeavesBodies))
    , m_viewSettings(TLThumbnailViewSettings::thumbnailViewSettings())
{
    // The window is built before the connections below are made, so the setters that buildWindow()
    // calls do not each reload the grid.
    buildWindow();
    // Edit ▸ Select All and Select None act on the grid's items, which the panel holds.
    addActionHandler(QStringLiteral("selectAll:"), [this](QObject *) { selectAll(); });
    addActionHandler(QStringLiteral("selectNone:"), [this](QObject *) { selectNone(); });
    // A new arrangement gives the indexes a new meaning, so the cells are reloaded first and the
    // selection is then set on them again.
    connect(&m_itemController, &platform::ArrayController::arrangedObjectsChanged, this, [this] {
        if (m_thumbnailView)
            m_thumbnailView->reloadData();
        selectionToGrid();
        updateCountLabel();
    });
    // Selections made in code, such as Select All, reach the grid here. For those that came from
    // the grid, m_syncingSelection stops the way back.
    connect(&m_itemController, &platform::ArrayController::selectionIndexesChanged, this, [this] {
        selectionToGrid();
        updateCountLabel();
    });
    applyFilterPredicate();
    applySortDescriptors();
}

// The observers hold this panel in their lambdas. endRun() removes them too, but a panel that goes
// after beginRun() alone still needs it done here.
TLRecentItemsPanelController::~TLRecentItemsPanelController()
{
    platform::NotificationCenter::defaultCenter()->removeObserver(this);
}

void TLRecentItemsPanelController::resetCarriedState()
{
    carried() = CarriedState();
}

void TLRecentItemsPanelController::setAlignmentFeedback(std::function<void()> feedback)
{
    alignmentFeedback() = std::move(feedback);
}

// ---- Running

void TLRecentItemsPanelController::run()
{
    // The list and settings are in place before the window first shows.
    beginRun();
    // Modal before it first shows: a shown window changes its modality only by leaving the
    // screen and coming back, and a window manager still letting go of it may then leave it
    // unmapped, holding the modal run with nothing to answer it.
    window()->setModality(Qt::ApplicationModal);
    window()->show();
    // The carried position is used once, after the window is shown; endRun() stores a new one.
    if (carried().scrollPosition && m_thumbnailView) {
        m_thumbnailView->scrollToPoint(*carried().scrollPosition);
        carried().scrollPosition.reset();
    }
    // The modal run lasts until ok() or cancel() stops it. A code other than Confirmed counts as
    // cancelling, so no item is deleted or opened by accident.
    endRun(platform::Application::runModalPanel(window()) == Confirmed ? Confirmed : Cancelled);
}

// Prepares the panel without showing it: first the content, then the stored settings and the
// carried filters, then the observers. The status checks come last, when the arrangement they take
// the visible items from is settled.
void TLRecentItemsPanelController::beginRun()
{
    TLRecentItemsController *controller = TLRecentItemsController::sharedInstance();
    m_encrypted = controller->encrypted();
    m_itemController.setContent(asObjects(controller->items()));
    setDisplayMode(TLPreferences::intForKey(RecentItemsDisplayMode));
    // A size outside the slider's range (none stored gives 0) would draw cells too small to
    // show anything.
    setThumbSize(std::clamp(TLPreferences::intForKey(RecentItemsThumbnailSize),
                            TLPreferences::intForKey(ThumbnailDisplaySizeMinimum),
                            std::max(TLPreferences::intForKey(ThumbnailDisplaySizeMinimum),
                                     TLPreferences::intForKey(ThumbnailDisplaySizeMaximum))));
    setSortCriterion(TLPreferences::intForKey(RecentItemsSortCriterion));
    setSortAscending(TLPreferences::boolForKey(RecentItemsSortAscending));
    setFilterTypes(carried().filterTypes);
    // The filter for short loops is not carried over, so each run starts without it.
    setMatchPredicate(std::nullopt);
    setSearchPredicate(carried().searchPredicate);
    platform::NotificationCenter *center = platform::NotificationCenter::defaultCenter();
    center->addObserver(this, itemStatusNotificationName, nullptr,
                        [this](const platform::Notification &note) { itemStatusOperationDidEnd(note.userInfo()); });
    platform::MountWatcher *watcher = platform::MountWatcher::sharedWatcher();
    // A volume that comes or goes can change which files are available, so the items are checked
    // again.
    for (const QString &name : {platform::VolumeDidMountNotification, platform::VolumeDidUnmountNotification})
        center->addObserver(this, name, watcher, [this](const platform::Notification &) { itemStatusNeedsUpdate(); });
    if (m_searchField && m_searchPredicate) {
        // The field shows the search it carried over.
        const QList<Predicate> parts = m_searchPredicate->subpredicates();
        // Setting the text fires textChanged, which builds the search predicate anew from the same
        // text and so leaves the filter as it was.
        if (!parts.isEmpty())
            m_searchField->setText(parts.first().constant().toString());
    }
    reloadItems(std::nullopt);
    itemStatusNeedsUpdate();
}

// Undoes beginRun(). Scroll position, settings and geometry are kept for both outcomes, while the
// marked deletions and the opening depend on code.
void TLRecentItemsPanelController::endRun(int code)
{
    // Checks still running are of no use now, and late results are not taken.
    m_queue->cancelAllOperations();
    platform::NotificationCenter::defaultCenter()->removeObserver(this);

    carried().filterTypes = m_filterTypes;
    carried().searchPredicate = m_searchPredicate;
    if (m_thumbnailView)
        carried().scrollPosition = QPoint(m_thumbnailView->horizontalScrollBar()->value(),
                                          m_thumbnailView->verticalScrollBar()->value());
    TLPreferences::setInt(m_displayMode, RecentItemsDisplayMode);
    TLPreferences::setInt(m_thumbSize, RecentItemsThumbnailSize);
    TLPreferences::setInt(m_sortCriterion, RecentItemsSortCriterion);
    TLPreferences::setBool(m_sortAscending, RecentItemsSortAscending);
    TLPreferences::setObject(window()->saveGeometry(), QStringLiteral("RecentItemsPanel"));
    window()->hide();

    TLRecentItemsController *controller = TLRecentItemsController::sharedInstance();
    if (code == Confirmed) {
        // The marked items left the array controller when they were marked, so the selection
        // opened next cannot hold one of them.
        for (const RecentItemPtr &item : std::as_const(m_markedForDeletion))
            controller->removeItem(item);
        openSelection();
    }
    // The content is emptied after openSelection(), which reads the selection from it, and before
    // purgeThumbnails(), which refreshes the items and gives them new numbers.
    m_itemController.setContent({});
    controller->purgeThumbnails();
}

// Just stops the modal loop. The deleting and opening happen in endRun(), once run() continues.
void TLRecentItemsPanelController::ok()
{
    if (platform::Application *application = platform::Application::shared())
        application->stopModalWithCode(Confirmed);
}

// The items in m_markedForDeletion stay in the store, because endRun() acts on them for Confirmed
// alone.
void TLRecentItemsPanelController::cancel()
{
    if (platform::Application *application = platform::Application::shared())
        application->stopModalWithCode(Cancelled);
}

// The controls are children of one content widget and are destroyed with it. Most settings here
// are the members' starting values; beginRun() puts the stored ones in their place.
void TLRecentItemsPanelController::buildWindow()
{
    platform::Window *panel = window();
    panel->setWindowTitle(tr("Recent Items"));
    panel->setExcludedFromWindowsMenu(true);
    // Where it was left, or centred on the screen; left unplaced, it would go where the window
    // manager puts new windows.
    const QByteArray geometry = TLPreferences::objectForKey(QStringLiteral("RecentItemsPanel")).toByteArray();
    if (geometry.isEmpty() || !panel->restoreGeometry(geometry)) {
        panel->resize(720, 520);
        // If the panel has no screen yet, the first one is used. With no screen at all, the panel
        // keeps its size and is not placed.
        std::optional<platform::Screen> screen = panel->screen();
        if (!screen && !platform::Screen::screens().isEmpty())
            screen = platform::Screen::screens().first();
        if (screen)
            panel->setFrame(CenterRect(panel->frame(), screen->visibleFrame()), true);
    }

    auto *content = new QWidget;
    auto *layout = new QVBoxLayout(content);
    auto *header = new QHBoxLayout;
    m_kindPopUp = new QComboBox(content);
    m_kindPopUp->addItem(tr("All Kinds"), 1);
    m_kindPopUp->addItem(tr("Images"), 2);
    m_kindPopUp->addItem(tr("Movies and Sounds"), 3);
    // The activated signal fires for the user's choice and not for setCurrentIndex(), so
    // setFilterTypes() can set the pop-up without calling itself.
    connect(m_kindPopUp, &QComboBox::activated, this,
            [this](int index) { setFilterTypes(m_kindPopUp->itemData(index).toInt()); });
    m_searchField = new QLineEdit(content);
    m_searchField->setPlaceholderText(tr("Search"));
    m_searchField->setClearButtonEnabled(true);
    connect(m_searchField, &QLineEdit::textChanged, this,
            [this](const QString &text) { setSearchPredicate(searchPredicateForText(text)); });
    m_sortingPopUp = new QComboBox(content);
    // The numbers are stored in the preferences and select the case in
    // sortDescriptorsForCriterion(). Titles may move or change, but a renumbered entry would turn
    // a stored choice into another criterion.
    const QList<std::pair<QString, int>> sortings{
        {tr("Name"), 1},          {tr("Path"), 2},        {tr("Kind"), 3},     {tr("Date Created"), 4},
        {tr("Date Modified"), 5}, {tr("Last Opened"), 6}, {tr("Size"), 7},     {tr("Dimensions"), 10},
        {tr("Label"), 11},        {tr("Rating"), 12},     {tr("Available"), 13}, {tr("Duration"), 14}};
    for (const auto &[title, tag] : sortings)
        m_sortingPopUp->addItem(title, tag);
    connect(m_sortingPopUp, &QComboBox::activated, this,
            [this](int index) { setSortCriterion(m_sortingPopUp->itemData(index).toInt()); });
    m_sortOrderButton = new QToolButton(content);
    connect(m_sortOrderButton, &QToolButton::clicked, this, [this] { toggleSortOrder(); });
    header->addWidget(m_kindPopUp);
    header->addWidget(m_sortingPopUp);
    header->addWidget(m_sortOrderButton);
    header->addStretch(1);
    header->addWidget(m_searchField);
    layout->addLayout(header);

    m_thumbnailView = new TLThumbnailCollectionView(content);
    // The two identifiers registered here are those itemIdentifier() returns, so each display mode
    // has a factory for its cells.
    m_thumbnailView->registerItemFactory(TLThumbnailCollectionView::imageItemIdentifier,
                                         [] { return std::make_unique<TLThumbnailImageItem>(); });
    m_thumbnailView->registerItemFactory(TLThumbnailCollectionView::filenameItemIdentifier,
                                         [] { return std::make_unique<TLThumbnailFilenameItem>(); });
    m_thumbnailView->setAllowsMultipleSelection(true);
    m_thumbnailView->setDelegate(this);
    m_thumbnailView->setDataSource(this);
    layout->addWidget(m_thumbnailView, 1);

    auto *footer = new QHBoxLayout;
    auto *viewPopUp = new QComboBox(content);
    viewPopUp->addItem(tr("Thumbnails"), 1);
    viewPopUp->addItem(tr("File Names"), 2);
    viewPopUp->setCurrentIndex(m_displayMode == 1 ? 0 : 1);
    connect(viewPopUp, &QComboBox::activated, this,
            [this, viewPopUp](int index) { setDisplayMode(viewPopUp->itemData(index).toInt()); });
    footer->addWidget(viewPopUp);
    auto *slider = new QSlider(Qt::Horizontal, content);
    slider->setRange(TLPreferences::intForKey(ThumbnailDisplaySizeMinimum),
                     TLPreferences::intForKey(ThumbnailDisplaySizeMaximum));
    slider->setValue(m_thumbSize);
    slider->setMaximumWidth(160);
    connect(slider, &QSlider::valueChanged, this, [this](int value) { thumbSizeSliderChangedValue(value); });
    footer->addWidget(slider);
    auto *loops = new QPushButton(tr("Short Loops"), content);
    loops->setToolTip(tr("Show only movies whose selection lasts 10 seconds or less"));
    connect(loops, &QPushButton::clicked, this, [this] { displayTightLoopItems(); });
    footer->addWidget(loops);
    auto *count = new QLabel(content);
    m_countLabel = count;
    footer->addWidget(count, 1);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, content);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { ok(); });
    connect(buttons, &QDialogButtonBox::rejected, this, [this] { cancel(); });
    // Escape and the window manager's close button cancel the panel: deletions stay marks
    // until OK.
    platform::CancelButton::set(panel, buttons->button(QDialogButtonBox::Cancel));
    footer->addWidget(buttons);
    layout->addLayout(footer);
    panel->setCentralWidget(content);

    // The members had their values before the widgets existed. Running them through the setters
    // now makes the widgets show them.
    applyCurrentTheme();
    setThumbSize(m_thumbSize);
    setSortCriterion(m_sortCriterion);
    setSortAscending(m_sortAscending);
    setFilterTypes(m_filterTypes);
    updateCountLabel();
}

void TLRecentItemsPanelController::applyCurrentTheme()
{
    m_viewSettings->applyTheme(TLPreferences::intForKey(ThumbnailViewTheme));
    m_viewSettings->setDrawRibbons(TLPreferences::boolForKey(SaveRecentItemsState));
    if (m_thumbnailView)
        m_thumbnailView->setViewSettings(m_viewSettings);
}

// ---- Filtering and sorting

void TLRecentItemsPanelController::setDisplayMode(int mode)
{
    // Without this return, setting the same mode again would rebuild the cells for nothing.
    if (mode == m_displayMode)
        return;
    m_displayMode = mode;
    // The selection lives in the array controller, so the new cells take it over.
    if (m_thumbnailView) {
        m_thumbnailView->reloadData();
        selectionToGrid();
    }
}

// A mode other than 1 gives file name cells, so an unknown stored number still shows a usable
// list.
QString TLRecentItemsPanelController::itemIdentifier() const
{
    return m_displayMode == 1 ? TLThumbnailCollectionView::imageItemIdentifier
                              : TLThumbnailCollectionView::filenameItemIdentifier;
}

void TLRecentItemsPanelController::setFilterTypes(int types)
{
    m_filterTypes = types;
    if (m_kindPopUp) {
        // An unknown type shows as "All Kinds", which agrees with filterPredicate(), where it adds
        // no condition. The member keeps the number it was given.
        const int index = m_kindPopUp->findData(types == 2 || types == 3 ? types : 1);
        m_kindPopUp->setCurrentIndex(index);
    }
    applyFilterPredicate();
}

void TLRecentItemsPanelController::setMatchPredicate(const std::optional<Predicate> &predicate)
{
    m_matchPredicate = predicate;
    applyFilterPredicate();
}

void TLRecentItemsPanelController::setSearchPredicate(const std::optional<Predicate> &predicate)
{
    m_searchPredicate = predicate;
    applyFilterPredicate();
}

// Kind, match and search must all hold. Type 3 with a search for "sea" gives: Video or Sound, and
// "sea" in the name or the folder. A single part is returned as it is, and no part at all gives
// nullopt, which means no filter.
std::optional<Predicate> TLRecentItemsPanelController::filterPredicate() const
{
    const QString supertype = QStringLiteral("supertype");
    QList<Predicate> parts;
    if (m_filterTypes == 2)
        parts.append(Predicate::comparison(supertype, Predicate::Operator::Equal, QStringLiteral("Image")));
    else if (m_filterTypes == 3)
        parts.append(Predicate::orPredicate(
            {Predicate::comparison(supertype, Predicate::Operator::Equal, QStringLiteral("Video")),
             Predicate::comparison(supertype, Predicate::Operator::Equal, QStringLiteral("Sound"))}));
    if (m_matchPredicate)
        parts.append(*m_matchPredicate);
    if (m_searchPredicate)
        parts.append(*m_searchPredicate);
    if (parts.isEmpty())
        return std::nullopt;
    return parts.size() == 1 ? parts.first() : Predicate::andPredicate(parts);
}

void TLRecentItemsPanelController::applyFilterPredicate()
{
    m_itemController.setFilterPredicate(filterPredicate());
    Q_EMIT itemCountStringChanged();
}

void TLRecentItemsPanelController::setSortCriterion(int criterion)
{
    m_sortCriterion = criterion;
    if (m_sortingPopUp) {
        const int index = m_sortingPopUp->findData(criterion);
        // An unknown criterion shows as "Last Opened", tag 6, which agrees with the default case
        // of the sort descriptors.
        m_sortingPopUp->setCurrentIndex(index >= 0 ? index : m_sortingPopUp->findData(6));
    }
    applySortDescriptors();
}

void TLRecentItemsPanelController::setSortAscending(bool ascending)
{
    m_sortAscending = ascending;
    if (m_sortOrderButton)
        m_sortOrderButton->setArrowType(ascending ? Qt::UpArrow : Qt::DownArrow);
    applySortDescriptors();
}

void TLRecentItemsPanelController::toggleSortOrder()
{
    setSortAscending(!m_sortAscending);
}

QList<SortDescriptor> TLRecentItemsPanelController::sortDescriptors() const
{
    return sortDescriptorsForCriterion(m_sortCriterion, m_sortAscending);
}

// Most criteria end with the name, which settles the order of equal values and follows the same
// direction. By rating, descending, an item rated 5 precedes one rated 3, and two rated 5 stand in
// reverse order of their names.
QList<SortDescriptor> TLRecentItemsPanelController::sortDescriptorsForCriterion(int criterion, bool ascending)
{
    using Comparator = SortDescriptor::Comparator;
    const auto text = [ascending](const QString &key) { return SortDescriptor(key, ascending, Comparator::FileName); };
    const auto plain = [ascending](const QString &key) { return SortDescriptor(key, ascending, Comparator::Plain); };
    const SortDescriptor byName = text(QStringLiteral("name"));
    switch (criterion) {
    case 1:
        return {byName};
    case 2:
        return {text(QStringLiteral("path"))};
    case 3:
        return {text(QStringLiteral("supertype")), text(QStringLiteral("type")), byName};
    case 4:
        return {plain(QStringLiteral("creationDate")), byName};
    case 5:
        return {plain(QStringLiteral("modificationDate")), byName};
    case 7:
        return {plain(QStringLiteral("fileSize")), byName};
    case 10:
        return {plain(QStringLiteral("overallDimensions")), byName};
    case 11:
        return {plain(QStringLiteral("label")), byName};
    case 12:
        return {plain(QStringLiteral("rating")), byName};
    case 13:
        return {plain(QStringLiteral("available")), byName};
    case 14:
        // The duration is stored as text, so it is compared by number: plain text order would put
        // "10:00" before "9:05".
        return {SortDescriptor(QStringLiteral("durationString"), ascending, Comparator::Numeric), byName};
    // Criterion 6, "Last Opened", has no case of its own and lands here with unknown numbers.
    default:
        return {plain(QStringLiteral("archiveDate")), byName};
    }
}

void TLRecentItemsPanelController::applySortDescriptors()
{
    m_itemController.setSortDescriptors(sortDescriptors());
}

// Counts the items the filter lets through, not the whole content. The noun follows the total, so
// one of twelve selected reads "1 of 12 items selected".
QString TLRecentItemsPanelController::itemCountString() const
{
    const int total = int(m_itemController.arrangedObjects().size());
    const int selected = int(m_itemController.selectionIndexes().count());
    const QString noun = total == 1 ? tr("item") : tr("items");
    if (selected != 0)
        return tr("%1 of %2 %3 selected").arg(selected).arg(total).arg(noun);
    return tr("%1 %2").arg(total).arg(noun);
}

void TLRecentItemsPanelController::updateCountLabel()
{
    if (auto *label = qobject_cast<QLabel *>(m_countLabel.data()))
        label->setText(itemCountString());
    Q_EMIT itemCountStringChanged();
}

// ---- Thumbnail size

void TLRecentItemsPanelController::setThumbSize(int size)
{
    // The size is taken as given; beginRun(), makeBigger() and makeSmaller() keep it in range
    // before they call.
    m_thumbSize = size;
    if (m_thumbnailView) {
        // This is a copy of the layout, so the new item size takes effect when the copy is set
        // back.
        platform::CollectionViewLayout layout = m_thumbnailView->collectionViewLayout();
        layout.setItemSize(itemSizeForThumbSize(size));
        m_thumbnailView->setCollectionViewLayout(layout);
    }
}

void TLRecentItemsPanelController::makeBigger()
{
    // Whole-number division finds the next multiple of 64 above the size: 100 gives 128, and 128
    // gives 192.
    const int next = (m_thumbSize / sizeStep + 1) * sizeStep;
    setThumbSize(std::min(next, TLPreferences::intForKey(ThumbnailDisplaySizeMaximum)));
}

void TLRecentItemsPanelController::makeSmaller()
{
    // A size on a multiple goes down a full step, 128 to 64. Others drop to the multiple below,
    // 100 to 64; without the distinction 128 would stay at 128.
    const int next = m_thumbSize % sizeStep == 0 ? m_thumbSize - sizeStep : m_thumbSize / sizeStep * sizeStep;
    setThumbSize(std::max(next, TLPreferences::intForKey(ThumbnailDisplaySizeMinimum)));
}

void TLRecentItemsPanelController::thumbSizeSliderChangedValue(int value)
{
    // 130 leaves a rest of 2 and snaps down to 128; 125 leaves 61, is 3 short of the next multiple
    // and snaps up to 128; 100 leaves 36 and stays 100.
    const int rest = value % sizeStep;
    std::optional<int> snapped;
    if (rest <= snapDistance)
        snapped = value - rest;
    else if (sizeStep - rest <= snapDistance)
        snapped = value + (sizeStep - rest);
    // The feedback comes on reaching a snapped size, not for each further movement around it.
    // Leaving the size stores -1, so coming back to it gives the feedback again.
    if (snapped && *snapped != carried().lastSnappedSize && alignmentFeedback())
        alignmentFeedback()();
    carried().lastSnappedSize = snapped.value_or(-1);
    setThumbSize(snapped.value_or(value));
}

// ---- Commands

void TLRecentItemsPanelController::displayTightLoopItems()
{
    // Marks are cleared on the whole content, so that one from an earlier use cannot remain on an
    // item the filter hides now.
    for (const RecentItemPtr &item : asItems(m_itemController.content()))
        item->setMatched(false);
    // Just the arranged items are examined, so the kind and search filters in force limit what can
    // be marked.
    for (const RecentItemPtr &item : arrangedItems()) {
        const std::optional<QVariantMap> state = TLWindowState::windowStateFromSerializedData(item->windowState());
        if (!state)
            continue;
        const QString text = state->value(TLWindowStateMovieSelectionKey).toString();
        if (const std::optional<platform::MediaTimeRange> range = platform::MediaTimeRange::fromText(text)) {
            const double seconds = range->duration.seconds();
            // A length of zero does not count as a loop, while one of exactly 10 seconds does.
            // Items without a readable state or range stay unmarked.
            if (seconds > 0 && seconds <= tightLoopSeconds)
                item->setMatched(true);
        }
    }
    setMatchPredicate(Predicate::comparison(QStringLiteral("matched"), Predicate::Operator::Equal, true));
}

QList<RecentItemPtr> TLRecentItemsPanelController::arrangedItems() const
{
    return asItems(m_itemController.arrangedObjects());
}

QList<RecentItemPtr> TLRecentItemsPanelController::selectedItems() const
{
    return asItems(m_itemController.selectedObjects());
}

// Searches the whole content rather than the arranged items, so results also reach an item the
// filter hides. One deleted in the meantime gives null.
RecentItemPtr TLRecentItemsPanelController::itemWithID(quint32 ID) const
{
    for (const RecentItemPtr &item : asItems(m_itemController.content()))
        if (item->ID() == ID)
            return item;
    return nullptr;
}

// Takes the items out of the panel but leaves them in the store until the panel is confirmed.
void TLRecentItemsPanelController::deleteSelection()
{
    // The list holds its own references, so the items outlast the change of selection that their
    // removal brings.
    const QList<RecentItemPtr> selected = selectedItems();
    if (selected.isEmpty())
        return;
    m_markedForDeletion.append(selected);
    m_itemController.removeObjects(asObjects(selected));
}

void TLRecentItemsPanelController::openSelection()
{
    const QList<RecentItemPtr> selected = selectedItems();
    if (!selected.isEmpty())
        TLRecentItemsController::sharedInstance()->openItems(selected);
}

void TLRecentItemsPanelController::revealFileInFinder()
{
    const QList<RecentItemPtr> selected = selectedItems();
    if (selected.size() != 1)
        return;
    const QString path = TLBookmark::resolvedBookmarkWithUI(selected.first()->bookmark(), false).toLocalFile();
    // An unresolved bookmark and a failed reveal end alike, in a beep.
    if (path.isEmpty() || !platform::FileManager::revealFile(path))
        QApplication::beep();
}

void TLRecentItemsPanelController::relinkSelection()
{
    if (selectedItems().isEmpty())
        return;
    // The unique pointer gives the sheet up to Qt: the panel becomes its parent, and the sheet is
    // deleted when it ends or with the panel, whichever comes first.
    auto *sheet = TLRelinkItemsSheetController::relinkItemsSheetController().release();
    sheet->setParent(this);
    connect(sheet, &TLRelinkItemsSheetController::ended, sheet, &QObject::deleteLater);
    sheet->runForWindowController(this, [this](const QStringList &volumes) { relinkSelectionOnVolumes(volumes); });
}

// The search gets IDs and bookmarks instead of the items themselves, and its results find their
// way back through itemWithID().
void TLRecentItemsPanelController::relinkSelectionOnVolumes(const QStringList &volumes)
{
    const QList<RecentItemPtr> selected = selectedItems();
    QList<TLRelinkItemsOperation::Item> requests;
    for (const RecentItemPtr &item : selected)
        requests.append({quint32(item->ID()), item->bookmark(), {}});
    // Counted before the search starts, because the selection may be different when the results
    // arrive and the closing message names the number asked for.
    const qsizetype count = selected.size();
    TLRelinkItemsOperation::relinkWithProgress(
        requests, volumes, this, [this, count](const QList<TLRelinkItemsOperation::Item> &results, bool) {
            QList<RecentItemPtr> relinked;
            for (const TLRelinkItemsOperation::Item &result : results) {
                // The item may have been deleted from the list while the search ran.
                const RecentItemPtr item = result.url.isEmpty() ? nullptr : itemWithID(result.ID);
                if (!item)
                    continue;
                const QByteArray bookmark = TLBookmark::bookmarkWithURL(result.url);
                // Without a new bookmark the item keeps its old one and is not counted as
                // relinked.
                if (bookmark.isEmpty())
                    continue;
                // Bookmark, stored path, host and availability change together; one left out would
                // go on describing the old place.
                item->setBookmark(bookmark);
                item->setStoredPath(QString());
                item->setHost(TLString::hostNameForPath(result.url.toLocalFile()));
                item->setAvailable(true);
                relinked.append(item);
            }
            if (!relinked.isEmpty()) {
                reloadItems(relinked);
                // The items were edited directly, not through the recent items controller, so it
                // has to be told that there is something to save. The alert below appears even if
                // nothing was found.
                TLRecentItemsController::sharedInstance()->setNeedsAutosave(true);
            }
            platform::Alert alert;
            alert.alertStyle = platform::Alert::Informational;
            alert.messageText = tr("Relinking complete");
            alert.informativeText = tr("%1 of %2 item(s) were located and relinked.").arg(relinked.size()).arg(count);
            alert.beginSheetModalForWindow(window(), {});
        });
}

// Without a list the whole grid is reloaded; with one, just the cells of those items. Items the
// filter hides have no cell and are passed over, and an empty list reloads nothing.
void TLRecentItemsPanelController::reloadItems(const std::optional<QList<RecentItemPtr>> &items)
{
    if (!m_thumbnailView)
        return;
    if (!items) {
        m_thumbnailView->reloadData();
    } else {
        const QList<RecentItemPtr> arranged = arrangedItems();
        platform::IndexSet indexes;
        for (const RecentItemPtr &item : *items)
            if (const qsizetype index = arranged.indexOf(item); index >= 0)
                indexes.addIndex(quint64(index));
        if (!indexes.isEmpty())
            m_thumbnailView->reloadItems(indexes);
    }
    // The reloaded cells take their selection from the array controller again.
    selectionToGrid();
}

// ---- Status checks

void TLRecentItemsPanelController::itemStatusNeedsUpdate()
{
    // Items off screen are checked in batches of up to 100, so results come in portions instead of
    // after the last file.
    constexpr qsizetype batchSize = 100;
    TLItemStatusOperation::Options options;
    options.notificationName = itemStatusNotificationName;
    options.wantsDisplayPaths = true;
    const QList<RecentItemPtr> arranged = arrangedItems();
    QSet<const TLRecentItem *> visible;
    QList<TLItemStatusOperation::Request> requests;
    if (m_thumbnailView) {
        for (const quint64 index : m_thumbnailView->indexesForVisibleItems()) {
            // The index comes from the grid and must be tested before at(), as a grid not yet
            // reloaded could still count items that are gone.
            if (index >= quint64(arranged.size()))
                continue;
            const RecentItemPtr &item = arranged.at(qsizetype(index));
            visible.insert(item.get());
            if (const std::optional<TLItemStatusOperation::Request> request = item->statusRequest())
                requests.append(*request);
        }
    }
    if (!requests.isEmpty()) {
        auto operation = TLItemStatusOperation::itemStatusOperationWithItems(requests, options);
        // The high priority lets the items on screen overtake batches still waiting from an
        // earlier call, for instance after a volume was mounted.
        operation->setQueuePriority(platform::Operation::Priority::VeryHigh);
        m_queue->addOperation(operation);
    }
    // The rest waits until the items on screen are queued first.
    m_queue->setSuspended(true);
    requests.clear();
    const auto addBatch = [&] {
        if (!requests.isEmpty())
            m_queue->addOperation(TLItemStatusOperation::itemStatusOperationWithItems(requests, options));
        requests.clear();
    };
    qsizetype walked = 0;
    // Walks the whole content, so items hidden by the filter are up to date when the filter
    // changes. Those on screen were queued above and are left out.
    for (const RecentItemPtr &item : asItems(m_itemController.content())) {
        if (visible.contains(item.get()))
            continue;
        if (const std::optional<TLItemStatusOperation::Request> request = item->statusRequest())
            requests.append(*request);
        // The counter follows the items walked, not the requests, so an item without a request
        // makes its batch smaller. If each has one, 250 items give batches of 100, 100 and 50, the
        // last from the call after the loop.
        if (++walked % batchSize == 0)
            addBatch();
    }
    addBatch();
    // The queue was suspended above, so a return added before this line would leave the checks
    // waiting.
    m_queue->setSuspended(false);
}

void TLRecentItemsPanelController::itemStatusOperationDidEnd(const QVariantMap &userInfo)
{
    QList<RecentItemPtr> changed;
    for (const TLItemStatusOperation::Result &result :
         TLItemStatusOperation::resultsOfNotification(userInfo)) {
        // An item deleted from the panel since the check began is no longer found, and its result
        // is dropped.
        if (const RecentItemPtr item = itemWithID(result.itemID)) {
            item->applyStatusResult(result);
            changed.append(item);
        }
    }
    if (!changed.isEmpty())
        reloadItems(changed);
}

// ---- The grid

void TLRecentItemsPanelController::selectAll()
{
    // Covers the arranged items, so hidden ones stay unselected. An empty list leaves the set
    // empty, and the grid follows through the array controller's signal.
    platform::IndexSet all;
    if (const auto count = quint64(m_itemController.arrangedObjects().size()); count > 0)
        all.addIndexesInRange(0, count);
    m_itemController.setSelectionIndexes(all);
}

void TLRecentItemsPanelController::selectNone()
{
    m_itemController.setSelectionIndexes(platform::IndexSet());
}

// Copies the array controller's selection to the grid, never the other way round.
void TLRecentItemsPanelController::selectionToGrid()
{
    if (!m_thumbnailView || m_syncingSelection)
        return;
    // While the flag is set, didSelectItems() and didDeselectItems() return at once. Otherwise
    // deselectAll() could be reported back and empty the very selection that is about to be
    // copied.
    m_syncingSelection = true;
    m_thumbnailView->selection().deselectAll();
    m_thumbnailView->selection().selectItems(m_itemController.selectionIndexes());
    m_thumbnailView->viewport()->update();
    m_syncingSelection = false;
}

quint64 TLRecentItemsPanelController::numberOfItems(platform::CollectionView &)
{
    return quint64(m_itemController.arrangedObjects().size());
}

platform::CollectionViewItem *TLRecentItemsPanelController::itemForIndex(platform::CollectionView &view, quint64 index)
{
    // The cast is unchecked and serves both display modes, so each registered cell class has to be
    // TLThumbnailImageItem or derive from it.
    auto *cell = static_cast<TLThumbnailImageItem *>(view.makeItem(itemIdentifier(), index));
    const QList<RecentItemPtr> arranged = arrangedItems();
    // An index past the end gives a cell without an item instead of a read beyond the list. The
    // cell gets a plain pointer, and the shared pointers elsewhere keep the item alive.
    if (cell && index < quint64(arranged.size())) {
        cell->setRepresentedObject(arranged.at(qsizetype(index)).get());
    }
    return cell;
}

// A double click confirms the panel like OK, so it also carries out deletions marked earlier.
// Return and Enter do the same.
bool TLRecentItemsPanelController::handleDoubleClick(QMouseEvent *)
{
    ok();
    return true;
}

bool TLRecentItemsPanelController::handleReturnOrEnterKey(QKeyEvent *)
{
    ok();
    return true;
}

bool TLRecentItemsPanelController::handleDeleteKey(TLThumbnailCollectionView *)
{
    deleteSelection();
    return true;
}

// The panel owns the menu: the returned pointer holds until the next call builds a new one. With
// nothing selected there is no menu.
QMenu *TLRecentItemsPanelController::menu()
{
    const qsizetype selected = m_itemController.selectionIndexes().count();
    if (selected == 0)
        return nullptr;
    m_contextMenu = std::make_unique<QMenu>();
    m_contextMenu->addAction(tr("Delete"), this, [this] { deleteSelection(); });
    m_contextMenu->addAction(tr("Relink…"), this, [this] { relinkSelection(); });
    // The entry appears for a single item, since revealFileInFinder() does nothing for several.
    if (selected == 1)
        m_contextMenu->addAction(tr("Show in File Manager"), this, [this] { revealFileInFinder(); });
    return m_contextMenu.get();
}

void TLRecentItemsPanelController::didSelectItems(TLThumbnailCollectionView *view, const platform::IndexSet &indexes)
{
    if (m_syncingSelection)
        return;
    platform::IndexSet selection = m_itemController.selectionIndexes();
    // The grid reports just the newly selected indexes, so they are added to the selection the
    // array controller already has.
    for (const auto &[first, length] : indexes.ranges())
        selection.addIndexesInRange(first, length);
    // Changing the selection fires selectionIndexesChanged. The flag keeps selectionToGrid() from
    // rebuilding the grid's selection while the grid is still reporting it.
    m_syncingSelection = true;
    m_itemController.setSelectionIndexes(selection);
    m_syncingSelection = false;
    view->updateSelectionAnchor();
    updateCountLabel();
}

void TLRecentItemsPanelController::didDeselectItems(TLThumbnailCollectionView *view, const platform::IndexSet &indexes)
{
    if (m_syncingSelection)
        return;
    platform::IndexSet selection = m_itemController.selectionIndexes();
    // Indexes are taken out one by one: a range starting at 3 with length 2 removes 3 and 4 and
    // leaves the rest selected.
    for (const auto &[first, length] : indexes.ranges())
        for (quint64 index = first; index < first + length; ++index)
            selection.removeIndex(index);
    m_syncingSelection = true;
    m_itemController.setSelectionIndexes(selection);
    m_syncingSelection = false;
    view->updateSelectionAnchor();
    updateCountLabel();
}
