/*
 * Lists the volumes of a browser selection in a one-column table, one row per name. The rows are
 * remade on each provider update, and the height is computed from them afterwards and again before
 * the view appears.
 */
#include "Tessellaray/Source/Metadata/TLBrowserSelectionMetadataViewController.h"

#include "Tessellaray/Source/Metadata/TLBrowserSelectionMetadataProvider.h"
#include "Tessellaray/Source/Metadata/TLMetadataTableView.h"

#include <QTableWidget>
#include <QVBoxLayout>

TLBrowserSelectionMetadataViewController::TLBrowserSelectionMetadataViewController(QWidget *parent)
    : TLMetadataViewController(parent), m_volumeView(TLMetadataTableView::make(1, this))
{
    mainLayout()->addWidget(m_volumeView);
}

void TLBrowserSelectionMetadataViewController::updateFromProvider()
{
    const auto *selection = provider<TLBrowserSelectionMetadataProvider>();
    const QStringList volumes = selection ? selection->volumes() : QStringList();
    // Without a provider the list is empty and the table drops its rows. Rows that remain get new
    // items below, and the table deletes the ones they replace.
    m_volumeView->setRowCount(int(volumes.size()));
    for (int row = 0; row < volumes.size(); ++row)
        m_volumeView->setItem(row, 0, TLMetadataTableView::item(volumes.at(row)));
    // A new set of volumes may need another height even while the view shows.
    m_height = sizeTableToRows(m_volumeView, maximumRows);
}

void TLBrowserSelectionMetadataViewController::viewWillAppear()
{
    m_height = sizeTableToRows(m_volumeView, maximumRows);
}
