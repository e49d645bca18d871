/*
 * Drives the sheet that offers a tree of file types to tick, and checks its groups, check boxes,
 * viewer column, results and completion. initTestCase first writes a private set of desktop
 * databases, and the viewer checks rest on exactly those entries. sheetWith gives most tests a
 * sheet that was run and then hidden, so they can work on its tree and outline without ending it.
 * Types are located by extension, since the tests don't fix their rows.
 */
#include "tests/Tessellaray/Commands/TLOpenTypesSheetControllerTest.h"

#include "Tessellaray/Source/Commands/TLOpenTypesSheetController.h"
#include "Tessellaray/Source/Core/TLOpenTypes.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

namespace {

void writeFile(const QString &path, const QByteArray &contents)
{
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(contents);
}

QStringList groupNames(const QVariantList &tree)
{
    QStringList names;
    for (const QVariant &group : tree)
        names.append(group.toMap().value("name").toString());
    return names;
}

// The tree's type entries of one group.
QVariantList typesOf(const TLOpenTypesSheetController &sheet, int group)
{
    // Each step falls back to an empty value, so a group index past the end gives an empty list
    // and not a failed access.
    return sheet.typeTree().value(group).toMap().value("types").toList();
}

int indexOfExtension(const TLOpenTypesSheetController &sheet, int group, const QString &extension)
{
    const QVariantList types = typesOf(sheet, group);
    for (int i = 0; i < types.size(); ++i) {
        if (types.at(i).toMap().value("extension").toString() == extension)
            return i;
    }
    // Callers pass the result straight to at() or child(), so they may ask only for an extension
    // the group holds.
    return -1;
}

// Suppresses the extension of every image display type, which leaves the image group without a
// single type while the group itself remains.
class WithoutImages : public TLOpenTypesSheetController
{
public:
    QStringList suppressedTypes() const override
    {
        QStringList extensions;
        for (const QVariantMap &type : TLOpenTypes::imageDisplayTypes())
            extensions.append(type.value("extension").toString());
        return extensions;
    }
};

// A sheet owned by the test (the ones that run delete themselves when they end).
std::unique_ptr<TLOpenTypesSheetController> sheetWith(qint32 displayTypes, const QStringList &selected)
{
    std::unique_ptr<TLOpenTypesSheetController> sheet(TLOpenTypesSheetController::openTypesSheetController());
    // Running fills the tree, and hiding takes the sheet off the screen without ending it. A sheet
    // ended by ok() or cancel() deletes itself, and the unique_ptr would then delete it a second
    // time.
    sheet->runForWindow(nullptr, displayTypes, selected, {});
    sheet->hide();
    return sheet;
}

} // namespace

void TLOpenTypesSheetControllerTest::initTestCase()
{
    // Our own desktop databases: the viewer column must not depend on what the machine has.
    QVERIFY(m_desktop.isValid());
    const QString data = m_desktop.path() + "/data";
    const QString config = m_desktop.path() + "/config";
    // All four XDG variables point into the temporary folder, so neither the user's nor the
    // system's entries are read. They have to be set before the first viewer lookup, which is why
    // this is done before any test runs.
    qputenv("XDG_DATA_HOME", (data + "/home").toUtf8());
    qputenv("XDG_DATA_DIRS", (data + "/system").toUtf8());
    qputenv("XDG_CONFIG_HOME", (config + "/home").toUtf8());
    qputenv("XDG_CONFIG_DIRS", (config + "/system").toUtf8());
    const QString applications = data + "/system/applications/";
    writeFile(applications + "tessellaray.desktop", "[Desktop Entry]\nType=Application\nName=Tessellaray\n"
                                                    "MimeType=image/jpeg;image/png;video/mp4;\n");
    writeFile(applications + "pictures.desktop", "[Desktop Entry]\nType=Application\nName=Picture Viewer\n"
                                                 "MimeType=image/jpeg;\n");
    writeFile(applications + "player.desktop", "[Desktop Entry]\nType=Application\nName=Movie Player\n"
                                               "MimeType=video/mp4;\n");
    // JPEG has two declared viewers, PNG only this program, MPEG-4 this program and a player, and
    // TIFF none; each is a separate case in viewerColumn.
    writeFile(applications + "mimeinfo.cache", "[MIME Cache]\nimage/jpeg=tessellaray.desktop;pictures.desktop;\n"
                                               "image/png=tessellaray.desktop;\n"
                                               "video/mp4=tessellaray.desktop;player.desktop;\n");
    // The person chose this program for JPEG and PNG, the player (uninstalled first choice
    // skipped) for MPEG-4.
    writeFile(config + "/home/mimeapps.list", "[Added Associations]\nimage/jpeg=pictures.desktop;\n"
                                              "[Default Applications]\nimage/jpeg=tessellaray.desktop\n"
                                              "image/png=tessellaray.desktop\n"
                                              "video/mp4=missing.desktop;player.desktop;\n");
}

