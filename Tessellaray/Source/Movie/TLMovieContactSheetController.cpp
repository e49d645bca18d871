/*
 * Lays evenly spaced frames of a movie out as a grid, previews it in a sheet and turns the
 * accepted result into a new TIFF image document. Options come from the preferences, pass through
 * setOption() when a control changes, and are saved on acceptance. A change either asks for all
 * frames anew after a delay or just redraws those that came. Replies append to m_frames, whose
 * position is the cell number. Preview and final image share one drawing routine in y-up
 * coordinates, with a sheet pixel per point. OK waits for a running request and retries once after
 * a failure.
 */
#include "Tessellaray/Source/Movie/TLMovieContactSheetController.h"

#include "Platform/Bundle/Bundle.h"
#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/Graphics/Shadow.h"
#include "Platform/Graphics/ShadowImage.h"
#include "Platform/Images/Bitmap.h"
#include "Platform/Images/ImageDestination.h"
#include "Platform/Movies/MovieAsset.h"
#include "Platform/Notifications/Notification.h"
#include "Platform/Transformers/ByteCountFormatter.h"
#include "Platform/Windows/Alert.h"
#include "Platform/Windows/Window.h"
#include "Shared/TLGeometry.h"
#include "Shared/TLImageExtensions.h"
#include "Shared/TLMovie.h"
#include "Shared/TLString.h"
#include "Stillpress/TLStillpress.h"
#include "Tessellaray/Source/Core/TLCenteredView.h"
#include "Tessellaray/Source/Core/TLColorTransformer.h"
#include "Tessellaray/Source/Core/TLContactSheetKeys.h"
#include "Tessellaray/Source/Core/TLDocumentController.h"
#include "Tessellaray/Source/Core/TLOptionForm.h"
#include "Tessellaray/Source/Core/TLPreferenceKeys.h"
#include "Tessellaray/Source/Core/TLPreferences.h"
#include "Tessellaray/Source/Movie/TLMovieContactSheetView.h"
#include "Tessellaray/Source/Movie/TLMovieController.h"
#include "Tessellaray/Source/Movie/TLMovieDocument.h"
#include "Tessellaray/Source/Movie/TLMovieWindowGeometry.h"
#include "Tessellaray/Source/Movie/TLVideoFrameGrabber.h"
#include "Tessellaray/Source/Movie/TLVideoFramesProgressBar.h"

#include <QApplication>
#include <QEvent>
#include <QFileInfo>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cmath>

using platform::Rect;
using platform::Size;

