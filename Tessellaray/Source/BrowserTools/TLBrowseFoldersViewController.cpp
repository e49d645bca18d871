/*
 * Builds the controls for choosing which files a folder walk takes and in what order, and converts
 * between those controls and a stored option map. State lives in two places: m_openTypes holds the
 * type set, labels and rating, while m_options holds the loaded map and the current sorting code.
 * Loading fills both and then moves the controls; user choices flow back through signal handlers,
 * except the nested-folders box, which is read when asked. Saving lays the filter and the control
 * values over the loaded map, so keys this view does not know survive a round trip.
 */
#include "Tessellaray/Source/BrowserTools/TLBrowseFoldersViewController.h"

#include "Platform/Toolbars/SegmentedControl.h"
#include "Tessellaray/Source/Commands/TLOpenTypesSheetController.h"
#include "Tessellaray/Source/Core/TLLabel.h"
#include "Tessellaray/Source/Core/TLNumberValue.h"
#include "Tessellaray/Source/Core/TLRating.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QToolButton>

#include <algorithm>

namespace {

const QString SortingKey = QStringLiteral("sorting");
const QString NestedKey = QStringLiteral("openNestedFolders");
const QString FilteredTypesKey = QStringLiteral("filteredTypes");
const QString RatingKey = QStringLiteral("minimumRating");

constexpr int NameAscending = 1;

constexpr qint64 CustomTypes = 7;

// Compares item data as numbers, so entries stored as int and as qint64 both match. Gives the
// first matching row, or -1 when no row has the value.
int indexOfData(const QComboBox *popUp, qint64 value)
{
    for (int i = 0; i < popUp->count(); ++i) {
        if (popUp->itemData(i).toLongLong() == value)
            return i;
    }
    return -1;
}

} // namespace

TLBrowseFoldersViewController::TLBrowseFoldersViewController(qint32 customTypesDisplay, QWidget *parent)
    : QWidget(parent), m_customTypesDisplay(customTypesDisplay)
{
    setObjectName(QStringLiteral("BrowseFoldersAccessoryView"));
    auto *layout = new QFormLayout(this);

    m_typesPopUp = new QComboBox(this);
    m_typesPopUp->setObjectName(QStringLiteral("typesPopUp"));
    const std::pair<qint64, QString> types[] = {
        {0, tr("Browsers, Images and Movies")}, {1, tr("Images and Movies")}, {2, tr("Images")},
        {3, tr("Movies")},  {4, tr("Video")}, {5, tr("Audio")}, {6, tr("Images and Video")},
        {CustomTypes, tr("Custom Types…")},
    };
    for (const auto &[code, title] : types)
        m_typesPopUp->addItem(title, code);
    layout->addRow(tr("Types:"), m_typesPopUp);

    m_labelControl = new platform::SegmentedControl(this);
    m_labelControl->setObjectName(QStringLiteral("labelControl"));
    layout->addRow(tr("Labels:"), m_labelControl);

    m_ratingPopUp = new QComboBox(this);
    m_ratingPopUp->setObjectName(QStringLiteral("ratingPopUp"));
    layout->addRow(tr("Minimum rating:"), m_ratingPopUp);

    m_nestedFoldersButton = new QCheckBox(tr("Include nested folders"), this);
    m_nestedFoldersButton->setObjectName(QStringLiteral("nestedFoldersButton"));
    layout->addRow(QString(), m_nestedFoldersButton);

    m_sortingPopUp = new QComboBox(this);
    m_sortingPopUp->setObjectName(QStringLiteral("sortingPopUp"));
    const std::pair<int, QString> sortings[] = {
        {1, tr("Name, Ascending")},        {2, tr("Name, Descending")},
        {3, tr("Path, Ascending")},        {4, tr("Path, Descending")},
        {5, tr("Date Modified, Newest First")}, {6, tr("Date Modified, Oldest First")},
        {7, tr("Random")},                 {-1, tr("Unsorted")},
    };
    for (const auto &[code, title] : sortings)
        m_sortingPopUp->addItem(title, code);
    layout->addRow(tr("Sort by:"), m_sortingPopUp);

    // The order matters: awakeFromNib() uses the controls made above and adds the segments and
    // rating rows, which loading the options then selects from. Loading an empty map gives a new
    // view its defaults, such as sorting code 1 and no nested folders.
    awakeFromNib();
    setOptionsWithPersistentOptions({});
}

TLBrowseFoldersViewController::~TLBrowseFoldersViewController() = default;

void TLBrowseFoldersViewController::awakeFromNib()
{
    // Segment 0 is "no label filter"; segments 1 to 7 carry the labels as their tags.
    m_labelControl->setSegmentCount(8);
    m_labelControl->setLabel(tr("Any"), 0);
    m_labelControl->setTag(0, 0);
    for (int label = 1; label < 8; ++label) {
        m_labelControl->setTag(label, label);
        m_labelControl->buttonForSegment(label)->setToolTip(TLLabel::nameForLabel(label));
    }
    TLLabel::addLabelsToControl(m_labelControl);
    for (int rating = 0; rating <= 5; ++rating) {
        if (rating == 0) {
            m_ratingPopUp->addItem(tr("Any"), rating);
            continue;
        }
        // Ratings are added in order from 0, so a rating is also its row number; the setItemData()
        // calls rely on that.
        m_ratingPopUp->addItem(TLRating::starsForRating(rating), rating);
        m_ratingPopUp->setItemData(rating, TLRating::nameForRating(rating), Qt::ToolTipRole);
        m_ratingPopUp->setItemData(rating, TLRating::nameForRating(rating), Qt::AccessibleTextRole);
    }
    connect(m_labelControl, &platform::SegmentedControl::segmentClicked, this,
            &TLBrowseFoldersViewController::labelControlClicked);
    // activated fires only on a user's choice, even of the row already shown. So picking the
    // custom entry again reopens the sheet, while syncOpenTypesPopup() can move the pop-up without
    // opening it.
    connect(m_typesPopUp, &QComboBox::activated, this,
            [this](int index) { setTypes(m_typesPopUp->itemData(index).toLongLong()); });
    connect(m_sortingPopUp, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!m_syncing && index >= 0)
            m_options.insert(SortingKey, m_sortingPopUp->itemData(index).toInt());
    });
    connect(m_ratingPopUp, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0)
            m_openTypes.setMinimumRating(qint8(m_ratingPopUp->itemData(index).toInt()));
    });
}