// Code 1 shows all three groups, 2, 4 and 5 one each, and 6 images with video. 0, 3, 7 and 12 name
// no set and must give an empty tree.
void TLOpenTypesSheetControllerTest::groupsFollowDisplayTypes_data()
{
    QTest::addColumn<int>("displayTypes");
    QTest::addColumn<QStringList>("groups");
    const QString image = "Image types", video = "Video types", audio = "Audio types";
    QTest::newRow("1 images and movies") << 1 << QStringList{image, video, audio};
    QTest::newRow("2 images") << 2 << QStringList{image};
    QTest::newRow("4 video") << 4 << QStringList{video};
    QTest::newRow("5 audio") << 5 << QStringList{audio};
    QTest::newRow("6 images and video") << 6 << QStringList{image, video};
    QTest::newRow("0") << 0 << QStringList();
    QTest::newRow("3") << 3 << QStringList();
    QTest::newRow("7") << 7 << QStringList();
    QTest::newRow("outside") << 12 << QStringList();
}

void TLOpenTypesSheetControllerTest::groupsFollowDisplayTypes()
{
    QFETCH(int, displayTypes);
    QFETCH(QStringList, groups);
    const auto sheet = sheetWith(displayTypes, {"public.jpeg"});
    QCOMPARE(groupNames(sheet->typeTree()), groups);
    QCOMPARE(sheet->outlineView()->topLevelItemCount(), groups.size());
    // Only the image group can hold the ticked JPEG; without it OK has nothing ticked.
    QCOMPARE(sheet->okButton()->isEnabled(), groups.contains("Image types"));
    // The names start with the extension in capitals, so an extension "jpg" asks for a name
    // beginning "JPG - ". Rows without groups have no first type to look at.
    if (!groups.isEmpty()) {
        const QVariantMap first = typesOf(*sheet, 0).value(0).toMap();
        QVERIFY(first.value("name").toString().startsWith(first.value("extension").toString().toUpper() + " - "));
    }
    // With an empty selection allowed, OK is enabled in every row, even those with no groups. The
    // test calls updateOKButtonState itself, so the check doesn't depend on the setter refreshing
    // the button.
    sheet->setAllowsEmptySelection(true);
    sheet->updateOKButtonState();
    QVERIFY(sheet->okButton()->isEnabled());
}

void TLOpenTypesSheetControllerTest::fullySuppressedGroupIsOnWithoutCount()
{
    WithoutImages sheet;
    sheet.runForWindow(nullptr, 6, {"public.mpeg-4"}, {});
    sheet.hide();
    QCOMPARE(groupNames(sheet.typeTree()), (QStringList{"Image types", "Video types"}));
    QVERIFY(typesOf(sheet, 0).isEmpty());
    // With no types there is nothing to be off: the group reads as on (1, Checked), and its count
    // text is empty, not "(0 selected)".
    QCOMPARE(sheet.stateForGroup(0), 1);
    QCOMPARE(sheet.selectionCountStringForGroup(0), QString());
    QCOMPARE(sheet.outlineView()->topLevelItem(0)->checkState(0), Qt::Checked);
}

