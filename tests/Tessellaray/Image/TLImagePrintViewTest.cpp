/*
 * Follows a picture from the print options to the finished page. The geometry is checked first
 * through placement(), then through pixels painted on an image, and last through PDF files whose
 * content placedPictures() reads back. Options and page set-up live in the preferences and in a
 * shared print info, which init() clears around every test. A panel runner stands in for the print
 * panel, and it must be in place before an operation runs and removed afterwards. The document
 * starts an operation with printOperationWithSettings() or printDocument() and finishes it with
 * documentDidPrint().
 */
#include "tests/Tessellaray/Image/TLImagePrintViewTest.h"

#include "Platform/Application/Application.h"
#include "Platform/Values/PropertyList.h"
#include "Platform/Windows/Window.h"
#include "Tessellaray/Source/Core/TLApplication.h"
#include "Tessellaray/Source/Core/TLPreferenceKeys.h"
#include "Tessellaray/Source/Core/TLPreferences.h"
#include "Tessellaray/Source/Image/TLImage.h"
#include "Tessellaray/Source/Image/TLImagePrintAccessoryViewController.h"
#include "Tessellaray/Source/Image/TLImagePrintOperation.h"
#include "Tessellaray/Source/Image/TLImagePrintView.h"
#include "tests/Platform/Images/TestImages.h"
#include "tests/Tessellaray/Image/ImageWindow.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

#include <QtEndian>

#include <array>
#include <cmath>

using platform::Rect;
using platform::Size;