namespace {

// The text of the sheet, made once and shared by every sheet. Sizes are in points, which are
// the sheet's pixels.
struct TextStyles
{
    QFont title;
    QFont information;
    QFont timeStamp;
};

const TextStyles &textStyles()
{
    // Made at the first call, because the application's font can be read reliably only once the
    // application exists. Pixel sizes keep the text equally large on every screen, as the sheet is
    // measured in pixels.
    static const TextStyles styles = [] {
        TextStyles made;
        made.title = QGuiApplication::font();
        made.title.setPixelSize(16);
        made.title.setWeight(QFont::Light);
        made.title.setLetterSpacing(QFont::AbsoluteSpacing, 0.5);
        made.information = QGuiApplication::font();
        made.information.setPixelSize(12);
        made.information.setWeight(QFont::Normal);
        made.timeStamp = QGuiApplication::font();
        made.timeStamp.setPixelSize(13);
        made.timeStamp.setWeight(QFont::Medium);
        return made;
    }();
    return styles;
}

double lineHeight(const QFont &font)
{
    // A fixed sample, so the header's height does not depend on the movie's name or on text that
    // may be empty.
    return QFontMetricsF(font).size(Qt::TextSingleLine, QStringLiteral("Aj")).height();
}

Size textSize(const QFont &font, const QString &text)
{
    const QSizeF size = QFontMetricsF(font).size(Qt::TextSingleLine, text);
    return Size{size.width(), size.height()};
}

// One line of text at the top left of a y-up rectangle, upright.
void drawText(platform::GraphicsContext &context, const QString &text, const Rect &rect, const QFont &font,
              const QColor &color)
{
    QPainter &painter = context.painter();
    painter.save();
    // Moves the origin to the rectangle's top left corner and turns the y axis over; without the
    // turn the letters would stand on their heads. For a rectangle from y 10 to 30 the origin lies
    // at 30 and the text runs down towards 10.
    painter.translate(rect.minX(), rect.maxY());
    painter.scale(1, -1);
    painter.setFont(font);
    painter.setPen(color);
    painter.drawText(QRectF(0, 0, rect.size.width, rect.size.height),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
    painter.restore();
}

// A wrapped label asks for the height its lines take at its width: the sheet's layout then
// keeps that much room for it (growing the sheet where it must) instead of squeezing it under
// the preview, whose minimum size it keeps too.
void keepHeightForWidth(QLabel *label)
{
    const int height =
        label->isHidden() || label->text().isEmpty() ? 0 : label->heightForWidth(label->width());
    // Setting the minimum height makes the layout resize the label, whose resizeEvent() calls this
    // function again. Stopping at an unchanged height ends that circle.
    if (height == label->minimumHeight())
        return;
    label->setMinimumHeight(height);
    // A window's layout raises the window's minimum size but leaves a window that was given its
    // size (the sheet's saved frame) as it is: the sheet grows here to what its layout needs.
    QWidget *sheet = label->window();
    if (QLayout *layout = sheet ? sheet->layout() : nullptr) {
        // The layout remembers its sizes, so it must forget them before it is asked for a minimum
        // that includes the label's new height. The sheet grows to that minimum but is not shrunk
        // when the label needs less.
        layout->invalidate();
        const int least = layout->totalMinimumSize().height();
        if (sheet->height() < least)
            sheet->resize(sheet->width(), least);
    }
}

class WrappedLabel : public QLabel
{
public:
    using QLabel::QLabel;

    // The layout goes by the minimum height kept above: asked for a height for its width as
    // well, the sheet's layout laid the lines over the preview when the sheet was short.
    bool hasHeightForWidth() const override { return false; }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QLabel::resizeEvent(event);
        // A new width breaks the lines elsewhere, so the height has to be measured again.
        keepHeightForWidth(this);
    }
};

QColor colorOption(const QVariantMap &options, const QString &key, const QColor &fallback)
{
    const QString text = options.value(key).toString();
    const QColor color = text.isEmpty() ? QColor() : ColorFromString(text);
    // A missing option, empty text and text that is no colour all lead to the fallback.
    return color.isValid() ? color : fallback;
}

} // namespace

TLMovieContactSheetController *TLMovieContactSheetController::movieContactSheetController()
{
    return new TLMovieContactSheetController;
}

