/*
 * Checks which facts the info popover and the browser can show for a picture, a movie, a browser
 * item or a whole selection, and in what wording. Metadata is first turned into document
 * properties, the rows; the provider sets then combine these with a source's own facts and return
 * one provider for each kind that has something to show. Fake windows and items stand for the
 * sources in most tests, so one fact at a time can be changed. The last two tests cover the table
 * that makes views for providers and the adapter that turns a real image controller into a source.
 */
#include "tests/Tessellaray/Metadata/TLMetadataProvidersTest.h"

#include "Platform/Errors/Precondition.h"
#include "Platform/Transformers/ByteCountFormatter.h"
#include "Shared/TLDate.h"
#include "Shared/TLString.h"
#include "Tessellaray/Source/Image/TLMediaDocument.h"
#include "Tessellaray/Source/Metadata/TLAVMetadataProvider.h"
#include "Tessellaray/Source/Metadata/TLBrowserItemMetadataProvider.h"
#include "Tessellaray/Source/Metadata/TLBrowserSelectionMetadataProvider.h"
#include "Tessellaray/Source/Metadata/TLCameraMetadataProvider.h"
#include "Tessellaray/Source/Metadata/TLDocumentProperties.h"
#include "Tessellaray/Source/Metadata/TLFileMetadataProvider.h"
#include "Tessellaray/Source/Metadata/TLKeywordsMetadataProvider.h"
#include "Tessellaray/Source/Metadata/TLLocationMetadataProvider.h"
#include "Tessellaray/Source/Metadata/TLMetadataKinds.h"
#include "Tessellaray/Source/Metadata/TLMetadataProviderSets.h"
#include "Tessellaray/Source/Metadata/TLNotesMetadataProvider.h"
#include "Tessellaray/Source/Metadata/TLTextualMetadataProvider.h"
#include "Tessellaray/Source/Metadata/TLImageControllerMetadataSource.h"
#include "tests/Tessellaray/Image/ImageWindow.h"
#include "tests/Tessellaray/Metadata/FakeMetadataSources.h"
#include "tests/Tessellaray/Metadata/MetadataFixtures.h"

#include <QDesktopServices>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

using namespace tl::test;

namespace {

// The provider map is read through orderedProviders(), so the list has the order of display.
// Comparing it checks the order of the rows together with their presence.
QStringList kindsOf(const TLMetadataProviders &providers)
{
    QStringList kinds;
    for (const auto &provider : TLMetadataKinds::orderedProviders(providers))
        kinds.append(provider->kind());
    return kinds;
}

// Date texts depend on the formatter's settings, so expected values are made with the same
// formatter instead of being written out.
QString medium(const QDateTime &date)
{
    return TLDate::descriptionWithMediumFormat(date);
}

// Gives the provider of a kind as its concrete type. A missing provider and one of another type
// both end the run with a message, so callers need no null check. The reference is valid as long
// as something still owns the provider, for instance the map it came from.
template <typename Provider>
const Provider &as(const TLMetadataProviders &providers, const QString &kind)
{
    const auto *provider = dynamic_cast<const Provider *>(providers.value(kind).get());
    if (!provider)
        qFatal("no provider of the kind %s", qPrintable(kind));
    return *provider;
}

} // namespace

