#pragma once

#include "Platform/Documents/WindowController.h"
#include "Tessellaray/Source/Core/TLIndexesDrag.h"

#include <QImage>
#include <QPointer>
#include <QTableView>
#include <QVariantList>

#include <functional>
#include <optional>

class QMimeData;
class TLPresetItemController;

namespace platform {
class IndexSet;
}

// The modal panel in which the person renames, deletes and reorders the adjustment presets,
// each shown with what it does to a sample picture. It edits a copy: the presets change only
// when the person confirms. The table's rows come from itemController(); rows are reordered by
// dragging them between other rows of the same table. Made afresh for each use.
//
// Main thread only.
class TLManagePresetsPanelController : public platform::WindowController
{
    Q_OBJECT

public:
    static constexpr int PreviewSide = 128;
    // The pasteboard type of dragged rows: a keyed archive of their index set.
    static inline const QString IndexesDragType = TLIndexesDrag::type;
    // The panel's frame is kept under this name.
    static inline const QString FrameName = QStringLiteral("ManagePresetsPanel");

    static TLManagePresetsPanelController *managePresetsPanelController();
    TLManagePresetsPanelController();
    ~TLManagePresetsPanelController() override;

    // Shows the presets with their previews and runs the panel modally. OK answers the presets
    // as the person left them (order, names, deletions) without their previews; Cancel answers
    // none.
    std::optional<QVariantList> runWithItems(const QVariantList &items);
    void ok(QObject *sender);
    void cancel(QObject *sender);
    // Finishing an edit needs nothing here: the table commits names as they are typed.
    void endEditing(QObject *) {}
    // Removes the selected rows.
    void remove(QObject *sender);

    // The sample picture run through the preset's filter, PreviewSide points square; null when
    // the preset holds no filter that can be read.
    static QImage previewForPreset(const QVariantMap &preset);

    // The table's drag source and drop target.
    static bool writeRowsWithIndexes(const platform::IndexSet &rows, QMimeData *pasteboard);
    // A move when the drop goes between rows (above `row`; the row count for the end) and the
    // rows come from this panel's own table.
    bool validateDrop(const QMimeData *pasteboard, const QObject *source, int row, bool betweenRows) const;
    // Moves the dragged rows, in their old order, to one block in front of `row`.
    bool acceptDrop(const QMimeData *pasteboard, int row);

    TLPresetItemController *itemController() const { return m_itemController; }
    QTableView *tableView() const { return m_tableView; }

    // Tests answer the panel through this instead of a modal run: it gets the controller with
    // its rows in place and answers the run's code (1 OK, 0 Cancel).
    using PanelRunner = std::function<int(TLManagePresetsPanelController *)>;
    static void setPanelRunner(PanelRunner runner);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void awakeFromNib();
    void saveFrame() const;

    TLPresetItemController *m_itemController = nullptr;
    QPointer<QTableView> m_tableView;
};
