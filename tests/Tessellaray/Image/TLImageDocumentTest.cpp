/*
 * Tests an image document from reading a file to saving it, by writing small synthetic pictures
 * into a temporary folder, opening them as documents and decoding what the saves produce. Helpers
 * build the option maps and look at corners, metadata and log entries, while a fake window
 * controller supplies the size and rotation that a real window would. Save panels, alerts,
 * services and decode thresholds are replaced for the length of a test and have to be put back,
 * because they are shared by the whole process. The stored save options are shared too, so init
 * resets them before each run. Failure tests check the old file, the folder listing and the
 * document's state together.
 */
#include "tests/Tessellaray/Image/TLImageDocumentTest.h"

#include "Platform/Documents/DocumentError.h"
#include "Platform/Documents/SavePanel.h"
#include "Platform/Documents/WindowController.h"
#include "Platform/Images/ImageDestination.h"
#include "Platform/Images/ImageProperties.h"
#include "Platform/Images/ImageSource.h"
#include "Platform/Menus/MenuItem.h"
#include "Platform/Types/TypeRegistry.h"
#include "Platform/Windows/Alert.h"
#include "Platform/Windows/Window.h"
#include "Tessellaray/Source/Core/TLApplication.h"
#include "Tessellaray/Source/Core/TLDocumentController.h"
#include "Tessellaray/Source/Core/TLLogPanelController.h"
#include "Tessellaray/Source/Core/TLPreferenceKeys.h"
#include "Tessellaray/Source/Core/TLPreferences.h"
#include "Tessellaray/Source/Core/TLWindowStateKeys.h"
#include "Tessellaray/Source/Image/TLImage.h"
#include "Tessellaray/Source/Image/TLImageDisplaying.h"
#include "Tessellaray/Source/Core/TLBackgroundTask.h"
#include "Tessellaray/Source/Image/TLImageDocument.h"
#include "Tessellaray/Source/Image/TLImageSaveAccessoryView.h"
#include "tests/Platform/Images/TestImages.h"
#include "tests/Tessellaray/Core/ServiceDoubles.h"
#include "tests/Support/ScratchVolume.h"

#include <QApplication>
#include <QCheckBox>
#include <QCollator>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>

#include <unistd.h>

using platform::ImageProperties;
using platform::Rect;
using platform::Size;
using platform::TypeRegistry;
using namespace tl::test;

namespace {


// Stands in for the image window: shows the picture turned and at a size of the test's choice.
class FakeImageWindowController : public platform::WindowController, public TLImageDisplaying
{
public:
    FakeImageWindowController() : platform::WindowController(new platform::Window) {}

    // Tests assign these three fields directly, and the document reads them through the overrides
    // below. A change made between two saves is therefore seen by the second one without any
    // signal or refresh.
    Size shownSize;
    Size fullSize;
    TLTransform shownTransform;

    Size currentSize() const override { return shownSize; }
    Size contentSize() const override { return fullSize; }
    TLTransform transform() const override { return shownTransform; }
};

// An unopenable file gives the same empty array as an empty one, so a comparison is meaningful
// only against content that is not empty, as the callers use.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Goes to the file again on each call and takes page 0, so the result shows what was written and
// not what the document still holds in memory.
QImage decoded(const QString &path)
{
    return platform::ImageSource::fromFile(path).image(0).toImage();
}

QVariantMap propertiesOfFile(const QString &path)
{
    return platform::ImageSource::fromFile(path).properties(0);
}

// Gives null when the file can't be read and drops the reason, so callers check the pointer before
// they use it. Tests that need the error, or options set before reading, construct the document
// themselves.
std::unique_ptr<TLImageDocument> openDocument(const QString &path, const QString &type)
{
    auto document = std::make_unique<TLImageDocument>();
    if (!document->initWithContentsOfURL(QUrl::fromLocalFile(path), type, nullptr))
        return nullptr;
    return document;
}

// Each test passes just the options it is about. The type is repeated here although saveToURL
// takes one too, since the save panel starts from this map and the stored preferences have the
// same shape. The TIFF number is the value the file's Compression tag is expected to hold.
QVariantMap settings(const QString &type, double quality = 0.9, bool progressive = false,
                     int tiffCompression = 1, bool preserveAlpha = true)
{
    return {{TLImageDocument::fileTypeKey, type},
            {TLImageDocument::qualityKey, quality},
            {TLImageDocument::progressiveKey, progressive},
            {TLImageDocument::tiffCompressionKey, tiffCompression},
            {TLImageDocument::preserveAlphaKey, preserveAlpha}};
}

// Expected colours come in the order top left, top right, bottom left, bottom right, and there
// must be four of them. The comparison allows a small difference because lossy types shift colours
// slightly. A failed check here leaves just this helper: the test is marked as failed, but the
// caller runs on.
void compareCorners(const QImage &image, const QList<QColor> &expected)
{
    QVERIFY(!image.isNull());
    const Corner corners[] = {TopLeft, TopRight, BottomLeft, BottomRight};
    for (int i = 0; i < 4; ++i)
        QVERIFY2(
            nearlyEqual(cornerColor(image, corners[i]), expected[i]),
            qPrintable(QStringLiteral("corner %1 is %2").arg(i).arg(cornerColor(image, corners[i]).name())));
}

// Noise, which no codec packs small: quality makes a difference in size, and the file is as
// large as the side makes it.
QImage noise(int side)
{
    // RGB32 ignores the top byte of a pixel, so the 24 bits left after the shift are exactly red,
    // green and blue.
    QImage noisy(side, side, QImage::Format_RGB32);
    // A fixed seed makes the same picture on every run, so file sizes compared by the tests are
    // repeatable.
    quint32 seed = 7;
    for (int y = 0; y < noisy.height(); ++y) {
        for (int x = 0; x < noisy.width(); ++x) {
            // The multiplication wraps modulo 2 to the 32nd, which unsigned arithmetic defines.
            seed = seed * 1664525u + 1013904223u;
            // The lowest bits of such a generator repeat after very few steps: bit 0 has a period
            // of at most 2, bit 1 of at most 4. Shifting by 8 drops them, as they would put a
            // regular pattern into the noise that a codec could pack.
            noisy.setPixel(x, y, seed >> 8);
        }
    }
    return noisy;
}

QString newestLogEntry()
{
    // The log lists its newest entry first, so the front of the list is the message a test has
    // just caused. An empty log gives an empty string.
    const QList<QVariantMap> entries = TLLogPanelController::sharedInstance()->entries();
    return entries.isEmpty() ? QString() : entries.first().value(QStringLiteral("message")).toString();
}

// A JPEG whose start-of-frame marker is the progressive one.
bool isProgressiveJPEG(const QByteArray &data)
{
    // FFC2 opens a progressive frame and FFC0 a baseline one. Within compressed picture data an FF
    // byte is followed by a stuffed 00 or belongs to a restart marker, so neither pair can come
    // from the pixels.
    return data.contains(QByteArray::fromHex("ffc2")) && !data.contains(QByteArray::fromHex("ffc0"));
}

} // namespace

// Runs once before the first test; a failure here makes the framework skip all the others, which
// could not work without the folder or the default options.
void TLImageDocumentTest::initTestCase()
{
    QVERIFY(m_folder.isValid());
    // The factory defaults, as the program registers them at launch.
    TLApplication::initializeClass();
    // The tests restore and compare against these defaults, so an empty map would make such
    // comparisons meaningless.
    QVERIFY(TLPreferences::objectForKey(SaveImageSettings).toMap().contains(TLImageDocument::qualityKey));
}

// A save through the panel stores its options for the next picture. Without this reset, the type
// offered in one test or row would depend on what an earlier one had saved.
void TLImageDocumentTest::init()
{
    TLPreferences::restoreDefaultValueForKey(SaveImageSettings);
}