void TLMetadataProvidersTest::kindsEachSourceOffers()
{
    FakeImageWindow picture;
    picture.rows = TLDocumentProperties::documentPropertiesFromMetadata(cameraJpegProperties());
    // Has no metadata rows, so nothing but the file itself can be described.
    FakeImageWindow plainPicture;
    FakeMovieWindow movie;
    movie.rows = TLDocumentProperties::documentPropertiesFromMetadata(movieMetadata());
    FakeMovieWindow silentMovie;
    QVariantMap withoutTracks = movieMetadata();
    // Without tracks there is no AV provider, even though the window still holds a movie; its
    // place and texts stay.
    withoutTracks.remove(QStringLiteral("Tracks"));
    silentMovie.rows = TLDocumentProperties::documentPropertiesFromMetadata(withoutTracks);
    FakeMovieWindow slideshowPicture;
    // A slideshow shows pictures and movies through the same kind of source. This flag and the
    // picture's rows must lead to Camera instead of AV.
    slideshowPicture.movie = false;
    slideshowPicture.rows = picture.rows;

    FakeBrowserItem pictureWithNotes = pictureItem();
    pictureWithNotes.itemNotes = QStringLiteral("Seen from the river");
    pictureWithNotes.keywords = {QStringLiteral("Paris")};
    // A movie item never shows camera facts, whatever its metadata holds.
    FakeBrowserItem movieWithExif = movieItem();
    movieWithExif.stored.insert(QStringLiteral("{Exif}"), QVariantMap{{QStringLiteral("FNumber"), 2.0}});
    FakeBrowserItem soundWithoutTracks;
    // A sound item whose metadata lists no tracks gets no AV provider, just its BrowserItem.
    soundWithoutTracks.group = QStringLiteral("Sound");

    FakeBrowser none;
    FakeBrowser one;
    // The selection holds pointers to the items above, which therefore have to outlive the browser
    // that uses them.
    one.selection = {&pictureWithNotes};
    FakeBrowser two;
    two.selection = {&pictureWithNotes, &movieWithExif};
    two.allKeywords = {QStringLiteral("Paris"), QStringLiteral("river")};
    // The first selected item has a keyword of its own, but this browser's combined list is empty.
    // For several items the combined list decides, so no Keywords row is expected.
    FakeBrowser twoWithoutKeywords;
    twoWithoutKeywords.selection = two.selection;

    // The providers are made while this table is filled in, so the fakes must be complete before
    // it. Changes made to them further down would not reach it.
    const struct
    {
        const char *source;
        TLMetadataProviders providers;
        QStringList kinds;
    } cases[] = {
        {"image window", TLMetadataProviderSets::forImageWindow(picture), {"File", "Camera", "Location", "Textual"}},
        {"image window without metadata", TLMetadataProviderSets::forImageWindow(plainPicture), {"File"}},
        {"movie window", TLMetadataProviderSets::forMovieWindow(movie), {"File", "AV", "Location", "Textual"}},
        {"movie window without tracks", TLMetadataProviderSets::forMovieWindow(silentMovie), {"File", "Location", "Textual"}},
        {"slideshow picture", TLMetadataProviderSets::forSlideshow(slideshowPicture), {"Camera", "Location", "Textual"}},
        {"slideshow movie", TLMetadataProviderSets::forSlideshow(movie), {"AV", "Location", "Textual"}},
        {"picture item", TLMetadataProviderSets::forBrowserItem(pictureWithNotes),
         {"BrowserItem", "Camera", "Location", "Textual", "Notes", "Keywords"}},
        {"movie item", TLMetadataProviderSets::forBrowserItem(movieWithExif), {"BrowserItem", "AV"}},
        {"sound item without tracks", TLMetadataProviderSets::forBrowserItem(soundWithoutTracks), {"BrowserItem"}},
        {"browser, nothing selected", TLMetadataProviderSets::forBrowserWindow(none), {"File"}},
        {"browser, one selected", TLMetadataProviderSets::forBrowserWindow(one),
         {"File", "BrowserItem", "Camera", "Location", "Textual", "Notes", "Keywords"}},
        {"browser, two selected", TLMetadataProviderSets::forBrowserWindow(two), {"File", "BrowserSelection", "Keywords"}},
        {"browser, two without keywords", TLMetadataProviderSets::forBrowserWindow(twoWithoutKeywords), {"File", "BrowserSelection"}},
    };
    // The loop stops at the first mismatch, and the message names the source and the kinds it
    // really gave.
    for (const auto &[source, providers, kinds] : cases)
        QVERIFY2(kindsOf(providers) == kinds, qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(source), kindsOf(providers).join(u','))));

    // Several selected items show the browser's combined keywords, not those of the first item.
    // The temporary map lives until the end of the statement, which keeps the provider behind the
    // reference alive.
    QCOMPARE(as<TLKeywordsMetadataProvider>(TLMetadataProviderSets::forBrowserWindow(two), QStringLiteral("Keywords")).keywords(),
             two.allKeywords);
    QCOMPARE(as<TLNotesMetadataProvider>(TLMetadataProviderSets::forBrowserWindow(one), QStringLiteral("Notes")).notes(),
             QStringLiteral("Seen from the river"));
    // Every request makes new providers.
    QVERIFY(TLMetadataProviderSets::forImageWindow(picture).value(QStringLiteral("File"))
            != TLMetadataProviderSets::forImageWindow(picture).value(QStringLiteral("File")));
}

