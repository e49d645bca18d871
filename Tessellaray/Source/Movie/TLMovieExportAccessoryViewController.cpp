/*
 * Builds the widgets shown in the movie export panel, narrows the presets to those that suit the
 * movie, and keeps the panel's file type, the check boxes and the details line in step with the
 * choice. User choices and the initial default both pass through setSelectedOption(), which stores
 * the preset, updates the panel and then refreshes the view. The check boxes write straight to the
 * document, which also supplies the figures for the details. The document is neither owned nor
 * checked for null, so it must outlive this object; the panel may be null.
 */
#include "Tessellaray/Source/Movie/TLMovieExportAccessoryViewController.h"

#include "Platform/Documents/SavePanel.h"
#include "Platform/Transformers/ByteCountFormatter.h"
#include "Platform/Types/TypeRegistry.h"
#include "Tessellaray/Source/Movie/TLMovieController.h"
#include "Tessellaray/Source/Movie/TLMovieDocument.h"
#include "Tessellaray/Source/Movie/TLMovieExportPresets.h"

#include <QCoreApplication>
#include <QFormLayout>

namespace {

// The controller is not a QObject and has no tr() of its own; its methods find this one, which
// uses the class name as translation context.
QString tr(const char *text)
{
    return QCoreApplication::translate("TLMovieExportAccessoryViewController", text);
}

// The sound's share of the data rate, kbit/s, as the details count it.
constexpr int audioKilobits = 128;
// Twice the share above, in line with TLMovieExportPresets::estimatedFileSize(), which counts 32
// kB/s for sound alone: 32 × 8 = 256.
constexpr int audioOnlyKilobits = 256;

} // namespace

TLMovieExportAccessoryViewController::TLMovieExportAccessoryViewController(TLMovieDocument *document, platform::SavePanel *panel)
    : m_document(document), m_panel(panel), m_view(std::make_unique<QWidget>())
{
    m_view->setObjectName(QStringLiteral("MovieExportAccessoryView"));
    auto *layout = new QFormLayout(m_view.get());
    m_optionsPopUp = new QComboBox(m_view.get());
    m_optionsPopUp->setObjectName(QStringLiteral("optionsPopUp"));
    // Each preset's tag is kept as item data, because separators and removed items make positions
    // differ from tags: 480p starts at index 2 with tag 1.
    m_optionsPopUp->addItem(tr("Current Size"), int(TLMovieExportPresets::CurrentSize));
    m_optionsPopUp->insertSeparator(m_optionsPopUp->count());
    m_optionsPopUp->addItem(tr("480p"), int(TLMovieExportPresets::Up480));
    m_optionsPopUp->addItem(tr("720p"), int(TLMovieExportPresets::Up720));
    m_optionsPopUp->addItem(tr("1080p"), int(TLMovieExportPresets::Up1080));
    m_optionsPopUp->insertSeparator(m_optionsPopUp->count());
    m_optionsPopUp->addItem(tr("Audio Only"), int(TLMovieExportPresets::AudioOnly));
    layout->addRow(tr("Export:"), m_optionsPopUp);
    m_preservesDates = new QCheckBox(tr("Preserve file dates"), m_view.get());
    m_preservesDates->setObjectName(QStringLiteral("preservesFileDates"));
    // The boxes get their state before their signals are connected, so filling them in does not
    // write back to the document.
    m_preservesDates->setChecked(document->exportPreservesFileDates());
    layout->addRow(QString(), m_preservesDates);
    m_targetsSize = new QCheckBox(tr("Target the file's size"), m_view.get());
    m_targetsSize->setObjectName(QStringLiteral("targetsFileSize"));
    m_targetsSize->setChecked(document->exportTargetsFileSize());
    layout->addRow(QString(), m_targetsSize);
    m_tags = new QLineEdit(m_view.get());
    m_tags->setObjectName(QStringLiteral("tags"));
    m_tags->setPlaceholderText(tr("Tags, separated by commas"));
    layout->addRow(tr("Tags:"), m_tags);
    m_details = new QLabel(m_view.get());
    m_details->setObjectName(QStringLiteral("details"));
    layout->addRow(QString(), m_details);

    // activated() answers the user's choice only, so the setCurrentIndex() in setSelectedOption()
    // does not come back here.
    QObject::connect(m_optionsPopUp, &QComboBox::activated, m_view.get(),
                     [this](int index) { setSelectedOption(m_optionsPopUp->itemData(index).toInt()); });
    QObject::connect(m_preservesDates, &QCheckBox::toggled, m_view.get(),
                     [this](bool on) { m_document->setExportPreservesFileDates(on); });
    // Unlike the dates, this option bears on the data rate and the estimated size, so the details
    // are written anew.
    QObject::connect(m_targetsSize, &QCheckBox::toggled, m_view.get(), [this](bool on) {
        m_document->setExportTargetsFileSize(on);
        refresh();
    });
    // This must come last, as it ends in refresh(), which uses both check boxes and the label.
    selectBestDefaultForMovie();
}

TLMovieExportAccessoryViewController::~TLMovieExportAccessoryViewController() = default;

void TLMovieExportAccessoryViewController::setSelectedOption(int option)
{
    const int index = m_optionsPopUp->findData(option);
    if (index < 0)
        return;
    // Stored before the two calls below, which both read it.
    m_selectedOption = option;
    m_optionsPopUp->setCurrentIndex(index);
    updateFileExtension();
    refresh();
}