TLMovieContactSheetController::TLMovieContactSheetController()
    : TLSheetController(QStringLiteral("MovieContactSheet"), Frame::Kept)
{
    setWindowTitle(tr("Contact Sheet"));
    auto *layout = new QHBoxLayout(this);
    auto *form = new QFormLayout;
    layout->addLayout(form);
    // The controls report through this callback under the key of their option, so one method,
    // setOption(), receives the changes of the whole form.
    const TLOptionForm options(this, form,
                               [this](const QString &key, const QVariant &value) { setOption(key, value); });
    // With the limits here and below, a sheet has from 1 to 20 * 40 = 800 frames.
    options.addSpinBox(TLContactSheetAcrossKey, tr("Across:"), 1, 20);
    options.addSpinBox(TLContactSheetDownKey, tr("Down:"), 1, 40);
    options.addSpinBox(TLContactSheetThumbnailSizeKey, tr("Picture size:"), 32, 1024);
    options.addCheckBox(TLContactSheetShowMovieInfoKey, tr("Show movie information"));
    options.addCheckBox(TLContactSheetShowTimeStampKey, tr("Show time stamps"));
    options.addCheckBox(TLContactSheetShowDropShadowsKey, tr("Show drop shadows"));
    options.addColorWell(TLContactSheetBackgroundColorKey, tr("Background:"));
    options.addColorWell(TLContactSheetTextColorKey, tr("Text:"));

    auto *right = new QVBoxLayout;
    layout->addLayout(right, 1);
    auto *scroll = new QScrollArea(this);
    m_view = new TLMovieContactSheetView;
    m_view->setObjectName(QStringLiteral("preview"));
    m_view->setController(this);
    // Stays hidden until updatePreview() has given it a size.
    m_view->hide();
    scroll->setWidget(m_view);
    TLCenteredView::replaceContentViewInScrollView(scroll);
    scroll->setBackgroundRole(QPalette::Window);
    scroll->setMinimumSize(400, 300);
    right->addWidget(scroll, 1);
    auto *status = new QHBoxLayout;
    right->addLayout(status);
    m_progressBar = new TLVideoFramesProgressBar(this);
    status->addWidget(m_progressBar, 1);
    // In the bar's place, wrapped onto as many lines as it needs: a report cut short would hide
    // the part that says what went wrong.
    m_failureLabel = new WrappedLabel(this);
    m_failureLabel->setObjectName(QStringLiteral("failure"));
    m_failureLabel->setWordWrap(true);
    m_failureLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Ignoring the width hint keeps a long report from widening the sheet; the label takes the
    // width the row has left and wraps within it.
    m_failureLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_failureLabel->hide();
    status->addWidget(m_failureLabel, 1);
    m_dimensionsLabel = new QLabel(this);
    m_dimensionsLabel->setObjectName(QStringLiteral("dimensions"));
    status->addWidget(m_dimensionsLabel);
    addButtons(right);
}

TLMovieContactSheetController::~TLMovieContactSheetController()
{
    // The request's callback holds a plain pointer to this object, so it must not run after
    // destruction.
    cancelRequest();
}

void TLMovieContactSheetController::showFailure()
{
    if (!m_failureLabel)
        return;
    // The label must already be shown when this is called, since a hidden one is measured as zero
    // high. Text first, then the layout, then the measuring: the height depends on both the words
    // and the final width.
    m_failureLabel->setText(m_failure);
    // Measured at the width the settled layout gives the label, not the one it had while hidden.
    if (layout())
        layout()->activate();
    keepHeightForWidth(m_failureLabel);
}

void TLMovieContactSheetController::setFrameGrabber(TLVideoFrameGrabber *grabber)
{
    m_frameRequest.setGrabber(grabber);
}

TLMovieController *TLMovieContactSheetController::controller() const
{
    return m_controller;
}

void TLMovieContactSheetController::runForMovieController(TLMovieController *controller)
{
    // Movie and options have to be in place before updateControls(), which also writes the sheet's
    // dimensions and needs both for that. The frames are asked for after the sheet has begun, with
    // a delay of their own.
    m_controller = controller;
    m_options = TLPreferences::objectForKey(MovieContactSheetSettings).toMap();
    updateControls();
    beginSheet(controller && controller->isWindowLoaded() ? controller->window() : nullptr);
    scheduleUpdate(firstUpdateDelayMilliseconds);
}

void TLMovieContactSheetController::ok(QObject *)
{
    if (m_previewFinishedUpdating && m_failure.isEmpty()) {
        done(1);
        return;
    }
    // From here OK is remembered, not carried out: the button stays disabled and the last reply of
    // the request calls finishWaitingOK(). If the preview has already ended with a failure, no
    // reply is due, so that method is called directly.
    m_okPending = true;
    m_askedAgainForOK = false;
    setOKEnabled(false);
    if (m_previewFinishedUpdating)
        finishWaitingOK();
}

