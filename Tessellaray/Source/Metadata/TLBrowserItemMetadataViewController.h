#pragma once

#include "Tessellaray/Source/Metadata/TLMetadataViewController.h"

class TLMetadataBadge;

// One catalogued file of a browser: its name, type badges, size, place, dates and colours.
// The view of a window's file builds on it.
class TLBrowserItemMetadataViewController : public TLMetadataViewController
{
    Q_OBJECT

public:
    explicit TLBrowserItemMetadataViewController(QWidget *parent = nullptr);

    TLMetadataBadge *subtypeField() const { return m_subtypeField; }
    TLMetadataBadge *traitField() const { return m_traitField; }
    TLMetadataBadge *typeField() const { return m_typeField; }

protected:
    // What the file views show; null texts hide their fields.
    struct Facts
    {
        QString title;
        QString type;
        QString subtype;
        QString trait;
        QString dimensions;
        QString currentDimensions;
        QString size;
        QString path;
        QString dates;
        QString visualCharacteristics;
    };

    void showFacts(const Facts &facts);
    void updateFromProvider() override;
    void viewWillAppear() override;

private:
    TLMetadataTextField *m_title;
    TLMetadataBadge *m_typeField;
    TLMetadataBadge *m_subtypeField;
    TLMetadataBadge *m_traitField;
    TLMetadataTextField *m_dimensions;
    TLMetadataTextField *m_currentDimensions;
    TLMetadataTextField *m_size;
    TLMetadataTextField *m_path;
    TLMetadataTextField *m_dates;
    TLMetadataTextField *m_visualCharacteristics;
};