void TLMovieExportAccessoryViewController::updateFileExtension()
{
    if (!m_panel)
        return;
    QString extension = QString::fromLatin1(TLMovieExportPresets::fileExtension(m_selectedOption));
    // The current size of a movie with pictures is a movie, whatever was chosen before: a
    // sound file's extension would hide its pictures from players.
    const platform::MovieAsset *movie = m_document->movie();
    if (m_selectedOption == TLMovieExportPresets::CurrentSize && movie && movie->hasVideo())
        extension = QStringLiteral("mp4");
    // The extension is still empty for the current size of a movie without pictures; the panel
    // then keeps the type it has.
    if (!extension.isEmpty()) {
        // The name is refitted to the new types at once, with the extension it is to get.
        m_panel->preferredExtension = extension;
        m_panel->setAllowedFileTypes({platform::TypeRegistry::identifierForExtension(extension)});
    }
}

// Chooses by picture height and removes the sized presets above the chosen one. At 600 lines that
// is 720p, with 1080p removed and 480p kept; at 1440 lines it is 1080p and nothing goes. Without
// video only Current Size and Audio Only stay.
void TLMovieExportAccessoryViewController::selectBestDefaultForMovie()
{
    const auto remove = [this](int option) {
        const int index = m_optionsPopUp->findData(option);
        if (index >= 0)
            m_optionsPopUp->removeItem(index);
    };
    const platform::MovieAsset *movie = m_document->movie();
    int best = TLMovieExportPresets::AudioOnly;
    if (movie && movie->hasVideo()) {
        const auto controllers = m_document->windowControllers();
        const TLMovieController *controller = controllers.isEmpty() ? nullptr : qobject_cast<TLMovieController *>(controllers.last());
        // The last window's content size counts if that window belongs to a TLMovieController,
        // otherwise the document's current size.
        const double height = controller ? controller->contentSize().height : m_document->currentSize().height;
        if (height <= 480) {
            best = TLMovieExportPresets::Up480;
            remove(TLMovieExportPresets::Up1080);
            remove(TLMovieExportPresets::Up720);
        } else if (height <= 720) {
            best = TLMovieExportPresets::Up720;
            remove(TLMovieExportPresets::Up1080);
        } else {
            best = TLMovieExportPresets::Up1080;
        }
    } else {
        remove(TLMovieExportPresets::Up480);
        remove(TLMovieExportPresets::Up720);
        remove(TLMovieExportPresets::Up1080);
    }
    // No separator at either end or next to another.
    for (int index = m_optionsPopUp->count() - 1; index >= 0; --index) {
        // Qt marks separators by this role. Walking backwards keeps the indices still to be
        // visited valid after a removal. For sound only the list is Current Size, separator,
        // separator, Audio Only: index 2 stays, index 1 goes as doubled.
        const bool separator = m_optionsPopUp->itemData(index, Qt::AccessibleDescriptionRole).toString() == QLatin1String("separator");
        const bool atEnd = index == 0 || index == m_optionsPopUp->count() - 1;
        const bool doubled = index + 1 < m_optionsPopUp->count() &&
                             m_optionsPopUp->itemData(index + 1, Qt::AccessibleDescriptionRole).toString() == QLatin1String("separator");
        if (separator && (atEnd || doubled))
            m_optionsPopUp->removeItem(index);
    }
    // Selected only after the removals, so that the index found for the preset is the final one.
    setSelectedOption(best);
}

bool TLMovieExportAccessoryViewController::canPreserveFileDates() const
{
    return !m_document->fileURL().isEmpty();
}

// Needs a file whose size can be the aim and a movie without unsaved edits, which might no longer
// correspond to that file. Sound alone has a fixed rate, so there is nothing to fit.
bool TLMovieExportAccessoryViewController::canTargetFileSize() const
{
    return m_selectedOption != TLMovieExportPresets::AudioOnly && !m_document->fileURL().isEmpty() && !m_document->isDocumentEdited();
}

QString TLMovieExportAccessoryViewController::detailsText() const
{
    const QString size = platform::ByteCountFormatter::stringFromByteCount(quint64(m_document->exportFileSizeForPreset(m_selectedOption)));
    if (m_selectedOption == TLMovieExportPresets::AudioOnly)
        return QStringLiteral("%1: 44.100 kHz \n%2: %3 kbps \n%4: %5")
            .arg(tr("Sample rate"), tr("Data rate"))
            .arg(audioOnlyKilobits)
            .arg(tr("Approximate file size"), size);
    const platform::Size dimensions = m_document->exportDimensionsForPreset(m_selectedOption);
    return QStringLiteral("%1: %2 %3 %4 \n%5: %6 kbps \n%7: %8")
        .arg(tr("Dimensions"))
        .arg(int(dimensions.width))
        .arg(QChar(0x00D7))
        .arg(int(dimensions.height))
        .arg(tr("Data rate"))
        .arg(m_document->exportBitrateForPreset(m_selectedOption) + audioKilobits)
        .arg(tr("Approximate file size"), size);
}

// Empty entries are dropped, inner spaces and duplicates kept: "a, ,b c," gives "a" and "b c".
QStringList TLMovieExportAccessoryViewController::tagNames() const
{
    QStringList names;
    for (const QString &name : m_tags->text().split(QLatin1Char(','))) {
        if (!name.trimmed().isEmpty())
            names.append(name.trimmed());
    }
    return names;
}

// Only enables or disables the boxes; a disabled one keeps its check mark, and the document's
// setting is not touched.
void TLMovieExportAccessoryViewController::refresh()
{
    m_preservesDates->setEnabled(canPreserveFileDates());
    m_targetsSize->setEnabled(canTargetFileSize());
    m_details->setText(detailsText());
}