void TLMetadataProvidersTest::fileOfAnImageWindow()
{
    TLMediaDocument document;
    // The name has two dots on purpose: just the last extension is dropped, so the title is
    // "tower.photo".
    document.setFileURL(QUrl::fromLocalFile(QStringLiteral("/photos/2015/tower.photo.jpg")));
    document.setFileType(QStringLiteral("public.jpeg"));
    TLFileInfo info;
    // The two dates differ, so the texts below show that date() takes the modification date when
    // there is one.
    const QDateTime created(QDate(2015, 6, 1), QTime(12, 0));
    const QDateTime modified(QDate(2015, 6, 2), QTime(9, 30));
    info.setCreationDate(created);
    info.setModificationDate(modified);
    info.setFileSize(2048);
    info.setRating(4);
    TLTagCollection tags;
    // Each group carries a label number and the names that go with it. The provider lists the
    // numbers alone, here 2 and 5.
    tags.setTags({TLTagGroup{2, {QStringLiteral("Red")}}, TLTagGroup{5, {QStringLiteral("Blue")}}});
    info.setTags(tags);
    document.setFileInfo(info);

    FakeImageWindow window;
    window.doc = &document;
    window.rows = TLDocumentProperties::documentPropertiesFromMetadata(cameraJpegProperties());
    // A value of 6 has to give the subtype "PANO", and the value 1 set further down has to give
    // none.
    window.customRendered = 6;
    window.alpha = true;

    const TLFileMetadataProvider file(window);
    // The texts are gathered into one list, so a single comparison covers them all. Its order must
    // match that of the expected list.
    const QStringList fields{file.title(), file.type(), file.path(), file.size(), file.date(), file.dates(),
                             file.dimensions(), file.currentDimensions(), file.subtype(), file.trait(),
                             file.visualCharacteristics(), file.url().toString()};
    const QStringList expected{QStringLiteral("tower.photo"), QStringLiteral("JPEG"), TLString::displayStringForPath(QStringLiteral("/photos/2015")),
                               platform::ByteCountFormatter::stringFromByteCount(2048), medium(modified),
                               "Created " + medium(created) + "\nModified " + medium(modified), QStringLiteral("640 × 480"),
                               QString(), QStringLiteral("PANO"), QStringLiteral("Alpha"), QStringLiteral("8-bit RGB"),
                               QStringLiteral("file:///photos/2015/tower.photo.jpg")};
    QCOMPARE(fields, expected);
    // Taken from the groups of tags set above, in the same order.
    QCOMPARE(file.labels(), (QList<int>{2, 5}));
    QCOMPARE(file.rating(), qint8(4));
    QVERIFY(!file.currentLabelsImage().isNull());
    QVERIFY(!file.currentRatingImage().isNull());

    // Zoomed: the size shown now as well.
    window.current = platform::Size{1280, 960};
    window.customRendered = 1;
    window.alpha = false;
    // Made anew after the changes, in the way providers are made anew for each request.
    const TLFileMetadataProvider zoomed(window);
    QCOMPARE(zoomed.currentDimensions(), QStringLiteral("\u2039 1280 × 960 \u203A"));
    // Asks for a null string, which is stricter than the list comparison above, where null and
    // empty strings are equal.
    QVERIFY(zoomed.subtype().isNull());
    QVERIFY(zoomed.trait().isNull());
}