void TLBrowseFoldersViewController::setOptionsWithPersistentOptions(const QVariantMap &options)
{
    // The whole map is kept, filter keys included, but those entries go stale once a control
    // changes; persistentOptions() replaces them.
    m_options = options;
    m_openTypes = TLOpenTypes::openTypesWithDictionary(options);
    TLLabel::setLabels(m_openTypes.labels(), m_labelControl);
    // A rating the pop-up does not list would filter unseen: it becomes the nearest listed one.
    const qint64 rating = std::clamp<qint64>(TLNumberValue::integerValue(options.value(RatingKey)), 0, 5);
    // The value is clamped before it is narrowed to qint8: a stored 300 becomes 5, where narrowing
    // first would wrap it to 44.
    m_openTypes.setMinimumRating(qint8(rating));
    m_ratingPopUp->setCurrentIndex(std::max(0, indexOfData(m_ratingPopUp, rating)));
    m_nestedFoldersButton->setChecked(options.value(NestedKey).toBool());
    setSorting(options.contains(SortingKey) ? options.value(SortingKey).toInt() : 1);
    syncOpenTypesPopup();
}

QVariantMap TLBrowseFoldersViewController::persistentOptions() const
{
    // Works on a copy because the method is const; the labels are read afresh from the control.
    TLOpenTypes types = m_openTypes;
    types.setLabels(TLLabel::labelsForControl(m_labelControl));
    QVariantMap options = m_options;
    // The filter's dictionary has this key only when there are custom types, so a list left from
    // the loaded map would otherwise outlive its removal.
    options.remove(FilteredTypesKey);
    const QVariantMap filter = types.dictionary();
    for (auto it = filter.begin(); it != filter.end(); ++it)
        options.insert(it.key(), it.value());
    options.insert(SortingKey, sorting());
    options.insert(NestedKey, openNestedFolders());
    return options;
}

int TLBrowseFoldersViewController::sorting() const
{
    // Reads the stored code, not the pop-up; setSorting() and the pop-up's handler keep the two in
    // step.
    return m_options.value(SortingKey).toInt();
}

void TLBrowseFoldersViewController::setSorting(int sorting)
{
    // A code the pop-up does not list walks by name (0 and codes above 7 do), so it shows and
    // is kept as "Name, Ascending".
    int index = indexOfData(m_sortingPopUp, sorting);
    // For example, code 9 has no row, so it becomes 1 at row 0. Code -1 is a listed value, found
    // at row 7, and must not be confused with the "not found" result.
    if (index < 0) {
        sorting = NameAscending;
        index = indexOfData(m_sortingPopUp, sorting);
    }
    m_options.insert(SortingKey, sorting);
    // Keeps the pop-up's handler from writing the option again while the row is set from code. The
    // previous flag value is put back, so nested use stays correct.
    const bool syncing = std::exchange(m_syncing, true);
    m_sortingPopUp->setCurrentIndex(index);
    m_syncing = syncing;
}

bool TLBrowseFoldersViewController::openNestedFolders() const
{
    return m_nestedFoldersButton->isChecked();
}

void TLBrowseFoldersViewController::setAllowsSorting(bool allows)
{
    // Only the control is disabled: the sorting code stays in m_options and is still saved.
    m_sortingPopUp->setEnabled(allows);
}

// Does not move the pop-up, which already shows the row when the user picked it; a caller in code
// has to follow with syncOpenTypesPopup().
void TLBrowseFoldersViewController::setTypes(qint64 types)
{
    if (types == CustomTypes) {
        setCustomOpenTypes();
        return;
    }
    m_openTypes.setTypes(types);
}

void TLBrowseFoldersViewController::setCustomOpenTypes()
{
    TLOpenTypesSheetController *sheet = TLOpenTypesSheetController::openTypesSheetController();
    // The view may be destroyed before the sheet reports back, so the callback checks this guarded
    // pointer before touching any member.
    QPointer<TLBrowseFoldersViewController> self(this);
    sheet->runForWindow(window(), m_customTypesDisplay, m_openTypes.filteredTypes().value_or(QStringList()),
                        [self, sheet](int returnCode) {
                            if (!self)
                                return;
                            if (returnCode == 1) {
                                self->m_openTypes.setTypes(CustomTypes);
                                self->m_openTypes.setFilteredTypes(sheet->selectedIdentifiers());
                            }
                            // Runs on every result. After a cancel the pop-up still shows the
                            // custom entry, so with type set 2 in force this moves it back to
                            // "Images".
                            self->syncOpenTypesPopup();
                        });
}

void TLBrowseFoldersViewController::labelControlClicked(int segment)
{
    // The click is handled first, so the labels read next are those in force after it.
    TLLabel::handleControlClick(m_labelControl, segment);
    m_openTypes.setLabels(TLLabel::labelsForControl(m_labelControl));
}

void TLBrowseFoldersViewController::syncOpenTypesPopup()
{
    m_typesPopUp->setCurrentIndex(indexOfData(m_typesPopUp, m_openTypes.types()));
}
