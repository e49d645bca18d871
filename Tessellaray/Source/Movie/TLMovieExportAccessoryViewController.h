#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <memory>

class TLMovieDocument;

namespace platform {
class SavePanel;
}

// The accessory of the movie export panel: the preset (its tags are TLMovieExportPresets),
// the two export options of the document, the tags for the exported file and a line on what
// the preset gives (size, data rate, estimated file size). Choosing a preset sets the panel's
// file type.
class TLMovieExportAccessoryViewController
{
public:
    // Made for the document; picks the best preset for its movie at once.
    explicit TLMovieExportAccessoryViewController(TLMovieDocument *document, platform::SavePanel *panel = nullptr);
    ~TLMovieExportAccessoryViewController();

    QWidget *view() const { return m_view.get(); }
    QComboBox *optionsPopUp() const { return m_optionsPopUp; }

    int selectedOption() const { return m_selectedOption; }
    // Does nothing when the pop-up offers no such preset.
    void setSelectedOption(int option);
    // The panel's file type, and the extension of the name in it: "mp4" for the sized presets
    // and for the current size of a movie with pictures, "m4a" for sound only.
    void updateFileExtension();
    // The movie's own size picks the largest preset that does not enlarge it; a movie without
    // video offers sound only.
    void selectBestDefaultForMovie();

    bool canPreserveFileDates() const;
    bool canTargetFileSize() const;
    QString detailsText() const;
    // The tags typed in, comma-separated, trimmed.
    QStringList tagNames() const;

private:
    void refresh();

    TLMovieDocument *m_document;
    platform::SavePanel *m_panel;
    std::unique_ptr<QWidget> m_view;
    QPointer<QComboBox> m_optionsPopUp;
    QPointer<QCheckBox> m_preservesDates;
    QPointer<QCheckBox> m_targetsSize;
    QPointer<QLineEdit> m_tags;
    QPointer<QLabel> m_details;
    int m_selectedOption = 0;
};
