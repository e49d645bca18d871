/*
 * Checks the texts that the slideshow's metadata provider gives for the item on screen, and the
 * widget that shows them. One data-driven test runs a real show over a generated file, so its
 * values pass from disk through the opened document and the show to the provider. The other two
 * skip the show and give the provider a fake source holding an unsaved document and chosen sizes.
 * A running show is one per process, reached through a static accessor, so each test must leave
 * none behind.
 */
#include "tests/Tessellaray/Slideshow/TLSlideshowItemMetadataTest.h"

#include "Platform/Documents/Document.h"
#include "Platform/Windows/FakeFullScreenDriver.h"
#include "Shared/TLString.h"
#include "Tessellaray/Source/Core/TLPreferenceKeys.h"
#include "Tessellaray/Source/Core/TLPreferences.h"
#include "Tessellaray/Source/Image/TLImageDocument.h"
#include "Tessellaray/Source/Metadata/TLDocumentMetadataSource.h"
#include "Tessellaray/Source/Metadata/TLMetadataBadge.h"
#include "Tessellaray/Source/Metadata/TLMetadataViews.h"
#include "Tessellaray/Source/Movie/TLMovieDocument.h"
#include "Tessellaray/Source/Slideshow/TLSlideshow.h"
#include "Tessellaray/Source/Slideshow/TLSlideshowItemMetadataProvider.h"
#include "Tessellaray/Source/Slideshow/TLSlideshowItemMetadataViewController.h"
#include "tests/Support/TestMovies.h"
#include "tests/Tessellaray/Slideshow/TLSlideshowFixtures.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

using Options = TLSlideshowOptions;

namespace {

// A show's current item as the providers read it, with sizes of the test's choosing.
class FakeSlideshow : public TLDocumentMetadataSource
{
public:
    // A borrowed pointer, null until a test sets it; the document must outlive its use through
    // this source.
    const platform::Document *document() const override { return shown; }
    QVariantList documentProperties() const override { return {}; }
    platform::Size contentSize() const override { return natural; }
    platform::Size currentSize() const override { return current; }

    const platform::Document *shown = nullptr;
    platform::Size natural;
    platform::Size current;
};

// Writes the file the row asks for into the folder; false when it could not.
bool makeItem(const QString &kind, const QString &path)
{
    // A movie ignores the picture code below; 64 by 48 is the size its row expects back as
    // dimensions.
    if (kind == QLatin1String("movie"))
        return tl::test::makeTestMovie(path, 64, 48, "25", 1.0);
    // Only the "alpha" row gets a pixel format with an alpha channel, filled at opacity 100 of
    // 255. QImage picks the file format from the suffix of the path, so the same code yields the
    // PNG and the JPEG.
    const bool alpha = kind == QLatin1String("alpha");
    QImage image(40, 20, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    image.fill(alpha ? QColor(0, 128, 0, 100) : QColor(Qt::darkGreen));
    return image.save(path);
}

} // namespace

void TLSlideshowItemMetadataTest::initTestCase()
{
    registerImageDocumentClass();
    registerMovieDocumentClass();
}

void TLSlideshowItemMetadataTest::init()
{
    // Stored options outlive a test, so each row starts again from the defaults.
    TLPreferences::restoreDefaultValueForKey(SlideshowOptions);
}

void TLSlideshowItemMetadataTest::cleanup()
{
    // Runs after a failed row too, since QVERIFY returns early from the test and would leave its
    // show running. The end may come later than the call, so the event loop turns for up to 5 s
    // until the show is gone; with no show the wait is over at once.
    if (TLSlideshow *show = TLSlideshow::slideshow())
        show->endSlideshow();
    QVERIFY(QTest::qWaitFor([] { return !TLSlideshow::slideshow(); }, 5000));
}

void TLSlideshowItemMetadataTest::stringsOfTheShownItem_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("trait");
    QTest::addColumn<QString>("dimensions");
    // The trait is expected only where the picture was made with alpha. QString() compares equal
    // to an empty string, so the other rows accept either.
    QTest::newRow("picture with alpha") << "alpha" << "clouds.png" << "PNG" << "Alpha" << "40 \u00D7 20";
    QTest::newRow("JPEG picture") << "opaque" << "beach.jpg" << "JPEG" << QString() << "40 \u00D7 20";
    QTest::newRow("MPEG movie") << "movie" << "party.mpg" << "MPEG" << QString() << "64 \u00D7 48";
}

