/*
 * Tests cropping, selecting, copying, turning, mirroring and window state through a
 * TLImageController in an ImageWindow. The tests open a picture from the temporary folder, drive
 * the controller directly or by action name, and read the result back from the document, the
 * controller and the view. Three sizes must be kept apart: the controller's contentSize() is in
 * image points as turned, its currentSize() is that times the zoom, and the view's contentSize()
 * is zoomed but unturned. Rects count y upwards from the bottom.
 */
#include "tests/Tessellaray/Image/TLImageControllerSelectionTest.h"

#include "Platform/Geometry/GeometryStrings.h"
#include "Platform/Menus/MenuItem.h"
#include "Platform/Screens/Screen.h"
#include "Platform/Windows/Window.h"
#include "Tessellaray/Source/Core/TLWindowState.h"
#include "Tessellaray/Source/Core/TLWindowStateKeys.h"
#include "Tessellaray/Source/Image/TLImage.h"
#include "Tessellaray/Source/Image/TLThumbnail.h"
#include "Tessellaray/Source/Image/TLImageActionNames.h"
#include "Tessellaray/Source/Image/TLImageController.h"
#include "Tessellaray/Source/Image/TLImageDocument.h"
#include "Tessellaray/Source/Image/TLImageView.h"
#include "tests/Platform/Images/TestImages.h"
#include "tests/Tessellaray/Image/ImageWindow.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QTest>
#include <QTransform>
#include <QUrl>

using platform::Rect;
using platform::Size;

namespace {

// The tag is what tells selectFixedRatio which ratio to use; the title plays no part and stays
// empty. The caller owns the item and must keep it alive while the controller is handed the raw
// pointer.
std::unique_ptr<platform::MenuItem> tagged(int tag, const QString &action)
{
    auto item = std::make_unique<platform::MenuItem>(QString(), action);
    item->setTag(tag);
    return item;
}

// The content as the window shows it, cut out of the grabbed view.
QImage shownContent(TLImageController *controller)
{
    TLImageView *view = controller->view();
    // Pending drawing is settled first, so that the frame and the grab below describe the same
    // picture.
    view->displayIfNeeded();
    const Rect frame = view->contentFrame();
    // contentFrame() counts y from the view's bottom edge, a QImage from the top, so the first row
    // is the view's height less maxY. In a view 100 high, a frame from y 10 to 42 starts at row
    // 58.
    return view->grab().toImage().copy(QRect(int(frame.minX()), int(view->height() - frame.maxY()),
                                             int(frame.size.width), int(frame.size.height)));
}

} // namespace

void TLImageControllerSelectionTest::init()
{
    // A fixed screen keeps the results independent of the machine. Its 1440 by 900 is also the
    // 16:10 that the ratio test expects for tag -1.
    platform::Screen::setFakeScreens({platform::Screen(Rect(0, 0, 1440, 900), Rect(0, 0, 1440, 878))});
}

void TLImageControllerSelectionTest::cleanup()
{
    // The fake screens are set through static functions, not on an object of this test, so they
    // have to be taken away explicitly.
    platform::Screen::clearFakeScreens();
}

void TLImageControllerSelectionTest::cropKeepsTheZoomAndCropsNest()
{
    ImageWindow shown(picture(m_folder, 800, 400), QStringLiteral("public.png"));
    TLImageController *controller = shown.controller;
    TLImageView *view = controller->view();
    controller->setZoomPercent(0.5f);
    // At zoom 0.5 a display point covers two image points, so this selection becomes the crop (20,
    // 40, 400, 200).
    view->setSelectionDisplayFrame(Rect(10, 20, 200, 100));
    controller->performAction(TLImageAction::cropSelection, nullptr);
    QCOMPARE(shown.document->cropRect(), Rect(20, 40, 400, 200));
    QCOMPARE(controller->contentSize(), (Size{400, 200}));
    // The crop is shown at the unchanged zoom: 400 by 200 times 0.5.
    QCOMPARE(view->contentSize(), (Size{200, 100}));
    QCOMPARE(controller->currentZoom(), 0.5f);
    QVERIFY(!controller->hasSelection());
    QVERIFY(controller->windowTitleForDocumentDisplayName(QStringLiteral("a")).contains(QStringLiteral("Cropped")));

    // The second crop is taken inside the first.
    view->setSelectionDisplayFrame(Rect(5, 10, 50, 25));
    controller->cropSelection(nullptr);
    // The selection doubles to (10, 20, 100, 50) in image points, and the first crop's origin (20,
    // 40) is added: cropRect() stays in the coordinates of the whole image.
    QCOMPARE(shown.document->cropRect(), Rect(30, 60, 100, 50));
    QCOMPARE(view->contentSize(), (Size{50, 25}));

    // Without a selection there is nothing to crop to.
    controller->cropSelection(nullptr);
    QCOMPARE(shown.document->cropRect(), Rect(30, 60, 100, 50));
}