namespace {

// A portrait printable area of 540 x 720 points with half-inch margins on US Letter.
const Rect page(36, 36, 540, 720);

// Builds the settings map in the form kept in the preferences. The scale is a factor: at 0.5, a
// picture 1000 pixels wide takes 500 points.
QVariantMap options(bool selectionOnly, bool fit, bool crop, double scale = 1.0)
{
    return {{TLImagePrintView::printSelectionOnlyKey, selectionOnly},
            {TLImagePrintView::scaleToFitMediaKey, fit},
            {TLImagePrintView::cropToFitMediaKey, crop},
            {TLImagePrintView::scaleFactorKey, scale}};
}

// Allows less than half a point of difference on each value, since expected rectangles are rounded
// and a PDF stores its numbers as decimal text.
bool nearly(const Rect &a, const Rect &b)
{
    const auto close = [](double x, double y) { return std::abs(x - y) < 0.5; };
    return close(a.minX(), b.minX()) && close(a.minY(), b.minY()) && close(a.size.width, b.size.width) &&
           close(a.size.height, b.size.height);
}

// Gives x, y, width and height in the order of the Rect constructor, so a failure message can be
// compared with the table.
QString describe(const Rect &rect)
{
    return QStringLiteral("(%1, %2, %3, %4)")
        .arg(rect.minX())
        .arg(rect.minY())
        .arg(rect.size.width)
        .arg(rect.size.height);
}

// The rectangles, in points from the paper's bottom-left corner, that a PDF written by Qt
// draws its pictures into: the unit square of each image under the transform in force where
// the page's content stream shows it.
QList<Rect> placedPictures(const QByteArray &pdf)
{
    QList<Rect> placed;
    qsizetype from = 0;
    // The word "endstream" contains "stream" too, so the search has to resume behind the end of
    // each stream and not just behind its start.
    while ((from = pdf.indexOf("stream", from)) >= 0) {
        // A stream's dictionary stands just before the keyword; the nearest "<<" is taken as its
        // start.
        const qsizetype dictionary = pdf.lastIndexOf("<<", from);
        const QByteArray head = pdf.mid(dictionary, from - dictionary);
        // Skips the six letters of "stream" and the line break after them. The break is not part
        // of the data, and leaving it in would put a stray byte before the zlib header.
        qsizetype start = from + 6;
        if (pdf.mid(start, 2) == "\r\n")
            start += 2;
        else if (pdf.at(start) == '\n')
            start += 1;
        const qsizetype end = pdf.indexOf("endstream", start);
        // Without an end mark the extent of the data is unknown, so the search stops with what it
        // has found.
        if (end < 0)
            break;
        // Nine is the length of "endstream".
        from = end + 9;
        // Image streams hold pixel data, whose bytes could look like drawing operators by chance.
        if (head.contains("/Subtype /Image") || head.contains("/Subtype/Image"))
            continue;
        QByteArray content = pdf.mid(start, end - start);
        if (head.contains("FlateDecode")) {
            // qUncompress wants the inflated size in front; a generous guess serves.
            QByteArray sized(4, '\0');
            // qUncompress reads the size as big-endian, so 64 MiB becomes the bytes 04 00 00 00.
            qToBigEndian(quint32(64 * 1024 * 1024), sized.data());
            // Data that does not inflate comes back empty and is passed over by the next check.
            content = qUncompress(sized + content);
        }
        // Do is the operator that paints a named object, as in "/Im5 Do". A stream without it
        // shows no picture.
        if (!content.contains(" Do"))
            continue;
        // [a b c d e f] maps (x, y) to (ax + cy + e, bx + dy + f); cm prepends its matrix.
        using Matrix = std::array<double, 6>;
        // Applies m first and n second. Scaling by [540 0 0 360 0 0] and then moving by [1 0 0 1
        // 36 216] gives [540 0 0 360 36 216], which takes the unit square to (36, 216, 540, 360).
        const auto multiply = [](const Matrix &m, const Matrix &n) {
            return Matrix{m[0] * n[0] + m[1] * n[2],        m[0] * n[1] + m[1] * n[3],
                          m[2] * n[0] + m[3] * n[2],        m[2] * n[1] + m[3] * n[3],
                          m[4] * n[0] + m[5] * n[2] + n[4], m[4] * n[1] + m[5] * n[3] + n[5]};
        };
        // Each content stream starts from the identity matrix with nothing saved and no operands
        // waiting.
        Matrix current{1, 0, 0, 1, 0, 0};
        QList<Matrix> saved;
        QList<double> operands;
        // simplified() turns every run of white space, line breaks included, into one space, so
        // the split yields clean tokens.
        for (const QByteArray &token : content.simplified().split(' ')) {
            bool number = false;
            const double value = token.toDouble(&number);
            if (number) {
                // PDF writes operands before their operator, so numbers are collected until an
                // operator uses them.
                operands << value;
                continue;
            }
            // q saves the transform and Q brings it back; a Q without a matching q is ignored.
            if (token == "q") {
                saved << current;
            } else if (token == "Q" && !saved.isEmpty()) {
                current = saved.takeLast();
            } else if (token == "cm" && operands.size() >= 6) {
                // cm takes the last six numbers before it.
                const qsizetype at = operands.size() - 6;
                current = multiply(Matrix{operands[at], operands[at + 1], operands[at + 2], operands[at + 3],
                                          operands[at + 4], operands[at + 5]},
                                   current);
            } else if (token == "Do") {
                // The limits start far outside any page, so the first corner replaces all four of
                // them.
                double minX = 1e9, minY = 1e9, maxX = -1e9, maxY = -1e9;
                // All four corners are mapped because a turn or a flip can make any of them the
                // lowest or leftmost. A negative vertical scale, for instance, puts the top edge
                // of the unit square at the bottom.
                for (const auto &[x, y] : {std::pair{0.0, 0.0}, {1.0, 0.0}, {0.0, 1.0}, {1.0, 1.0}}) {
                    const double px = current[0] * x + current[2] * y + current[4];
                    const double py = current[1] * x + current[3] * y + current[5];
                    minX = std::min(minX, px);
                    maxX = std::max(maxX, px);
                    minY = std::min(minY, py);
                    maxY = std::max(maxY, py);
                }
                placed << Rect(minX, minY, maxX - minX, maxY - minY);
            }
            // An operator has used up its numbers, so they are dropped. A name such as /Im5 is
            // itself an operand and leaves them in place.
            if (!token.startsWith('/'))
                operands.clear();
        }
    }
    return placed;
}

// Prints without a panel, or answers the panel as a user would.
struct PanelAnswer
{
    // The runner is shared by the whole program, so an instance must be a named local that lives
    // until the operation has run; a temporary would withdraw its answer at the end of the
    // statement.
    explicit PanelAnswer(bool print)
    {
        TLImagePrintOperation::setPanelRunner([print](TLPrintOperation *) { return print; });
    }
    // Runs on an early return from a failed check too, so the answer does not leak into the next
    // test.
    ~PanelAnswer() { TLImagePrintOperation::setPanelRunner({}); }
};

} // namespace