// The runners capture locals of the test by reference. The framework calls this even after a check
// has made the test return early, so no later panel can reach variables that are gone.
void TLImageDocumentTest::cleanup()
{
    platform::SavePanel::setTestRunner({});
}

// Gives the full path, or an empty string when the file could not be opened or took fewer bytes
// than given. An existing file of that name is replaced, which lets the rows of a test reuse one
// name. The file is closed on return, before the caller opens it.
QString TLImageDocumentTest::writeFile(const QString &name, const QByteArray &data) const
{
    const QString path = m_folder.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(data) != data.size())
        return QString();
    return path;
}

// A page count of 0 is how a row says that reading must fail; its size is then not looked at.
void TLImageDocumentTest::readsImagesAndTheirPages_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("type");
    QTest::addColumn<int>("pages");
    QTest::addColumn<QSizeF>("size");
    QTest::newRow("JPEG") << encoded(quadrants(40, 30), TypeRegistry::jpegType) << TypeRegistry::jpegType << 1 << QSizeF(40, 30);
    QTest::newRow("PNG") << encoded(quadrants(40, 30, true), TypeRegistry::pngType) << TypeRegistry::pngType << 1 << QSizeF(40, 30);
    // Several pages of one size, so that the page count is what differs from the rows above.
    QTest::newRow("TIFF pages") << multiPageTiff(3, 24, 16) << TypeRegistry::tiffType << 3 << QSizeF(24, 16);
    QTest::newRow("not an image") << QByteArray("just text") << TypeRegistry::jpegType << 0 << QSizeF();
}

void TLImageDocumentTest::readsImagesAndTheirPages()
{
    QFETCH(QByteArray, data);
    QFETCH(QString, type);
    QFETCH(int, pages);
    QFETCH(QSizeF, size);
    // The row's tag serves as the suffix, as in \"read.TIFF pages\", so the name says nothing
    // useful about the format. The type is handed over explicitly.
    const QString path = writeFile(QStringLiteral("read.%1").arg(QTest::currentDataTag()), data);
    TLImageDocument document;
    platform::Error error;
    const bool read = document.initWithContentsOfURL(QUrl::fromLocalFile(path), type, &error);
    QCOMPARE(read, pages > 0);
    // A refused file must leave the document as empty as before, with no image and no pages, and
    // not half filled. The checks further down need an image, so the test ends here.
    if (!read) {
        QVERIFY(!document.image());
        QCOMPARE(document.imageCount(), quint64(0));
        return;
    }
    QCOMPARE(document.imageCount(), quint64(pages));
    QCOMPARE(document.naturalContentSize(), std::optional<QSizeF>(size));
    QCOMPARE(document.fileInfo().fileSize(), quint64(data.size()));
    QVERIFY(!document.isDocumentEdited());
    // Pages are counted from 0: the TIFF with 3 pages is asked for index 2, the single pictures
    // for index 0. The last page is the highest index that has to be accepted.
    document.setImageIndex(quint64(pages - 1));
    QCOMPARE(document.imageIndex(), quint64(pages - 1));
}

// Ties three lists together: what the encoder supports, what the document calls native and what
// the save options offer. A type added to the writable ones has to satisfy all of them and keep
// its place by displayed name.
void TLImageDocumentTest::writableTypesAreEncodableAndSorted()
{
    const QStringList types = TLImageDocument::writableTypes();
    QVERIFY(types.contains(TypeRegistry::jpegType));
    QVERIFY(types.contains(TypeRegistry::pngType));
    QVERIFY(types.contains(TypeRegistry::tiffType));
    QStringList names;
    for (const QString &type : types) {
        // The message names the type, since a bare failure inside the loop would not tell which
        // one it was.
        QVERIFY2(platform::ImageDestination::supportedTypes().contains(type), qPrintable(type));
        QVERIFY(TLImageDocument::isNativeType(type));
        names.append(TLDocumentController::sharedDocumentController()->displayNameForType(type));
    }
    // Order is judged on the names people read and without regard to case, not on the type
    // identifiers. Plain string comparison would put all capitals before small letters and
    // disagree with the list.
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // is_sorted asks whether an element comes before its predecessor, so the comparison has to be
    // a strict less-than. Two equal names next to each other still count as sorted.
    QVERIFY(std::is_sorted(names.cbegin(), names.cend(), [&collator](const QString &a, const QString &b) {
        return collator.compare(a, b) < 0;
    }));
    for (const char *never : {"com.apple.pict", "com.sgi.sgi-image", "com.adobe.photoshop-image"})
        QVERIFY(!TLImageDocument::isNativeType(QString::fromLatin1(never)));

    // One entry for each writable type, beginning with the same one: the two lists are expected to
    // run in step.
    QCOMPARE(TLImageDocument::saveFileTypes().size(), types.size());
    QCOMPARE(TLImageDocument::saveFileTypes().first().value(QStringLiteral("name")).toString(),
             names.first());
    // The options depend on the type's name alone. The pict type is refused as native just above,
    // yet it still has an answer here.
    QCOMPARE(TLImageDocument::saveFileTypeOptions(QStringLiteral("public.jpeg-2000")),
             QStringLiteral("JPEG-2000"));
    QCOMPARE(TLImageDocument::saveFileTypeOptions(QStringLiteral("com.apple.pict")), QStringLiteral("Alpha"));
    QCOMPARE(TLImageDocument::saveFileTypeOptions(QStringLiteral("com.adobe.pdf")), QStringLiteral("None"));
}

// The rows are made from the list at run time, so a newly writable type is tested without a change
// here.
void TLImageDocumentTest::saveAsWritesEveryWritableType_data()
{
    QTest::addColumn<QString>("type");
    for (const QString &type : TLImageDocument::writableTypes())
        QTest::newRow(qPrintable(type)) << type;
}

// A full round trip: the picture goes out in the given type, is decoded again from disk, and must
// match in type, size, corners and resolution. Then the document itself must have moved to the new
// file while the source stays as it was.
void TLImageDocumentTest::saveAsWritesEveryWritableType()
{
    QFETCH(QString, type);
    // A PDF page is as large as the picture at its resolution: it keeps 72 dpi here.
    const QVariantMap dpi300 = type == TypeRegistry::pdfType
        ? QVariantMap()
        : QVariantMap{{ImageProperties::dpiWidth, 300.0}, {ImageProperties::dpiHeight, 300.0}};
    const QString source = writeFile(QStringLiteral("every.png"), encoded(quadrants(40, 30), TypeRegistry::pngType, dpi300));
    auto document = openDocument(source, TypeRegistry::pngType);
    QVERIFY(document);
    document->setSaveSettings(settings(type));
    // Dots become dashes so that the target has no suffix: public.jpeg-2000 would give
    // every-public-jpeg-2000. The type found on reading must then come from the content. The
    // QString copy is needed because replace changes the string it is called on.
    const QString target = m_folder.filePath(QStringLiteral("every-") + QString(type).replace('.', '-'));
    platform::Error error;
    QVERIFY2(
        document->saveToURL(QUrl::fromLocalFile(target), type, platform::Document::SaveAsOperation, &error),
        qPrintable(error.localizedDescription()));

    const platform::ImageSource written = platform::ImageSource::fromFile(target);
    // Asked of the file, not of the document, which would just repeat the type it was told.
    QCOMPARE(written.type(), type);
    QImage pixels = written.image(0).toImage();
    QCOMPARE(pixels.size(), QSize(40, 30));
    compareCorners(pixels, {Qt::red, Qt::green, Qt::blue, Qt::yellow});
    // The resolution goes along wherever the type has a place for it.
    if (type != TypeRegistry::gifType && type != TypeRegistry::pdfType) {
        // The tolerance covers formats that store whole dots per metre. 300 dpi is 11811.02 dots
        // per metre, stored as 11811, which reads back as 299.9994.
        const double dpi = propertiesOfFile(target).value(ImageProperties::dpiWidth).toDouble();
        QVERIFY2(std::abs(dpi - 300) < 0.05, qPrintable(QString::number(dpi)));
    }
    // The document is now the new file, read again.
    QCOMPARE(document->filePath(), target);
    QCOMPARE(document->fileType(), type);
    // A resolution of 300 dpi must not shrink the natural size, which stays at the 40 by 30
    // pixels.
    QCOMPARE(document->image()->naturalSize(), (Size{40, 30}));
    QVERIFY(!document->isDocumentEdited());
    // Encoding the same picture again has to give the same bytes for this comparison to hold, so
    // encoded must stay deterministic.
    QCOMPARE(readAll(source), encoded(quadrants(40, 30), TypeRegistry::pngType, dpi300));
}

