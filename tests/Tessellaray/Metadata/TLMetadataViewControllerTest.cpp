/*
 * Tests the metadata views by what they put on screen. Fake sources and fixtures are turned into
 * providers, viewFor() makes a provider's view below a host widget and shows it, and the tests
 * then read the host's texts or fetch the controller by its type with controllerIn(). The host
 * owns the view, so its unique_ptr has to outlive the pointers taken from below it. The tests for
 * line limits and table heights draw their cases from the matching _data slots. The movie test
 * runs the whole chain, from an encoded file through document rows to the table shown.
 */
#include "tests/Tessellaray/Metadata/TLMetadataViewControllerTest.h"

#include "Platform/CollectionView/StackLayout.h"
#include "Platform/Menus/Menu.h"
#include "Platform/Menus/MenuItem.h"
#include "Platform/Movies/MovieAsset.h"
#include "Shared/TLMovie.h"
#include "Shared/TLString.h"
#include "Tessellaray/Source/Metadata/TLAVMetadataViewController.h"
#include "Tessellaray/Source/Metadata/TLBrowserItemMetadataProvider.h"
#include "Tessellaray/Source/Metadata/TLBrowserSelectionMetadataProvider.h"
#include "Tessellaray/Source/Metadata/TLBrowserSelectionMetadataViewController.h"
#include "Tessellaray/Source/Metadata/TLCameraMetadataViewController.h"
#include "Tessellaray/Source/Metadata/TLDocumentProperties.h"
#include "Tessellaray/Source/Metadata/TLFileMetadataViewController.h"
#include "Tessellaray/Source/Metadata/TLKeywordsMetadataProvider.h"
#include "Tessellaray/Source/Metadata/TLKeywordsMetadataViewController.h"
#include "Tessellaray/Source/Metadata/TLMetadataBadge.h"
#include "Tessellaray/Source/Metadata/TLMetadataProviderSets.h"
#include "Tessellaray/Source/Metadata/TLMetadataTextField.h"
#include "Tessellaray/Source/Metadata/TLMetadataViews.h"
#include "Tessellaray/Source/Metadata/TLNotesMetadataProvider.h"
#include "Tessellaray/Source/Metadata/TLNotesMetadataViewController.h"
#include "Tessellaray/Source/Metadata/TLTextualMetadataViewController.h"
#include "tests/Tessellaray/Metadata/FakeMetadataSources.h"
#include "tests/Tessellaray/Metadata/MetadataFixtures.h"
#include "tests/Support/TestMovies.h"

#include <QFontMetrics>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <memory>

using namespace tl::test;