void TLImageControllerSelectionTest::uncropShowsTheWholeImageWithTheFormerCropSelected()
{
    ImageWindow shown(picture(m_folder, 800, 400), QStringLiteral("public.png"));
    TLImageController *controller = shown.controller;
    controller->setZoomPercent(0.5f);
    // A natural frame is in image points, so the zoom does not enter into it.
    controller->view()->setSelectionNaturalFrame(Rect(100, 50, 300, 200));
    controller->cropSelection(nullptr);
    // Changed while cropped, to show that uncropping keeps the zoom now in force and not the one
    // at the time of the crop: 800 by 400 becomes 1600 by 800.
    controller->setZoomPercent(2.0f);
    controller->performAction(TLImageAction::uncrop, nullptr);
    QVERIFY(shown.document->cropRect().isEmpty());
    // The former crop comes back as the selection, and the next cropSelection() below relies on
    // it.
    QCOMPARE(controller->selectionFrame(), Rect(100, 50, 300, 200));
    QCOMPARE(controller->contentSize(), (Size{800, 400}));
    QCOMPARE(controller->currentSize(), (Size{1600, 800}));
    QVERIFY(!controller->windowTitleForDocumentDisplayName(QStringLiteral("a")).contains(QStringLiteral("Cropped")));

    // Turned a quarter: the view keeps its size unturned.
    controller->cropSelection(nullptr);
    controller->rotateRight(nullptr);
    // The 300 by 200 crop is 200 by 300 after the turn, and zoom 2 makes that 400 by 600.
    QCOMPARE(controller->currentSize(), (Size{400, 600}));
    controller->uncrop(nullptr);
    QCOMPARE(controller->contentSize(), (Size{400, 800}));
    QCOMPARE(controller->currentSize(), (Size{800, 1600}));
    QCOMPARE(controller->view()->contentSize(), (Size{1600, 800}));
}

void TLImageControllerSelectionTest::selectAllAndNone()
{
    ImageWindow shown(picture(m_folder, 600, 400), QStringLiteral("public.png"));
    TLImageController *controller = shown.controller;
    controller->setZoomPercent(0.5f);
    // A value other than 0 is planted so that the reset by selectAll can be seen.
    controller->view()->setConstrainSelection(11);
    controller->performAction(TLImageAction::selectAll, nullptr);
    // The selection is in image points, so zoom 0.5 does not halve it.
    QCOMPARE(controller->selectionFrame(), Rect(0, 0, 600, 400));
    QCOMPARE(controller->view()->constrainSelection(), 0);
    // Planted again, or the 0 left by selectAll would let the last check pass without selectNone
    // resetting anything.
    controller->view()->setConstrainSelection(11);
    controller->performAction(TLImageAction::selectNone, nullptr);
    QVERIFY(!controller->hasSelection());
    QCOMPARE(controller->view()->constrainSelection(), 0);
}

void TLImageControllerSelectionTest::fixedRatioSelectionIsCentredAndConstrains_data()
{
    QTest::addColumn<int>("tag");
    QTest::addColumn<Rect>("expected");
    // The side is the image's shorter one, 400; the 200 points left over in width are split into
    // 100 on each side.
    QTest::newRow("square") << 11 << Rect(100, 0, 400, 400);
    // Four points come off every edge: 600 - 8 = 592 and 400 - 8 = 392.
    QTest::newRow("the image's own, inset") << 1 << Rect(4, 4, 592, 392);
    // 1440 / 900 is 1.6, so the full width of 600 needs a height of 600 / 1.6 = 375. The other 25
    // points are split into 12.5 below and above.
    QTest::newRow("the screen's 16:10") << -1 << Rect(0, 12.5, 600, 375);
}