// Crop, rotation and shown size all have to reach the file, in that order. The crop is given in
// the coordinates of the unturned picture, the shown size in those of the turned one.
void TLImageDocumentTest::saveWritesThePictureAsTheWindowShowsIt()
{
    const QString source = writeFile(QStringLiteral("turned.jpg"), encoded(quadrants(40, 30), TypeRegistry::jpegType));
    auto document = openDocument(source, TypeRegistry::jpegType);
    QVERIFY(document);
    auto *window = new FakeImageWindowController;
    // From here on the document takes rotation and sizes from this window, through the
    // TLImageDisplaying interface.
    document->addWindowController(window);
    window->shownTransform.setRotation(90);
    // The left half (red above blue), turned a quarter clockwise: blue comes to the left.
    document->setCropRect(Rect(platform::Point{0, 0}, Size{20, 30}));
    document->setSaveSettings(settings(TypeRegistry::pngType));

    const QString full = m_folder.filePath(QStringLiteral("turned-full.png"));
    // SaveTo writes a copy and leaves the document on its source, so the second save below starts
    // from the same picture, crop and rotation.
    QVERIFY(document->saveToURL(QUrl::fromLocalFile(full), TypeRegistry::pngType, platform::Document::SaveToOperation,
                                nullptr));
    const QImage fullPixels = decoded(full);
    // The crop of 20 by 30 lies on its side after the quarter turn, hence 30 by 20. A rotation
    // applied before the crop would cut out a different part and show other colours in the
    // corners.
    QCOMPARE(fullPixels.size(), QSize(30, 20));
    compareCorners(fullPixels, {Qt::blue, Qt::red, Qt::blue, Qt::red});

    // At the size shown: half the cropped size, already turned.
    window->shownSize = Size{15, 10};
    // With this value the save takes its size from the window's currentSize instead of the full
    // cropped picture.
    document->setSaveDimensions(1);
    const QString shown = m_folder.filePath(QStringLiteral("turned-shown.png"));
    QVERIFY(document->saveToURL(QUrl::fromLocalFile(shown), TypeRegistry::pngType, platform::Document::SaveToOperation,
                                nullptr));
    const QImage shownPixels = decoded(shown);
    QCOMPARE(shownPixels.size(), QSize(15, 10));
    compareCorners(shownPixels, {Qt::blue, Qt::red, Qt::blue, Qt::red});
}

// Checks that the options have an effect on the bytes, since a save that ignored them would still
// produce a readable file.
void TLImageDocumentTest::lossyAndTiffOptionsReachTheFile()
{
    const QString source = writeFile(QStringLiteral("noisy.png"), encoded(noise(64), TypeRegistry::pngType));
    auto document = openDocument(source, TypeRegistry::pngType);
    QVERIFY(document);
    // A failed save gives an empty array, so the isEmpty checks below cover both a refused save
    // and an empty file. SaveTo keeps the noisy source as the document's picture, which lets each
    // call start from the same pixels and not from an already compressed copy.
    auto saveTo = [&](const QString &name, const QVariantMap &options) {
        document->setSaveSettings(options);
        const QString path = m_folder.filePath(name);
        const QString type = options.value(TLImageDocument::fileTypeKey).toString();
        return document->saveToURL(QUrl::fromLocalFile(path), type, platform::Document::SaveToOperation,
                                   nullptr)
                   ? readAll(path)
                   : QByteArray();
    };
    const QByteArray low = saveTo(QStringLiteral("low.jpg"), settings(TypeRegistry::jpegType, 0.2, false));
    const QByteArray high = saveTo(QStringLiteral("high.jpg"), settings(TypeRegistry::jpegType, 0.95, false));
    const QByteArray progressive = saveTo(QStringLiteral("progressive.jpg"), settings(TypeRegistry::jpegType, 0.5, true));
    QVERIFY(!low.isEmpty() && !high.isEmpty() && !progressive.isEmpty());
    // A factor of two is far more than chance differences between encodings would give. Flat
    // colours would pack small at either quality and could not show it.
    QVERIFY(low.size() * 2 < high.size());
    QVERIFY(!isProgressiveJPEG(low));
    QVERIFY(isProgressiveJPEG(progressive));

    for (int compression : {1, 5, 32773}) {
        const QString name = QStringLiteral("compressed-%1.tif").arg(compression);
        QVERIFY(!saveTo(name, settings(TypeRegistry::tiffType, 0.9, false, compression)).isEmpty());
        // A missing tag would turn into 0, which none of the three values equals, so it fails the
        // comparison as well.
        const QVariantMap tiff =
            propertiesOfFile(m_folder.filePath(name)).value(ImageProperties::tiffDictionary).toMap();
        QCOMPARE(tiff.value(QStringLiteral("Compression")).toInt(), compression);
    }
}

// The alpha channel is expected just where the picture has one and the option asks for it. Asking
// for it on an opaque picture must not invent one.
void TLImageDocumentTest::alphaIsKeptOnlyWhenAskedAndPresent_data()
{
    QTest::addColumn<bool>("transparent");
    QTest::addColumn<bool>("preserve");
    QTest::addColumn<bool>("kept");
    QTest::newRow("transparent, kept") << true << true << true;
    QTest::newRow("transparent, dropped") << true << false << false;
    QTest::newRow("opaque, asked") << false << true << false;
}

void TLImageDocumentTest::alphaIsKeptOnlyWhenAskedAndPresent()
{
    QFETCH(bool, transparent);
    QFETCH(bool, preserve);
    QFETCH(bool, kept);
    const QString source =
        writeFile(QStringLiteral("alpha.png"), encoded(quadrants(20, 20, transparent), TypeRegistry::pngType));
    auto document = openDocument(source, TypeRegistry::pngType);
    QVERIFY(document);
    QCOMPARE(document->hasAlpha(), transparent);
    document->setSaveSettings(settings(TypeRegistry::pngType, 0.9, false, 1, preserve));
    const QString target = m_folder.filePath(QStringLiteral("alpha-out.png"));
    QVERIFY(document->saveToURL(QUrl::fromLocalFile(target), TypeRegistry::pngType, platform::Document::SaveToOperation,
                                nullptr));
    // The metadata has to agree with the pixels, which are checked separately below.
    QCOMPARE(propertiesOfFile(target).value(ImageProperties::hasAlpha).toBool(), kept);
    // An image may carry an alpha channel and still be opaque, so the top left pixel must also be
    // less than fully opaque. That is one of the pixels quadrants makes see-through when asked to.
    QCOMPARE(decoded(target).hasAlphaChannel() && decoded(target).pixelColor(0, 0).alpha() < 255, kept);
}

