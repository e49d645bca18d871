/*
 * Tests how path items, maps that start out with little more than a path, get their names,
 * contexts, icons and rich-text titles. AttributedTitlesForPathItems() works in place on a list,
 * so a test builds items with pathItem(), calls it and reads the results from the same maps. The
 * helpers titleText() and parts() take a finished title apart into its words and its pictures.
 * What an item gets depends on the others in its list and on the files on disk, which is why most
 * tests make real files in a temporary folder.
 */
#include "tests/Tessellaray/Core/TLPathItemsTest.h"

#include "Platform/Volumes/Trash.h"
#include "Tessellaray/Source/Core/TLMutableAttributedString.h"
#include "Tessellaray/Source/Core/TLPathItems.h"
#include "tests/Tessellaray/Core/FileFixtures.h"

#include <QIcon>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextImageFormat>

using tl::test::makeFile;

namespace {

// An empty type leaves the key out, so that an item without a type really has none.
QVariantMap pathItem(const QString &path, const QString &type = QString())
{
    QVariantMap item{{TLPathItemKey::path, path}};
    if (!type.isEmpty())
        item.insert(TLPathItemKey::type, type);
    return item;
}

// A missing title gives an empty string, so that a comparison fails instead of a null pointer
// being read.
QString titleText(const QVariantMap &item, const QString &key = QStringLiteral("title"))
{
    const auto title = item.value(key).value<TLPathItemTitle>();
    // Pictures stand in the text as object replacement characters.
    return title ? title->toPlainText().remove(QChar::ObjectReplacementCharacter) : QString();
}

// Each list keeps the order of the text, but not how pictures and words alternate. In a title with
// a context, images[0] is the item's icon and images[1] the context's.
struct TitleParts
{
    QList<QImage> images;
    QList<QTextCharFormat> textFormats;
};

// Walks the fragments of the first block, which is enough for a title of one paragraph. A picture
// is a fragment with an image format, and its pixels are a resource that the document holds under
// the format's name. The item must have a title, since the pointer is not checked here.
TitleParts parts(const QVariantMap &item)
{
    TitleParts result;
    const auto title = item.value(QStringLiteral("title")).value<TLPathItemTitle>();
    for (QTextBlock::iterator it = title->begin().begin(); !it.atEnd(); ++it) {
        const QTextCharFormat format = it.fragment().charFormat();
        if (format.isImageFormat())
            result.images << title->resource(QTextDocument::ImageResource, QUrl(format.toImageFormat().name()))
                                 .value<QImage>();
        else
            result.textFormats << format;
    }
    return result;
}

// A fixed size, scale and pixel format let two icons be compared pixel by pixel with ==.
QImage rendered(const QIcon &icon)
{
    return icon.pixmap(QSize(32, 32), 1.0).toImage().convertToFormat(QImage::Format_ARGB32);
}

} // namespace

void TLPathItemsTest::equalNamesGetTheirFolders()
{
    QTemporaryDir root;
    QList<QVariantMap> items{pathItem(makeFile(root.filePath(QStringLiteral("Trip/IMG_0001.JPG")))),
                             pathItem(makeFile(root.filePath(QStringLiteral("Home/IMG_0001.JPG")))),
                             // Its folder's name is shared, its own name is not.
                             pathItem(makeFile(root.filePath(QStringLiteral("Trip/IMG_0002.JPG")))),
                             {{TLPathItemKey::path, makeFile(root.filePath(QStringLiteral("own.jpg")))},
                              {QStringLiteral("representedObject"), 7}}};
    // The flags are, in order, large icons, mark missing items, and enabled.
    AttributedTitlesForPathItems(items, QStringLiteral("title"), false, false, true);

    QCOMPARE(titleText(items[0]), QStringLiteral("IMG_0001.JPG \u2014 Trip"));
    QCOMPARE(titleText(items[1]), QStringLiteral("IMG_0001.JPG \u2014 Home"));
    QCOMPARE(titleText(items[2]), QStringLiteral("IMG_0002.JPG"));
    QVERIFY(!items[2].contains(TLPathItemKey::context));
    QVERIFY(!items[2].contains(TLPathItemKey::contextImage));
    // A key that plays no part in the titles is left in the item untouched.
    QCOMPARE(items[3].value(QStringLiteral("representedObject")).toInt(), 7);
    QVERIFY(!items[0].contains(QStringLiteral("contextPath")));
    // The file's icon before the name, the folder's after the dash, both drawn on the canvas.
    QCOMPARE(parts(items[0]).images.size(), 2);
    // A 16-point icon on a canvas that is 4 points wider; the spare strip lies to the right of the
    // icon.
    QCOMPARE(parts(items[0]).images[0].deviceIndependentSize(), QSizeF(20, 16));
    QCOMPARE(parts(items[2]).images.size(), 1);
    QCOMPARE(items[0].value(TLPathItemKey::displayName).toString(), QStringLiteral("IMG_0001.JPG"));
    // Only the end is compared, because the beginning depends on where the temporary folder lies.
    QVERIFY(items[0].value(TLPathItemKey::displayPath).toString().endsWith(QStringLiteral("Trip/IMG_0001.JPG")));

    // The large form: 32-point icons on a 36 by 32 canvas.
    AttributedTitlesForPathItems(items, QStringLiteral("title"), true, true, true);
    // Index 1 is the folder's icon, so this shows that the context grows along with the item.
    QCOMPARE(parts(items[0]).images[1].deviceIndependentSize(), QSizeF(36, 32));
}