namespace {

// The contrast ratio (as for readable text: 1 to 21) between a badge's plate and the
// strongest pixel of its text, as drawn in its window.
double badgeContrast(QWidget *window, TLMetadataBadge *badge)
{
    // The fill puts the window's palette colour behind whatever a badge leaves transparent, so the
    // measured colours are those a reader would see.
    window->setAutoFillBackground(true);
    // viewFor() sizes the view but not its host, so the window grows here to take in its children.
    // A badge outside the window would be missing from the grabbed image, and its pixels could not
    // be read.
    window->resize(window->childrenRect().united(window->rect()).size());
    const QImage drawn = window->grab().toImage();
    // The badge's frame in window coordinates, used below as image pixels. The two agree at a
    // device pixel ratio of 1.
    const QRect frame(badge->mapTo(window, QPoint(0, 0)), badge->size());
    // Relative luminance as WCAG defines it: the channels are made linear and then weighted by how
    // bright the eye finds them. Black gives 0 and white gives 1.
    const auto luminance = [](const QColor &colour) {
        // Undoes the sRGB curve for a channel from 0 to 1; a channel of 0.5 becomes about 0.214.
        const auto linear = [](double channel) {
            return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) + 0.0722 * linear(colour.blueF());
    };
    // The plate at the left end of its middle row, clear of the text.
    const double plate = luminance(drawn.pixelColor(frame.left() + 2, frame.center().y()));
    // Starts at 1, the contrast of the plate with itself. Putting the lighter luminance on top
    // makes light text on dark count the same as dark text on light: white on black is (1 + 0.05)
    // / (0 + 0.05) = 21 either way. The maximum is kept because smoothed glyph edges mix text and
    // plate, and just the strongest pixel comes near the real text colour.
    double strongest = 1;
    for (int y = frame.top(); y <= frame.bottom(); ++y) {
        for (int x = frame.left(); x <= frame.right(); ++x) {
            const double text = luminance(drawn.pixelColor(x, y));
            strongest = std::max(strongest, (std::max(plate, text) + 0.05) / (std::min(plate, text) + 0.05));
        }
    }
    return strongest;
}

// The kind's view of the provider, made as the consumers make it, shown in a window.
std::unique_ptr<QWidget> viewFor(const std::shared_ptr<const TLMetadataProvider> &provider, int width = 300)
{
    // Returns null when no view is made for the provider, so callers check the host before they
    // look inside it.
    auto host = std::make_unique<QWidget>();
    QWidget *view = TLMetadataViews::kinds().viewForProvider(provider, host.get());
    if (!view)
        return nullptr;
    // The host gets no layout here, so the view is sized by hand, with the height it asks for at
    // this width. Limits that depend on wrapping are thereby applied at a known width.
    view->resize(width, view->heightForWidth(width));
    host->show();
    return host;
}

// Finds the first descendant of that type. The result is null for a null host or when another kind
// of view was made, and it dies with the host.
template <class Controller> Controller *controllerIn(const std::unique_ptr<QWidget> &host)
{
    return host ? host->findChild<Controller *>() : nullptr;
}

// A provider source of track rows for a movie of `tracks` tracks.
std::shared_ptr<const TLMetadataProvider> movieWithTracks(int tracks)
{
    // Repeats the fixture's tracks in turn until the list is long enough: if the fixture has two,
    // five tracks take numbers 0, 1, 0, 1, 0. The remainder needs at least one track in the
    // fixture.
    QVariantMap metadata = movieMetadata();
    QVariantList list;
    const QVariantList original = metadata.value(QStringLiteral("Tracks")).toList();
    for (int i = 0; i < tracks; ++i)
        list.append(original.value(i % original.size()));
    // Replaces the fixture's own track list, since insert() overwrites the value of an existing
    // key.
    metadata.insert(QStringLiteral("Tracks"), list);
    FakeMovieWindow movie;
    movie.rows = TLDocumentProperties::documentPropertiesFromMetadata(metadata);
    return TLMetadataProviderSets::forMovieWindow(movie).value(QStringLiteral("AV"));
}

// Names count from 1 while table rows count from 0, so "Disk 2" is expected in row 1.
std::shared_ptr<const TLMetadataProvider> selectionOnVolumes(int volumes)
{
    FakeBrowser browser;
    for (int i = 0; i < volumes; ++i)
        browser.volumeNames.append(QStringLiteral("Disk %1").arg(i + 1));
    return std::make_shared<TLBrowserSelectionMetadataProvider>(browser);
}

} // namespace