// Drives a whole Save As through the panel: options in, a changed type and comment out, then the
// written file, the stored preferences and the next panels. The steps build on each other, since
// the later panels are judged by what the first save left behind.
void TLImageDocumentTest::savePanelCarriesOptionsAndMetadata()
{
    const QVariantMap properties{
        {ImageProperties::tiffDictionary, QVariantMap{{QStringLiteral("Make"), QStringLiteral("Testmaker")},
                                                      {QStringLiteral("Orientation"), 6}}},
        {ImageProperties::exifDictionary,
         QVariantMap{{QStringLiteral("UserComment"), QStringLiteral("First note")}}}};
    const QString source =
        writeFile(QStringLiteral("panel.jpg"), encoded(quadrants(40, 30), TypeRegistry::jpegType, properties));
    auto document = openDocument(source, TypeRegistry::jpegType);
    QVERIFY(document);
    const QString folder = m_folder.filePath(QStringLiteral("saved"));
    QVERIFY(QDir().mkpath(folder));

    QStringList allowedWhenShown;
    QStringList allowedAfterChange;
    QString commentShown;
    // The runner takes the place of the panel's modal loop and its result that of the button
    // pressed. QVERIFY returns without a value and so can't be used in a function that returns
    // int, which is why values are collected here and compared after the save.
    platform::SavePanel::setTestRunner([&](platform::SavePanel &panel) {
        auto *options = qobject_cast<TLImageSaveAccessoryView *>(panel.accessoryView.data());
        // Cancelling here makes the save below return false, so a wrong accessory view or panel
        // ends in a failed check instead of a null pointer being used.
        if (!options || document->savePanel() != &panel)
            return int(platform::SavePanel::Cancel);
        // Read before anything is changed: with JPEG as the picture's own type, this is what the
        // panel starts from.
        allowedWhenShown = panel.allowedFileTypes;
        commentShown = options->findChild<QLineEdit *>(QStringLiteral("commentField"))->text();
        // The user picks PNG and writes another comment.
        auto *types = options->findChild<QComboBox *>(QStringLiteral("fileTypePopUp"));
        // Choosing the type in the pop-up has to reach the panel at once, so the allowed types are
        // read again straight after.
        types->setCurrentIndex(types->findData(TypeRegistry::pngType));
        allowedAfterChange = panel.allowedFileTypes;
        QLineEdit *comment = options->findChild<QLineEdit *>(QStringLiteral("commentField"));
        comment->setText(QStringLiteral("Second note"));
        // setText does not emit textEdited, which Qt keeps for changes made by the user. The
        // signal is sent by hand so that the edit arrives as typing would.
        Q_EMIT comment->textEdited(comment->text());
        // The name is given without a suffix; the saved file is expected as panel.png, with the
        // one that fits the type picked.
        panel.choose({folder + QStringLiteral("/panel")});
        return int(platform::SavePanel::OK);
    });
    QVERIFY(document->saveDocumentWithOperation(platform::Document::SaveAsOperation));

    QCOMPARE(allowedWhenShown, QStringList{TypeRegistry::jpegType});
    QCOMPARE(allowedAfterChange, QStringList{TypeRegistry::pngType});
    QCOMPARE(commentShown, QStringLiteral("First note"));
    // The panel and its options are gone; what it chose is remembered.
    QVERIFY(!document->savePanel());
    QVERIFY(!document->saveAccessoryView());
    const QString saved = folder + QStringLiteral("/panel.png");
    QCOMPARE(document->filePath(), saved);
    QCOMPARE(platform::ImageSource::fromFile(saved).type(), TypeRegistry::pngType);
    QCOMPARE(
        TLPreferences::objectForKey(SaveImageSettings).toMap().value(TLImageDocument::fileTypeKey).toString(),
        TypeRegistry::pngType);
    // The folder is stored as binary data and not as a plain path, so the check is just that
    // something was stored.
    QVERIFY(!TLPreferences::objectForKey(LastImageDirectory).toByteArray().isEmpty());

    // The file's metadata travels along, with the new comment and without the orientation that
    // the pixels no longer need.
    const QVariantMap written = propertiesOfFile(saved);
    QCOMPARE(written.value(ImageProperties::tiffDictionary).toMap().value(QStringLiteral("Make")).toString(),
             QStringLiteral("Testmaker"));
    QCOMPARE(written.value(ImageProperties::exifDictionary)
                 .toMap()
                 .value(QStringLiteral("UserComment"))
                 .toString(),
             QStringLiteral("Second note"));
    // A missing orientation counts as 1, upright, so leaving the tag out and writing 1 both pass.
    // The 6 of the source would not: a viewer would turn the picture by it.
    QVERIFY(written.value(ImageProperties::orientation, 1).toInt() == 1);

    // The next panel of this document starts from its own last options, in the folder of the
    // last save; a new document from the stored ones.
    QStringList allowedNext;
    QString directoryNext;
    // This runner replaces the first one and serves both saves below. It cancels, so nothing more
    // is written and both saves report false.
    platform::SavePanel::setTestRunner([&](platform::SavePanel &panel) {
        allowedNext = panel.allowedFileTypes;
        directoryNext = panel.directory;
        return int(platform::SavePanel::Cancel);
    });
    QVERIFY(!document->saveDocumentWithOperation(platform::Document::SaveAsOperation));
    QCOMPARE(allowedNext, QStringList{TypeRegistry::pngType});
    // Canonical paths are compared because the temporary folder may be reached through a symbolic
    // link, and the same folder could then be spelled in two ways.
    QCOMPARE(QFileInfo(directoryNext).canonicalFilePath(), QFileInfo(folder).canonicalFilePath());
    QVERIFY(!document->savePanel());
    // This document has no file, type or earlier options of its own, so PNG can reach its panel
    // just from what the first save stored.
    TLImageDocument fresh;
    QVERIFY(!fresh.saveDocumentWithOperation(platform::Document::SaveAsOperation));
    QCOMPARE(allowedNext, QStringList{TypeRegistry::pngType});
}

// An empty stored type stands for a person who has not chosen one yet. The rows give the order of
// preference: a stored choice wins over the picture's own type, and the own type counts only for
// an opened file.
void TLImageDocumentTest::firstSaveAsOffersThePicturesOwnType_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("untitled");
    QTest::addColumn<QString>("offered");
    QTest::newRow("a PNG, no type chosen yet") << TypeRegistry::pngType << QString() << false << TypeRegistry::pngType;
    QTest::newRow("a JPEG, no type chosen yet") << TypeRegistry::jpegType << QString() << false << TypeRegistry::jpegType;
    QTest::newRow("a PNG after TIFF was chosen") << TypeRegistry::pngType << TypeRegistry::tiffType << false
                                                 << TypeRegistry::tiffType;
    // A contact sheet is made as TIFF pixels; that is no type the user picked.
    QTest::newRow("an untitled TIFF made here") << TypeRegistry::tiffType << QString() << true << TypeRegistry::jpegType;
}

void TLImageDocumentTest::firstSaveAsOffersThePicturesOwnType()
{
    QFETCH(QString, type);
    QFETCH(QString, stored);
    QFETCH(bool, untitled);
    QFETCH(QString, offered);
    // init has just restored the defaults, so without this step the preferences hold no choice
    // made by anyone.
    if (!stored.isEmpty())
        TLPreferences::setObject(settings(stored), SaveImageSettings);
    const QString source = writeFile(QStringLiteral("own-type"), encoded(quadrants(40, 30), type));
    auto document = untitled ? std::make_unique<TLImageDocument>() : openDocument(source, type);
    QVERIFY(document);
    // Type and picture are set without a file path, which is what makes the document untitled. The
    // file on disk merely supplies the pixels.
    if (untitled) {
        document->setFileType(type);
        document->setImage(TLImage::imageWithContentsOfURL(source, true));
    }
    const QString target = m_folder.filePath(QStringLiteral("own-type-saved"));
    QStringList allowed;
    platform::SavePanel::setTestRunner([&](platform::SavePanel &panel) {
        allowed = panel.allowedFileTypes;
        panel.choose({target});
        return int(platform::SavePanel::OK);
    });
    QVERIFY(document->saveDocumentWithOperation(platform::Document::SaveAsOperation));
    QCOMPARE(allowed, QStringList{offered});
    // The path is taken from the document and not from target, because the save may have added a
    // suffix to the chosen name.
    QCOMPARE(platform::ImageSource::fromFile(document->filePath()).type(), offered);
    // What was written is what the next picture is offered.
    QCOMPARE(TLPreferences::objectForKey(SaveImageSettings).toMap().value(TLImageDocument::fileTypeKey).toString(),
             offered);
}