// Qt Test calls this before every test function and every data row. Emptying all three stores
// keeps one test's options and page set-up from deciding the result of the next.
void TLImagePrintViewTest::init()
{
    TLPreferences::setObject({}, ImagePrintSettings);
    TLPreferences::setObject({}, ImagePrintInfoData);
    TLImagePrintOperation::setSharedPrintInfo({});
}

// Clears the same stores after each test, even a failed one, so that nothing stays behind in the
// preferences.
void TLImagePrintViewTest::cleanup()
{
    init();
}

void TLImagePrintViewTest::placesThePictureOnThePage_data()
{
    // Odd figures in the rows come from fitting. For the turned crop, 2000 × 720 / 540 is about
    // 2667, centred at (3000 − 2667) / 2 = 166.5. Turned, that is 2000 × 2667, which fits the
    // height at 720 / 2667; the width is then 539.93 and the left edge 36.03.
    QTest::addColumn<Size>("imageSize");
    QTest::addColumn<Rect>("selection");
    QTest::addColumn<bool>("sideways");
    QTest::addColumn<QVariantMap>("settings");
    // In picture pixels; an empty rectangle means that no crop is set.
    QTest::addColumn<Rect>("crop");
    // In points on the paper, so a destination that fills the printable area starts at the margin,
    // (36, 36).
    QTest::addColumn<Rect>("destination");

    // Cropped to the page's proportions, then filling the printable area.
    QTest::newRow("fit and crop") << Size{3000, 2000} << Rect() << false << options(false, true, true)
                                  << Rect(750, 0, 1500, 2000) << page;
    // Turned a quarter turn, the crop takes the page's proportions turned too.
    QTest::newRow("fit and crop, turned") << Size{3000, 2000} << Rect() << true << options(false, true, true)
                                          << Rect(166.5, 0, 2667, 2000) << Rect(36.03, 36, 539.93, 720);
    // Fitted without cropping: the whole picture, centred.
    QTest::newRow("fit") << Size{3000, 2000} << Rect() << false << options(false, true, false) << Rect()
                         << Rect(36, 216, 540, 360);
    // At a scale: half a point per pixel, centred, cropping to fit ignored.
    QTest::newRow("scale") << Size{1000, 800} << Rect() << false << options(false, false, true, 0.5f) << Rect()
                           << Rect(56, 196, 500, 400);
    // Turned, the 500 × 400 points become 400 × 500: x is 36 + (540 − 400) / 2 = 106 and y is 36 +
    // (720 − 500) / 2 = 146.
    QTest::newRow("scale, turned") << Size{1000, 800} << Rect() << true << options(false, false, false, 0.5f)
                                   << Rect() << Rect(106, 146, 400, 500);
    // Larger than the page: it overhangs on every side.
    QTest::newRow("too large") << Size{1000, 1000} << Rect() << false << options(false, false, false, 1.0f)
                               << Rect() << Rect(-194, -104, 1000, 1000);
    // The selection alone, and cropping to fit within it.
    QTest::newRow("selection") << Size{3000, 2000} << Rect(100, 100, 1000, 1000) << false
                               << options(true, true, false) << Rect(100, 100, 1000, 1000) << Rect(36, 126, 540, 540);
    // The crop keeps the selection's height of 1000 and takes 1000 × 540 / 720 = 750 of its width,
    // centred at 100 + 125 = 225.
    QTest::newRow("selection, fit and crop") << Size{3000, 2000} << Rect(100, 100, 1000, 1000) << false
                                             << options(true, true, true) << Rect(225, 100, 750, 1000) << page;
    // Asking for the selection without one prints the whole picture.
    QTest::newRow("selection only, none") << Size{300, 200} << Rect() << false << options(true, false, false)
                                          << Rect() << Rect(156, 296, 300, 200);
    // Nothing to show: nothing is scaled.
    QTest::newRow("empty picture") << Size{0, 0} << Rect() << false << options(false, true, false) << Rect()
                                   << Rect(0, 0, 0, 0);
}

