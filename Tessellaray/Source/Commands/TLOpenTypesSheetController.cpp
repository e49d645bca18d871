/*
 * Lets the user tick file types in a two-level tree and turns the ticks into type identifiers and
 * viewers. m_typeTree is the model, and the rows are repainted from it by index, so row order and
 * model order must stay the same. A click arrives in itemChanged, changes the model through
 * setTypeState or setGroupState, and then refreshes the rows and the OK button. While m_reloading
 * is set, changes made by the code itself are not taken for clicks. A run starts with runForWindow
 * and ends in sheetDidEnd, which calls the completion handler and then schedules the sheet's
 * deletion, so results should be read in the handler.
 */
#include "Tessellaray/Source/Commands/TLOpenTypesSheetController.h"

#include "Platform/Types/DefaultApplications.h"
#include "Platform/Types/TypeRegistry.h"
#include "Tessellaray/Source/Core/TLOpenTypes.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

using platform::DefaultApplications;
using platform::TypeRegistry;

const QString TLOpenTypesSheetController::applicationDesktopId = QStringLiteral("tessellaray.desktop");

namespace {

// Keys of the maps in m_typeTree: a group holds "name" and "types", and each type holds the other
// five along with its own "name".
const QString NameKey = QStringLiteral("name");
const QString TypesKey = QStringLiteral("types");
const QString ExtensionKey = QStringLiteral("extension");
const QString StateKey = QStringLiteral("state");
const QString DefaultViewerKey = QStringLiteral("defaultViewer");
const QString ViewerNameKey = QStringLiteral("viewerName");
const QString DescriptionKey = QStringLiteral("description");

// Where a row sits in the tree: its group, and its type (-1 for the group's own row).
constexpr int GroupRole = Qt::UserRole;
constexpr int TypeRole = Qt::UserRole + 1;

constexpr int GroupRowHeight = 32;
constexpr int TypeRowHeight = 24;

QString identifierOfExtension(const QString &extension)
{
    return TypeRegistry::identifierForExtension(extension);
}

QString viewerNameForState(int state, const QString &defaultViewer)
{
    // Only state 1 shows this program; otherwise the row names the application that the type falls
    // back to.
    return state == 1 ? QStringLiteral("Tessellaray") : TLOpenTypesSheetController::viewerDisplayName(defaultViewer);
}

Qt::CheckState checkState(int state)
{
    // Values other than 1 and 0 show as mixed; stateForGroup uses -1 for that.
    return state == 1 ? Qt::Checked : state == 0 ? Qt::Unchecked : Qt::PartiallyChecked;
}

} // namespace

TLOpenTypesSheetController *TLOpenTypesSheetController::openTypesSheetController()
{
    // The sheet is created without a parent and deletes itself after it finishes, so a caller must
    // not keep the pointer beyond the completion handler.
    return new TLOpenTypesSheetController;
}