void TLImageDocumentTest::largeSaveStopsWhenCancelled_data()
{
    QTest::addColumn<bool>("escape");
    QTest::newRow("the Cancel button") << false;
    QTest::newRow("Escape in the panel") << true;
}

// Starts a long save over an existing file, cancels it from a timer while it runs, and checks that
// neither the folder nor the document shows a trace of it.
void TLImageDocumentTest::largeSaveStopsWhenCancelled()
{
    QFETCH(bool, escape);
    // Every picture counts as large here: it is written from its file on a worker, behind
    // the progress panel, which shows at once so that the save is still under way.
    const qint64 prompt = TLImage::promptDecodePixels();
    const double threshold = TLBackgroundTask::defaultThreshold();
    TLImage::setPromptDecodePixels(1000);
    TLBackgroundTask::setDefaultThreshold(0);
    const auto restore = qScopeGuard([prompt, threshold] {
        TLImage::setPromptDecodePixels(prompt);
        TLBackgroundTask::setDefaultThreshold(threshold);
    });
    // With 48 million pixels the picture is far above the limit of 1000 set above, and the save
    // lasts long enough for the timer to find the panel.
    const QString source = writeFile(QStringLiteral("large-cancelled.jpg"), encoded(quadrants(8000, 6000), TypeRegistry::jpegType));
    auto document = openDocument(source, TypeRegistry::jpegType);
    QVERIFY(document);
    const QString folder = m_folder.filePath(QStringLiteral("cancelled"));
    QVERIFY(QDir().mkpath(folder));
    // A file already at the target shows whether the save touches it before the new content is
    // complete.
    const QString target = folder + QStringLiteral("/existing.tif");
    const QByteArray old("the old file");
    {
        QFile file(target);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(old) == old.size());
    }
    document->setSaveSettings(settings(TypeRegistry::tiffType, 0.9, false, 5));

    // As a person does: the key or the button once the progress shows.
    bool pressed = false;
    // saveToURL does not return until the save has ended, so the press must come from inside it.
    // The timer fires because events are still handled while the progress panel is up.
    QTimer press;
    press.setInterval(10);
    QObject::connect(&press, &QTimer::timeout, [&] {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            // The panel is looked up anew on every tick by its object name, as it does not exist
            // when the timer starts. Once pressed is set, further ticks do nothing.
            if (pressed || !widget->isVisible() || widget->objectName() != QLatin1String("ProgressPanel"))
                continue;
            // Set before the key or click is sent, so that a tick arriving while that is being
            // handled can't press a second time.
            pressed = true;
            if (escape)
                QTest::keyClick(widget, Qt::Key_Escape);
            else
                widget->findChild<QPushButton *>(QStringLiteral("cancelButton"))->click();
        }
    });
    press.start();
    platform::Error error;
    const bool saved = document->saveToURL(QUrl::fromLocalFile(target), TypeRegistry::tiffType,
                                           platform::Document::SaveAsOperation, &error);
    press.stop();
    // Without this check, a save that finished too quickly would fail further down with a
    // misleading message.
    QVERIFY2(pressed, "the save ended before its progress showed");
    QVERIFY(!saved);
    // Cancelling has its own error code, which lets callers tell it from a real failure.
    QCOMPARE(error.code(), qint64(platform::DocumentError::UserCancelled));
    // Nothing of the save is left, the old file is as it was, and the document is still the
    // picture it was.
    QCOMPARE(readAll(target), old);
    // Hidden files are listed too, as a temporary file left behind could be one.
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("existing.tif")});
    QCOMPARE(document->filePath(), source);
}

// An export goes through the same panel and options as Save As, but the document must stay on its
// PNG. The chosen type is stored for the next panel all the same.
void TLImageDocumentTest::exportKeepsTheDocumentsFile()
{
    const QString source = writeFile(QStringLiteral("export.png"), encoded(quadrants(20, 20), TypeRegistry::pngType));
    auto document = openDocument(source, TypeRegistry::pngType);
    QVERIFY(document);
    const QString target = m_folder.filePath(QStringLiteral("exported.tif"));
    platform::SavePanel::setTestRunner([&](platform::SavePanel &panel) {
        auto *options = qobject_cast<TLImageSaveAccessoryView *>(panel.accessoryView.data());
        auto *types = options->findChild<QComboBox *>(QStringLiteral("fileTypePopUp"));
        types->setCurrentIndex(types->findData(TypeRegistry::tiffType));
        panel.choose({target});
        return int(platform::SavePanel::OK);
    });
    // The action is sent by its selector name, the way a menu item would, so the dispatch from
    // name to method is tested too.
    QVERIFY(document->performAction(QStringLiteral("exportDocument:"), nullptr));
    QCOMPARE(platform::ImageSource::fromFile(target).type(), TypeRegistry::tiffType);
    QCOMPARE(document->filePath(), source);
    QCOMPARE(document->fileType(), TypeRegistry::pngType);
    QCOMPARE(
        TLPreferences::objectForKey(SaveImageSettings).toMap().value(TLImageDocument::fileTypeKey).toString(),
        TypeRegistry::tiffType);
}

// For an opened picture that was not edited, Save and Revert are disabled while Save As stays
// available. A save called directly, past the menu, has to refuse as well.
void TLImageDocumentTest::plainSaveNeverWritesAnOpenedFile()
{
    const QByteArray original = encoded(quadrants(20, 20), TypeRegistry::pngType);
    const QString source = writeFile(QStringLiteral("plain.png"), original);
    auto document = openDocument(source, TypeRegistry::pngType);
    QVERIFY(document);
    document->addWindowController(new FakeImageWindowController);
    platform::MenuItem save(QStringLiteral("Save"), QStringLiteral("saveDocument:"));
    platform::MenuItem saveAs(QStringLiteral("Save As"), QStringLiteral("saveDocumentAs:"));
    platform::MenuItem revert(QStringLiteral("Revert"), QStringLiteral("revertDocumentToSaved:"));
    QVERIFY(!document->validateMenuItem(&save));
    QVERIFY(!document->validateMenuItem(&revert));
    QVERIFY(document->validateMenuItem(&saveAs));

    // The options ask for JPEG while the file is a PNG, so a save that went through would change
    // the bytes compared below.
    document->setSaveSettings(settings(TypeRegistry::jpegType));
    platform::Error error;
    QVERIFY(!document->saveToURL(document->fileURL(), TypeRegistry::pngType, platform::Document::SaveOperation, &error));
    QCOMPARE(readAll(source), original);
    // Looks through the whole test folder for a temporary file of the save. Names used by other
    // tests must therefore not contain \".saving\".
    QCOMPARE(QDir(m_folder.path()).entryList(QDir::Hidden | QDir::Files).filter(QStringLiteral(".saving")),
             QStringList());

    // Edited, it can be saved and reverted; the save itself still writes nothing over the file.
    document->updateChangeCount(platform::Document::ChangeDone);
    // One counted change is enough to turn both items on; Save As needed none.
    QVERIFY(document->validateMenuItem(&save));
    QVERIFY(document->validateMenuItem(&revert));
}

// The first two rows differ just in the slideshow flag, and so do the two for export, which shows
// that the slideshow alone disables them. Moving to the trash is the command that stays available
// there.
void TLImageDocumentTest::menuFollowsFileEditsAndSlideshow_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("hasFile");
    QTest::addColumn<bool>("edited");
    QTest::addColumn<bool>("inSlideshow");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("save, from data") << "saveDocument:" << false << true << false << true;
    QTest::newRow("save, in slideshow") << "saveDocument:" << false << true << true << false;
    QTest::newRow("save all, unedited") << "saveAllDocuments:" << true << false << false << false;
    QTest::newRow("save all, edited") << "saveAllDocuments:" << true << true << false << true;
    QTest::newRow("revert, no file") << "revertDocumentToSaved:" << false << true << false << false;
    QTest::newRow("export") << "exportDocument:" << true << false << false << true;
    QTest::newRow("export, in slideshow") << "exportDocument:" << true << false << true << false;
    QTest::newRow("print, in slideshow") << "printDocument:" << true << false << true << false;
    QTest::newRow("trash, in slideshow") << "moveFileToTrash:" << true << false << true << true;
}