void TLMetadataProvidersTest::fileOfADocumentWithoutFile()
{
    TLMediaDocument document;
    // Without a file there is no file name to take a title from, so the suggested name is used.
    document.setSuggestedName(QStringLiteral("Pasted Image"));
    TLFileInfo info;
    const QDateTime created(QDate(2020, 1, 2), QTime(3, 4));
    info.setCreationDate(created);
    document.setFileInfo(info);
    FakeImageWindow window;
    window.doc = &document;

    const TLFileMetadataProvider file(window);
    QCOMPARE(file.path(), QStringLiteral("[Unsaved]"));
    QCOMPARE(file.title(), QStringLiteral("Pasted Image"));
    QVERIFY(file.url().isEmpty());
    // No modification date is set, so the short date falls back to the creation date, while the
    // long text keeps its second line with a dash.
    QCOMPARE(file.date(), medium(created));
    QCOMPARE(file.dates(), "Created " + medium(created) + "\nModified \u2014");
    // No file, no size: not "Zero KB".
    QVERIFY(file.size().isEmpty());

    // A window without a document at all still gives a provider.
    FakeImageWindow empty;
    // The provider has to cope with a null document: dashes for both dates and a null title, but
    // no failure.
    const TLFileMetadataProvider nothing(empty);
    QCOMPARE(nothing.dates(), QStringLiteral("Created \u2014\nModified \u2014"));
    QVERIFY(nothing.title().isNull());
}

void TLMetadataProvidersTest::fileOfAMovieAndOfABrowser()
{
    FakeMovieWindow movie;
    const TLFileMetadataProvider video(movie);
    // The first text is the movie's own size, and the one in angle marks is the size shown now,
    // here half of it each way.
    QCOMPARE(video.dimensions(), QStringLiteral("1920 × 1080"));
    QCOMPARE(video.currentDimensions(), QStringLiteral("\u2039 960 × 540 \u203A"));
    // Now the same source has sound alone. Its sizes are unchanged, but they must not be shown.
    movie.video = false;
    const TLFileMetadataProvider sound(movie);
    QVERIFY(sound.dimensions().isNull());
    QVERIFY(sound.currentDimensions().isNull());

    movie.rows = TLDocumentProperties::documentPropertiesFromMetadata(movieMetadata());
    // The tracks come from the rows, while length and frame rate come from the controller. That is
    // why the fields changed below affect the texts, but not whether there is a provider.
    const auto av = TLAVMetadataProvider::withMovieController(movie);
    QVERIFY(av);
    QCOMPARE(av->abbreviatedLength(), QStringLiteral("1:05"));
    QCOMPARE(av->fullLength(), TLString::stringWithMovieTime(movie.length, 20));
    QCOMPARE(av->fps(), QStringLiteral("29.97 FPS"));
    QCOMPARE(av->tracks().size(), 2);
    // A rate of 0 means that there is nothing to show, so the text is null and not "0 FPS".
    movie.rate = 0;
    QVERIFY(TLAVMetadataProvider::withMovieController(movie)->fps().isNull());
    // When the source no longer holds a movie the length is null, but the rows still list tracks,
    // so a provider is still returned.
    movie.movie = false;
    QVERIFY(TLAVMetadataProvider::withMovieController(movie)->abbreviatedLength().isNull());

    TLMediaDocument catalog;
    catalog.setFileURL(QUrl::fromLocalFile(QStringLiteral("/home/ann/Holiday.brsr")));
    catalog.setFileType(QStringLiteral("brsr"));
    FakeBrowser browser;
    browser.doc = &catalog;
    // Covers the plural: 0 and 2 take "items", and just 1 takes "item".
    const std::pair<qint64, QString> counts[] = {{0, QStringLiteral("0 items")}, {1, QStringLiteral("1 item")}, {2, QStringLiteral("2 items")}};
    for (const auto &[count, text] : counts) {
        browser.items = count;
        const TLFileMetadataProvider file(browser);
        // For a browser the line that otherwise holds the dimensions gives the number of items.
        QCOMPARE(file.dimensions(), text);
        QCOMPARE(file.type(), QStringLiteral("Browser"));
        QVERIFY(file.currentDimensions().isNull());
    }
}