void TLImagePrintViewTest::placesThePictureOnThePage()
{
    QFETCH(Size, imageSize);
    QFETCH(Rect, selection);
    QFETCH(bool, sideways);
    QFETCH(QVariantMap, settings);
    QFETCH(Rect, crop);
    QFETCH(Rect, destination);

    // Only a size is set: placement is pure geometry and gets by without pixels.
    auto image = std::make_shared<TLImage>();
    image->setNaturalSize(imageSize);
    // Receives the picture that is to be drawn, which may be another object than the one passed
    // in.
    std::shared_ptr<TLImage> working;
    const TLImagePrintView::Placement placed =
        TLImagePrintView::placement(image, selection, sideways, settings, page, &working);
    QVERIFY2(nearly(placed.cropRect, crop), qPrintable(describe(placed.cropRect)));
    QVERIFY2(nearly(placed.destination, destination), qPrintable(describe(placed.destination)));
    // The document's picture keeps its own crop.
    QCOMPARE(image->cropRect(), Rect());
    // Without a crop the picture itself comes back. With one, from the selection or from fitting,
    // a separate object carries it, so printing does not alter what the window shows.
    QCOMPARE(working == image, crop.isEmpty());
}

void TLImagePrintViewTest::drawsThePictureAsTheWindowShowsIt()
{
    ImageWindow shown(picture(m_folder, 60, 40), QStringLiteral("public.png"));
    // Orientation 6 in EXIF terms means a quarter turn clockwise for display, the same turn that
    // rotate(90) gives the expected picture below.
    shown.controller->setTransform(TLTransform::transformWithEmbeddedOrientation(6));
    QPrinter printer(QPrinter::HighResolution);
    // Letter is 612 × 792 points, so margins of 36 leave the 540 × 720 of the page constant.
    printer.setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF(36, 36, 36, 36),
                                      QPageLayout::Point));
    TLImagePrintView view(shown.controller, std::make_shared<QVariantMap>(options(false, true, false)));
    view.setPrinter(&printer);

    // The sheet at one pixel per point, rows from the top.
    QImage sheet(612, 792, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels. White paper also lets the last check tell whether
    // anything was drawn in the margin.
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    // drawRect() returns the placement it used, so geometry and pixels can be checked from the
    // same call.
    const TLImagePrintView::Placement placed = view.drawRect(&painter);
    painter.end();

    // Turned a quarter turn, the 60 x 40 picture stands upright and fills the area's height.
    QVERIFY2(nearly(placed.destination, Rect(66, 36, 480, 720)), qPrintable(describe(placed.destination)));
    // Placements count up from the bottom and image rows down from the top. The area is full
    // height with equal margins, 792 − 36 − 720 = 36, so the same rectangle serves for both.
    const QImage drawn = sheet.copy(QRect(66, 36, 480, 720));
    const QImage expected = tl::test::quadrants(60, 40).transformed(QTransform().rotate(90));
    // Each quadrant has its own colour, so comparing four corners finds a wrong turn or a mirrored
    // picture without depending on how the enlargement smooths edges.
    for (const tl::test::Corner corner :
         {tl::test::TopLeft, tl::test::TopRight, tl::test::BottomLeft, tl::test::BottomRight}) {
        QVERIFY2(tl::test::nearlyEqual(tl::test::cornerColor(drawn, corner), tl::test::cornerColor(expected, corner)),
                 qPrintable(QStringLiteral("corner %1").arg(int(corner))));
    }
    // This point lies inside the 36-point margin, which must stay blank.
    QCOMPARE(sheet.pixelColor(20, 20), QColor(Qt::white));
}