void TLSlideshowItemMetadataTest::stringsOfTheShownItem()
{
    QFETCH(QString, kind);
    QFETCH(QString, file);
    QFETCH(QString, type);
    QFETCH(QString, trait);
    QFETCH(QString, dimensions);
    platform::FakeFullScreenDriver driver;
    QTemporaryDir folder;
    const QString path = QDir(folder.path()).filePath(file);
    QVERIFY(makeItem(kind, path));
    QVERIFY(TLSlideshow::runSlideshowWithFolders({folder.path()}, std::nullopt,
                                                 QVariantMap{{Options::transitionTypeKey, 0},
                                                             {Options::typesKey, 6},
                                                             {Options::soundtrackFileIndexKey, -1}}));
    // Starting goes on after the call returns, so the show is fetched only once the start is over.
    QTRY_VERIFY(!TLSlideshow::startingSlideshow());
    TLSlideshow *show = TLSlideshow::slideshow();
    QVERIFY(show);
    // With the timer stopped, the explicit idle() call below is the tick that moves the show on,
    // at a moment the test chooses.
    show->idleTimer()->stop();
    QVERIFY(slideshowfixtures::reachesFullScreen(show));
    show->idle();
    QVERIFY(slideshowfixtures::settles(show));
    QVERIFY(show->currentDocument());

    const TLMetadataProviders providers = show->metadataProviders();
    // The cast gives null both for a missing kind and for a provider of another class, so one
    // check covers both.
    const auto item =
        std::dynamic_pointer_cast<const TLSlideshowItemMetadataProvider>(providers.value(QStringLiteral("SlideshowItem")));
    QVERIFY(item);
    QCOMPARE(item->kind(), QStringLiteral("SlideshowItem"));
    // The title drops the suffix: "clouds.png" gives "clouds".
    QCOMPARE(item->title(), QFileInfo(file).completeBaseName());
    QCOMPARE(item->type(), type);
    QCOMPARE(item->trait(), trait);
    // Neither generated pictures nor movies have a custom rendering.
    QVERIFY(item->subtype().isNull());
    QCOMPARE(item->dimensions(), dimensions);
    // The size on screen is not fixed by the row, so the expected text is built from what the show
    // reports.
    const platform::Size shownAt = show->currentDimensions();
    QCOMPARE(item->currentDimensions(),
             QStringLiteral("\u2039 %1 \u00D7 %2 \u203A").arg(shownAt.width).arg(shownAt.height));
    // The path names the folder in its display form, while the URL below names the file itself.
    QCOMPARE(item->path(), TLString::displayStringForPath(folder.path()));
    QCOMPARE(item->url(), QUrl::fromLocalFile(path));
    QVERIFY(!item->size().isEmpty());
    QVERIFY(!item->date().isEmpty());
    QVERIFY(item->dates().contains(item->date()));
    // The other kinds come from the same document: a movie has its length and frame rate.
    QCOMPARE(providers.contains(QStringLiteral("AV")), kind == QLatin1String("movie"));
}

void TLSlideshowItemMetadataTest::documentWithoutFile()
{
    platform::Document unsaved;
    unsaved.setDisplayName(QStringLiteral("Holiday Mix"));
    FakeSlideshow slideshow;
    slideshow.shown = &unsaved;
    // One size is whole and one has a fraction, to show that 1024 prints without decimals and
    // 512.5 keeps its half.
    slideshow.natural = platform::Size{1024, 768};
    slideshow.current = platform::Size{512.5, 384};
    const TLSlideshowItemMetadataProvider item(slideshow);
    // Without a file there is no folder to name, and the title falls back on the display name.
    QCOMPARE(item.path(), QStringLiteral("[Unsaved]"));
    QCOMPARE(item.title(), QStringLiteral("Holiday Mix"));
    QVERIFY(item.url().isEmpty());
    QCOMPARE(item.dimensions(), QStringLiteral("1024 \u00D7 768"));
    // Shown at its own size, the current size is still told.
    QCOMPARE(item.currentDimensions(), QStringLiteral("\u2039 512.5 \u00D7 384 \u203A"));
    // Both lines stay with a dash for the unknown time, whereas the single date is null.
    QCOMPARE(item.dates(), QStringLiteral("Created \u2014\nModified \u2014"));
    QVERIFY(item.date().isNull());
    QVERIFY(item.subtype().isNull());
    QVERIFY(item.trait().isNull());
}

void TLSlideshowItemMetadataTest::viewShowsTheBadges()
{
    platform::Document unsaved;
    // The type text can come from the document's file type alone: "public.jpeg" gives "JPEG" with
    // no file present.
    unsaved.setFileType(QStringLiteral("public.jpeg"));
    FakeSlideshow slideshow;
    slideshow.shown = &unsaved;
    const auto provider = std::make_shared<TLSlideshowItemMetadataProvider>(slideshow);
    QVERIFY(TLMetadataViews::kinds().hasViewForKind(QStringLiteral("SlideshowItem")));
    // Made without a parent, so the smart pointer owns the view. It is declared after the
    // provider, the source and the document, and is therefore destroyed before them.
    std::unique_ptr<QWidget> view(TLMetadataViews::kinds().viewForProvider(provider, nullptr));
    auto *controller = qobject_cast<TLSlideshowItemMetadataViewController *>(view.get());
    QVERIFY(controller);
    QCOMPARE(controller->objectName(), QStringLiteral("SlideshowItemMetadataView"));
    QCOMPARE(controller->typeField()->text(), QStringLiteral("JPEG"));
    // Asks for the field's own state, as isVisible() is also false for a child of a view that is
    // not on screen.
    QVERIFY(controller->traitField()->isHidden());
}
