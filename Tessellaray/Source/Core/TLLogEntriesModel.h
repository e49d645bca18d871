#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QVariantMap>

// The log panel's entries as a list for its table: the message as text, the "tooltip" text as
// tool tip, and new entries marked with a dot and bold type.
class TLLogEntriesModel : public QAbstractListModel
{
    Q_OBJECT

public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;

    const QList<QVariantMap> &entries() const { return m_entries; }
    // An index outside 0..count is clamped.
    void insertEntry(const QVariantMap &entry, int index);
    void removeRowsAt(QList<int> rows);
    void setAllNew(bool isNew);
    void removeAll();

private:
    QList<QVariantMap> m_entries;
};
