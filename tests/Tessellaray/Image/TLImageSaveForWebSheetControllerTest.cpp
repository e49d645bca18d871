/*
 * Drives the save-for-web sheet on a real image window and checks the bytes it encodes, its size
 * fields, the stored settings and the file it writes. A test opens a sheet, changes options and
 * reads imageData; several call updatePreview themselves instead of waiting for the delay timer.
 * Save panels and alerts are answered by test hooks, which have to be set before the sheet is
 * confirmed and are removed in cleanup. The tests share one temporary folder and the program's
 * preferences, so init puts the sheet's settings back before each of them.
 */
#include "tests/Tessellaray/Image/TLImageSaveForWebSheetControllerTest.h"

#include "Platform/Documents/SavePanel.h"
#include "Platform/Menus/Menu.h"
#include "Platform/Menus/MenuItem.h"
#include "Platform/Screens/Screen.h"
#include "Platform/Transformers/ByteCountFormatter.h"
#include "Platform/Windows/Alert.h"
#include "Platform/Windows/Window.h"
#include "Tessellaray/Source/Core/TLApplication.h"
#include "Tessellaray/Source/Core/TLLogPanelController.h"
#include "Tessellaray/Source/Core/TLPreferenceKeys.h"
#include "Tessellaray/Source/Core/TLPreferences.h"
#include "Tessellaray/Source/Image/TLImageActionNames.h"
#include "Tessellaray/Source/Image/TLImageController.h"
#include "Tessellaray/Source/Image/TLImageDocument.h"
#include "Tessellaray/Source/Image/TLImageSaveForWebSheetController.h"
#include "Tessellaray/Source/Image/TLThumbnail.h"
#include "tests/Platform/Images/TestImages.h"
#include "tests/Tessellaray/Image/ImageWindow.h"
#include "tests/Tessellaray/Image/ProgramMainMenu.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QTransform>

using platform::Rect;
using Sheet = TLImageSaveForWebSheetController;

namespace {

const QString jpegType = QStringLiteral("public.jpeg");
const QString pngType = QStringLiteral("public.png");

// A file that can't be opened gives an empty array, so a missing file fails at the caller's check
// of the first bytes.
QByteArray contentsOfFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A JPEG whose start-of-frame marker is the progressive one.
bool isProgressiveJPEG(const QByteArray &data)
{
    // FFC0 is the baseline start-of-frame marker. Compressed scan data stuffs a zero byte after a
    // literal FF, so neither pair turns up there by chance.
    return data.contains(QByteArray::fromHex("ffc2")) && !data.contains(QByteArray::fromHex("ffc0"));
}

// The sheet deletes itself after it closes, and the QPointer then becomes null. That is why tests
// wait with QTRY_VERIFY(!sheet), which keeps the event loop running until the deletion is done.
QPointer<Sheet> runSheet(const ImageWindow &shown)
{
    QPointer<Sheet> sheet = Sheet::imageSaveForWebSheetController();
    sheet->runForImageController(shown.controller);
    return sheet;
}

// Lets the sheet's save panel choose the path, remembering how the panel was set up.
struct PanelAnswer
{
    QStringList allowedFileTypes;
    QString proposedName;
    // Stays 0 when the sheet never opened its save panel.
    int runs = 0;
};

// An empty path plays a user who cancels the panel. The runner keeps a reference to the answer but
// a copy of the path, so the answer must live until the sheet has finished with the panel.
void answerSavePanel(PanelAnswer &answer, const QString &path)
{
    platform::SavePanel::setTestRunner([&answer, path](platform::SavePanel &panel) {
        ++answer.runs;
        answer.allowedFileTypes = panel.allowedFileTypes;
        answer.proposedName = panel.nameFieldStringValue;
        if (path.isEmpty())
            return int(platform::SavePanel::Cancel);
        panel.choose({path});
        return int(platform::SavePanel::OK);
    });
}

} // namespace

void TLImageSaveForWebSheetControllerTest::initTestCase()
{
    // Pictures and saved files go into this folder. When a check fails in initTestCase, QtTest
    // skips the test functions, so none of them runs without it.
    QVERIFY(m_folder.isValid());
    // The factory defaults, as the program registers them at launch.
    TLApplication::initializeClass();
}