void TLMetadataProvidersTest::typeTexts()
{
    // Types with the "public." prefix lose it and are written in capitals; the browser's own type
    // has a word of its own instead.
    const std::pair<const char *, const char *> types[] = {{"public.jpeg", "JPEG"}, {"public.mpeg", "MPEG"},
                                                           {"public.png", "PNG"},   {"brsr", "Browser"},
                                                           {"public.tiff", "TIFF"}};
    for (const auto &[type, text] : types)
        QCOMPARE(TLFileMetadataProvider::typeText(QLatin1String(type)), QLatin1String(text));
}

void TLMetadataProvidersTest::browserItem()
{
    // The item brings its own stored facts, so the texts are made without opening the file.
    const FakeBrowserItem picture = pictureItem();
    const TLBrowserItemMetadataProvider item(picture);
    const QStringList fields{item.title(), item.type(), item.path(), item.size(), item.date(), item.dates(), item.dimensions(),
                             item.visualCharacteristics()};
    const QStringList expected{QStringLiteral("tower.photo"), QStringLiteral("JPEG"),
                               TLString::displayStringForPath(QStringLiteral("/home/ann/Pictures")),
                               platform::ByteCountFormatter::stringFromByteCount(1500000), medium(picture.modified),
                               "Created " + medium(picture.created) + "\nModified " + medium(picture.modified),
                               QStringLiteral("16 × 12"), QStringLiteral("8-bit RGB")};
    QCOMPARE(fields, expected);

    // Turned a quarter (Exif orientation 5 to 8, or by the user), the size reads as shown.
    FakeBrowserItem turned = pictureItem();
    // The stored size stays 16 by 12; the flag alone makes the text read 12 × 16.
    turned.turned = true;
    QCOMPARE(TLBrowserItemMetadataProvider(turned).dimensions(), QStringLiteral("12 × 16"));

    // Without stored dimensions, bytes, path or dates: no size texts rather than zeros.
    FakeBrowserItem bare = movieItem();
    // This item has no path of its own, so the name of its parent is shown in that place.
    bare.parent = QStringLiteral("Clips");
    const TLBrowserItemMetadataProvider movie(bare);
    QVERIFY(movie.dimensions().isNull());
    QVERIFY(movie.size().isNull());
    QCOMPARE(movie.path(), QStringLiteral("Clips"));
    QCOMPARE(movie.type(), QStringLiteral("MPEG"));
    QVERIFY(movie.date().isNull());

    // The movie's length and frame rate as the thumbnail service stored them.
    const auto av = TLAVMetadataProvider::withBrowserItem(bare);
    QVERIFY(av);
    // These texts come from the item's stored metadata, as no movie is open here. The full length,
    // which a movie controller can give, is therefore null.
    QCOMPARE(av->abbreviatedLength(), QStringLiteral("1:05"));
    QCOMPARE(av->fps(), QStringLiteral("29.97 FPS"));
    QVERIFY(av->fullLength().isNull());
    // value(0) gives an empty variant when there are no tracks, so a missing track shows up as a
    // failed comparison and not as a crash.
    QCOMPARE(av->tracks().value(0).toMap().value(QStringLiteral("trackSummary")), QVariant(QStringLiteral("H.264")));
}