void TLMetadataViewControllerTest::eachViewFillsFromItsProvider()
{
    // Each case pairs a provider with texts that must be among those its view shows. Further texts
    // are allowed, so a view may gain fields without breaking this test.
    const TLMetadataProviders picture = pictureWindowProviders();
    FakeBrowserItem item = pictureItem();
    item.itemNotes = QStringLiteral("Seen from the river");
    // The texts expected for these carry an en space (U+2002) on both sides, because that padding
    // is part of the token's text.
    item.keywords = {QStringLiteral("Paris"), QStringLiteral("iron")};
    const TLMetadataProviders browserItem = TLMetadataProviderSets::forBrowserItem(item);
    const struct
    {
        std::shared_ptr<const TLMetadataProvider> provider;
        QStringList texts;
    } cases[] = {
        {picture.value(QStringLiteral("File")), {"JPEG", "640 × 480"}},
        {picture.value(QStringLiteral("Camera")), {"Canon EOS 5D", "EF50mm f/1.8 II"}},
        {picture.value(QStringLiteral("Textual")), {"Ann Example", "The tower at noon", "(c) Ann Example"}},
        {browserItem.value(QStringLiteral("BrowserItem")), {"tower.photo", "JPEG", "16 × 12"}},
        {browserItem.value(QStringLiteral("Notes")), {"Seen from the river"}},
        {browserItem.value(QStringLiteral("Keywords")), {"\u2002Paris\u2002", "\u2002iron\u2002"}},
        {movieWithTracks(2), {"29.97 FPS"}},
    };
    for (const auto &[provider, texts] : cases) {
        // Checked before use: a kind missing from its set would otherwise be dereferenced for the
        // failure messages below.
        QVERIFY(provider);
        const std::unique_ptr<QWidget> host = viewFor(provider);
        QVERIFY2(host, qPrintable(provider->kind()));
        const QStringList shown = shownTexts(host.get());
        for (const QString &text : texts)
            QVERIFY2(shown.contains(text), qPrintable(provider->kind() + QStringLiteral(": ") + text +
                                                      QStringLiteral(" not in ") + shown.join(u'|')));
    }
    // The location view shows the place the picture's coordinates name.
    const std::unique_ptr<QWidget> location = viewFor(picture.value(QStringLiteral("Location")));
    QVERIFY(!shownTexts(location.get()).isEmpty());
    // Tracks and volumes are rows of their tables.
    const std::unique_ptr<QWidget> movie = viewFor(movieWithTracks(2));
    // Column 0 of the track table holds a badge as a cell widget and column 1 a plain item, so the
    // two are read in different ways.
    const QTableWidget *tracks = controllerIn<TLAVMetadataViewController>(movie)->trackView();
    QCOMPARE(tracks->item(0, 1)->text(), QStringLiteral("H.264"));
    QCOMPARE(qobject_cast<TLMetadataBadge *>(tracks->cellWidget(1, 0))->text(), QStringLiteral("A"));
    const std::unique_ptr<QWidget> selection = viewFor(selectionOnVolumes(2));
    const QTableWidget *volumes =
        controllerIn<TLBrowserSelectionMetadataViewController>(selection)->volumeView();
    QCOMPARE(volumes->item(1, 0)->text(), QStringLiteral("Disk 2"));
}

void TLMetadataViewControllerTest::missingFactsHideTheirFields()
{
    // A browser item without current dimensions, subtype or trait: those fields do not show,
    // and a new provider replaces every text.
    const TLMetadataProviders picture = pictureWindowProviders();
    // The view starts with a provider of its own kind, so that there are texts to lose when the
    // provider is replaced below.
    const std::unique_ptr<QWidget> host = viewFor(picture.value(QStringLiteral("File")));
    auto *file = controllerIn<TLFileMetadataViewController>(host);
    // isVisibleTo() tells whether the field would show if the host did. It depends on the hidden
    // flags between the two and not on the window really being on screen.
    QVERIFY(file->typeField()->isVisibleTo(host.get()));
    QVERIFY(!file->subtypeField()->isVisibleTo(host.get()));
    QVERIFY(!file->traitField()->isVisibleTo(host.get()));
    // Kept from before the change: without proof that "JPEG" was there, its absence afterwards
    // would mean nothing.
    const QStringList before = shownTexts(host.get());
    FakeBrowserItem other = pictureItem();
    other.fileName = QStringLiteral("bridge.png");
    other.typeIdentifier = QStringLiteral("public.png");
    // The same view object gets a provider of another kind. It has to drop its former content
    // itself, as no new view is made here.
    file->setRepresentedObject(
        TLMetadataProviderSets::forBrowserItem(other).value(QStringLiteral("BrowserItem")));
    // Not a file provider: the view shows nothing of it and nothing of the former.
    QVERIFY(!file->typeField()->isVisibleTo(host.get()));
    QVERIFY(!shownTexts(host.get()).contains(QStringLiteral("JPEG")));
    QVERIFY(before.contains(QStringLiteral("JPEG")));
}

void TLMetadataViewControllerTest::longTextsStopAtTheirLineLimits_data()
{
    // The name in this column is the key with which the test looks up its field, so a new row also
    // needs an entry in the test's map.
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("lines");
    QTest::newRow("album") << "album" << 2;
    QTest::newRow("author") << "author" << 2;
    QTest::newRow("caption") << "caption" << 12;
    QTest::newRow("copyright") << "copyright" << 3;
    QTest::newRow("title") << "title" << 2;
    QTest::newRow("notes") << "notes" << 6;
}