void TLImagePrintViewTest::printsOnePageToPdf()
{
    ImageWindow shown(picture(m_folder, 300, 200), QStringLiteral("public.png"));
    // Stored before the operation is made, because the document takes its options from the
    // preferences at that moment.
    TLPreferences::setObject(options(false, true, false), ImagePrintSettings);
    const QString output = m_folder.filePath(QStringLiteral("page.pdf"));

    // Has to stay in scope until runOperation() below has asked for the answer.
    PanelAnswer print(true);
    TLImagePrintOperation *operation = shown.document->printOperationWithSettings(
        {{TLImagePrintOperation::outputFileNameKey, output}}, nullptr);
    QVERIFY(operation);
    qint32 first = 0;
    qint32 count = 0;
    // The page range starts at 1, and a picture takes one page whatever its size.
    QVERIFY(operation->view()->knowsPageRange(&first, &count));
    QCOMPARE((QList<qint32>{first, count}), (QList<qint32>{1, 1}));
    QCOMPARE(operation->view()->printJobTitle(), shown.document->displayName());

    // The printable area of the paper, in points, y up from the paper's bottom edge.
    operation->printer()->setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait,
                                                    QMarginsF(36, 36, 36, 36), QPageLayout::Point));
    QVERIFY(nearly(operation->view()->rectForPage(1), page));
    QVERIFY(operation->runOperation());

    QFile pdf(output);
    QVERIFY(pdf.open(QIODevice::ReadOnly));
    const QByteArray bytes = pdf.readAll();
    QVERIFY(bytes.startsWith("%PDF"));
    // One page of US Letter, with a picture on it.
    const QString text = QString::fromLatin1(bytes);
    // The look-ahead keeps /Pages, the node that lists the pages, from being counted as a page.
    QCOMPARE(text.count(QRegularExpression(QStringLiteral("/Type\\s*/Page(?![a-zA-Z])"))), 1);
    // A MediaBox lists left, bottom, right and top. With the lower corner at 0, the last two are
    // the paper's width and height.
    const QRegularExpressionMatch box =
        QRegularExpression(QStringLiteral("/MediaBox\\s*\\[([^\\]]*)\\]")).match(text);
    QVERIFY(box.hasMatch());
    QStringList sides = box.captured(1).simplified().split(QLatin1Char(' '));
    QCOMPARE(sides.size(), 4);
    QCOMPARE(qRound(sides[2].toDouble()), 612);
    QCOMPARE(qRound(sides[3].toDouble()), 792);
    QVERIFY(text.contains(QRegularExpression(QStringLiteral("/Subtype\\s*/Image"))));
    // Finishes the operation, as the document would after a real print.
    shown.document->documentDidPrint(true);
}

void TLImagePrintViewTest::successfulPrintKeepsOptionsAndPageSetUp()
{
    ImageWindow shown(picture(m_folder, 60, 40), QStringLiteral("public.png"));
    // Asks for the selection only, though this window has none; the checks below follow how that
    // option is turned off.
    TLPreferences::setObject(options(true, true, true, 2.0f), ImagePrintSettings);

    PanelAnswer print(true);
    TLImagePrintOperation *operation = shown.document->printOperationWithSettings(
        {{TLImagePrintOperation::outputFileNameKey, m_folder.filePath(QStringLiteral("kept.pdf"))}}, nullptr);
    QVERIFY(operation);
    // No selection: the option is off, and the panel's options know there is none.
    QCOMPARE(shown.document->currentPrintSettings()->value(TLImagePrintView::printSelectionOnlyKey), QVariant(false));
    QVERIFY(!operation->accessoryController()->hasSelection());
    QVERIFY(!operation->accessoryController()->findChild<QCheckBox *>(TLImagePrintView::printSelectionOnlyKey)->isEnabled());
    // Changed after the operation was made, as a user would do in the panel, so the new
    // orientation has to come from the printer and not from the earlier set-up.
    operation->printer()->setPageOrientation(QPageLayout::Landscape);
    // Taken before documentDidPrint(), after which the document no longer has a current operation.
    const QVariantMap used = operation->printInfo();

    // The result of the run decides what is kept: success stores both the options and the page
    // set-up.
    shown.document->documentDidPrint(operation->runOperation());
    QVERIFY(!shown.document->currentPrintOperation());
    QVERIFY(!shown.document->currentPrintSettings());
    // What is stored are the options as they were used, with the selection option now off, and not
    // the map put in at the start.
    QCOMPARE(TLPreferences::objectForKey(ImagePrintSettings).toMap(), options(false, true, true, 2.0f));

    // A later run starts from the stored page set-up, not from the shared one.
    TLImagePrintOperation::setSharedPrintInfo({});
    // A second window has a document of its own, so whatever it knows of the first print can only
    // come from the preferences.
    ImageWindow next(picture(m_folder, 60, 40), QStringLiteral("public.png"));
    QCOMPARE(next.document->printInfo(), used);
    TLImagePrintOperation *again = next.document->printOperationWithSettings({}, nullptr);
    QCOMPARE(again->printer()->pageLayout().orientation(), QPageLayout::Landscape);
    // Closes the second operation, which was never run, without keeping its settings.
    next.document->documentDidPrint(false);
}

