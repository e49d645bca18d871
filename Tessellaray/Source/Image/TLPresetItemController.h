#pragma once

#include <QAbstractTableModel>
#include <QVariantList>

// The list of adjustment presets that the manage-presets table shows and edits: one row per
// preset dictionary, column 0 its "preview" picture (a QImage), column 1 its editable "name".
// Rows are removed and moved as whole dictionaries, so keys the table does not show travel
// with them. Dragged rows are handed to TLManagePresetsPanelController, the table's source.
class TLPresetItemController : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column { PreviewColumn = 0, NameColumn = 1, ColumnCount = 2 };

    explicit TLPresetItemController(QObject *parent = nullptr);

    QVariantList content() const { return m_content; }
    void setContent(const QVariantList &content);

    // The presets at the rows (ascending, duplicates and rows out of range left out) leave the
    // list; answered in their old order.
    QVariantList takeRows(const QList<int> &rows);
    // Clamped into the list.
    void insertPresets(const QVariantList &presets, int row);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool removeRows(int row, int count, const QModelIndex &parent = QModelIndex()) override;

    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QModelIndexList &indexes) const override;
    Qt::DropActions supportedDragActions() const override;
    Qt::DropActions supportedDropActions() const override;

private:
    QVariantList m_content;
};
