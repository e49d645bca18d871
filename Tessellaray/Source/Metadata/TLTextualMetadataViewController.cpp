/*
 * Lays out seven text fields once, at construction, and refills all of them from the current
 * provider on each update. Fields are never added or removed later; an absent text is passed on as
 * a null string.
 */
#include "Tessellaray/Source/Metadata/TLTextualMetadataViewController.h"

#include "Tessellaray/Source/Metadata/TLMetadataTextField.h"
#include "Tessellaray/Source/Metadata/TLTextualMetadataProvider.h"

// Members are initialised in the order the header declares them, not as listed here, so addField
// runs in that order; keep both lists alike.
TLTextualMetadataViewController::TLTextualMetadataViewController(QWidget *parent)
    : TLMetadataViewController(parent), m_albumField(addField(tr("Album"), 2)),
      m_authorField(addField(tr("Author"), 2)), m_titleField(addField(tr("Title"), 2)),
      m_captionField(addField(QString(), 12)), m_copyrightField(addField(tr("Copyright"), 3)),
      // The software line names itself ("Software: …"), or is the device.
      m_dateField(addField(tr("Date"))), m_softwareField(addField(QString()))
{
}

void TLTextualMetadataViewController::updateFromProvider()
{
    // Without a provider all three flags are false, so every field is emptied and no old text
    // stays.
    const auto *textual = provider<TLTextualMetadataProvider>();
    // A group shows only when one of its fields has something.
    const bool credits = textual && textual->hasAlbumAuthorTitle();
    const bool caption = textual && textual->hasCaption();
    const bool rights = textual && textual->hasCopyrightDateSoftware();
    m_albumField->setValue(credits ? textual->album() : QString());
    m_authorField->setValue(credits ? textual->author() : QString());
    m_titleField->setValue(credits ? textual->title() : QString());
    m_captionField->setValue(caption ? textual->caption() : QString());
    m_copyrightField->setValue(rights ? textual->copyright() : QString());
    m_dateField->setValue(rights ? textual->date() : QString());
    m_softwareField->setValue(rights ? textual->software() : QString());
}