void TLImageControllerSelectionTest::fixedRatioSelectionIsCentredAndConstrains()
{
    QFETCH(int, tag);
    QFETCH(Rect, expected);
    ImageWindow shown(picture(m_folder, 600, 400), QStringLiteral("public.png"));
    TLImageController *controller = shown.controller;
    // At full size a display point equals an image point, so the expected rects can be given in
    // terms of the 600 by 400 image.
    controller->makeFullSize(nullptr);
    const auto item = tagged(tag, TLImageAction::selectFixedRatio);
    controller->performAction(TLImageAction::selectFixedRatio, item.get());
    const Rect selected = controller->view()->selectionDisplayFrame();
    QCOMPARE(selected.size, expected.size);
    // The size must match exactly, but the origin may be half a point off, since a centred 12.5
    // may be moved to a whole point.
    QVERIFY2(std::abs(selected.minX() - expected.minX()) <= 0.5 && std::abs(selected.minY() - expected.minY()) <= 0.5,
             qPrintable(QStringLiteral("origin %1, %2").arg(selected.minX()).arg(selected.minY())));
    QCOMPARE(controller->view()->constrainSelection(), tag);
    // The menu checks the item of the ratio in force, and no other.
    controller->validateMenuItem(item.get());
    QCOMPARE(item->state(), platform::MenuItem::State::On);
    // Any tag other than the one in force will do here.
    const auto other = tagged(tag + 1000, TLImageAction::selectFixedRatio);
    controller->validateMenuItem(other.get());
    QCOMPARE(other->state(), platform::MenuItem::State::Off);
}

void TLImageControllerSelectionTest::copyPutsTiffAndPngOfTheSizeOnScreen()
{
    ImageWindow shown(picture(m_folder, 100, 100), QStringLiteral("public.png"));
    TLImageController *controller = shown.controller;
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->setText(QStringLiteral("before"));
    // Nothing is selected yet, so the copy must leave the text on the clipboard alone.
    controller->copy(nullptr);
    QCOMPARE(clipboard->text(), QStringLiteral("before"));

    // The bottom-left quadrant, blue, cropped first so the crop's origin must be added back.
    controller->view()->setSelectionNaturalFrame(Rect(0, 0, 60, 60));
    controller->cropSelection(nullptr);
    controller->setZoomPercent(2.0f);
    // From 5 to 45 both ways, this lies wholly inside the blue quadrant, which ends at 50, so all
    // four corners of the copy must be blue.
    controller->view()->setSelectionNaturalFrame(Rect(5, 5, 40, 40));
    controller->performAction(TLImageAction::copy, nullptr);
    const QMimeData *data = clipboard->mimeData();
    QVERIFY(data);
    const QByteArray tiff = data->data(QStringLiteral("image/tiff"));
    QVERIFY(tiff.startsWith("II*") || tiff.startsWith("MM\0*"));
    // With the format named, data of another kind fails to decode and gives a null image, which
    // the size check then rejects.
    const QImage png = QImage::fromData(data->data(QStringLiteral("image/png")), "PNG");
    // The copy has the size on screen, 40 points at zoom 2, and not the image's own 40.
    QCOMPARE(png.size(), QSize(80, 80));
    for (const tl::test::Corner corner :
         {tl::test::TopLeft, tl::test::TopRight, tl::test::BottomLeft, tl::test::BottomRight})
        QVERIFY(tl::test::nearlyEqual(tl::test::cornerColor(png, corner), Qt::blue));
}

void TLImageControllerSelectionTest::turnsAndMirrorsActAsSeen_data()
{
    QTest::addColumn<QStringList>("actions");
    // What the user should see, applied by Qt to a reference picture. The two flags that follow
    // are in the image's own axes instead, so after a quarter turn they differ from the mirror
    // asked for.
    QTest::addColumn<QTransform>("seen");
    QTest::addColumn<bool>("flippedHorizontal");
    QTest::addColumn<bool>("flippedVertical");
    const QString right = TLImageAction::rotateRight;
    const QString left = TLImageAction::rotateLeft;
    const QString horizontal = TLImageAction::flipHorizontal;
    const QString vertical = TLImageAction::flipVertical;
    // Qt's y runs down, so its positive rotation is clockwise, as a right turn is.
    QTest::newRow("right") << QStringList{right} << QTransform().rotate(90) << false << false;
    QTest::newRow("left") << QStringList{left} << QTransform().rotate(-90) << false << false;
    QTest::newRow("mirror left-right") << QStringList{horizontal} << QTransform().scale(-1, 1) << true << false;
    QTest::newRow("mirror top-bottom") << QStringList{vertical} << QTransform().scale(1, -1) << false << true;
    // A quarter-turned image mirrors across the screen, which is its own vertical axis.
    QTest::newRow("right, then mirror left-right")
        << QStringList{right, horizontal} << QTransform().rotate(90) * QTransform().scale(-1, 1) << false << true;
    // A QTransform product applies its left factor first, so the turn comes before the mirror. On
    // an image lying on its side, top and bottom of the screen are the ends of its horizontal
    // axis, hence the horizontal flag.
    QTest::newRow("left, then mirror top-bottom")
        << QStringList{left, vertical} << QTransform().rotate(-90) * QTransform().scale(1, -1) << true << false;
    // Removing must clear the mirror as well as the turn, leaving the identity.
    QTest::newRow("everything removed")
        << QStringList{right, horizontal, TLImageAction::removeTransformations} << QTransform() << false << false;
}

