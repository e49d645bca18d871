#pragma once

#include <QString>

class QTableWidget;
class QTableWidgetItem;
class QWidget;

// The small tables of the metadata views (volumes, tracks): no headers, no grid, rows of one
// line that cannot be edited, scrolling once their view limits their height.
class TLMetadataTableView
{
public:
    TLMetadataTableView() = delete;

    static QTableWidget *make(int columns, QWidget *parent);
    static QTableWidgetItem *item(const QString &text);
};