void TLImagePrintViewTest::cancelledPrintKeepsNothing()
{
    ImageWindow shown(picture(m_folder, 60, 40), QStringLiteral("public.png"));
    const QVariantMap stored = options(false, false, false, 1.0f);
    TLPreferences::setObject(stored, ImagePrintSettings);
    // Remembers the page set-up as init() left it, to show that cancelling does not write one.
    const QVariant pageSetUp = TLPreferences::objectForKey(ImagePrintInfoData);
    const QString output = m_folder.filePath(QStringLiteral("cancelled.pdf"));

    PanelAnswer cancel(false);
    TLImagePrintOperation *operation =
        shown.document->printOperationWithSettings({{TLImagePrintOperation::outputFileNameKey, output}}, nullptr);
    // Edits an option before cancelling. The change must stay in the operation's own settings and
    // not reach the preferences.
    operation->accessoryController()->setSetting(TLImagePrintView::scaleToFitMediaKey, true);
    // The panel answers no, so runOperation() gives false, and the document finishes without
    // storing anything.
    shown.document->documentDidPrint(operation->runOperation());

    QVERIFY(!QFile::exists(output));
    QCOMPARE(TLPreferences::objectForKey(ImagePrintSettings).toMap(), stored);
    QCOMPARE(TLPreferences::objectForKey(ImagePrintInfoData), pageSetUp);
    QVERIFY(!shown.document->currentPrintOperation());
}

void TLImagePrintViewTest::damagedPageSetUpFallsBackToTheSharedOne()
{
    ImageWindow shown(picture(m_folder, 60, 40), QStringLiteral("public.png"));
    // A4 in points; the map only has to be recognisable when it comes back.
    const QVariantMap shared{{QStringLiteral("paperWidth"), 595.0}, {QStringLiteral("paperHeight"), 842.0}};
    TLImagePrintOperation::setSharedPrintInfo(shared);
    // Two kinds of damage: bytes that are no gzip data at all, and a gzip header of ten bytes,
    // starting 1f 8b, with nothing after it. The second can pass a look at the first bytes and
    // still fail to unpack.
    for (const QByteArray &stored : {QByteArray("not gzip"), QByteArray::fromHex("1f8b0800000000000003")}) {
        TLPreferences::setObject(stored, ImagePrintInfoData);
        QCOMPARE(shown.document->printInfo(), shared);
    }
}