void TLImageSaveForWebSheetControllerTest::init()
{
    // A fixed fake screen keeps window and sheet sizes from depending on the display of the
    // machine that runs the tests.
    platform::Screen::setFakeScreens({platform::Screen(Rect(0, 0, 1440, 900), Rect(0, 0, 1440, 878))});
    // Confirming a sheet stores its options. Without this a test that confirmed PNG at half size
    // would change what the next sheet opens with.
    TLPreferences::restoreDefaultValueForKey(ImageSaveForWebSettings);
}

void TLImageSaveForWebSheetControllerTest::cleanup()
{
    // Empty functions take the hooks out. The panel runner refers to a PanelAnswer on the finished
    // test's stack, so it must not be left for the next test to run.
    platform::SavePanel::setTestRunner({});
    platform::Alert::setTestResponder({});
    platform::Screen::clearFakeScreens();
}

void TLImageSaveForWebSheetControllerTest::opensWithTheStoredSettingsAndAPreview()
{
    ImageWindow shown(picture(m_folder, 400, 300), pngType);
    // The window's command opens the sheet on the window.
    shown.controller->saveForWeb(nullptr);
    // The command hands back no pointer, so the sheet is looked up among the window's children.
    QPointer<Sheet> sheet = shown.window()->findChild<Sheet *>();
    QVERIFY(sheet);
    QVERIFY(sheet->isVisible());
    QCOMPARE(sheet->parentController(), shown.controller);
    QCOMPARE(sheet->options(), TLPreferences::objectForKey(ImageSaveForWebSettings).toMap());

    // The first preview is made at once, from the stored settings: a JPEG at full size.
    QVERIFY(!sheet->timer());
    const QByteArray data = sheet->imageData();
    // FFD8 is the start-of-image marker that opens a JPEG.
    QVERIFY(data.startsWith(QByteArray::fromHex("ffd8")));
    QVERIFY(!isProgressiveJPEG(data));
    QCOMPARE(QImage::fromData(data).size(), QSize(400, 300));
    QCOMPARE(sheet->imageView()->pixmap().size(), QSize(400, 300));
    // The estimate is the exact length of the encoded preview, formatted by the same formatter, so
    // it can be compared as text.
    QCOMPARE(sheet->fileSizeText(), QStringLiteral("Estimated file size: %1")
                                        .arg(platform::ByteCountFormatter::stringFromByteCount(quint64(data.size()))));
    QCOMPARE(sheet->findChild<QLabel *>(QStringLiteral("fileSizeText"))->text(), sheet->fileSizeText());
    QCOMPARE(sheet->widthField()->text(), QStringLiteral("400"));
    QCOMPARE(sheet->heightField()->text(), QStringLiteral("300"));
    sheet->cancel(nullptr);
    QTRY_VERIFY(!sheet);
}

void TLImageSaveForWebSheetControllerTest::theFileMenuCommandOpensTheSheet()
{
    const ProgramMainMenu menu;
    QVERIFY(menu.isLoaded());
    platform::MenuItem *item = menu.itemWithAction(TLImageAction::saveForWeb);
    QVERIFY(item);
    QCOMPARE(item->parentMenu()->title(), QStringLiteral("File"));

    ImageWindow shown(picture(m_folder, 400, 300), pngType);
    // A shortcut only fires in the active window, so the window has to be shown and active before
    // the keys are sent.
    shown.window()->show();
    shown.window()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(shown.window()));
    // The item's shortcut, pressed in the image window.
    QTest::keyClick(shown.window(), Qt::Key_S, Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
    QPointer<Sheet> sheet = shown.window()->findChild<Sheet *>();
    QVERIFY(sheet);
    QVERIFY(sheet->isVisible());
    QCOMPARE(sheet->parentController(), shown.controller);
    sheet->cancel(nullptr);
    QTRY_VERIFY(!sheet);
}