void TLMovieContactSheetController::finishWaitingOK()
{
    if (m_failure.isEmpty()) {
        m_okPending = false;
        setOKEnabled(true);
        done(1);
        return;
    }
    // Once, a new frame service is asked for the whole grid: the one that ended took the frames
    // it had not sent yet with it.
    if (!m_askedAgainForOK) {
        // Set before the new run so that its last reply, coming back through processVideoFrames(),
        // finds the retry used up and reports the failure instead of asking a third time.
        m_askedAgainForOK = true;
        updatePreview();
        return;
    }
    // The waiting ends before the alert is run, so the sheet is usable again afterwards and
    // another press of OK starts over with a new retry.
    m_okPending = false;
    setOKEnabled(true);
    QApplication::beep();
    platform::Alert alert;
    alert.messageText = tr("The contact sheet could not be made: some of its frames are missing.");
    alert.informativeText = m_failure;
    alert.addButton(tr("OK"));
    alert.runModal();
}

void TLMovieContactSheetController::sheetWillEnd()
{
    // The frames still coming would be drawn into a sheet nobody sees any more.
    cancelRequest();
}

void TLMovieContactSheetController::sheetDidAccept()
{
    createContactSheet();
}

// MARK: Options

void TLMovieContactSheetController::setOption(const QString &key, const QVariant &value)
{
    // While updateControls() fills the form, the controls may report their new values as if the
    // user had changed them; m_updating keeps those reports out. An equal value is no change
    // either and would cost a needless request.
    if (m_updating || m_options.value(key) == value)
        return;
    m_options.insert(key, value);
    optionDidChange(key);
}

void TLMovieContactSheetController::optionDidChange(const QString &key)
{
    updateControls();
    if (key == TLContactSheetAcrossKey || key == TLContactSheetDownKey ||
        key == TLContactSheetThumbnailSizeKey) {
        // The number or size of the frames changes, so those at hand no longer fit; the delay puts
        // a pause between the change and the costly request.
        scheduleUpdate(updateDelayMilliseconds);
    } else if (key == TLContactSheetShowMovieInfoKey) {
        // The frames stay and only move.
        layoutPreview();
    } else if (m_view) {
        // Shadows, time stamps and colours affect neither the sheet's size nor its frames, so
        // drawing again is enough.
        m_view->update();
    }
}

void TLMovieContactSheetController::scheduleUpdate(int milliseconds)
{
    schedulePreviewUpdate(std::chrono::milliseconds(milliseconds));
}

void TLMovieContactSheetController::updateControls()
{
    m_updating = true;
    TLOptionForm::showOptions(this, m_options);
    if (m_dimensionsLabel)
        m_dimensionsLabel->setText(dimensionsString());
    m_updating = false;
}

void TLMovieContactSheetController::layoutPreview()
{
    if (!m_view)
        return;
    const Size size = dimensions();
    // The view is as large as the sheet in pixels, so the preview shows it at full size and the
    // scroll area handles what does not fit.
    m_view->resize(int(size.width), int(size.height));
    m_view->update();
    if (m_dimensionsLabel)
        m_dimensionsLabel->setText(dimensionsString());
}

qint32 TLMovieContactSheetController::across() const
{
    // A missing or unreadable option converts to 0, and rowOfCell() and columnOfCell() divide by
    // this value. The lower limit of 1 keeps that division defined.
    return std::max(1, m_options.value(TLContactSheetAcrossKey).toInt());
}

qint32 TLMovieContactSheetController::down() const
{
    return std::max(1, m_options.value(TLContactSheetDownKey).toInt());
}

qint32 TLMovieContactSheetController::thumbnailSize() const
{
    return std::max(1, m_options.value(TLContactSheetThumbnailSizeKey).toInt());
}

bool TLMovieContactSheetController::option(const QString &key) const
{
    return m_options.value(key).toBool();
}

// MARK: Geometry

