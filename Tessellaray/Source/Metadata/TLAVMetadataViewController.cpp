/*
 * Shows a movie's lengths, frame rate and tracks, read afresh from the provider whenever
 * updateFromProvider runs. The constructor builds the lasting widgets once; fillTracks then
 * remakes the table rows, and the table is sized only after it has them. Badge colours depend on
 * the light or dark appearance, so viewWillAppear applies them again to the badges that exist by
 * then.
 */
#include "Tessellaray/Source/Metadata/TLAVMetadataViewController.h"

#include "Tessellaray/Source/Metadata/TLAVMetadataProvider.h"
#include "Tessellaray/Source/Metadata/TLMetadataBadge.h"
#include "Tessellaray/Source/Metadata/TLMetadataTableView.h"
#include "Tessellaray/Source/Metadata/TLMetadataTextField.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

TLAVMetadataViewController::TLAVMetadataViewController(QWidget *parent)
    : TLMetadataViewController(parent), m_abbreviatedLength(new TLMetadataTextField(this)),
      m_fullLength(addField(tr("Length"))),
      m_fpsField(new TLMetadataBadge(TLMetadataBadge::Style::Filled, this)),
      m_trackView(TLMetadataTableView::make(3, this))
{
    QFont bold = m_abbreviatedLength->font();
    bold.setBold(true);
    m_abbreviatedLength->setFont(bold);
    auto *header = new QHBoxLayout;
    header->setContentsMargins(0, 0, 0, 0);
    header->setSpacing(6);
    // The stretch of 1 gives the length the spare width, which keeps the frame rate badge at the
    // far end.
    header->addWidget(m_abbreviatedLength, 1);
    header->addWidget(m_fpsField);
    // Index 0 puts the header above whatever the initialiser list has already added to the main
    // layout.
    mainLayout()->insertLayout(0, header);
    m_trackView->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Fixed);
    m_trackView->setColumnWidth(0, 22);
    m_trackView->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    mainLayout()->addWidget(m_trackView);
}

void TLAVMetadataViewController::updateFromProvider()
{
    const auto *av = provider<TLAVMetadataProvider>();
    // Without a provider the fields get null texts, so the facts of an earlier movie do not
    // linger.
    m_abbreviatedLength->setValue(av ? av->abbreviatedLength() : QString());
    m_fullLength->setValue(av ? av->fullLength() : QString());
    m_fpsField->setValue(av ? av->fps() : QString());
    fillTracks();
    m_height = sizeTableToRows(m_trackView, maximumRows);
}

void TLAVMetadataViewController::fillTracks()
{
    const auto *av = provider<TLAVMetadataProvider>();
    const QVariantList tracks = av ? av->tracks() : QVariantList();
    m_trackView->clearContents();
    m_trackView->setRowCount(int(tracks.size()));
    const bool dark = isDarkAppearance(this);
    for (int row = 0; row < tracks.size(); ++row) {
        const QVariantMap track = tracks.at(row).toMap();
        // The type letter on a badge with rounded corners, a point clear of the column's sides.
        auto *type = new TLMetadataBadge(TLMetadataBadge::Style::Filled);
        type->setPlateInset(1);
        type->setValue(track.value(QStringLiteral("trackType")).toString());
        // Styled here too, because the loop in viewWillAppear reaches only the badges that exist
        // when it runs.
        type->applyStyle(dark);
        // The table takes ownership of the badge, which is why it is made without a parent.
        m_trackView->setCellWidget(row, 0, type);
        m_trackView->setItem(
            row, 1, TLMetadataTableView::item(track.value(QStringLiteral("trackSummary")).toString()));
        m_trackView->setItem(
            row, 2, TLMetadataTableView::item(track.value(QStringLiteral("trackDescription")).toString()));
    }
}

void TLAVMetadataViewController::viewWillAppear()
{
    m_height = sizeTableToRows(m_trackView, maximumRows);
    const bool dark = isDarkAppearance(this);
    m_fpsField->applyStyle(dark);
    for (int row = 0; row < m_trackView->rowCount(); ++row) {
        if (auto *type = qobject_cast<TLMetadataBadge *>(m_trackView->cellWidget(row, 0)))
            type->applyStyle(dark);
    }
}