void TLImageControllerSelectionTest::turnsAndMirrorsActAsSeen()
{
    QFETCH(QStringList, actions);
    QFETCH(QTransform, seen);
    QFETCH(bool, flippedHorizontal);
    QFETCH(bool, flippedVertical);
    ImageWindow shown(picture(m_folder, 48, 32), QStringLiteral("public.png"));
    TLImageController *controller = shown.controller;
    controller->makeFullSize(nullptr);
    shown.window()->show();
    // The order counts: a mirror sets a different flag depending on whether a quarter turn came
    // before it.
    for (const QString &action : actions)
        QVERIFY(controller->performAction(action, nullptr));
    QCOMPARE(controller->transform().flippedHorizontal(), flippedHorizontal);
    QCOMPARE(controller->transform().flippedVertical(), flippedVertical);

    // The reference is made by QImage alone, so a mistake in the controller's transform cannot
    // appear on both sides of the comparison.
    const QImage expected = tl::test::quadrants(48, 32).transformed(seen);
    const QImage onScreen = shownContent(controller);
    QCOMPARE(onScreen.size(), expected.size());
    // The size cannot tell a right turn from a left one, as both make 48 by 32 into 32 by 48; the
    // corner colours can.
    for (const tl::test::Corner corner :
         {tl::test::TopLeft, tl::test::TopRight, tl::test::BottomLeft, tl::test::BottomRight})
        QVERIFY2(tl::test::nearlyEqual(tl::test::cornerColor(onScreen, corner),
                                       tl::test::cornerColor(expected, corner)),
                 qPrintable(QStringLiteral("corner %1").arg(int(corner))));
    // The thumbnail turns and mirrors along.
    QCOMPARE(shown.document->thumbnail()->transform().rotation(), controller->transform().rotation());
}

void TLImageControllerSelectionTest::quarterTurnsExchangeTheContentSize()
{
    ImageWindow shown(picture(m_folder, 300, 200), QStringLiteral("public.png"));
    TLImageController *controller = shown.controller;
    controller->setZoomPercent(0.5f);
    // Odd turns give 200 by 300 and even ones 300 by 200, while the view's own content size stays
    // at the unturned 150 by 100.
    for (int turn = 1; turn <= 4; ++turn) {
        controller->rotateRight(nullptr);
        QCOMPARE(controller->contentSize(), turn % 2 ? (Size{200, 300}) : (Size{300, 200}));
        QCOMPARE(controller->view()->contentSize(), (Size{150, 100}));
    }
    // Four quarter turns must come back to 0 and not add up to 360.
    QCOMPARE(controller->transform().rotation(), 0);

    // Back from a half turn the sides stay; back from a quarter turn they are exchanged again.
    controller->rotateRight(nullptr);
    controller->rotateRight(nullptr);
    controller->removeTransformations(nullptr);
    QCOMPARE(controller->contentSize(), (Size{300, 200}));
    // From this quarter turn the content is 200 by 300, so removing it has to exchange the sides;
    // after the half turn above it must not.
    controller->rotateLeft(nullptr);
    controller->removeTransformations(nullptr);
    QCOMPARE(controller->contentSize(), (Size{300, 200}));
    QCOMPARE(controller->currentSize(), (Size{150, 100}));
}