void TLMetadataViewControllerTest::longTextsStopAtTheirLineLimits()
{
    QFETCH(QString, field);
    QFETCH(int, lines);
    // Both controllers are made for every row although a row uses one field. They own the fields
    // in the map, so they stay alive until the end of the test.
    TLTextualMetadataViewController textual;
    TLNotesMetadataViewController notes;
    const QMap<QString, TLMetadataTextField *> fields{
        {"album", textual.albumField()},     {"author", textual.authorField()},
        {"caption", textual.captionField()}, {"copyright", textual.copyrightField()},
        {"title", textual.titleField()},     {"notes", notes.notesField()}};
    // A name that is not in the map gives a null pointer here.
    TLMetadataTextField *shown = fields.value(field);
    QCOMPARE(shown->maximumNumberOfLines(), lines);
    // Heights are counted in the field's own line spacing, so the test does not depend on a
    // particular font size.
    const int lineHeight = shown->fontMetrics().lineSpacing();
    // Forty lines' worth of words at 200 points stop at the limit; one word takes one line.
    shown->setValue(QStringList(400, QStringLiteral("word")).join(u' '));
    // The text is 400 words of 4 letters with 399 spaces, 1999 characters, far more than twelve
    // lines at this width. The two checks close in on the limit from both sides: with 2 lines, the
    // height must be above 1 line and at most 2 lines plus 2 pixels for rounding.
    QVERIFY(shown->heightForWidth(200) <= lines * lineHeight + 2);
    QVERIFY(shown->heightForWidth(200) > (lines - 1) * lineHeight);
    shown->setValue(QStringLiteral("word"));
    // A short value must shrink the field again, so the limit is a maximum and not a fixed height.
    QVERIFY(shown->heightForWidth(200) <= lineHeight + 2);
}

void TLMetadataViewControllerTest::tablesGrowWithTheirRowsUpToTheirLimit_data()
{
    // The cases lie below, at and above the limits, which are six rows for volumes and four for
    // tracks.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("shownRows");
    QTest::newRow("two volumes") << "BrowserSelection" << 2 << 2;
    QTest::newRow("six volumes") << "BrowserSelection" << 6 << 6;
    QTest::newRow("ten volumes") << "BrowserSelection" << 10 << 6;
    QTest::newRow("one track") << "AV" << 1 << 1;
    QTest::newRow("six tracks") << "AV" << 6 << 4;
}

void TLMetadataViewControllerTest::tablesGrowWithTheirRowsUpToTheirLimit()
{
    QFETCH(QString, kind);
    QFETCH(int, rows);
    QFETCH(int, shownRows);
    const std::unique_ptr<QWidget> host =
        viewFor(kind == "AV" ? movieWithTracks(rows) : selectionOnVolumes(rows));
    // Whichever controller is found supplies the table and its height. If neither is there, the
    // table stays null and the check below ends the test before it is used.
    const QTableWidget *table = nullptr;
    int height = 0;
    if (auto *av = controllerIn<TLAVMetadataViewController>(host)) {
        table = av->trackView();
        height = av->heightConstraint();
    } else if (auto *selection = controllerIn<TLBrowserSelectionMetadataViewController>(host)) {
        table = selection->volumeView();
        height = selection->heightConstraint();
    }
    QVERIFY(table);
    // The limit applies to the height alone: a table of ten volumes still holds ten rows.
    QCOMPARE(table->rowCount(), rows);
    // The frame takes its width above and below the rows. With rows of 24 pixels and a frame of 1,
    // ten volumes give 6 * 24 + 2 * 1 = 146. One row's height stands for the others, so the rows
    // have to be equally high.
    QCOMPARE(height, shownRows * table->rowHeight(0) + 2 * table->frameWidth());
    // The constraint must also have been applied to the laid-out table, not just computed.
    QCOMPARE(table->height(), height);
}

