#pragma once

#include "Platform/Collections/IndexSet.h"
#include "Tessellaray/Source/Core/TLSheetController.h"

#include <QPointer>
#include <QStringList>
#include <QVariantMap>

class QAbstractButton;
class QComboBox;
class QLabel;
class QSlider;
class TLBrowserController;

namespace platform {
class SavePanel;
}

// The contact-sheet sheet of a browser window: the page grid, thumbnail size, header, names,
// shadows, colours, file format and quality, with a live preview of every page as it will be
// written (its encoded size included); OK asks for a file name and writes one image file per
// page, named "Name-01.jpg", "Name-02.jpg", ... when there is more than one.
//
// The options are kept in the preference "BrowserContactSheetSettings". Controls by object
// name: "thumbnailCountAcross", "thumbnailCountDown", "thumbnailSize", "showBrowserInfo",
// "showItemNames", "showDropShadows", "backgroundColor", "textColor", "exportFileType",
// "exportQuality", "previousPage", "nextPage", "preview", "ok", "cancel".
//
// One controller serves one run and deletes itself when it is over. Main thread only.
class TLBrowserContactSheetController : public TLSheetController
{
    Q_OBJECT

public:
    // A burst of option changes renders the preview once, this long after the last.
    static constexpr int previewDelayMilliseconds = 10;

    static TLBrowserContactSheetController *browserContactSheetController();

    TLBrowserController *controller() const;
    QVariantMap options() const { return m_options; }
    // Changes one option as its control does; the preview follows.
    void setOption(const QString &key, const QVariant &value);
    int currentPage() const { return m_currentPage; }
    // Pages outside 0 to pageCount() - 1 are ignored; the preview is rendered anew either way.
    void setCurrentPage(int page);
    quint64 currentPageFileSize() const { return m_currentPageFileSize; }
    QString filename() const { return m_filename; }
    QStringList allowedTypes() const { return m_allowedTypes; }

    int pageCount() const;
    platform::IndexSet indexesForPreview() const;
    // JPEG pages have a quality; PNG pages do not.
    bool canSetQuality() const;
    QString pageCountString() const;
    QString sizeAndDimensionsString() const;
    // The page file names for a base path: the base, "-" and the page number padded to the
    // width of the page count when there is more than one page, and the extension.
    static QStringList pagePaths(const QString &basePath, const QString &extension, int pageCount);

    // Shows the sheet over the browser window.
    void runForBrowserController(TLBrowserController *controller);
    // Tag -1 goes back a page, 1 forward; with the Alt key, to the first or last page.
    void setPreviewPage(int tag);
    void updatePreview() override;
    // Stores the options and asks for the file name, then writes the pages.
    void createContactSheet();

Q_SIGNALS:
    // The preview shows another page or another rendering of it.
    void previewUpdated();

private:
    TLBrowserContactSheetController();
    void optionsDidChange();
    void schedulePreview();
    void sheetDidAccept() override;
    void savePanelDidEnd(platform::SavePanel &panel, int response);
    void updateControls();

    QPointer<TLBrowserController> m_controller;
    QVariantMap m_options;
    int m_currentPage = 0;
    quint64 m_currentPageFileSize = 0;
    QString m_filename;
    QStringList m_allowedTypes;
    bool m_updating = false;

    QPointer<QComboBox> m_exportFileFormatPopUp;
    QPointer<QSlider> m_exportQualitySlider;
    QPointer<QLabel> m_imageView;
    QPointer<QAbstractButton> m_previousPage;
    QPointer<QAbstractButton> m_nextPage;
    QPointer<QLabel> m_pageCountLabel;
    QPointer<QLabel> m_sizeLabel;
};