// Builds the state from the row's flags alone, without reading a picture, because menu validation
// is what is tested.
void TLImageDocumentTest::menuFollowsFileEditsAndSlideshow()
{
    QFETCH(QString, action);
    QFETCH(bool, hasFile);
    QFETCH(bool, edited);
    QFETCH(bool, inSlideshow);
    QFETCH(bool, enabled);
    // Every window is the slideshow's, or none is.
    class EveryWindow : public tl::test::SlideshowRecorder
    {
    public:
        bool slideshow = false;
        // A null window never belongs to the slideshow, even when the flag is set.
        bool isSlideshowWindow(const platform::Window *shown) const override { return slideshow && shown; }
    };
    EveryWindow slideshows;
    slideshows.slideshow = inSlideshow;
    // Declared after the service it points to, so it goes out of scope first and never outlives
    // it. The document below is declared later still and is destroyed while the replacement is in
    // place.
    const TLService<TLSlideshowService>::Replacement installed(&slideshows);
    TLImageDocument document;
    // Gives the document a window for the slideshow service to be asked about; without one, the
    // slideshow rows would have nothing to recognise.
    document.addWindowController(new FakeImageWindowController);
    // Only the path is set. The document then counts as having a file, though its picture was
    // never loaded.
    if (hasFile)
        document.setFilePath(writeFile(QStringLiteral("menu.png"), encoded(quadrants(10, 10), TypeRegistry::pngType)));
    if (edited)
        document.updateChangeCount(platform::Document::ChangeDone);
    platform::MenuItem item(QStringLiteral("Item"), action);
    const bool validated = document.validateMenuItem(&item);
    QCOMPARE(validated, enabled);
}

// The two causes must stay apart in the error: a folder without write permission is reported as
// such, a picture that can't be read any more as an unknown write error.
void TLImageDocumentTest::failedSaveLeavesTheOldFile_data()
{
    QTest::addColumn<bool>("lockFolder");
    QTest::addColumn<qint64>("code");
    QTest::newRow("folder not writable") << true << qint64(platform::DocumentError::FileWriteNoPermission);
    QTest::newRow("picture gone") << false << qint64(platform::DocumentError::FileWriteUnknown);
}

// Either failure has to leave the old file, the folder, the document's path and the stored options
// as they were.
void TLImageDocumentTest::failedSaveLeavesTheOldFile()
{
    QFETCH(bool, lockFolder);
    QFETCH(qint64, code);
    // Permissions do not hold root back, so the save would succeed and the row would fail for the
    // wrong reason.
    if (lockFolder && ::geteuid() == 0)
        QSKIP("root writes into read-only folders");
    const QString source = writeFile(QStringLiteral("failing.png"), encoded(quadrants(20, 20), TypeRegistry::pngType));
    // Pixels are read when first needed: a file moved away after opening has none to give.
    // A document outside the recent items renders no thumbnail, which would read them at once.
    auto document = std::make_unique<TLImageDocument>();
    document->setAddToOpenRecentList(false);
    QVERIFY(document->initWithContentsOfURL(QUrl::fromLocalFile(source), TypeRegistry::pngType, nullptr));
    // The target folder stays writable in this row, so the missing pixels are the one thing that
    // can stop the save.
    if (!lockFolder)
        QVERIFY(QFile::remove(source));
    const QString folder = m_folder.filePath(QStringLiteral("failing-%1").arg(QTest::currentDataTag()));
    QVERIFY(QDir().mkpath(folder));
    const QString target = folder + QStringLiteral("/existing.jpg");
    const QByteArray old("the old file");
    {
        QFile file(target);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(old);
    }
    // Reading and entering stay allowed, so the old file can still be found. Without the write
    // permission no entry can be created, renamed or removed in the folder.
    if (lockFolder)
        QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
    document->setSaveSettings(settings(TypeRegistry::jpegType));
    platform::Error error;
    const bool saved = document->saveToURL(QUrl::fromLocalFile(target), TypeRegistry::jpegType,
                                           platform::Document::SaveAsOperation, &error);
    // Done before the first check, since a failed check returns at once and would leave a folder
    // whose files can't be removed with the temporary folder.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QVERIFY(!saved);
    QCOMPARE(error.code(), code);
    // The message has to name the file the person chose and not a temporary one.
    QVERIFY(error.localizedDescription().contains(QStringLiteral("existing.jpg")));
    QCOMPARE(readAll(target), old);
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("existing.jpg")});
    QCOMPARE(document->filePath(), source);
    // A failed save stores no options.
    QCOMPARE(TLPreferences::objectForKey(SaveImageSettings),
             TLApplication::factoryDefaults().value(SaveImageSettings));
}

// Covers both operations with both causes. The rows with replacing put a file at the target first,
// which a failed save must not damage.
void TLImageDocumentTest::failedSaveKeepsTheEditedPicture_data()
{
    QTest::addColumn<int>("operation");
    QTest::addColumn<bool>("fullVolume"); // else a folder that cannot be written
    QTest::addColumn<bool>("replacing");
    QTest::addColumn<qint64>("code");
    const int save = platform::Document::SaveOperation;
    const int saveAs = platform::Document::SaveAsOperation;
    const qint64 unknown = platform::DocumentError::FileWriteUnknown;
    const qint64 denied = platform::DocumentError::FileWriteNoPermission;
    QTest::newRow("Save onto a full volume") << save << true << false << unknown;
    QTest::newRow("Save As over a file on a full volume") << saveAs << true << true << unknown;
    QTest::newRow("Save into a read-only folder") << save << false << false << denied;
    QTest::newRow("Save As over a file in a read-only folder") << saveAs << false << true << denied;
}