void TLMetadataViewControllerTest::keywordTokensGiveWayFromTheLast()
{
    // Numbers padded to two digits, "k00" to "k10", keep the tokens equally long. The widths below
    // are worked out from the first token alone, which holds for a font whose digits are equally
    // wide.
    QStringList keywords;
    for (int i = 0; i < 11; ++i)
        keywords.append(QStringLiteral("k%1").arg(i, 2, 10, QLatin1Char('0')));
    const std::unique_ptr<QWidget> host = viewFor(std::make_shared<TLKeywordsMetadataProvider>(keywords));
    auto *view = controllerIn<TLKeywordsMetadataViewController>(host);
    platform::StackLayout *stack = view->stackView();
    const QList<QWidget *> tokens = stack->widgets();
    QCOMPARE(tokens.size(), 11);
    // Priorities fall from 900 for the first token to 890 for the eleventh. The lowest gives way
    // first, so keywords are lost from the end of the row.
    QCOMPARE(stack->visibilityPriority(tokens.first()), 900);
    QCOMPARE(stack->visibilityPriority(tokens.last()), 890);
    // Room for all but one: the eleventh goes; for one less, the tenth too.
    const int tokenWidth = tokens.first()->sizeHint().width();
    // Eleven tokens have ten gaps between them. With tokens of 30 and a spacing of 4 this is 330 +
    // 40 = 370.
    const int all = 11 * tokenWidth + 10 * stack->spacing();
    // One pixel too few costs a whole token, as tokens are detached and not squeezed.
    stack->setGeometry(QRect(0, 0, all - 1, 30));
    QCOMPARE(stack->detachedWidgets(), QList<QWidget *>{tokens.at(10)});
    // Ten tokens need one token and one gap less than the full width, 336 in the example above. At
    // 335 just nine fit.
    stack->setGeometry(QRect(0, 0, all - tokenWidth - stack->spacing() - 1, 30));
    // Detached tokens are listed in the order of the stack, not in the order they gave way. The
    // extra parentheses keep the macro from splitting its arguments at the comma inside the
    // braces.
    QCOMPARE(stack->detachedWidgets(), (QList<QWidget *>{tokens.at(9), tokens.at(10)}));
    // A token is the keyword between en spaces on a rounded plate, and not selectable.
    auto *token = qobject_cast<TLMetadataBadge *>(tokens.first());
    QCOMPARE(token->text(), QStringLiteral("\u2002k00\u2002"));
    QCOMPARE(token->cornerRadius(), 6.0);
    QCOMPARE(token->textInteractionFlags(), Qt::NoTextInteraction);
    // Other keywords, fewer then more, give exactly their own tokens in their order.
    for (const QStringList &other : {QStringList{"river", "bridge"}, QStringList{"a", "b", "c", "d"}, QStringList{}}) {
        // The same view is reused for two, four and then no keywords. The token pointers taken
        // above are not used from here on, since tokens may go away with the change.
        view->setRepresentedObject(std::make_shared<TLKeywordsMetadataProvider>(other));
        QStringList expected;
        for (const QString &keyword : other)
            expected.append(QStringLiteral("\u2002") + keyword + QStringLiteral("\u2002"));
        QStringList texts;
        for (QWidget *widget : stack->widgets())
            texts.append(qobject_cast<TLMetadataBadge *>(widget)->text());
        QCOMPARE(texts, expected);
        // findChildren() also finds widgets that are hidden or still waiting for deleteLater(), so
        // surplus tokens must really have left the view by now.
        QCOMPARE(view->findChildren<TLMetadataBadge *>().size(), other.size());
    }
}

void TLMetadataViewControllerTest::badgesFollowTheAppearance()
{
    const std::unique_ptr<QWidget> host = viewFor(pictureWindowProviders().value(QStringLiteral("Camera")));
    auto *camera = controllerIn<TLCameraMetadataViewController>(host);
    const std::unique_ptr<QWidget> fileHost = viewFor(pictureWindowProviders().value(QStringLiteral("File")));
    auto *file = controllerIn<TLFileMetadataViewController>(fileHost);
    // Light: light text on a dark plate; the outlined badges have no plate.
    TLMetadataBadge *type = file->typeField();
    // An empty badge would have no text pixels whose contrast could be measured.
    QVERIFY(!type->text().isEmpty());
    QVERIFY(!type->isStyledDark());
    QVERIFY(type->backgroundColor().lightness() < type->textColor().lightness());
    // 4.5 is the least contrast WCAG asks for text of normal size. Measuring the drawn pixels also
    // catches a badge whose colours are right but whose painting is not.
    QVERIFY2(badgeContrast(fileHost.get(), type) >= 4.5, qPrintable(QString::number(badgeContrast(fileHost.get(), type))));
    // An invalid QColor is how a badge says that it has no plate.
    QVERIFY(!camera->whiteBalanceField()->backgroundColor().isValid());
    QVERIFY(camera->whiteBalanceField()->borderColor().isValid());
    QCOMPARE(camera->whiteBalanceField()->layerOpacity(), 0.75);
    // Dark, from the next time the view comes on screen: dark text on a light plate.
    QPalette dark = fileHost->palette();
    // The palette is set on the host because child widgets inherit it, so the view comes to see a
    // dark window.
    dark.setColor(QPalette::Window, QColor(30, 30, 30));
    fileHost->setPalette(dark);
    // Calling show() on a visible window sends no show event, so it has to be hidden first for the
    // view to choose its style anew.
    fileHost->hide();
    fileHost->show();
    QVERIFY(type->isStyledDark());
    QVERIFY(type->backgroundColor().lightness() > type->textColor().lightness());
    QVERIFY2(badgeContrast(fileHost.get(), type) >= 4.5, qPrintable(QString::number(badgeContrast(fileHost.get(), type))));
}

