/*
 * Makes the bare tables and cells for the metadata views. make() gives a table with its columns
 * and no rows; the caller adds the rows and fills them with cells from item().
 */
#include "Tessellaray/Source/Metadata/TLMetadataTableView.h"

#include <QHeaderView>
#include <QTableWidget>

QTableWidget *TLMetadataTableView::make(int columns, QWidget *parent)
{
    auto *table = new QTableWidget(0, columns, parent);
    table->horizontalHeader()->hide();
    table->verticalHeader()->hide();
    table->setShowGrid(false);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->setFocusPolicy(Qt::NoFocus);
    table->setFrameShape(QFrame::NoFrame);
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Row heights come from the vertical header even while it is hidden. The font is measured
    // once, here: a height of 16 gives rows of 20.
    table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 4);
    table->horizontalHeader()->setStretchLastSection(true);
    table->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    return table;
}

QTableWidgetItem *TLMetadataTableView::item(const QString &text)
{
    auto *cell = new QTableWidgetItem(text);
    // Without the selectable and editable flags a cell only shows its text.
    cell->setFlags(Qt::ItemIsEnabled);
    // The popover's width cuts long rows short: the whole text is a hover away.
    cell->setToolTip(text);
    return cell;
}