void TLImageSaveForWebSheetControllerTest::aBurstOfChangesEncodesOnce()
{
    ImageWindow shown(picture(m_folder, 40, 30), pngType);
    QPointer<Sheet> sheet = runSheet(shown);
    QSignalSpy encodings(sheet.data(), &Sheet::imageDataChanged);

    // The first change starts the timer at 660 ms and shows the progress bar; nothing is encoded
    // until the timer fires.
    sheet->setOption(Sheet::qualityKey, 0.5);
    QVERIFY(sheet->timer() && sheet->timer()->isActive());
    QCOMPARE(sheet->timer()->interval(), 660);
    QVERIFY(!sheet->progress()->isHidden());
    // Further changes before the preview is made push it back instead of adding another.
    QPointer<QTimer> pending = sheet->timer();
    sheet->setOption(Sheet::progressiveKey, true);
    sheet->setOption(Sheet::qualityKey, 0.6);
    QCOMPARE(sheet->timer(), pending.data());
    QCOMPARE(sheet->timer()->interval(), 1000);
    // More than 660 ms left proves that the running timer was started again with the longer
    // interval: the first change alone could leave 660 at most.
    QVERIFY(sheet->timer()->remainingTime() > 660);
    QCOMPARE(encodings.count(), 0);

    // The wait returns at the first encoding. A count of 1 together with the timer being gone
    // shows that no second encoding is still to come.
    QVERIFY(encodings.wait(3000));
    QCOMPARE(encodings.count(), 1);
    QVERIFY(!sheet->timer());
    QVERIFY(sheet->progress()->isHidden());
    // The one encoding has the last settings: progressive.
    QVERIFY(isProgressiveJPEG(sheet->imageData()));

    // A change of the window's picture schedules a preview too.
    shown.document->thumbnail()->noteThumbnailChanged();
    QVERIFY(sheet->timer() && sheet->timer()->isActive());
    // Cancelled while this preview is pending, the sheet closes without making it, so the count
    // stays at 1.
    sheet->cancel(nullptr);
    QTRY_VERIFY(!sheet);
    QCOMPARE(encodings.count(), 1);
}

void TLImageSaveForWebSheetControllerTest::confirmingWritesThePreviewedBytes_data()
{
    // Tells whether OK is pressed while the preview timer still runs. In that case the sheet has
    // to encode the latest settings before it writes, not save the older JPEG preview.
    QTest::addColumn<bool>("pending");
    QTest::newRow("preview made") << false;
    QTest::newRow("preview pending") << true;
}

void TLImageSaveForWebSheetControllerTest::confirmingWritesThePreviewedBytes()
{
    QFETCH(bool, pending);
    ImageWindow shown(picture(m_folder, 40, 30), pngType);
    QPointer<Sheet> sheet = runSheet(shown);
    sheet->setOption(Sheet::fileTypeKey, pngType);
    sheet->setOption(Sheet::sizeKey, 0.5);
    // Calling the timer's handler directly makes the preview now and clears the timer, which the
    // next check confirms.
    if (!pending)
        sheet->updatePreview(sheet->timer());
    QCOMPARE(sheet->timer() != nullptr, pending);
    // In the pending row these are still the bytes of the first JPEG. The connection replaces them
    // when the sheet encodes again, so the comparison with the file is always against the last
    // preview.
    QByteArray previewed = sheet->imageData();
    connect(sheet.data(), &Sheet::imageDataChanged, this, [&previewed, &sheet] { previewed = sheet->imageData(); });

    PanelAnswer answer;
    // The row's 0 or 1 goes into the name, so the second row can't pass by reading the file of the
    // first. The name has no extension on purpose, to see the panel add it.
    const QString path = m_folder.filePath(QStringLiteral("web-%1").arg(pending));
    answerSavePanel(answer, path);
    sheet->findChild<QPushButton *>(QStringLiteral("ok"))->click();
    QTRY_VERIFY(!sheet);

    QCOMPARE(answer.allowedFileTypes, QStringList{pngType});
    // The proposed name carries the extension of the type chosen in the sheet.
    QCOMPARE(answer.proposedName, QStringLiteral("picture-40x30.png"));
    // The panel gives the name the type's extension; the file is the preview, byte for byte,
    // made from the latest settings.
    const QByteArray written = contentsOfFile(path + QStringLiteral(".png"));
    QVERIFY(written.startsWith("\x89PNG"));
    QCOMPARE(written, previewed);
    // Half of 40 × 30, so both the type and the size set above reached the file.
    QCOMPARE(QImage::fromData(written).size(), QSize(20, 15));
    const QVariantMap stored = TLPreferences::objectForKey(ImageSaveForWebSettings).toMap();
    QCOMPARE(stored.value(Sheet::fileTypeKey).toString(), pngType);
    QCOMPARE(stored.value(Sheet::sizeKey).toFloat(), 0.5f);
    QVERIFY(!TLPreferences::objectForKey(LastImageDirectory).toByteArray().isEmpty());
}