void TLMetadataViewControllerTest::badgesDrawTheirOwnTextAndStyle()
{
    // Badges share the layers they draw: each must still show its own text, style and
    // appearance, also after its text changes.
    QWidget host;
    host.resize(400, 100);
    // Makes a badge owned by the host. The size hint follows from the text, so the resize comes
    // after setValue(); without a layout nothing else would size it. The badges lie on top of each
    // other, which does no harm because each is grabbed alone.
    const auto badge = [&host](TLMetadataBadge::Style style, const QString &text, bool dark = false) {
        auto *made = new TLMetadataBadge(style, &host);
        made->applyStyle(dark);
        made->setValue(text);
        made->resize(made->sizeHint());
        return made;
    };
    // grab() paints a widget that is not on screen too, so the host need not be shown.
    const auto drawn = [](TLMetadataBadge *shown) { return shown->grab().toImage(); };
    TLMetadataBadge *first = badge(TLMetadataBadge::Style::Filled, QStringLiteral("ISO 100"));
    TLMetadataBadge *second = badge(TLMetadataBadge::Style::Filled, QStringLiteral("ISO 100"));
    const QImage iso100 = drawn(first);
    // Equal text, style and appearance must give equal pixels. This image is the reference for the
    // comparisons that follow.
    QCOMPARE(drawn(second), iso100);
    // Here the text is the same and the style differs; on the next line the appearance differs.
    // Each must be told apart by whatever picks a shared layer.
    QVERIFY(drawn(badge(TLMetadataBadge::Style::Outlined, QStringLiteral("ISO 100"))) != iso100);
    QVERIFY(drawn(badge(TLMetadataBadge::Style::Filled, QStringLiteral("ISO 100"), true)) != iso100);
    // Same size, other text.
    first->setValue(QStringLiteral("ISO 200"));
    first->resize(first->sizeHint());
    // Images of different size would differ anyway. Equal sizes make sure the difference below
    // comes from what is drawn.
    QCOMPARE(first->size(), second->size());
    const QImage changed = drawn(first);
    QVERIFY(changed != iso100);
    // A badge that changed its text must look like one made with that text, without remains of the
    // old drawing.
    QCOMPARE(drawn(badge(TLMetadataBadge::Style::Filled, QStringLiteral("ISO 200"))), changed);
    // The second badge still shows its own text, so changing the first did not write into a layer
    // that both use.
    QCOMPARE(drawn(second), iso100);
}

void TLMetadataViewControllerTest::fileMenusSendTheirActionsToTheTarget()
{
    // A plain QObject is enough, because the items' target is compared by address and no action is
    // sent.
    QObject target;
    const std::unique_ptr<QWidget> host = viewFor(pictureWindowProviders().value(QStringLiteral("File")));
    auto *file = controllerIn<TLFileMetadataViewController>(host);
    file->setActionTarget(&target);
    const QList<platform::MenuItem *> ratings = file->ratingMenu()->items();
    QCOMPARE(ratings.size(), 6);
    // The six items stand for ratings 0 to 5. An item's tag is the rating it sets and equals its
    // place in the menu, so reordering the items would break this.
    for (int rating = 0; rating < 6; ++rating) {
        QCOMPARE(ratings.at(rating)->tag(), rating);
        QCOMPARE(ratings.at(rating)->actionName(), QStringLiteral("setFileRating:"));
        QCOMPARE(ratings.at(rating)->target(), &target);
    }
    int labelItems = 0;
    // Items without an action name are skipped and not counted, so the tags number just the items
    // that can be chosen.
    for (const platform::MenuItem *item : file->labelMenu()->items()) {
        if (item->actionName().isEmpty())
            continue;
        QCOMPARE(item->actionName(), QStringLiteral("setFileLabel:"));
        // The count is compared before it goes up, so the tags must run 0, 1, 2 and on in menu
        // order.
        QCOMPARE(item->tag(), labelItems++);
        QCOMPARE(item->target(), &target);
    }
    // Also catches a menu without actions, for which the loop would have checked nothing.
    QCOMPARE(labelItems, 8);
}