void TLImageControllerSelectionTest::windowStateCarriesCropSelectionAndFilter()
{
    const QString path = picture(m_folder, 800, 400);
    ImageWindow first(path, QStringLiteral("public.png"));
    TLImageController *controller = first.controller;
    controller->setZoomPercent(0.5f);
    controller->setSelectionFrame(Rect(100, 50, 400, 300));
    controller->cropSelection(nullptr);
    // Set inside the crop, and written to the state in the crop's own coordinates. The turn and
    // mirror below leave the stored rect as it is.
    controller->setSelectionFrame(Rect(10, 20, 100, 100));
    controller->view()->setConstrainSelection(11);
    controller->rotateRight(nullptr);
    controller->flipHorizontal(nullptr);
    controller->setValue(0.5, QStringLiteral("CISepiaTone"), QStringLiteral("inputIntensity"));
    const QVariantMap written = controller->windowState();
    QCOMPARE(written.value(TLWindowStateCropRectKey).toString(), platform::stringFromRect(Rect(100, 50, 400, 300)));
    QCOMPARE(written.value(TLWindowStateSelectionRectKey).toString(), platform::stringFromRect(Rect(10, 20, 100, 100)));
    QCOMPARE(written.value(TLWindowStateSelectionAspectRatioKey).toLongLong(), 11);
    QVERIFY(!written.value(TLWindowStateFilterKey).toByteArray().isEmpty());
    // Outside full screen the key is left out altogether, not stored as false.
    QVERIFY(!written.contains(TLWindowStateFullScreenKey));

    // Through the stored form, as a closed window keeps it, into a fresh window.
    const std::optional<QVariantMap> stored =
        TLWindowState::windowStateFromSerializedData(TLWindowState::serializedDataFromWindowState(written));
    // Reading the stored form yields an optional, which must hold a value before it is
    // dereferenced below.
    QVERIFY(stored);
    ImageWindow second(path, QStringLiteral("public.png"));
    second.controller->applyWindowState(*stored);
    const QVariantMap again = second.controller->windowState();
    for (const QString &key : written.keys())
        QVERIFY2(again.value(key) == written.value(key), qPrintable(key));
    // The loop looks only at keys the first window wrote; comparing the key lists also catches any
    // that the second one added.
    QCOMPARE(again.keys(), written.keys());
    QCOMPARE(second.document->cropRect(), Rect(100, 50, 400, 300));
    QCOMPARE(second.controller->currentZoom(), 0.5f);
}

void TLImageControllerSelectionTest::olderCropAndSelectionCountFromTheTop()
{
    const QString path = picture(m_folder, 400, 300);
    ImageWindow shown(path, QStringLiteral("public.png"));
    shown.controller->applyWindowState(
        {{TLWindowStateOlderCropRectKey, platform::stringFromRect(Rect(10, 20, 100, 50))}, {TLWindowStateZoomKey, 1.0}});
    // The older rect's y is the distance from the top: in a picture 300 high, 300 - 20 - 50 = 230
    // from the bottom.
    QCOMPARE(shown.document->cropRect(), Rect(10, 230, 100, 50));

    ImageWindow whole(path, QStringLiteral("public.png"));
    whole.controller->applyWindowState({{TLWindowStateOlderCropRectKey, platform::stringFromRect(Rect(0, 0, 400, 300))}});
    // A crop covering the whole picture counts as none, which the document expresses as an empty
    // rect.
    QVERIFY(whole.document->cropRect().isEmpty());
}

void TLImageControllerSelectionTest::savingATurnedCropShowsTheSavedPictureAtOnce()
{
    ImageWindow shown(picture(m_folder, 800, 400), QStringLiteral("public.png"));
    TLImageController *controller = shown.controller;
    controller->setZoomPercent(0.5f);
    controller->setSelectionFrame(Rect(100, 50, 400, 300));
    controller->cropSelection(nullptr);
    controller->rotateRight(nullptr);
    // The 400 by 300 crop is 300 by 400 after the turn, and half of that on screen.
    QCOMPARE(controller->currentSize(), (Size{150, 200}));

    const QString saved = m_folder.filePath(QStringLiteral("turned-crop.tiff"));
    shown.document->setSaveSettings({{TLImageDocument::fileTypeKey, QStringLiteral("public.tiff")}});
    QVERIFY(shown.document->saveToURL(QUrl::fromLocalFile(saved), QStringLiteral("public.tiff"),
                                      platform::Document::SaveAsOperation, nullptr));
    // The file holds the turn and the crop: the window shows it upright, as tall as it is
    // and at the zoom it had, not in the frame of the picture before.
    QCOMPARE(shown.document->croppedImageSize(), (Size{300, 400}));
    // The turn is now part of the saved pixels; if the controller still held it, the picture would
    // be turned twice.
    QVERIFY(!controller->sideways());
    QCOMPARE(controller->contentSize(), (Size{300, 400}));
    // Before saving, the view held the unturned 200 by 150. With no turn left, its size must now
    // agree with currentSize().
    QCOMPARE(controller->view()->contentSize(), (Size{150, 200}));
    QCOMPARE(controller->currentSize(), (Size{150, 200}));
    QCOMPARE(controller->currentZoom(), 0.5f);
}