// The picture exists only in memory here, so losing it in a failed save would lose the person's
// work. Save and Save As both go through the panel, since the document has no file yet.
void TLImageDocumentTest::failedSaveKeepsTheEditedPicture()
{
    QFETCH(int, operation);
    QFETCH(bool, fullVolume);
    QFETCH(bool, replacing);
    QFETCH(qint64, code);
    if (!fullVolume && ::geteuid() == 0)
        QSKIP("root writes into read-only folders");
    QVERIFY(TLDocumentController::sharedDocumentController());
    // A picture made from image data: untitled and edited, as a pasted one is.
    TLImageDocument document;
    // 160 by 160 pixels are 76,800 bytes of colour. Being noise, they stay large as a PNG, well
    // above the three pages of 4096 bytes required below.
    QVERIFY(document.readFromData(encoded(noise(160), TypeRegistry::pngType), TypeRegistry::pngType, nullptr));
    document.setFileType(TypeRegistry::pngType);
    document.setAddToOpenRecentList(false);
    document.updateChangeCount(platform::Document::ChangeDone);
    document.setSaveSettings(settings(TypeRegistry::pngType));
    // What the save would write, where there is room for it.
    const QString roomy = m_folder.filePath(QStringLiteral("roomy.png"));
    // SaveTo measures the file without giving the document a path or clearing its edited state,
    // both of which are checked at the end.
    QVERIFY(document.saveToURL(QUrl::fromLocalFile(roomy), TypeRegistry::pngType, platform::Document::SaveToOperation,
                               nullptr));
    const qint64 needed = QFileInfo(roomy).size();
    // Ensures that the volume made below has at least three pages, so that there is room for the
    // old file and the save fails part of the way through, not at its start.
    QVERIFY(needed > 3 * 4096);

    // A volume a page or more short of the file (its pages less those of the file already
    // there), or a folder of this user's that it cannot write.
    std::unique_ptr<ScratchVolume> volume;
    QString folder;
    if (fullVolume) {
        // Integer division rounds down to whole pages. A file of 77,000 bytes needs 19 pages, but
        // 77,000 / 4096 * 4096 gives 73,728 bytes, which is 18, so the last 3,272 bytes find no
        // room.
        volume = std::make_unique<ScratchVolume>("tmpfs", "size=" + QByteArray::number(needed / 4096 * 4096));
        // Not every system lets a test mount a volume; the row is then skipped with the reason and
        // does not fail.
        if (!volume->isValid())
            QSKIP(volume->skipReason());
        folder = volume->path();
    } else {
        // The tag is part of the name so that each row has its own folder, with its spaces turned
        // into dashes.
        folder = m_folder.filePath(QStringLiteral("locked-%1").arg(QTest::currentDataTag()).replace(u' ', u'-'));
        QVERIFY(QDir().mkpath(folder));
    }
    const QString target = folder + QStringLiteral("/picture.png");
    // 4000 bytes fit into a single page of 4096, so on the full volume the old file takes one page
    // from the new one.
    const QByteArray old(4000, 'o');
    if (replacing) {
        QFile file(target);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(old), old.size());
    }
    // Comes after the old file is written, which would be impossible once the folder is locked.
    if (!fullVolume)
        QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
    platform::SavePanel::setTestRunner([&target](platform::SavePanel &panel) {
        panel.choose({target});
        return int(platform::SavePanel::OK);
    });
    // Counted beforehand because earlier tests may have left entries; what matters is the one that
    // is added.
    const int logged = TLLogPanelController::sharedInstance()->countOfEntries();

    const bool saved = document.saveDocumentWithOperation(platform::Document::SaveOperationType(operation));
    // Listed straight after the save and before any check, so it shows the folder just as the save
    // left it.
    const QStringList left = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    // Undone ahead of the checks, so that a failing one can't leave a locked folder behind.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QVERIFY(!saved);
    // The person is told, in the program's words, naming the file they chose.
    QCOMPARE(TLLogPanelController::sharedInstance()->countOfEntries(), logged + 1);
    // Builds the expected text from the row's code and the chosen path. An entry with another
    // reason, or one naming a temporary file, would differ.
    QCOMPARE(newestLogEntry(), platform::DocumentError::make(platform::DocumentError::Code(code), target)
                                   .localizedDescription());
    // The picture is still the edited, untitled one, to be saved elsewhere.
    QVERIFY(document.isDocumentEdited());
    QVERIFY(document.fileURL().isEmpty());
    // Nothing half-written, and the file that was there is as it was.
    QCOMPARE(left, replacing ? QStringList{QStringLiteral("picture.png")} : QStringList());
    if (replacing)
        QCOMPARE(readAll(target), old);
}

// Once the file is written, the save counts as done even if reading it back fails. The document
// moves to the new path, keeps showing the old picture and logs the problem once.
void TLImageDocumentTest::failedReadAfterSaveStillSaves()
{
    // Writes what no reader takes, as a failing disk or a broken encoder might.
    class UnreadableWriter : public TLImageDocument
    {
    public:
        // Replaces just the writing step, so the rest of saveToURL runs as usual. The 7 is the
        // length of \"garbage\" and confirms that all of it was accepted.
        bool writeToURL(const QUrl &url, const QString &, SaveOperationType, const QUrl &,
                        platform::Error *) override
        {
            QFile file(url.toLocalFile());
            return file.open(QIODevice::WriteOnly) && file.write("garbage") == 7;
        }
    };
    const QString source = writeFile(QStringLiteral("reread.png"), encoded(quadrants(20, 20), TypeRegistry::pngType));
    UnreadableWriter document;
    QVERIFY(document.initWithContentsOfURL(QUrl::fromLocalFile(source), TypeRegistry::pngType, nullptr));
    // Holding the pointer makes the later comparison one of identity: the document must keep this
    // very object, not an equal one read again.
    const std::shared_ptr<TLImage> shown = document.image();
    const int logged = TLLogPanelController::sharedInstance()->countOfEntries();
    const QString target = m_folder.filePath(QStringLiteral("reread-out.png"));
    QVERIFY(document.saveToURL(QUrl::fromLocalFile(target), TypeRegistry::pngType, platform::Document::SaveAsOperation,
                               nullptr));
    QCOMPARE(document.filePath(), target);
    QCOMPARE(document.image(), shown);
    QCOMPARE(TLLogPanelController::sharedInstance()->countOfEntries(), logged + 1);
}

// Each side is rounded on its own to the nearest whole pixel: 999.6 becomes 1000 and 750.4 becomes
// 750, while 1999.5 becomes 2000 and 1500.49 becomes 1500.
void TLImageDocumentTest::dimensionStringsRoundEachSide()
{
    const QString source = writeFile(QStringLiteral("sizes.png"), encoded(quadrants(20, 20), TypeRegistry::pngType));
    auto document = openDocument(source, TypeRegistry::pngType);
    QVERIFY(document);
    // There is no window yet, so the size comes from the picture itself. With a window, the same
    // string follows its contentSize, as the last check shows.
    QCOMPARE(document->originalDimensionsString(), QStringLiteral("Original (20 x 20)"));
    auto *window = new FakeImageWindowController;
    window->shownSize = Size{999.6, 750.4};
    window->fullSize = Size{1999.5, 1500.49};
    document->addWindowController(window);
    QCOMPARE(document->currentDimensionsString(), QStringLiteral("Current (1000 x 750)"));
    QCOMPARE(document->originalDimensionsString(), QStringLiteral("Original (2000 x 1500)"));
}

// An embedded orientation of 6 calls for a quarter turn clockwise, so the default window state
// starts at 90 degrees.
void TLImageDocumentTest::defaultWindowStateTurnsAsTheFileSays()
{
    const QVariantMap sideways{
        {ImageProperties::tiffDictionary, QVariantMap{{QStringLiteral("Orientation"), 6}}}};
    const QString source =
        writeFile(QStringLiteral("sideways.jpg"), encoded(quadrants(40, 30), TypeRegistry::jpegType, sideways));
    auto document = openDocument(source, TypeRegistry::jpegType);
    QVERIFY(document);
    QCOMPARE(document->embeddedOrientation(), std::optional<qint32>(6));
    QCOMPARE(document->defaultWindowState().value(TLWindowStateRotationKey).toInt(), 90);
    document->setPreservesEmbeddedOrientation(false);
    // The key is left out altogether and not set to 0, so a reader of the state has to cope with
    // its absence.
    QVERIFY(!document->defaultWindowState().contains(TLWindowStateRotationKey));

    const QString upright = writeFile(QStringLiteral("upright.png"), encoded(quadrants(20, 20), TypeRegistry::pngType));
    auto plain = openDocument(upright, TypeRegistry::pngType);
    QVERIFY(plain);
    // A file without the tag gives 0 inside the optional, not an empty optional.
    QCOMPARE(plain->embeddedOrientation(), std::optional<qint32>(0));
    QCOMPARE(plain->customRenderedType(), 0);
}