TLOpenTypesSheetController::TLOpenTypesSheetController(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("OpenTypesSheet"));
    setWindowTitle(tr("File Types"));
    auto *layout = new QVBoxLayout(this);
    m_outlineView = new QTreeWidget(this);
    m_outlineView->setObjectName(QStringLiteral("outlineView"));
    m_outlineView->setColumnCount(2);
    m_outlineView->setHeaderHidden(true);
    m_outlineView->setRootIsDecorated(true);
    m_outlineView->setSelectionMode(QAbstractItemView::NoSelection);
    m_outlineView->setMinimumSize(420, 360);
    layout->addWidget(m_outlineView);
    // This signal also fires for changes made by code, not just for clicks, which is why the
    // methods that fill rows set m_reloading.
    connect(m_outlineView, &QTreeWidget::itemChanged, this, &TLOpenTypesSheetController::itemChanged);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_okButton = buttons->button(QDialogButtonBox::Ok);
    m_okButton->setObjectName(QStringLiteral("ok"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("cancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { ok(this); });
    connect(buttons, &QDialogButtonBox::rejected, this, [this] { cancel(this); });
    layout->addWidget(buttons);
    // Both buttons end in done(), and so does Escape through QDialog's reject(), so each way of
    // finishing passes through sheetDidEnd.
    connect(this, &QDialog::finished, this, &TLOpenTypesSheetController::sheetDidEnd);
}

TLOpenTypesSheetController::~TLOpenTypesSheetController() = default;

void TLOpenTypesSheetController::runForWindow(QWidget *window, qint32 displayTypes, const QStringList &selectedTypes,
                                              CompletionHandler completionHandler)
{
    // The order counts: the rows and the OK button are derived from the tree, and the handler must
    // be stored before open(), which returns without waiting for the user.
    m_typeTree = typeTreeWithDisplayTypes(displayTypes, selectedTypes);
    reloadOutline();
    updateOKButtonState();
    m_completionHandler = std::move(completionHandler);
    // The flag has to be passed along, because setParent with a parent alone would turn the dialog
    // into a plain child widget inside the window.
    if (window)
        setParent(window, Qt::Sheet);
    setWindowModality(window ? Qt::WindowModal : Qt::ApplicationModal);
    open();
}

void TLOpenTypesSheetController::ok(QObject *)
{
    // The number becomes the handler's return code: 1 for OK, 0 for cancel.
    done(1);
}

void TLOpenTypesSheetController::cancel(QObject *)
{
    done(0);
}

void TLOpenTypesSheetController::sheetDidEnd(int returnCode)
{
    hide();
    // Taken first: the handler may start another run, and it is called once per run.
    CompletionHandler handler = std::move(m_completionHandler);
    // A moved-from handler is not guaranteed to be empty, so it is reset explicitly.
    m_completionHandler = nullptr;
    if (handler)
        handler(returnCode);
    // Deletion waits for the event loop, since this slot runs while the dialog is still emitting
    // finished; the handler could therefore still read the selection.
    deleteLater();
}

QVariantList TLOpenTypesSheetController::typeTreeWithDisplayTypes(qint32 displayTypes,
                                                                  const QStringList &selectedTypes) const
{
    struct Group
    {
        QString name;
        QList<QVariantMap> types;
    };
    QList<Group> groups;
    // Value 1 shows all three groups, 2 only images, 4 only video, 5 only audio, and 6 images with
    // video; other values give an empty tree.
    const bool images = displayTypes == 1 || displayTypes == 2 || displayTypes == 6;
    const bool video = displayTypes == 1 || displayTypes == 4 || displayTypes == 6;
    const bool audio = displayTypes == 1 || displayTypes == 5;
    if (images)
        groups.append({tr("Image types"), TLOpenTypes::imageDisplayTypes()});
    if (video)
        groups.append({tr("Video types"), TLOpenTypes::videoDisplayTypes()});
    if (audio)
        groups.append({tr("Audio types"), TLOpenTypes::audioDisplayTypes()});

    const QStringList suppressed = suppressedTypes();
    QVariantList tree;
    for (const Group &group : std::as_const(groups)) {
        QVariantList types;
        for (const QVariantMap &display : group.types) {
            const QString extension = display.value(ExtensionKey).toString();
            // Suppression goes by extension, so another extension of the same type still gets its
            // row.
            if (suppressed.contains(extension))
                continue;
            const QString identifier = identifierOfExtension(extension);
            // An extension without a known identifier starts unticked, even if the selection
            // contains an empty string. Extensions that share a selected identifier all start
            // ticked.
            const int state = !identifier.isEmpty() && selectedTypes.contains(identifier) ? 1 : 0;
            // The fallback viewer is determined once per run and kept in the entry, so unticking a
            // row can restore its name without asking the system again.
            const QString defaultViewer = defaultViewerForType(identifier);
            types.append(QVariantMap{
                {ExtensionKey, extension},
                {NameKey, QStringLiteral("%1 - %2").arg(extension.toUpper(), display.value(DescriptionKey).toString())},
                {StateKey, state},
                {DefaultViewerKey, defaultViewer},
                {ViewerNameKey, viewerNameForState(state, defaultViewer)},
            });
        }
        tree.append(QVariantMap{{NameKey, group.name}, {TypesKey, types}});
    }
    return tree;
}

QVariantMap TLOpenTypesSheetController::typeAt(int group, int type) const
{
    // value() yields an empty variant for an index out of range, so a bad group or type ends as an
    // empty map; applyTypeState takes that as "no such row".
    return m_typeTree.value(group).toMap().value(TypesKey).toList().value(type).toMap();
}

void TLOpenTypesSheetController::setTypeAt(int group, int type, const QVariantMap &entry)
{
    if (group < 0 || group >= m_typeTree.size())
        return;
    QVariantMap groupMap = m_typeTree.at(group).toMap();
    QVariantList types = groupMap.value(TypesKey).toList();
    if (type < 0 || type >= types.size())
        return;
    // The nested lists and maps are copies taken out of variants, so the change must be written
    // back level by level; without the last two assignments m_typeTree would stay as it was.
    types[type] = entry;
    groupMap.insert(TypesKey, types);
    m_typeTree[group] = groupMap;
}

void TLOpenTypesSheetController::setGroupState(int group, int state)
{
    if (group < 0 || group >= m_typeTree.size())
        return;
    const qsizetype count = m_typeTree.at(group).toMap().value(TypesKey).toList().size();
    // The types are changed one by one without touching the group row, whose check box and count
    // are then refreshed once for the whole group.
    for (int type = 0; type < count; ++type)
        applyTypeState(group, type, state);
    showGroup(group);
    updateOKButtonState();
}

void TLOpenTypesSheetController::setTypeState(int group, int type, int state)
{
    // An unknown row changes nothing, so there is nothing to refresh.
    if (!applyTypeState(group, type, state))
        return;
    showGroup(group);
    updateOKButtonState();
}

bool TLOpenTypesSheetController::applyTypeState(int group, int type, int state)
{
    QVariantMap entry = typeAt(group, type);
    if (entry.isEmpty())
        return false;
    // State and viewer name change together, so the second column always fits the tick. The group
    // row and the OK button are left to the callers.
    entry.insert(StateKey, state);
    entry.insert(ViewerNameKey, viewerNameForState(state, entry.value(DefaultViewerKey).toString()));
    setTypeAt(group, type, entry);
    showType(group, type);
    return true;
}

int TLOpenTypesSheetController::groupForType(const QVariantMap &type) const
{
    for (int group = 0; group < m_typeTree.size(); ++group) {
        // The whole map is compared by value, so an entry copied before its state changed is no
        // longer found and the result is -1.
        if (m_typeTree.at(group).toMap().value(TypesKey).toList().contains(type))
            return group;
    }
    return -1;
}

int TLOpenTypesSheetController::numberOfSelectedTypesInGroup(int group) const
{
    int selected = 0;
    for (const QVariant &type : m_typeTree.value(group).toMap().value(TypesKey).toList()) {
        if (type.toMap().value(StateKey).toInt() == 1)
            ++selected;
    }
    return selected;
}

int TLOpenTypesSheetController::stateForGroup(int group) const
{
    const qsizetype count = m_typeTree.value(group).toMap().value(TypesKey).toList().size();
    const int selected = numberOfSelectedTypesInGroup(group);
    // With five types, five ticked give 1, two give -1 (mixed) and none gives 0.
    if (selected == count)
        return 1;
    return selected < 1 ? 0 : -1;
}

QString TLOpenTypesSheetController::selectionCountStringForGroup(int group) const
{
    const int selected = numberOfSelectedTypesInGroup(group);
    return selected < 1 ? QString() : tr("(%1 selected)").arg(selected);
}

void TLOpenTypesSheetController::updateOKButtonState()
{
    // If an empty selection is allowed, the loop is skipped; otherwise it stops at the first group
    // with a ticked type.
    bool enabled = m_allowsEmptySelection;
    for (int group = 0; !enabled && group < m_typeTree.size(); ++group)
        enabled = numberOfSelectedTypesInGroup(group) > 0;
    if (m_okButton)
        m_okButton->setEnabled(enabled);
}

QStringList TLOpenTypesSheetController::selectedIdentifiers() const
{
    QStringList identifiers;
    for (const QVariant &group : m_typeTree) {
        for (const QVariant &type : group.toMap().value(TypesKey).toList()) {
            const QVariantMap entry = type.toMap();
            if (entry.value(StateKey).toInt() != 1)
                continue;
            // Entries keep only the extension, so the identifier is looked up again. Extensions
            // that share an identifier add it once each, so the list can contain duplicates.
            const QString identifier = identifierOfExtension(entry.value(ExtensionKey).toString());
            if (!identifier.isEmpty())
                identifiers.append(identifier);
        }
    }
    return identifiers;
}

QList<QVariantMap> TLOpenTypesSheetController::identifiersAndViewers() const
{
    QList<QVariantMap> result;
    for (const QVariant &group : m_typeTree) {
        for (const QVariant &type : group.toMap().value(TypesKey).toList()) {
            const QVariantMap entry = type.toMap();
            const QString identifier = identifierOfExtension(entry.value(ExtensionKey).toString());
            // Unticked types are reported too, with their fallback viewer, so applying the list
            // also hands types back to other applications. A type without any viewer is left out.
            const QString viewer = entry.value(StateKey).toInt() == 1 ? applicationDesktopId
                                                                      : entry.value(DefaultViewerKey).toString();
            if (!identifier.isEmpty() && !viewer.isEmpty())
                result.append({{QStringLiteral("identifier"), identifier}, {QStringLiteral("viewer"), viewer}});
        }
    }
    return result;
}

QString TLOpenTypesSheetController::defaultViewerForType(const QString &identifier)
{
    const QString mimeType = TypeRegistry::preferredMimeType(identifier);
    const QString handler = DefaultApplications::defaultApplicationForMimeType(mimeType);
    // A different default application is taken as it is; the comparison ignores case so that
    // another spelling of this program's id is not mistaken for a different one.
    if (!handler.isEmpty() && handler.compare(applicationDesktopId, Qt::CaseInsensitive) != 0)
        return handler;
    // This program, or nobody, opens it: the type goes back to another application that
    // declares it.
    for (const QString &other : DefaultApplications::applicationsForMimeType(mimeType)) {
        if (other.compare(applicationDesktopId, Qt::CaseInsensitive) != 0)
            return other;
    }
    // Reached when no other application declares the type: the result is then empty, or this
    // program itself if it is the current default.
    return handler;
}

QString TLOpenTypesSheetController::viewerDisplayName(const QString &desktopId)
{
    const QString name = DefaultApplications::displayName(desktopId);
    return name.isEmpty() ? tr("[None]") : name;
}

void TLOpenTypesSheetController::reloadOutline()
{
    // Items are attached to the tree as soon as they are created, so setting their data already
    // emits itemChanged; a half-filled row would otherwise be handled as a click.
    m_reloading = true;
    m_outlineView->clear();
    for (int group = 0; group < m_typeTree.size(); ++group) {
        auto *groupItem = new QTreeWidgetItem(m_outlineView);
        groupItem->setData(0, GroupRole, group);
        // The mark must be set explicitly, since a missing role reads as 0, which is the first
        // type of the group.
        groupItem->setData(0, TypeRole, -1);
        // Automatic tristate is left off: the group's box is computed by stateForGroup, and Qt
        // does not pass ticks between parent and children.
        groupItem->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        groupItem->setSizeHint(0, QSize(-1, GroupRowHeight));
        QFont bold = groupItem->font(0);
        bold.setBold(true);
        groupItem->setFont(0, bold);
        const qsizetype count = m_typeTree.at(group).toMap().value(TypesKey).toList().size();
        for (int type = 0; type < count; ++type) {
            auto *typeItem = new QTreeWidgetItem(groupItem);
            typeItem->setData(0, GroupRole, group);
            typeItem->setData(0, TypeRole, type);
            typeItem->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
            typeItem->setSizeHint(0, QSize(-1, TypeRowHeight));
        }
    }
    m_reloading = false;
    // Texts and ticks come in a second pass, once all rows exist, because showGroup and showType
    // find their rows by index.
    for (int group = 0; group < m_typeTree.size(); ++group) {
        showGroup(group);
        const qsizetype count = m_typeTree.at(group).toMap().value(TypesKey).toList().size();
        for (int type = 0; type < count; ++type)
            showType(group, type);
    }
    // Expanding comes first so that the type rows are laid out when the column widths are
    // measured.
    m_outlineView->expandAll();
    m_outlineView->resizeColumnToContents(0);
    m_outlineView->resizeColumnToContents(1);
}

void TLOpenTypesSheetController::showGroup(int group)
{
    // There is one top-level row per group, so an index without a row returns here before at() is
    // reached with it.
    QTreeWidgetItem *item = m_outlineView ? m_outlineView->topLevelItem(group) : nullptr;
    if (!item)
        return;
    // The previous value is restored, not simply cleared, so a call made while the flag is already
    // set does not end the protection early.
    const bool reloading = std::exchange(m_reloading, true);
    item->setText(0, m_typeTree.at(group).toMap().value(NameKey).toString());
    item->setCheckState(0, checkState(stateForGroup(group)));
    item->setText(1, selectionCountStringForGroup(group));
    m_reloading = reloading;
}

void TLOpenTypesSheetController::showType(int group, int type)
{
    QTreeWidgetItem *groupItem = m_outlineView ? m_outlineView->topLevelItem(group) : nullptr;
    QTreeWidgetItem *item = groupItem ? groupItem->child(type) : nullptr;
    if (!item)
        return;
    // The entry is read afresh from the model, so applyTypeState must store its change before it
    // calls this method.
    const QVariantMap entry = typeAt(group, type);
    const bool reloading = std::exchange(m_reloading, true);
    item->setText(0, entry.value(NameKey).toString());
    item->setCheckState(0, checkState(entry.value(StateKey).toInt()));
    item->setText(1, entry.value(ViewerNameKey).toString());
    m_reloading = reloading;
}

void TLOpenTypesSheetController::itemChanged(QTreeWidgetItem *item, int column)
{
    // Only column 0 has check boxes; a change in column 1 is text and carries no choice.
    if (m_reloading || column != 0 || !item)
        return;
    const int group = item->data(0, GroupRole).toInt();
    const int type = item->data(0, TypeRole).toInt();
    // A click never leaves a box mixed: from mixed it goes to on, as from off.
    const int state = item->checkState(0) == Qt::Unchecked ? 0 : 1;
    // The group's own row is marked -1 and passes its new state to all its types; any other row
    // changes only itself.
    if (type < 0)
        setGroupState(group, state);
    else
        setTypeState(group, type, state);
}