void TLOpenTypesSheetControllerTest::groupAndTypeCheckBoxes()
{
    const auto sheet = sheetWith(2, {"public.jpeg"});
    QTreeWidgetItem *group = sheet->outlineView()->topLevelItem(0);
    const int count = int(typesOf(*sheet, 0).size());
    QVERIFY(count > 2);
    // -1 is the mixed state: JPEG alone is ticked among several types.
    QCOMPARE(sheet->stateForGroup(0), -1);
    QCOMPARE(group->checkState(0), Qt::PartiallyChecked);
    QCOMPARE(group->text(1), QString("(1 selected)"));

    // A click on the mixed box: the box and every type go on.
    group->setCheckState(0, Qt::Checked);
    QCOMPARE(sheet->numberOfSelectedTypesInGroup(0), count);
    for (const QVariant &type : typesOf(*sheet, 0))
        QCOMPARE(type.toMap().value("viewerName").toString(), QString("Tessellaray"));
    for (int i = 0; i < count; ++i) {
        QCOMPARE(group->child(i)->checkState(0), Qt::Checked);
        QCOMPARE(group->child(i)->text(1), QString("Tessellaray"));
    }
    QCOMPARE(group->text(1), QString("(%1 selected)").arg(count));

    // Unticking one type makes the group mixed again; unticking the group clears it all.
    const int png = indexOfExtension(*sheet, 0, "png");
    // Acts on the outline item and reads the result from typeTree, so a click is shown to reach
    // the data behind the view: the type's state becomes 0, the group turns mixed, and the count
    // drops by one.
    group->child(png)->setCheckState(0, Qt::Unchecked);
    QCOMPARE(typesOf(*sheet, 0).at(png).toMap().value("state").toInt(), 0);
    QCOMPARE(group->checkState(0), Qt::PartiallyChecked);
    QCOMPARE(group->text(1), QString("(%1 selected)").arg(count - 1));
    QVERIFY(sheet->okButton()->isEnabled());
    group->setCheckState(0, Qt::Unchecked);
    QCOMPARE(sheet->numberOfSelectedTypesInGroup(0), 0);
    QCOMPARE(group->text(1), QString());
    QVERIFY(!sheet->okButton()->isEnabled());
}

void TLOpenTypesSheetControllerTest::viewerColumn()
{
    // Chosen: this program; so the other application that declares JPEG views it.
    QCOMPARE(TLOpenTypesSheetController::defaultViewerForType("public.jpeg"), QString("pictures.desktop"));
    // Chosen: this program, and nobody else declares PNG.
    QCOMPARE(TLOpenTypesSheetController::defaultViewerForType("public.png"), QString("tessellaray.desktop"));
    // Chosen: another application (the first installed one of the list).
    QCOMPARE(TLOpenTypesSheetController::defaultViewerForType("public.mpeg-4"), QString("player.desktop"));
    // Nobody.
    QCOMPARE(TLOpenTypesSheetController::defaultViewerForType("public.tiff"), QString());
    QCOMPARE(TLOpenTypesSheetController::viewerDisplayName(QString()), QString("[None]"));
    QCOMPARE(TLOpenTypesSheetController::viewerDisplayName("missing.desktop"), QString("[None]"));

    // JPEG is ticked and so shows this program, whatever its other viewer is; MPEG-4 is not ticked
    // and shows the viewer found for it.
    const auto sheet = sheetWith(6, {"public.jpeg"});
    const QVariantMap jpeg = typesOf(*sheet, 0).at(indexOfExtension(*sheet, 0, "jpg")).toMap();
    QCOMPARE(jpeg.value("viewerName").toString(), QString("Tessellaray"));
    const int mp4 = indexOfExtension(*sheet, 1, "mp4");
    QCOMPARE(typesOf(*sheet, 1).at(mp4).toMap().value("viewerName").toString(), QString("Movie Player"));
    const QVariantMap tiff = typesOf(*sheet, 0).at(indexOfExtension(*sheet, 0, "tiff")).toMap();
    QCOMPARE(tiff.value("defaultViewer").toString(), QString());
    QCOMPARE(tiff.value("viewerName").toString(), QString("[None]"));

    // Unticking JPEG hands it back to its other viewer: pictures.desktop, shown by its Name entry
    // as "Picture Viewer", both in the tree data and in the outline's second column.
    sheet->setTypeState(0, indexOfExtension(*sheet, 0, "jpg"), 0);
    const int row = indexOfExtension(*sheet, 0, "jpg");
    QCOMPARE(typesOf(*sheet, 0).at(row).toMap().value("viewerName").toString(), QString("Picture Viewer"));
    QCOMPARE(sheet->outlineView()->topLevelItem(0)->child(row)->text(1), QString("Picture Viewer"));
}