void TLMetadataViewControllerTest::aMovieOfSeveralTracksShowsEachTrackAndEachLabelOnce()
{
    // The folder deletes its files when it is destroyed. It is declared before the movie, so it
    // goes after it.
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString subtitles = folder.filePath(QStringLiteral("words.srt"));
    QFile srt(subtitles);
    QVERIFY(srt.open(QIODevice::WriteOnly));
    srt.write("1\n00:00:00,000 --> 00:00:01,000\nGuten Tag\n");
    // Closing writes out the buffered text, which must be on disk before the movie is made from
    // it.
    srt.close();
    const QString path = folder.filePath(QStringLiteral("tracks.mp4"));
    const QString lavfi = QStringLiteral("lavfi");
    // The inputs count from 0: the picture, two tones and the subtitle file. The -map arguments
    // keep that order in the output, which makes them table rows 0 to 3. Just the second sound
    // track gets a handler name, so one row is expected with a name and one without.
    QVERIFY(makeMovie(path, {"-f", lavfi, "-i", "testsrc=size=160x120:rate=10:duration=1",
                             "-f", lavfi, "-i", "sine=frequency=440:duration=1:sample_rate=44100",
                             "-f", lavfi, "-i", "sine=frequency=660:duration=1:sample_rate=44100",
                             "-i", subtitles,
                             "-map", "0:v", "-map", "1:a", "-map", "2:a", "-map", "3:s",
                             "-c:v", "libx264", "-pix_fmt", "yuv420p", "-c:a", "aac", "-ac", "1", "-c:s", "mov_text",
                             "-metadata:s:a:0", "language=eng", "-metadata:s:a:1", "language=fra",
                             "-metadata:s:a:1", "handler_name=Commentary", "-metadata:s:s:0", "language=ger",
                             "-metadata", "title=Two Voices", "-metadata", "artist=Ann Example"}));
    const platform::MovieAsset movie = platform::MovieAsset::open(path);
    QVERIFY(!movie.isNull());
    FakeMovieWindow window;
    // Takes the same steps from metadata to rows to providers as the fixtures, but starts from a
    // real file.
    window.rows = TLDocumentProperties::documentPropertiesFromMetadata(TLMovie::metadata(movie));
    const TLMetadataProviders providers = TLMetadataProviderSets::forMovieWindow(window);

    // Each track once, the sound tracks told apart by language and name (an MPEG-4 file's
    // track names are its handlers' names), the subtitles too.
    const std::unique_ptr<QWidget> av = viewFor(providers.value(QStringLiteral("AV")), 400);
    QVERIFY(av);
    const QTableWidget *tracks = controllerIn<TLAVMetadataViewController>(av)->trackView();
    // Joins a row into one string, so that a failed comparison shows the whole row: the badge of
    // column 0, then the texts of columns 1 and 2.
    const auto row = [tracks](int index) {
        return qobject_cast<TLMetadataBadge *>(tracks->cellWidget(index, 0))->text() + u'|' + tracks->item(index, 1)->text() +
               u'|' + tracks->item(index, 2)->text();
    };
    QCOMPARE(tracks->rowCount(), 4);
    QCOMPARE(row(0), QStringLiteral("V|H.264|160 \u00D7 120"));
    // This sound track was given no name, so its row goes straight from the language to the
    // channels. The sample rate of 44100 is shown in kilohertz.
    QCOMPARE(row(1), QStringLiteral("A|AAC|English \u2022 Mono \u2022 44.1 kHz"));
    QCOMPARE(row(2), QStringLiteral("A|AAC|French \u2022 Commentary \u2022 Mono \u2022 44.1 kHz"));
    QCOMPARE(row(3), QStringLiteral("M|Timed Text|German"));

    // The title and the artist show; the software line says "Software" once.
    const std::unique_ptr<QWidget> textual = viewFor(providers.value(QStringLiteral("Textual")), 400);
    QVERIFY(textual);
    const QStringList shown = shownTexts(textual.get());
    QVERIFY2(shown.contains(QStringLiteral("Two Voices")), qPrintable(shown.join(u'|')));
    QVERIFY2(shown.contains(QStringLiteral("Ann Example")), qPrintable(shown.join(u'|')));
    // Counts the word over all the texts joined, so a "Software" caption beside a value that
    // already says it would make two.
    QCOMPARE(shown.join(u'|').count(QStringLiteral("Software")), 1);
    // Compares the beginning alone, because the muxer's version follows the name and changes with
    // the installed library.
    QVERIFY2(shown.filter(QStringLiteral("Software: Lavf")).size() == 1, qPrintable(shown.join(u'|')));
}