void TLImagePrintViewTest::optionsSummaryAndPreview()
{
    TLImagePrintAccessoryViewController accessory;
    // Shared with the controller, so that edits made through its controls show up in this map.
    auto settings = std::make_shared<QVariantMap>(options(true, false, true));
    accessory.setSettings(settings);
    // Asks the controller anew on each call, so the same lambda shows the summary before and after
    // a change.
    const auto descriptions = [&accessory] {
        QStringList texts;
        for (const QVariantMap &item : accessory.localizedSummaryItems())
            texts << item.value(TLImagePrintAccessoryViewController::summaryItemNameKey).toString() + QLatin1Char('=') +
                         item.value(TLImagePrintAccessoryViewController::summaryItemDescriptionKey).toString();
        return texts;
    };
    // The items come in a fixed order: selection, fit, crop. The scale is not among them.
    QCOMPARE(descriptions(), (QStringList{QStringLiteral("Print selection only=Yes"),
                                          QStringLiteral("Scale to fit page=No"),
                                          QStringLiteral("Automatically crop to fit page=Yes")}));

    // The controls edit the shared settings, and every change of one of them redraws the preview.
    QSignalSpy preview(&accessory, &TLImagePrintAccessoryViewController::previewChanged);
    // Each control carries its settings key as its object name, which is how findChild() reaches
    // it.
    accessory.findChild<QCheckBox *>(TLImagePrintView::scaleToFitMediaKey)->setChecked(true);
    QCOMPARE(settings->value(TLImagePrintView::scaleToFitMediaKey), QVariant(true));
    // The box shows a percentage while the setting is a factor: 50 is stored as 0.5.
    accessory.findChild<QDoubleSpinBox *>(TLImagePrintView::scaleFactorKey)->setValue(50);
    QCOMPARE(settings->value(TLImagePrintView::scaleFactorKey).toDouble(), 0.5);
    // The settings are stored in the preferences after printing: they must stay writable.
    QVERIFY(!platform::PropertyList::write(*settings, platform::PropertyList::Format::Binary).isEmpty());
    accessory.setSetting(TLImagePrintView::cropToFitMediaKey, false);
    accessory.setSetting(TLImagePrintView::printSelectionOnlyKey, false);
    // Two changes made with the controls and two made with setSetting() give four signals.
    QCOMPARE(preview.count(), 4);
    // Setting the value it already has is no change and must not redraw the preview.
    accessory.setSetting(TLImagePrintView::printSelectionOnlyKey, false);
    QCOMPARE(preview.count(), 4);
    QCOMPARE(descriptions().last(), QStringLiteral("Automatically crop to fit page=No"));
}

void TLImagePrintViewTest::printCommandPrintsTheWindowToPdf_data()
{
    QTest::addColumn<QVariantMap>("settings");
    QTest::addColumn<Rect>("selection");
    // In points from the paper's bottom-left corner, the form in which placedPictures() reports
    // what it finds.
    QTest::addColumn<Rect>("placed");

    // A 300 x 200 picture on US Letter with half-inch margins (540 x 720 points to print on).
    QTest::newRow("fit") << options(false, true, false) << Rect() << Rect(36, 216, 540, 360);
    // The crop takes 200 × 540 / 720 = 150 of the 300 pixels of width, and that part then fills
    // the whole area.
    QTest::newRow("fit and crop") << options(false, true, true) << Rect() << page;
    // The square selection grows to the full width of 540, leaving (720 − 540) / 2 = 90 points
    // above and below: y is 36 + 90 = 126.
    QTest::newRow("selection only") << options(true, true, false) << Rect(100, 50, 100, 100)
                                    << Rect(36, 126, 540, 540);
    // With a selection but without the option, the whole picture prints.
    QTest::newRow("selection, whole picture") << options(false, false, false) << Rect(100, 50, 100, 100)
                                              << Rect(156, 296, 300, 200);
}