void TLMetadataProvidersTest::kindProviders()
{
    const QVariantList rows = TLDocumentProperties::documentPropertiesFromMetadata(cameraJpegProperties());
    // Each withProperties() picks the rows of its own kind out of the same list and returns null
    // when it finds none.
    const auto camera = TLCameraMetadataProvider::withProperties(rows);
    QVERIFY(camera);
    QCOMPARE((QStringList{camera->camera(), camera->aperture(), camera->shutterSpeed(), camera->exposureProgram(),
                          camera->flashDescription(), camera->meteringModeDescription(), camera->whiteBalance()}),
             (QStringList{"Canon EOS 5D", "f/2.8", "1/250s", "Auto", "Flash fired", "Pattern", "AWB"}));
    QVERIFY(!camera->flash().isNull());
    QVERIFY(!camera->meteringMode().isNull());

    const auto unnamed = TLCameraMetadataProvider::withProperties(
        TLDocumentProperties::documentPropertiesFromMetadata({{QStringLiteral("{Exif}"), QVariantMap{{QStringLiteral("FNumber"), 2.0}}}}));
    QVERIFY(unnamed);
    QCOMPARE(unnamed->camera(), QStringLiteral("Unknown camera"));
    QVERIFY(unnamed->flash().isNull());
    QVERIFY(!TLCameraMetadataProvider::withProperties({}));

    const auto textual = TLTextualMetadataProvider::withProperties(rows);
    QVERIFY(textual);
    QCOMPARE(textual->title(), QStringLiteral("Tower"));
    // Each of these flags covers a group of fields and is true as soon as one of them is filled.
    QVERIFY(textual->hasAlbumAuthorTitle() && textual->hasCaption() && textual->hasCopyrightDateSoftware());
    // The album is missing although its group counts as present; the title "Tower" alone is enough
    // for that.
    QVERIFY(textual->album().isNull());
    // With a caption as the one text, its own group is present and the other two are not.
    const auto credits = TLTextualMetadataProvider::withProperties(TLDocumentProperties::documentPropertiesFromMetadata(
        {{QStringLiteral("{IPTC}"), QVariantMap{{QStringLiteral("Caption/Abstract"), QStringLiteral("Only this")}}}}));
    QVERIFY(credits && credits->hasCaption() && !credits->hasAlbumAuthorTitle() && !credits->hasCopyrightDateSoftware());
    QVERIFY(!TLTextualMetadataProvider::withProperties({}));

    const auto location = TLLocationMetadataProvider::withProperties(rows);
    QVERIFY(location);
    QCOMPARE(location->altitude(), QStringLiteral("35m above sea level"));
    // Latitude comes first, then longitude, with the comma between them encoded as %2C.
    QCOMPARE(location->locationURL(), QUrl(QStringLiteral("https://www.openstreetmap.org/search?query=48.8577%2C2.295")));
    QVERIFY(!TLLocationMetadataProvider::withProperties({}));
}

void TLMetadataProvidersTest::locationOpensThroughTheDesktop()
{
    URLCatcher catcher;
    // Requests to open https addresses now go to the catcher's open() slot, so the test starts no
    // browser. The handler is registered for the whole process and not just for this test.
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "open");
    const auto location = TLLocationMetadataProvider::withProperties(
        TLDocumentProperties::documentPropertiesFromMetadata(movieMetadata()));
    QVERIFY(location && location->openLocationURL());
    // Taken down before the comparison, because a failed comparison leaves the method at once.
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    QCOMPARE(catcher.urls, (QList<QUrl>{QUrl(QStringLiteral("https://www.openstreetmap.org/search?query=48.8577%2C2.295"))}));

    // Without a place there is nothing to open.
    const auto altitudeOnly = TLLocationMetadataProvider::withProperties(TLDocumentProperties::documentPropertiesFromMetadata(
        {{QStringLiteral("{GPS}"), QVariantMap{{QStringLiteral("Altitude"), 3.0}}}}));
    // An altitude is enough for a provider, but without coordinates openLocationURL() has to
    // return false.
    QVERIFY(altitudeOnly && !altitudeOnly->openLocationURL());
}

