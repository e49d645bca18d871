/*
 * Shows notes in one row without a caption; a missing provider, or one of another kind, sets a
 * null text, which hides the row.
 */
#include "Tessellaray/Source/Metadata/TLNotesMetadataViewController.h"

#include "Tessellaray/Source/Metadata/TLMetadataTextField.h"
#include "Tessellaray/Source/Metadata/TLNotesMetadataProvider.h"

// The base class is built first, so addField() already has a layout to work with.
TLNotesMetadataViewController::TLNotesMetadataViewController(QWidget *parent)
    : TLMetadataViewController(parent), m_notesField(addField(QString(), 6))
{
}

void TLNotesMetadataViewController::updateFromProvider()
{
    const auto *notes = provider<TLNotesMetadataProvider>();
    m_notesField->setValue(notes ? notes->notes() : QString());
}