void TLImagePrintViewTest::printCommandPrintsTheWindowToPdf()
{
    QFETCH(QVariantMap, settings);
    QFETCH(Rect, selection);
    QFETCH(Rect, placed);

    ImageWindow shown(picture(m_folder, 300, 200), QStringLiteral("public.png"));
    // An empty rectangle stands for a row without a selection, so the window is left as it opened.
    if (!selection.isEmpty())
        shown.controller->setSelectionFrame(selection);
    // The window has to be shown to become the main window, which is where the action sent below
    // starts looking for its target.
    shown.window()->show();
    TLPreferences::setObject(settings, ImagePrintSettings);
    // Named after the row, so no row can pass on a file that another one wrote.
    const QString output = m_folder.filePath(QStringLiteral("%1.pdf").arg(QTest::currentDataTag()));
    // The panel chose a file and the paper.
    TLImagePrintOperation::setPanelRunner([output](TLPrintOperation *operation) {
        // Runs where the panel would, after the operation was made and before it prints, so both
        // the file name and the paper still take effect.
        operation->addPrintSettings({{TLImagePrintOperation::outputFileNameKey, output}});
        operation->printer()->setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait,
                                                        QMarginsF(36, 36, 36, 36), QPageLayout::Point));
        return true;
    });
    // Takes the runner away on every way out, including the early return of a failed QVERIFY.
    const auto restore = qScopeGuard([] { TLImagePrintOperation::setPanelRunner({}); });

    // The window's Print command goes through the responder chain to its document.
    platform::Application *app = platform::Application::shared();
    QVERIFY(app);
    QCOMPARE(app->mainWindow(), shown.window());
    // No target is named, so the action travels along the responder chain. Printing is finished
    // when the call returns, and the file can be read at once.
    QVERIFY(app->sendAction(QStringLiteral("printDocument:"), nullptr, nullptr));

    QFile pdf(output);
    QVERIFY(pdf.open(QIODevice::ReadOnly));
    const QByteArray bytes = pdf.readAll();
    const QRegularExpressionMatch box =
        QRegularExpression(QStringLiteral("/MediaBox\\s*\\[([^\\]]*)\\]")).match(QString::fromLatin1(bytes));
    QVERIFY(box.hasMatch());
    const QStringList sides = box.captured(1).simplified().split(QLatin1Char(' '));
    QCOMPARE(sides.size(), 4);
    QCOMPARE(qRound(sides[2].toDouble()), 612);
    QCOMPARE(qRound(sides[3].toDouble()), 792);
    const QList<Rect> pictures = placedPictures(bytes);
    // Exactly one picture: neither drawn twice nor split into strips.
    QCOMPARE(pictures.size(), 1);
    QVERIFY2(nearly(pictures.first(), placed), qPrintable(describe(pictures.first())));
    // A successful print keeps the options it was given.
    QCOMPARE(TLPreferences::objectForKey(ImagePrintSettings).toMap().value(TLImagePrintView::printSelectionOnlyKey),
             settings.value(TLImagePrintView::printSelectionOnlyKey));
}

void TLImagePrintViewTest::printsWithTheFactorySettings()
{
    // The settings a new user has: the factory ones, as the program registers them.
    TLApplication::initializeClass();
    // init() has stored an empty value over the default. Removing it lets the factory settings
    // registered just before show through.
    TLPreferences::restoreDefaultValueForKey(ImagePrintSettings);
    ImageWindow shown(picture(m_folder, 300, 200), QStringLiteral("public.png"));
    shown.window()->show();
    const QString output = m_folder.filePath(QStringLiteral("factory.pdf"));
    // Starts at 0, so the comparison with 100 below also fails if the panel was never reached.
    double scaleShown = 0;
    TLImagePrintOperation::setPanelRunner([&](TLPrintOperation *printing) {
        // The runner is handed the base type, but the accessory controller belongs to the derived
        // operation.
        auto *operation = static_cast<TLImagePrintOperation *>(printing);
        scaleShown = operation->accessoryController()->findChild<QDoubleSpinBox *>(TLImagePrintView::scaleFactorKey)->value();
        operation->addPrintSettings({{TLImagePrintOperation::outputFileNameKey, output}});
        operation->printer()->setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait,
                                                        QMarginsF(36, 36, 36, 36), QPageLayout::Point));
        return true;
    });
    // Declared after the variables that the runner captures by reference, so it is destroyed first
    // and the runner is gone before they are.
    const auto restore = qScopeGuard([] { TLImagePrintOperation::setPanelRunner({}); });
    // Goes straight to the document, without the responder chain.
    shown.document->printDocument(nullptr);

    // The factory scale factor of 1 appears in the box as 100 percent.
    QCOMPARE(scaleShown, 100.0);
    QFile pdf(output);
    QVERIFY(pdf.open(QIODevice::ReadOnly));
    // The whole picture, fitted to the printable area.
    const QList<Rect> pictures = placedPictures(pdf.readAll());
    QCOMPARE(pictures.size(), 1);
    // The width limits the fit: 540 / 300 = 1.8 against 720 / 200 = 3.6, so the picture becomes
    // 540 × 360, centred at y = 216.
    QVERIFY2(nearly(pictures.first(), Rect(36, 216, 540, 360)), qPrintable(describe(pictures.first())));
}
