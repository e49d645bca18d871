#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QVariantMap>

// The rows of the keywords panel's table: column 0 a row's "state", column 1 its "keyword".
// Dragged rows travel as TLIndexesDrag; the panel takes the drops.
class TLKeywordsTableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column { StateColumn = 0, KeywordColumn = 1, ColumnCount = 2 };

    using QAbstractTableModel::QAbstractTableModel;

    QList<QVariantMap> rows() const { return m_rows; }
    void setRows(const QList<QVariantMap> &rows);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QModelIndexList &indexes) const override;
    Qt::DropActions supportedDragActions() const override;

private:
    QList<QVariantMap> m_rows;
};