void TLImageSaveForWebSheetControllerTest::cancellingStoresNothing()
{
    ImageWindow shown(picture(m_folder, 40, 30), pngType);
    const QVariant before = TLPreferences::objectForKey(ImageSaveForWebSettings);
    PanelAnswer answer;
    answerSavePanel(answer, QString());

    QPointer<Sheet> cancelled = runSheet(shown);
    cancelled->setOption(Sheet::qualityKey, 0.3);
    cancelled->findChild<QPushButton *>(QStringLiteral("cancel"))->click();
    QTRY_VERIFY(!cancelled);
    // Cancelling the sheet ends everything before the save panel, so the runner was never called.
    QCOMPARE(answer.runs, 0);
    QCOMPARE(TLPreferences::objectForKey(ImageSaveForWebSettings), before);

    // Confirmed settings are kept even when the save panel is then cancelled.
    QPointer<Sheet> confirmed = runSheet(shown);
    confirmed->setOption(Sheet::qualityKey, 0.3);
    // The empty path makes the panel cancel here, yet the options were stored: confirming the
    // sheet is what keeps them, not saving the file.
    confirmed->ok(nullptr);
    QTRY_VERIFY(!confirmed);
    QCOMPARE(answer.runs, 1);
    QCOMPARE(TLPreferences::objectForKey(ImageSaveForWebSettings).toMap().value(Sheet::qualityKey).toDouble(), 0.3);
}

void TLImageSaveForWebSheetControllerTest::aTurnedPictureTurnsTheFileButNotTheFields()
{
    ImageWindow shown(picture(m_folder, 40, 30), pngType);
    shown.controller->rotateRight(nullptr);
    QPointer<Sheet> sheet = runSheet(shown);
    sheet->setOption(Sheet::fileTypeKey, pngType);
    sheet->updatePreview(sheet->timer());

    // The sheet's sides describe the picture before the turn, so they stay 40 × 30 while the
    // encoded file is 30 × 40.
    QCOMPARE(sheet->width(), 40);
    QCOMPARE(sheet->height(), 30);
    QCOMPARE(sheet->widthField()->text(), QStringLiteral("40"));
    QCOMPARE(sheet->heightField()->text(), QStringLiteral("30"));
    const QImage preview = QImage::fromData(sheet->imageData());
    QCOMPARE(preview.size(), QSize(30, 40));
    // A right turn is clockwise as seen, which is Qt's positive rotation.
    const QImage expected = tl::test::quadrants(40, 30).transformed(QTransform().rotate(90));
    // The size can't tell a right turn from a left one, as both give 30 × 40. The differently
    // coloured corners can, and they are compared with some tolerance.
    for (const auto corner : {tl::test::TopLeft, tl::test::TopRight, tl::test::BottomLeft, tl::test::BottomRight})
        QVERIFY2(tl::test::nearlyEqual(tl::test::cornerColor(preview, corner), tl::test::cornerColor(expected, corner)),
                 qPrintable(QStringLiteral("corner %1").arg(int(corner))));

    // Half the size halves the turned sides.
    sheet->setWidth(20);
    sheet->updatePreview(sheet->timer());
    QCOMPARE(QImage::fromData(sheet->imageData()).size(), QSize(15, 20));
    QCOMPARE(sheet->heightField()->text(), QStringLiteral("15"));
    sheet->cancel(nullptr);
}

void TLImageSaveForWebSheetControllerTest::sizeFieldsKeepToTheLimit_data()
{
    // The replacement is what the check offers instead of refused text. It is empty when the text
    // is accepted and also when the text holds no usable number, as with letters or a sign.
    QTest::addColumn<bool>("widthField");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("replacement");
    // The picture is 1000 × 800: the limits are 1500 and 1200.
    QTest::newRow("empty") << true << QString() << true << QString();
    QTest::newRow("at the limit") << true << QStringLiteral("1500") << true << QString();
    QTest::newRow("above the limit") << true << QStringLiteral("1501") << false << QStringLiteral("1500");
    // This number doesn't fit in 64 bits. It must still count as above the limit and be replaced,
    // not be refused like letters.
    QTest::newRow("beyond any integer") << true << QStringLiteral("99999999999999999999") << false
                                        << QStringLiteral("1500");
    QTest::newRow("height above its limit") << false << QStringLiteral("1201") << false << QStringLiteral("1200");
    // 1300 would pass as a width. Refusing it shows that the limit depends on the field asked
    // about: 1.5 × 800 = 1200 for the height.
    QTest::newRow("height under the width's limit") << false << QStringLiteral("1300") << false
                                                    << QStringLiteral("1200");
    QTest::newRow("letters") << true << QStringLiteral("12a") << false << QString();
    QTest::newRow("sign") << false << QStringLiteral("-5") << false << QString();
}

