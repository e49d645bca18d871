#pragma once

#include <QDialog>
#include <QPointer>
#include <QPushButton>
#include <QTreeWidget>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <functional>


// A sheet in which the person ticks the file types a feature should take: an outline of type
// groups (image, video and audio types) with one row per file extension and, beside each type,
// the application that opens that type when it is not ticked.
//
// The model is typeTree(): groups {"name", "types"} in the order image, video, audio; each type
// {"extension", "name", "state" (1 ticked, 0 not), "defaultViewer" (a desktop file id, maybe
// empty), "viewerName"}. The outline ("outlineView") shows it: column 0 the check box and the
// group or type name, column 1 the group's count text or the type's viewer. A click on a mixed
// group ticks the whole group; only the types' states ever make a group mixed.
//
// Made per use; it deletes itself after its completion handler has run, so the handler reads
// the results. Main thread only.
class TLOpenTypesSheetController : public QDialog
{
    Q_OBJECT

public:
    // How the desktop databases name this program.
    static const QString applicationDesktopId; // "tessellaray.desktop"
    using CompletionHandler = std::function<void(int returnCode)>;

    static TLOpenTypesSheetController *openTypesSheetController();
    ~TLOpenTypesSheetController() override;

    // Builds the tree for the type-set code (1: image, video and audio groups; 2 image; 4
    // video; 5 audio; 6 image and video; any other code none) with the identifiers ticked,
    // and shows the sheet on the window (application-modal without one). The handler gets 1
    // for OK and 0 for Cancel, once.
    void runForWindow(QWidget *window, qint32 displayTypes, const QStringList &selectedTypes,
                      CompletionHandler completionHandler);
    void ok(QObject *sender = nullptr);
    void cancel(QObject *sender = nullptr);

    // Extensions left out of every group.
    virtual QStringList suppressedTypes() const { return {}; }
    QVariantList typeTreeWithDisplayTypes(qint32 displayTypes, const QStringList &selectedTypes) const;

    // The check boxes: a group's new state (1 or 0) goes to all its types; a type's to itself.
    void setGroupState(int group, int state);
    void setTypeState(int group, int type, int state);

    // The first group holding the entry; -1 when none does.
    int groupForType(const QVariantMap &type) const;
    int numberOfSelectedTypesInGroup(int group) const;
    // 1 all ticked (also for an empty group), 0 none, -1 some.
    int stateForGroup(int group) const;
    // "" with none ticked, else "(n selected)".
    QString selectionCountStringForGroup(int group) const;
    void updateOKButtonState();

    bool allowsEmptySelection() const { return m_allowsEmptySelection; }
    void setAllowsEmptySelection(bool allows) { m_allowsEmptySelection = allows; }
    QVariantList typeTree() const { return m_typeTree; }
    // The identifiers of the ticked types, in tree order.
    QStringList selectedIdentifiers() const;
    // Every type in tree order: {"identifier", "viewer"}: this program when ticked, else its
    // default viewer. Types without an identifier or a viewer are left out.
    QList<QVariantMap> identifiersAndViewers() const;

    QTreeWidget *outlineView() const { return m_outlineView; }
    QPushButton *okButton() const { return m_okButton; }

    // The application that should open the type when this program does not: the chosen one,
    // unless that is this program or none; then another installed application that declares
    // the type; else the chosen one (this program or empty).
    static QString defaultViewerForType(const QString &identifier);
    // The application's name, or "[None]".
    static QString viewerDisplayName(const QString &desktopId);

protected:
    explicit TLOpenTypesSheetController(QWidget *parent = nullptr);

private:
    void reloadOutline();
    void showGroup(int group);
    void showType(int group, int type);
    void itemChanged(QTreeWidgetItem *item, int column);
    void sheetDidEnd(int returnCode);
    QVariantMap typeAt(int group, int type) const;
    // The type's state and viewer text, in the model and its row; false when there is no such type.
    bool applyTypeState(int group, int type, int state);
    void setTypeAt(int group, int type, const QVariantMap &entry);

    QPointer<QTreeWidget> m_outlineView;
    QPointer<QPushButton> m_okButton;
    QVariantList m_typeTree;
    CompletionHandler m_completionHandler;
    bool m_allowsEmptySelection = false;
    bool m_reloading = false;
};