// The two files in Trip still look alike after one folder, so a second one is added: "2019/Trip"
// and "2020/Trip". The file in Home already differs after one folder and gets no more.
void TLPathItemsTest::namesWithEqualFoldersClimbFurther()
{
    QTemporaryDir root;
    QList<QVariantMap> items{pathItem(makeFile(root.filePath(QStringLiteral("2019/Trip/IMG_0001.JPG")))),
                             pathItem(makeFile(root.filePath(QStringLiteral("2020/Trip/IMG_0001.JPG")))),
                             pathItem(makeFile(root.filePath(QStringLiteral("Home/IMG_0001.JPG"))))};
    AttributedTitlesForPathItems(items, QStringLiteral("title"), false, false, true);
    QCOMPARE(items[0].value(TLPathItemKey::context).toString(), QStringLiteral("2019/Trip"));
    QCOMPARE(items[1].value(TLPathItemKey::context).toString(), QStringLiteral("2020/Trip"));
    QCOMPARE(items[2].value(TLPathItemKey::context).toString(), QStringLiteral("Home"));

    // The same file twice can never be told apart: both keep their folder and nothing climbs.
    QList<QVariantMap> twice{items[2], items[2]};
    PreparePathItems(twice, false);
    QVERIFY(!twice[0].value(TLPathItemKey::context).toString().isEmpty());
    QCOMPARE(twice[0].value(TLPathItemKey::context), twice[1].value(TLPathItemKey::context));
}

void TLPathItemsTest::trashedNameShowsTheTrash()
{
    QTemporaryDir root;
    // The file has to lie in the real home trash to be recognised, where the temporary folder's
    // clean-up does not reach it.
    const QString trashed =
        makeFile(platform::Trash::homeTrashPath() + QStringLiteral("/files/IMG_0001.JPG"));
    QList<QVariantMap> items{pathItem(makeFile(root.filePath(QStringLiteral("Trip/IMG_0001.JPG")))),
                             pathItem(trashed)};
    AttributedTitlesForPathItems(items, QStringLiteral("title"), false, true, true);
    // Removed before the checks, because a failing QCOMPARE returns at once and would leave the
    // file in the trash. The titles are finished by then.
    QFile::remove(trashed);

    QCOMPARE(items[1].value(TLPathItemKey::displayName).toString(), QStringLiteral("IMG_0001.JPG"));
    // The folder on disk is called "files"; the trash's own name has to appear in its place.
    QCOMPARE(items[1].value(TLPathItemKey::context).toString(), platform::Trash::localizedName());
    QCOMPARE(titleText(items[1]), QStringLiteral("IMG_0001.JPG \u2014 ") + platform::Trash::localizedName());
    QVERIFY(!items[1].value(TLPathItemKey::contextImage).value<QIcon>().isNull());
    QCOMPARE(items[0].value(TLPathItemKey::context).toString(), QStringLiteral("Trip"));
}

// The column "expected" names the picture of the missing first item: "missing" for the
// missing-item picture, "type" for some other icon, "none" for no icon at all.
void TLPathItemsTest::missingItemIcons_data()
{
    QTest::addColumn<bool>("markMissing");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("expected");

    QTest::newRow("destination menu: marked missing") << true << QStringLiteral("jpg") << QStringLiteral("missing");
    QTest::newRow("recent menu: the type's icon") << false << QStringLiteral("jpg") << QStringLiteral("type");
    QTest::newRow("recent menu without a type: none") << false << QString() << QStringLiteral("none");
}

