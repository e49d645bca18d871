#pragma once

#include "Tessellaray/Source/Metadata/TLMetadataViewController.h"

// The notes of a browser item, at most six lines.
class TLNotesMetadataViewController : public TLMetadataViewController
{
    Q_OBJECT

public:
    explicit TLNotesMetadataViewController(QWidget *parent = nullptr);
    TLMetadataTextField *notesField() const { return m_notesField; }

protected:
    void updateFromProvider() override;

private:
    TLMetadataTextField *m_notesField;
};