Size TLMovieContactSheetController::cellSize() const
{
    const platform::MovieAsset *movie = m_controller ? m_controller->asset() : nullptr;
    Size size = movie ? TLMovie::size(*movie) : Size();
    // A movie turned onto its side is shown with width and height exchanged, so the cell must be
    // exchanged as well or the picture would be squeezed.
    if (m_controller && m_controller->geometry()->sideways())
        size = Size{size.height, size.width};
    const double side = thumbnailSize();
    const Rect picture = RoundRect(ScaleRectUp(Rect(platform::Point{}, size), Rect(0, 0, side, side), false));
    // The 8 are a border of 4 on each side, which drawClippedToRect() takes off again with
    // insetBy(4, 4). A picture of 160 by 90 thus has a cell of 168 by 98.
    return Size{picture.size.width + 8, picture.size.height + 8};
}

qint32 TLMovieContactSheetController::headerHeight() const
{
    const TextStyles &styles = textStyles();
    // One title line, two information lines and 4 points above and below: line heights of 20 and
    // 15 make 20 + 30 + 8 = 58. Rounding up leaves room for the lines, which the drawing rounds
    // down.
    return qint32(std::ceil(lineHeight(styles.title)) + 2 * std::ceil(lineHeight(styles.information)) + 8);
}

Size TLMovieContactSheetController::dimensions() const
{
    const Size cell = cellSize();
    // The 16 are a margin of 8 on both sides. Four cells across and three down, of 168 by 98 each,
    // make a sheet of 688 by 310, or 688 by 368 with a header of 58.
    double height = down() * cell.height + 16;
    if (option(TLContactSheetShowMovieInfoKey))
        height += headerHeight();
    return Size{across() * cell.width + 16, height};
}

qint32 TLMovieContactSheetController::rowOfCell(qint32 cell) const
{
    // Rows and columns count from 1, which leaves 0 to mean that the cell does not exist. With
    // four across, cell 5 is in row 2, column 2. The count is that of the latest request, while
    // across() follows the options at once.
    return cell < 0 || cell >= m_frameCount ? 0 : cell / across() + 1;
}

qint32 TLMovieContactSheetController::columnOfCell(qint32 cell) const
{
    return cell < 0 || cell >= m_frameCount ? 0 : cell % across() + 1;
}

Rect TLMovieContactSheetController::frameForCell(qint32 cell) const
{
    const qint32 row = rowOfCell(cell);
    const qint32 column = columnOfCell(cell);
    // An empty rectangle tells the drawing to skip a cell outside the grid.
    if (row == 0 || column == 0)
        return Rect();
    const Size size = cellSize();
    double available = dimensions().height - 16;
    if (option(TLContactSheetShowMovieInfoKey))
        available -= headerHeight();
    const double x = std::trunc((column - 1) * size.width + 8);
    // Row 1 is at the top although y grows upwards, so rows are counted down from the upper edge
    // of the grid, below the header. On the sheet of 688 by 310 above, cell 5 lies at x = 168 + 8
    // = 176 and y = 294 + 8 - 98 - 98 = 106; a header raises the height and is taken off again, so
    // y stays 106.
    const double y = std::trunc(available + 8 - (row - 1) * size.height - size.height);
    return Rect(x, y, size.width, size.height);
}

QString TLMovieContactSheetController::dimensionsString() const
{
    const Size size = dimensions();
    return QStringLiteral("%1 %2 %3 %4")
        .arg(size.width)
        .arg(QChar(0x00D7))
        .arg(size.height)
        .arg(tr("pixels"));
}

// MARK: Drawing