void TLImageSaveForWebSheetControllerTest::sizeFieldsKeepToTheLimit()
{
    QFETCH(bool, widthField);
    QFETCH(QString, text);
    QFETCH(bool, accepted);
    QFETCH(QString, replacement);
    ImageWindow shown(picture(m_folder, 1000, 800), pngType);
    QPointer<Sheet> sheet = runSheet(shown);
    QLineEdit *field = widthField ? sheet->widthField() : sheet->heightField();
    // A null and an empty QString compare equal, so a row without a replacement passes whether the
    // string is left alone or cleared.
    QString offered;
    QCOMPARE(sheet->isPartialStringValid(text, &offered, nullptr, field), accepted);
    QCOMPARE(offered, replacement);
    sheet->cancel(nullptr);
}

void TLImageSaveForWebSheetControllerTest::aSideSetsTheSize()
{
    ImageWindow shown(picture(m_folder, 1000, 800), pngType);
    QPointer<Sheet> sheet = runSheet(shown);
    QLineEdit *width = sheet->widthField();

    // Typed: a number above the limit is replaced by the limit, letters are refused.
    width->setFocus();
    // With the old text selected the first key replaces it, and the field goes through 2, 20 and
    // 200 before 2000 is cut to 1500. Otherwise the digits would be added to the text already
    // there.
    width->selectAll();
    QTest::keyClicks(width, QStringLiteral("2000"));
    QCOMPARE(width->text(), QStringLiteral("1500"));
    // Typing takes effect without Return: 1500 of 1000 makes the size 1.5, and the height follows
    // as 1.5 × 800 = 1200.
    QCOMPARE(sheet->options().value(Sheet::sizeKey).toFloat(), 1.5f);
    QCOMPARE(sheet->heightField()->text(), QStringLiteral("1200"));
    QTest::keyClicks(width, QStringLiteral("x"));
    QCOMPARE(width->text(), QStringLiteral("1500"));

    // Both sides are views of one size factor. A width of 100 of 1000 gives 0.1 and so a height of
    // 80; a height of 400 of 800 then gives 0.5 and so a width of 500.
    sheet->setWidth(100);
    QCOMPARE(sheet->options().value(Sheet::sizeKey).toFloat(), 0.1f);
    QCOMPARE(sheet->height(), 80);
    QCOMPARE(sheet->heightField()->text(), QStringLiteral("80"));
    sheet->setHeight(400);
    QCOMPARE(sheet->width(), 500);
    // Set directly, a side is still kept to the limit.
    sheet->setHeight(5000);
    QCOMPARE(sheet->options().value(Sheet::sizeKey).toFloat(), 1.5f);
    // A field that is not a size field has no limit.
    QVERIFY(sheet->isPartialStringValid(QStringLiteral("5000"), nullptr, nullptr, nullptr));
    sheet->cancel(nullptr);
}

void TLImageSaveForWebSheetControllerTest::alphaOnlyWhereThePictureHasIt_data()
{
    // The file has alpha only where both other columns are true: the option can drop alpha but
    // never adds it to an opaque picture.
    QTest::addColumn<bool>("pictureAlpha");
    QTest::addColumn<bool>("preserveAlpha");
    QTest::addColumn<bool>("fileAlpha");
    QTest::newRow("kept") << true << true << true;
    QTest::newRow("not asked for") << true << false << false;
    QTest::newRow("none to keep") << false << true << false;
}