void TLMetadataViewControllerTest::noValueRepeatsItsCaption()
{
    // Values that are formatted with their own label ("ISO 200", "Software: Firmware 1.1.1")
    // show without a caption that says it again.
    const TLMetadataProviders picture = pictureWindowProviders();
    for (const QString &kind : {QStringLiteral("File"), QStringLiteral("Camera"), QStringLiteral("Location"), QStringLiteral("Textual")}) {
        const std::unique_ptr<QWidget> host = viewFor(picture.value(kind));
        QVERIFY2(host, qPrintable(kind));
        QStringList values;
        for (const TLMetadataTextField *field : host->findChildren<TLMetadataTextField *>()) {
            // isHidden() reads the field's own flag, so the result does not depend on whether its
            // parents are on screen.
            if (field->isHidden())
                continue;
            values.append(field->text());
            // A field may have no caption at all, hence the null check below. A caption that shows
            // must have a text, as every string starts with the empty string.
            const QLabel *caption = field->caption();
            if (caption && !caption->isHidden())
                QVERIFY2(!field->text().startsWith(caption->text(), Qt::CaseInsensitive),
                         qPrintable(kind + QStringLiteral(": ") + caption->text() + QStringLiteral("  ") + field->text()));
        }
        // Makes sure the ISO value was shown at all; without it the loop would pass for want of
        // anything to check. The texts are joined because it may stand inside a longer one.
        if (kind == QLatin1String("Camera"))
            QVERIFY2(values.join(u'|').contains(QStringLiteral("ISO 200")), qPrintable(values.join(u'|')));
        if (kind == QLatin1String("Textual"))
            QVERIFY2(values.contains(QStringLiteral("Software: Firmware 1.1.1")), qPrintable(values.join(u'|')));
    }
}

void TLMetadataViewControllerTest::pathSeparatorsDrawInTheFontsAtHand()
{
    // A place shown as the popover shows it: folders between separators, on a server's share.
    const QString place = TLString::displayStringForPathWithHost(QStringLiteral("/media/u/Share/Pictures/2024"),
                                                                 QStringLiteral("server"));
    // The text is read back from a field, so whatever the field does to its value is tested too.
    TLMetadataTextField field;
    field.setValue(place);
    // Every character is the application font's own: one it lacks would draw as a box
    // wherever no fallback font has it either.
    const QFontMetrics metrics(field.font());
    QString missing;
    // toUcs4() gives whole code points. Going through the QChars would test the two halves of a
    // surrogate pair as if they were characters.
    for (const uint character : field.text().toUcs4()) {
        if (!metrics.inFontUcs4(character))
            missing += QString::number(character, 16) + u' ';
    }
    QVERIFY2(missing.isEmpty(), qPrintable(field.text() + QStringLiteral(" has characters the font lacks: ") + missing));
    // Every folder is still there, in order, apart.
    const QStringList words = field.text().split(u'\u2002', Qt::SkipEmptyParts);
    // The share's mount folders, "media" and "u", give way to the host name. The separator after
    // the host differs from the one between folders.
    QCOMPARE(words, (QStringList{QStringLiteral("server"), QStringLiteral("\u25B8"), QStringLiteral("Share"),
                                 QStringLiteral("\u203A"), QStringLiteral("Pictures"), QStringLiteral("\u203A"),
                                 QStringLiteral("2024")}));
}