void TLMovieContactSheetController::drawClippedToRect(platform::GraphicsContext &context,
                                                      const Rect &clip) const
{
    const Size size = dimensions();
    context.setFillColor(colorOption(m_options, TLContactSheetBackgroundColorKey, Qt::white));
    context.fillRect(Rect(0, 0, size.width, size.height));
    const double header = headerHeight();
    // The header hangs from the top margin. On a sheet of 688 by 368 with a header of 58 it starts
    // at y = 8 + 352 - 58 = 302, and after the inset it spans 306 to 356, the 50 points its three
    // lines take.
    const Rect headerRect = Rect(8, 8 + (size.height - 16) - header, size.width - 16, header).insetBy(4, 4);
    if (option(TLContactSheetShowMovieInfoKey) && headerRect.intersects(clip))
        drawHeaderInRect(context, headerRect);

    std::optional<platform::Shadow> shadow;
    if (option(TLContactSheetShowDropShadowsKey)) {
        shadow.emplace();
        shadow->setColor(QColor::fromRgbF(0, 0, 0, 0.5));
        shadow->setOffset(Size{0, -1.5});
        shadow->setBlurRadius(3);
    }
    const TextStyles &styles = textStyles();
    QPainter &painter = context.painter();
    // Frames are matched to cells by their order of arrival; cells whose frame has not come show
    // the background.
    for (qint32 i = 0; i < qint32(m_frames.size()); ++i) {
        const Rect cell = frameForCell(i);
        // Tested before the picture is decoded, since the PNG data is unpacked anew at each
        // drawing and a small update should not pay for the whole sheet.
        if (cell.isEmpty() || !cell.intersects(clip))
            continue;
        const QVariantMap frame = m_frames.at(i).toMap();
        const QImage image = QImage::fromData(frame.value(TLStillpress::dataKey).toByteArray(), "PNG");
        const Rect picture = cell.insetBy(4, 4);
        if (shadow)
            platform::drawShadowOfRect(context, picture, Qt::black, *shadow);
        // Keeps the composition mode, render hint and fill colour set for this picture from
        // reaching the time stamp and the next cell.
        context.saveGraphicsState();
        if (!image.isNull()) {
            painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            context.drawImage(picture, image, Rect(0, 0, image.width(), image.height()));
        } else {
            // A frame that cannot be decoded still fills its place, so the grid has no hole and
            // the later frames keep their cells.
            context.setFillColor(Qt::black);
            context.fillRect(picture);
        }
        context.restoreGraphicsState();
        if (option(TLContactSheetShowTimeStampKey) && frame.contains(TLStillpress::timeKey)) {
            const std::optional<platform::MediaTime> time =
                platform::MediaTime::fromText(frame.value(TLStillpress::timeKey).toString());
            if (time) {
                const QString text = TLString::stringWithMovieTime(*time, 0);
                const Size textBox = textSize(styles.timeStamp, text);
                // Measured from the cell, not the picture: with the border of 4 the stamp sits 4
                // points right of and 2 above the picture's lower left corner.
                const Rect where(cell.minX() + 8, cell.minY() + 6, textBox.width, textBox.height);
                // A hard black shadow one point to the right and below.
                drawText(context, text,
                         Rect(where.minX() + 1, where.minY() - 1, textBox.width, textBox.height),
                         styles.timeStamp, Qt::black);
                drawText(context, text, where, styles.timeStamp, Qt::white);
            }
        }
    }
}