void TLImageSaveForWebSheetControllerTest::alphaOnlyWhereThePictureHasIt()
{
    QFETCH(bool, pictureAlpha);
    QFETCH(bool, preserveAlpha);
    QFETCH(bool, fileAlpha);
    const QString path =
        writePicture(m_folder, QStringLiteral("alpha-%1.png").arg(pictureAlpha),
                     tl::test::encoded(tl::test::quadrants(40, 30, pictureAlpha), pngType));
    ImageWindow shown(path, pngType);
    QPointer<Sheet> sheet = runSheet(shown);
    QCOMPARE(sheet->hasAlpha(), pictureAlpha);
    // JPEG can't hold alpha, so with the default type the option would make no difference to the
    // file.
    sheet->setOption(Sheet::fileTypeKey, pngType);
    sheet->setOption(Sheet::preserveAlphaKey, preserveAlpha);
    sheet->updatePreview(sheet->timer());
    const QImage preview = QImage::fromData(sheet->imageData());
    QVERIFY(!preview.isNull());
    QCOMPARE(preview.hasAlphaChannel(), fileAlpha);
    sheet->cancel(nullptr);
}

void TLImageSaveForWebSheetControllerTest::aZeroSizeStillGivesAPicture()
{
    ImageWindow shown(picture(m_folder, 40, 30), pngType);
    QPointer<Sheet> sheet = runSheet(shown);
    sheet->setWidth(0);
    // The size itself is kept as 0. Only the encoded picture is held to at least one pixel a side,
    // so there is still something to show and save.
    QCOMPARE(sheet->options().value(Sheet::sizeKey).toFloat(), 0.0f);
    sheet->updatePreview(sheet->timer());
    QCOMPARE(QImage::fromData(sheet->imageData()).size(), QSize(1, 1));
    QCOMPARE(sheet->imageView()->size(), QSize(1, 1));
    sheet->cancel(nullptr);
}

void TLImageSaveForWebSheetControllerTest::aFailedEncodingIsReportedAndNothingWritten()
{
    ImageWindow shown(picture(m_folder, 40, 30), pngType);
    QPointer<Sheet> sheet = runSheet(shown);
    // Settings written by another version may name a type we cannot encode.
    sheet->setOption(Sheet::fileTypeKey, QStringLiteral("com.example.unknown-picture"));
    sheet->updatePreview(sheet->timer());
    // A type that can't be encoded leaves no bytes. The sheet then shows a size of zero and no
    // picture instead of keeping the earlier JPEG on view.
    QVERIFY(sheet->imageData().isEmpty());
    QCOMPARE(sheet->fileSizeText(),
             QStringLiteral("Estimated file size: %1").arg(platform::ByteCountFormatter::stringFromByteCount(0)));
    QVERIFY(sheet->imageView()->pixmap().isNull());

    QStringList alerts;
    // Collects the message and presses the first button at once, so the alert doesn't wait for a
    // user.
    platform::Alert::setTestResponder([&alerts](platform::Alert &alert) {
        alerts.append(alert.messageText);
        return platform::Alert::FirstButtonReturn;
    });
    PanelAnswer answer;
    const QString path = m_folder.filePath(QStringLiteral("unencodable.pic"));
    answerSavePanel(answer, path);
    sheet->ok(nullptr);
    QTRY_VERIFY(!sheet);
    // The save panel still runs although there is nothing to write; the failure is then told in a
    // single alert.
    QCOMPARE(answer.runs, 1);
    QCOMPARE(alerts.size(), 1);
    QVERIFY(!QFileInfo::exists(path));
}

void TLImageSaveForWebSheetControllerTest::aFailedWriteIsPresented()
{
    ImageWindow shown(picture(m_folder, 40, 30), pngType);
    QPointer<Sheet> sheet = runSheet(shown);
    PanelAnswer answer;
    // A folder stands where the file should go.
    const QString path = m_folder.filePath(QStringLiteral("taken.jpg"));
    // The settings are the defaults, so the type is JPEG, and the name already ends in its
    // extension. The target therefore stays this very path and the write meets the folder.
    QVERIFY(QDir().mkpath(path));
    answerSavePanel(answer, path);
    // The log panel is shared by the whole program and may already hold entries, so only the
    // increase is checked.
    const int logged = TLLogPanelController::sharedInstance()->countOfEntries();
    sheet->ok(nullptr);
    QTRY_VERIFY(!sheet);
    QVERIFY(QFileInfo(path).isDir());
    QCOMPARE(TLLogPanelController::sharedInstance()->countOfEntries() - logged, 1);
}