void TLOpenTypesSheetControllerTest::resultsInTreeOrder()
{
    const auto sheet = sheetWith(6, {"public.mpeg-4", "public.png", "public.jpeg"});
    const QStringList selected = sheet->selectedIdentifiers();
    // Images come before video whatever order they were given in.
    QCOMPARE(selected.last(), QString("public.mpeg-4"));
    QVERIFY(selected.contains("public.png") && selected.contains("public.jpeg"));
    QCOMPARE(selected.size(), 3);

    // The pairs cover unticked types as well, so a map by identifier lets single types be looked
    // up without relying on their position.
    const QList<QVariantMap> viewers = sheet->identifiersAndViewers();
    QVariantMap byIdentifier;
    for (const QVariantMap &pair : viewers)
        byIdentifier.insert(pair.value("identifier").toString(), pair.value("viewer"));
    QCOMPARE(byIdentifier.value("public.jpeg").toString(), QString("tessellaray.desktop"));
    QCOMPARE(byIdentifier.value("public.mpeg-4").toString(), QString("tessellaray.desktop"));
    // Unticked types go to their other viewer; one without any is left out.
    sheet->setTypeState(1, indexOfExtension(*sheet, 1, "mp4"), 0);
    byIdentifier.clear();
    for (const QVariantMap &pair : sheet->identifiersAndViewers())
        byIdentifier.insert(pair.value("identifier").toString(), pair.value("viewer"));
    QCOMPARE(byIdentifier.value("public.mpeg-4").toString(), QString("player.desktop"));
    QVERIFY(!byIdentifier.contains("public.tiff"));
}

void TLOpenTypesSheetControllerTest::completionGetsTheReturnCodeOnce()
{
    QWidget parent;
    parent.show();
    for (const int code : {1, 0}) {
        // QPointer turns null when the sheet deletes itself, which lets the last line of the loop
        // detect the deletion. The handler holds a copy of it and reads the selection through it,
        // so the sheet must still be alive while the handler runs.
        QPointer<TLOpenTypesSheetController> sheet = TLOpenTypesSheetController::openTypesSheetController();
        QList<int> codes;
        QStringList chosen;
        sheet->runForWindow(&parent, 2, {"public.png"}, [&codes, &chosen, sheet](int returnCode) {
            codes.append(returnCode);
            chosen = sheet->selectedIdentifiers();
        });
        QVERIFY(sheet->isVisible());
        if (code == 1)
            sheet->ok();
        else
            sheet->cancel();
        // The handler has run by the time ok() or cancel() returns, and once: a second call would
        // make the list longer.
        QCOMPARE(codes, QList<int>{code});
        QCOMPARE(chosen, QStringList{"public.png"});
        // Deletion may need a turn of the event loop, so it is waited for.
        QTRY_VERIFY(!sheet);
    }
}