void TLMovieContactSheetController::drawHeaderInRect(platform::GraphicsContext &context,
                                                     const Rect &rect) const
{
    const QColor color = colorOption(m_options, TLContactSheetTextColorKey, Qt::black);
    const TextStyles &styles = textStyles();
    // Whole line heights stack downwards from the top of the rectangle. With a height of 50 and
    // lines of 20 and 15, the title's lower edge is 30 above the bottom, the video line's 15 and
    // the audio line's 0.
    const double t = std::trunc(lineHeight(styles.title));
    const double i = std::trunc(lineHeight(styles.information));
    const double x = rect.minX();
    const double y = rect.minY();
    const double w = rect.size.width;
    const double h = rect.size.height;
    const TLMovieDocument *document = m_controller ? m_controller->movieDocument() : nullptr;
    const platform::MovieAsset *movie = m_controller ? m_controller->asset() : nullptr;
    drawText(context, document ? document->displayName() : QString(), Rect(x, y + h - t, w, t), styles.title,
             color);

    const auto leftLine = [&](double baseY, const QString &imageName, const QString &text) {
        // The left texts get three quarters of the width and the right ones a quarter.
        const Rect base(x, baseY, 0.75 * w, i);
        const TLScalableImage image(platform::Bundle::imageNamed(imageName), true);
        // Without its picture the line still shows its text, which then moves left into the free
        // place.
        const double imageWidth = image.isNull() ? 0 : image.size.width();
        if (!image.isNull())
            TLImageExtensions::drawTemplateInRect(
                image, context, Rect(base.minX(), base.minY(), image.size.width(), image.size.height()),
                color);
        const Rect textRect(base.minX() + imageWidth + 4, base.minY(), base.size.width - 2 * imageWidth, i);
        drawText(context, text, textRect, styles.information, color);
    };
    const auto rightLine = [&](double baseY, const QString &text) {
        // Aligned right by measuring: the text starts its own width before the right edge, so it
        // ends there.
        const double width = textSize(styles.information, text).width;
        drawText(context, text, Rect(x + w - width, baseY, 0.25 * w, i), styles.information, color);
    };
    leftLine(y + h - t - i, QStringLiteral("EnclosedVTemplate"),
             movie ? TLMovie::mainVideoTrackSummary(*movie) : QString());
    leftLine(y + h - t - 2 * i, QStringLiteral("EnclosedATemplate"),
             movie ? TLMovie::mainAudioTrackSummary(*movie) : QString());
    // A movie without a file on disk is listed with a size of zero.
    const qint64 fileSize =
        document && !document->filePath().isEmpty() ? QFileInfo(document->filePath()).size() : 0;
    rightLine(y + h - t - i, platform::ByteCountFormatter::stringFromByteCount(quint64(fileSize)));
    rightLine(y + h - t - 2 * i, TLString::stringWithAbbreviatedMovieTime(
                                     movie ? movie->duration() : platform::MediaTime{0, 600, 0}, 0));
}

// MARK: Frames

QVariantMap TLMovieContactSheetController::requestOptions() const
{
    const platform::MovieAsset *movie = m_controller ? m_controller->asset() : nullptr;
    const platform::MediaTime duration = movie ? movie->duration() : platform::MediaTime{0, 600, 0};
    const Size stored = movie ? TLMovie::size(*movie) : Size();
    const double side = thumbnailSize();
    // Uses the stored size without exchanging its sides, unlike cellSize(): the turn goes along
    // separately as a transform in the request.
    const Size frameSize = RoundSize(ScaleSizeUp(stored, Size{side, side}));
    return TLVideoFrameRequest::evenlySpacedFrames(
        frameSize, qint64(across()) * down(), duration,
        m_controller ? TLVideoFrameGrabber::transformsDictionary(m_controller->geometry()->transform())
                     : QVariantMap());
}

void TLMovieContactSheetController::cancelRequest()
{
    m_frameRequest.cancel();
}

void TLMovieContactSheetController::updatePreview()
{
    // Emptied first, because replies append and a frame's position decides its cell; leftovers
    // would push the new frames into the wrong places.
    m_frames.clear();
    layoutPreview();
    if (m_view)
        m_view->show();
    const QVariantMap options = requestOptions();
    // The earlier request ends before the new one starts, so that its frames are not mixed into
    // the emptied list.
    cancelRequest();
    const platform::MovieAsset *movie = m_controller ? m_controller->asset() : nullptr;
    const bool requested =
        movie && m_frameRequest.start(*movie, options, [this](const platform::Notification &notification) {
            processVideoFrames(notification);
        });
    if (m_progressBar) {
        m_progressBar->showWaiting();
        m_progressBar->show();
    }
    m_failure.clear();
    if (m_failureLabel)
        m_failureLabel->hide();
    m_previewFinishedUpdating = false;
    // Taken from the request itself, so that cells and progress go by the number of frames asked
    // for.
    m_frameCount = qint32(options.value(TLStillpress::frameCountKey).toLongLong());
    // This run already uses the current options, so an update still scheduled would only repeat
    // it.
    cancelPreviewUpdate();
    // No reply will come without a request, so the preview counts as finished instead of waiting.
    if (!requested)
        m_previewFinishedUpdating = true;
}