void TLImageDocumentTest::damagedFilesOpenNoWindow()
{
    TLDocumentController *controller = TLDocumentController::sharedDocumentController();
    registerImageDocumentClass();
    const QByteArray jpeg = encoded(quadrants(200, 150), TypeRegistry::jpegType);
    // Half a JPEG still has its header but not all of its pixels. The PNG claims 100,000 by
    // 100,000, which is 10 billion pixels, so it has to be refused from the header before memory
    // is set aside.
    const QStringList paths{writeFile(QStringLiteral("cut.jpg"), jpeg.left(jpeg.size() / 2)),
                            writeFile(QStringLiteral("huge.png"), pngClaiming(100000, 100000))};
    // Counts visible top-level windows of every kind, so a window left over from a refused file
    // would show up whatever its class.
    const auto visibleWindows = [] {
        int count = 0;
        for (const QWidget *widget : QApplication::topLevelWidgets())
            count += widget->isVisible() ? 1 : 0;
        return count;
    };
    const int documents = controller->documentCount();
    const int windows = visibleWindows();
    TLLogPanelController *log = TLLogPanelController::sharedInstance();
    // Starting from an empty log lets the number of entries be compared with the two files
    // directly.
    log->clear();
    controller->openFiles(paths);
    QCOMPARE(controller->documentCount(), documents);
    // Each file is named in the log with its reason: the damaged one as one in a format that
    // cannot be read, the one over the pixel limit as too large.
    QStringList messages;
    for (const QVariantMap &entry : log->entries())
        messages.append(entry.value(QStringLiteral("message")).toString());
    QCOMPARE(messages.size(), 2);
    // Each expected text must match exactly one entry. Together with the count of two, this rules
    // out one file being logged twice and the other not at all.
    for (const QString &expected : {QStringLiteral("cut.jpg\" could not be opened because it's in a format"),
                                    QStringLiteral("huge.png\" could not be opened. The image has too many pixels.")})
        QVERIFY2(messages.filter(expected).size() == 1, qPrintable(messages.join(QLatin1Char('\n'))));
    // The log panel shows them; no other window is left.
    TLLogPanelController::hide();
    QCOMPARE(visibleWindows(), windows);
    log->clear();
}

// The files are written here, once for both rows, and the rows carry just their names.
void TLImageDocumentTest::largePicturesOpenBeforeTheirPixelsAreChecked_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("decodes");
    const QByteArray png = encoded(quadrants(400, 300), TypeRegistry::pngType);
    writeFile(QStringLiteral("large.png"), png);
    // The size stands at the beginning of a PNG, so three quarters of the file still open as a 400
    // by 300 picture; the damage shows when the pixels are decoded.
    writeFile(QStringLiteral("large-cut.png"), png.left(png.size() * 3 / 4));
    QTest::newRow("intact") << QStringLiteral("large.png") << true;
    QTest::newRow("cut short") << QStringLiteral("large-cut.png") << false;
}

// Follows a large picture through its two stages: a window that opens on the header alone, then
// the check of the pixels, which either changes nothing or takes document and window away again.
void TLImageDocumentTest::largePicturesOpenBeforeTheirPixelsAreChecked()
{
    QFETCH(QString, name);
    QFETCH(bool, decodes);
    // Every picture counts as large here, so that a small one shows the way.
    const qint64 prompt = TLImage::promptDecodePixels();
    // 400 by 300 is 120,000 pixels, well above this limit. The guard below restores the old value
    // on every way out.
    TLImage::setPromptDecodePixels(1000);
    const auto restore = qScopeGuard([prompt] { TLImage::setPromptDecodePixels(prompt); });
    TLDocumentController *controller = TLDocumentController::sharedDocumentController();
    registerImageDocumentClass();
    TLLogPanelController *log = TLLogPanelController::sharedInstance();
    log->clear();
    const int documents = controller->documentCount();
    RecentItemsRecorder recentItems;
    const TLService<TLRecentItemsService>::Replacement recording(&recentItems);

    // The open returns with the window up and the picture's size from its header; the
    // check of its pixels is still to come, on a worker.
    const QString path = m_folder.filePath(name);
    controller->openFiles({path});
    QCOMPARE(controller->documentCount(), documents + 1);
    // The document may be deleted while the test waits. A QPointer turns null when that happens,
    // which is also how its removal is noticed further down.
    QPointer<TLImageDocument> document = qobject_cast<TLImageDocument *>(controller->documentForURL(QUrl::fromLocalFile(path)));
    QVERIFY(document);
    // Whatever fails, no window is left for the next tests.
    const auto closeDocument = qScopeGuard([&document] {
        if (document)
            document->close();
    });
    // Shares ownership of the picture, so that it can still be asked for its state after its
    // document has gone.
    const std::shared_ptr<TLImage> image = document->image();
    QVERIFY(!image->pixelsAreChecked());
    QCOMPARE(image->naturalSize(), (Size{400, 300}));
    QVERIFY(!document->windowControllers().isEmpty());
    QPointer<platform::Window> window = document->windowControllers().constFirst()->window();
    QVERIFY(window && window->isVisible());
    QCOMPARE(log->countOfEntries(), 0);

    // Handles events while it waits, which a result coming back from a worker depends on, and
    // gives up after 20 seconds.
    QTRY_VERIFY_WITH_TIMEOUT(image->pixelsAreChecked(), 20000);
    if (decodes) {
        QVERIFY(controller->documents().contains(document.data()));
        QVERIFY(window->isVisible());
        QCOMPARE(log->countOfEntries(), 0);
        return;
    }
    // Refused as a file found damaged while it opens is: the document and its window go, and
    // the log names the file once.
    QTRY_VERIFY(!document);
    QCOMPARE(controller->documentCount(), documents);
    // Either outcome is fine: the window may have been deleted with its document or merely hidden.
    QVERIFY(!window || !window->isVisible());
    // A file that never opened is not among the recently closed.
    QVERIFY2(!recentItems.calls.contains(QStringLiteral("add")), qPrintable(recentItems.calls.join(u' ')));
    QCOMPARE(log->countOfEntries(), 1);
    QVERIFY2(log->entries().constFirst().value(QStringLiteral("message")).toString().contains(
                 QStringLiteral("\"%1\" could not be opened because it's in a format").arg(name)),
             qPrintable(log->entries().constFirst().value(QStringLiteral("message")).toString()));
    TLLogPanelController::hide();
    log->clear();
}

// Makes a document from bytes instead of a file, as a paste does. It has to count as edited from
// the start, since its picture is saved nowhere.
void TLImageDocumentTest::documentsFromImageData()
{
    TLDocumentController *controller = TLDocumentController::sharedDocumentController();
    registerImageDocumentClass();
    // The bytes are a PNG while the type given is TIFF. Reading goes by the content, and the
    // document keeps the type it was told.
    auto *document = qobject_cast<TLImageDocument *>(controller->makeImageDocumentWithData(
        encoded(quadrants(20, 20), TypeRegistry::pngType), TypeRegistry::tiffType, QStringLiteral("Pasted Image")));
    QVERIFY(document);
    QVERIFY(controller->documents().contains(document));
    QVERIFY(document->isDocumentEdited());
    QCOMPARE(document->displayName(), QStringLiteral("Pasted Image"));
    QCOMPARE(document->fileType(), TypeRegistry::tiffType);
    QCOMPARE(document->naturalContentSize(), std::optional<QSizeF>(QSizeF(20, 20)));
    // Taken out of the controller's list before it is deleted, so that the list never holds a
    // dangling pointer.
    controller->removeDocument(document);
    delete document;

    int alerts = 0;
    // Answers an alert at once with its first button, as nobody is there to dismiss it and the
    // test would otherwise hang, and counts how often that happens.
    platform::Alert::setTestResponder([&alerts](platform::Alert &) {
        ++alerts;
        return platform::Alert::FirstButtonReturn;
    });
    const int documents = controller->documentCount();
    const int logged = TLLogPanelController::sharedInstance()->countOfEntries();
    QVERIFY(!controller->makeImageDocumentWithData(QByteArray("no image"), TypeRegistry::tiffType, QString()));
    // The responder refers to the local counter and cleanup does not remove it, so it has to be
    // taken out before this function ends.
    platform::Alert::setTestResponder({});
    QCOMPARE(controller->documentCount(), documents);
    // The error is presented once, in an alert or in the log panel.
    QCOMPARE(alerts + TLLogPanelController::sharedInstance()->countOfEntries() - logged, 1);
}