void TLPathItemsTest::missingItemIcons()
{
    QFETCH(bool, markMissing);
    QFETCH(QString, type);
    QFETCH(QString, expected);

    QTemporaryDir root;
    // The second file exists and has the same name, so that the missing one gets a context, whose
    // icon is checked as well.
    QList<QVariantMap> items{pathItem(root.filePath(QStringLiteral("gone/IMG_0001.JPG")), type),
                             pathItem(makeFile(root.filePath(QStringLiteral("here/IMG_0001.JPG"))))};
    AttributedTitlesForPathItems(items, QStringLiteral("title"), true, markMissing, true);

    const QIcon icon = items[0].value(TLPathItemKey::itemImage).value<QIcon>();
    const QImage missing = rendered(QIcon(QStringLiteral(":/MissingItem.svg")));
    // If the picture did not load, the comparisons with it below would tell nothing.
    QVERIFY(!missing.isNull());
    if (expected == QLatin1String("none")) {
        QVERIFY(!items[0].contains(TLPathItemKey::itemImage));
        QCOMPARE(parts(items[0]).images.size(), 1); // the context folder's only
    } else {
        QVERIFY(!icon.isNull());
        // For "type" this checks only that the icon differs from the missing-item picture, not
        // which type it shows.
        QCOMPARE(rendered(icon) == missing, expected == QLatin1String("missing"));
    }
    // The missing file's folder is missing too: marked, or the generic folder otherwise.
    const QImage context = rendered(items[0].value(TLPathItemKey::contextImage).value<QIcon>());
    QVERIFY(!context.isNull());
    QCOMPARE(context == missing, markMissing);
    QCOMPARE(items[0].value(TLPathItemKey::displayName).toString(), QStringLiteral("IMG_0001.JPG"));
    QCOMPARE(items[0].value(TLPathItemKey::context).toString(), QStringLiteral("gone"));
}

void TLPathItemsTest::disabledTitlesAreGreyAndFaint()
{
    QTemporaryDir root;
    QList<QVariantMap> enabled{pathItem(makeFile(root.filePath(QStringLiteral("a.jpg"))))};
    // Copied before any title is made, so that both calls start from the same bare item.
    QList<QVariantMap> disabled = enabled;
    AttributedTitlesForPathItems(enabled, QStringLiteral("title"), false, false, true);
    AttributedTitlesForPathItems(disabled, QStringLiteral("title"), false, false, false);

    const TitleParts on = parts(enabled[0]);
    const TitleParts off = parts(disabled[0]);
    // An enabled title sets no text colour of its own; only the disabled one does.
    QVERIFY(!on.textFormats[0].hasProperty(QTextFormat::ForegroundBrush));
    const QColor grey = off.textFormats[0].foreground().color();
    // QColor keeps its channels as integers, so 0.5 and 0.25 come back slightly rounded and need a
    // tolerance.
    QVERIFY(qAbs(grey.alphaF() - 0.5f) < 0.01f);
    QVERIFY(qAbs(grey.redF() - 0.25f) < 0.01f && grey.red() == grey.green() && grey.green() == grey.blue());

    // Every opaque pixel of the icon is half as opaque.
    const QImage bright = on.images[0].convertToFormat(QImage::Format_ARGB32);
    const QImage faint = off.images[0].convertToFormat(QImage::Format_ARGB32);
    int compared = 0;
    for (int y = 0; y < bright.height(); ++y)
        for (int x = 0; x < bright.width(); ++x)
            if (qAlpha(bright.pixel(x, y)) == 255) {
                // Half of 255 is 127.5, so 127 to 129 are accepted, whichever way it was rounded.
                QVERIFY(qAbs(qAlpha(faint.pixel(x, y)) - 128) <= 1);
                ++compared;
            }
    // Without an opaque pixel the loop would have compared nothing and still passed.
    QVERIFY(compared > 0);
    // The 4-point margin right of the icon stays clear.
    for (int y = 0; y < bright.height(); ++y)
        QCOMPARE(qAlpha(bright.pixel(bright.width() - 1, y)), 0);
}

void TLPathItemsTest::callingAgainGivesTheSameTitles()
{
    QTemporaryDir root;
    QList<QVariantMap> items{pathItem(makeFile(root.filePath(QStringLiteral("Trip/x.jpg")))),
                             pathItem(makeFile(root.filePath(QStringLiteral("Home/x.jpg"))))};
    AttributedTitlesForPathItems(items, QStringLiteral("title"), false, true, true);
    // Both files are called x.jpg at this point, so this title names the folder Trip as well.
    const QString first = titleText(items[0]);

    // The other file leaves the list: the stale context must go.
    items.removeLast();
    AttributedTitlesForPathItems(items, QStringLiteral("title"), false, true, true);
    QCOMPARE(titleText(items[0]), QStringLiteral("x.jpg"));
    QVERIFY(!items[0].contains(TLPathItemKey::context));
    QVERIFY(!items[0].contains(TLPathItemKey::contextImage));
    QVERIFY(first != titleText(items[0]));
    // One more call on an unchanged list must give the same title again, with nothing added to it.
    AttributedTitlesForPathItems(items, QStringLiteral("title"), false, true, true);
    QCOMPARE(titleText(items[0]), QStringLiteral("x.jpg"));
}