void TLMovieContactSheetController::processVideoFrames(const platform::Notification &notification)
{
    if (!m_frameRequest.isReplyOf(notification))
        return;
    const QVariantMap reply = notification.userInfo();
    if (reply.contains(TLStillpress::framesKey)) {
        m_frames += reply.value(TLStillpress::framesKey).toList();
        if (m_view) {
            const Rect cell = frameForCell(qint32(m_frames.size()) - 1);
            const int height = m_view->height();
            m_view->update(
                QRectF(cell.minX(), height - cell.maxY(), cell.size.width, cell.size.height).toAlignedRect());
        }
    }
    if (m_progressBar)
        m_progressBar->showArrived(m_frames.size(), m_frameCount);
    if (reply.contains(TLStillpress::completedKey)) {
        // The state is settled before anyone is told: previewFinished() and finishWaitingOK() may
        // both lead to code that reads the flag and the failure text.
        m_previewFinishedUpdating = true;
        m_failure = reply.value(TLVideoFramesFailureKey).toString();
        if (!m_failure.isEmpty()) {
            // An empty bar going nowhere would say the frames are still coming.
            if (m_progressBar)
                m_progressBar->hide();
            if (m_failureLabel) {
                m_failureLabel->setToolTip(m_failure);
                // Shown before showFailure(), which measures the label and would get zero for a
                // hidden one.
                m_failureLabel->show();
                showFailure();
            }
        }
        // The old request must be closed before finishWaitingOK() below, which may start the next
        // one or end the sheet; that call therefore comes last.
        m_frameRequest.finish();
        if (m_view)
            m_view->update();
        Q_EMIT previewFinished();
        if (m_okPending)
            finishWaitingOK();
    }
}

// MARK: Result

QImage TLMovieContactSheetController::renderedSheet() const
{
    const Size size = dimensions();
    QImage image(QSize(int(size.width), int(size.height)), QImage::Format_ARGB32_Premultiplied);
    // An image too large to allocate comes out null, and the caller then makes no document.
    if (image.isNull())
        return {};
    image.fill(Qt::transparent);
    QPainter painter(&image);
    // The height lets the context place y = 0 at the bottom, as the drawing routine expects. The
    // clip below covers the entire sheet, so no cell is left out.
    platform::GraphicsContext context(painter, size.height);
    drawClippedToRect(context, Rect(0, 0, size.width, size.height));
    return image;
}

void TLMovieContactSheetController::createContactSheet()
{
    // Saved before rendering, so the chosen options return the next time even if no image can be
    // made. runForMovieController() reads them under the same key.
    TLPreferences::setObject(m_options, MovieContactSheetSettings);
    const QImage image = renderedSheet();
    if (image.isNull())
        return;
    const QByteArray tiff =
        platform::ImageDestination(QStringLiteral("public.tiff")).data(platform::Bitmap::fromImage(image));
    if (tiff.isEmpty())
        return;
    const TLMovieDocument *document = m_controller ? m_controller->movieDocument() : nullptr;
    // Drops just the last suffix: a movie shown as "Trip.2.mov" gives the new document the name
    // "Trip.2".
    const QString name = document ? QFileInfo(document->displayName()).completeBaseName() : QString();
    if (TLDocumentController *documents = TLDocumentController::sharedDocumentController())
        documents->makeImageDocumentWithData(tiff, QStringLiteral("public.tiff"), name);
}