void TLMetadataProvidersTest::viewsComeFromTheTable()
{
    QCOMPARE(TLMetadataKinds::interfaceNameForKind(QStringLiteral("Camera")), QStringLiteral("CameraMetadataView"));
    QCOMPARE(TLMetadataKinds::displayOrder().size(), 10);

    // Kinds for which the factory was really called, in order. It shows that views are made on
    // request and not when the table is set up.
    QStringList made;
    const auto factory = [&made](const std::shared_ptr<const TLMetadataProvider> &provider, QWidget *parent) {
        made.append(provider->kind());
        auto *view = new QWidget(parent);
        // The view carries its interface name, so the test can tell later which one it got.
        view->setObjectName(TLMetadataKinds::interfaceNameForKind(provider->kind()));
        return view;
    };
    QStringList refused;
    // Failed preconditions are collected for the time it takes to build the table, so the test can
    // go on and count them. The earlier handler is put back right after.
    const platform::Precondition::FailureHandler previous =
        platform::Precondition::setFailureHandler([&refused](const QString &message) { refused.append(message); });
    // Two of the four entries must be refused: the second one for Camera, as a kind may have one
    // view, and the one for Weather, which is not a known kind. The first entry for Camera stays
    // in force.
    const TLMetadataKinds kinds({{QStringLiteral("File"), factory},
                                 {QStringLiteral("Camera"), factory},
                                 {QStringLiteral("Camera"), factory},
                                 {QStringLiteral("Weather"), factory}});
    platform::Precondition::setFailureHandler(previous);
    QCOMPARE(refused.size(), 2);
    QVERIFY(kinds.hasViewForKind(QStringLiteral("Camera")) && !kinds.hasViewForKind(QStringLiteral("Weather")));

    FakeImageWindow picture;
    picture.rows = TLDocumentProperties::documentPropertiesFromMetadata(cameraJpegProperties());
    QWidget parent;
    QStringList shown;
    for (const auto &provider : TLMetadataKinds::orderedProviders(TLMetadataProviderSets::forImageWindow(picture))) {
        // The picture offers File, Camera, Location and Textual, but the table has views for the
        // first two. For the others viewForProvider() returns null, and they are skipped.
        if (QWidget *view = kinds.viewForProvider(provider, &parent))
            shown.append(view->objectName());
    }
    QCOMPARE(shown, (QStringList{"FileMetadataView", "CameraMetadataView"}));
    QCOMPARE(made, (QStringList{"File", "Camera"}));
}

void TLMetadataProvidersTest::imageWindowAsSource()
{
    // A window without a document yet.
    TLImageController alone;
    // With no document every question still gets a neutral answer: null, empty, 0 or false.
    const TLImageControllerMetadataSource empty(alone);
    QVERIFY(!empty.document());
    QVERIFY(empty.documentProperties().isEmpty());
    QCOMPARE(empty.customRenderedType(), 0);
    QVERIFY(!empty.hasAlpha());

    QTemporaryDir folder;
    const ImageWindow shown(writePicture(folder, QStringLiteral("tower.jpg"), cameraJpeg()), QStringLiteral("public.jpeg"));
    const TLImageControllerMetadataSource source(*shown.controller);
    // The adapter hands out the window's own document and not a copy, so the pointers are equal.
    QCOMPARE(source.document(), shown.document.get());
    // Compared as tables, which shows that the adapter makes its rows from the document's metadata
    // in the usual way.
    QCOMPARE(rowTable(source.documentProperties()),
             rowTable(TLDocumentProperties::documentPropertiesFromMetadata(shown.document->metadata())));
    QCOMPARE(source.contentSize(), shown.controller->contentSize());
    QCOMPARE(source.currentSize(), shown.controller->currentSize());

    const TLMetadataProviders providers = TLMetadataProviderSets::forImageWindow(source);
    QCOMPARE(kindsOf(providers), (QStringList{"File", "Camera", "Location", "Textual"}));
    // The map above is kept in a variable, so the provider behind this reference stays alive for
    // the checks that follow.
    const auto &file = as<TLFileMetadataProvider>(providers, QStringLiteral("File"));
    QCOMPARE((QStringList{file.title(), file.type(), file.visualCharacteristics()}), (QStringList{"tower", "JPEG", "8-bit RGB"}));
    // The size of the real picture in the file, where the fake window used earlier reports 640 ×
    // 480.
    QCOMPARE(file.dimensions(), QStringLiteral("16 × 12"));
}
