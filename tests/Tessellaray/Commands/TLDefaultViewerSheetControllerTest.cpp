/*
 * Checks the sheet that makes the program the default viewer of chosen file types, working on a
 * private set of desktop files. For each test, init points the XDG variables at a separate folder
 * and writes three applications, a cache and a mimeapps.list there, which keeps the person's own
 * settings out of it. A test then opens the sheet, changes some rows, applies them and compares
 * the resulting list with the expected text. The list has to be in place before a Sheet is built,
 * because the rows take their starting states from it.
 */
#include "tests/Tessellaray/Commands/TLDefaultViewerSheetControllerTest.h"

#include "Platform/Types/DefaultApplications.h"
#include "Tessellaray/Source/Commands/TLDefaultViewerSheetController.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <memory>

namespace {

// QVERIFY needs a function that returns void; when it fails, it leaves this helper and not the
// calling test.
void writeFile(const QString &path, const QByteArray &contents)
{
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(contents);
}

// A file that cannot be opened reads as empty, so a comparison with expected contents then fails.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every row's extension with its state, "jpg=1".
QStringList rowStates(const TLOpenTypesSheetController &sheet)
{
    QStringList rows;
    for (const QVariant &group : sheet.typeTree()) {
        for (const QVariant &type : group.toMap().value("types").toList())
            rows.append(type.toMap().value("extension").toString() + "=" + type.toMap().value("state").toString());
    }
    return rows;
}

// setTypeState takes a group and a position within it, so the extension is searched for in the
// tree. An extension without a row changes nothing, and the caller is not told.
void setState(TLOpenTypesSheetController &sheet, const QString &extension, int state)
{
    const QVariantList tree = sheet.typeTree();
    for (int group = 0; group < tree.size(); ++group) {
        const QVariantList types = tree.at(group).toMap().value("types").toList();
        for (int type = 0; type < types.size(); ++type) {
            if (types.at(type).toMap().value("extension").toString() == extension)
                sheet.setTypeState(group, type, state);
        }
    }
}

// Runs the sheet once without a parent window and hides it again, which leaves a controller with
// its rows loaded, ready for setState and applyDefaultViewers.
struct Sheet
{
    std::unique_ptr<TLDefaultViewerSheetController> controller{TLDefaultViewerSheetController::defaultViewerSheetController()};
    Sheet()
    {
        controller->runForWindow(nullptr, 1, {});
        controller->hide();
    }
};

// Holds what an update has to leave alone: a comment, a group on either side of the defaults, and
// lines for other types. image/jpeg names two applications, so that one remains when the program
// is taken out, and image/png has no line, so that one has to be added.
const QByteArray startingList = "# chosen by hand\n"
                                "[Added Associations]\n"
                                "image/jpeg=pictures.desktop;\n"
                                "\n"
                                "[Default Applications]\n"
                                "image/jpeg=tessellaray.desktop;pictures.desktop;\n"
                                "video/mp4=player.desktop;\n"
                                "text/plain=editor.desktop;\n"
                                "\n"
                                "[Removed Associations]\n"
                                "image/gif=tessellaray.desktop;\n";

} // namespace

void TLDefaultViewerSheetControllerTest::init()
{
    // Our own desktop databases, fresh for every test.
    QVERIFY(m_desktop.isValid());
    // m_desktop is shared by all tests, so the name of the running test function gives each its
    // own folder.
    const QString root = m_desktop.path() + "/" + QTest::currentTestFunction();
    qputenv("XDG_DATA_HOME", (root + "/data/home").toUtf8());
    qputenv("XDG_DATA_DIRS", (root + "/data/system").toUtf8());
    qputenv("XDG_CONFIG_HOME", (root + "/config/home").toUtf8());
    qputenv("XDG_CONFIG_DIRS", (root + "/config/system").toUtf8());
    const QString applications = root + "/data/system/applications/";
    writeFile(applications + "tessellaray.desktop", "[Desktop Entry]\nType=Application\nName=Tessellaray\n"
                                                    "MimeType=image/jpeg;image/png;video/mp4;\n");
    writeFile(applications + "pictures.desktop", "[Desktop Entry]\nType=Application\nName=Pictures\n"
                                                 "MimeType=image/jpeg;image/png;\n");
    writeFile(applications + "player.desktop", "[Desktop Entry]\nType=Application\nName=Player\nMimeType=video/mp4;\n");
    // Coming first in this cache does not tick a row: the program leads here for image/jpeg and
    // video/mp4, yet nothingTickedIsAllowed expects no ticked row once the list is gone.
    writeFile(applications + "mimeinfo.cache", "[MIME Cache]\nimage/jpeg=tessellaray.desktop;pictures.desktop;\n"
                                               "image/png=pictures.desktop;tessellaray.desktop;\n"
                                               "video/mp4=tessellaray.desktop;player.desktop;\n");
    m_list = root + "/config/home/mimeapps.list";
    writeFile(m_list, startingList);
}

void TLDefaultViewerSheetControllerTest::startsFromTheDesktopsDefaults()
{
    Sheet sheet;
    const QStringList rows = rowStates(*sheet.controller);
    // jpg is ticked because the list names the program first for image/jpeg. png has no line
    // there, and mp4 names player.desktop.
    QVERIFY(rows.contains("jpg=1"));
    QVERIFY(rows.contains("png=0"));
    QVERIFY(rows.contains("mp4=0"));
    // Neither state may turn up, which means that these extensions have no row at all.
    for (const QString left : {"pdf", "icns", "ico", "pic", "hdr"}) {
        QVERIFY2(!rows.contains(left + "=0") && !rows.contains(left + "=1"),
                 qPrintable(left));
    }
    // OK without a change writes nothing.
    QVERIFY(sheet.controller->applyDefaultViewers());
    QCOMPARE(readFile(m_list), startingList);
}

void TLDefaultViewerSheetControllerTest::writesOnlyTheChangedRows()
{
    Sheet sheet;
    setState(*sheet.controller, "jpg", 0);
    setState(*sheet.controller, "png", 1);
    // The person's own choice of player for MPEG-4 movies made elsewhere since the sheet opened
    // stays, since that row did not change.
    writeFile(m_list, QByteArray(startingList).replace("video/mp4=player.desktop;", "video/mp4=other.desktop;"));
    QString error;
    QVERIFY2(sheet.controller->applyDefaultViewers(&error), qPrintable(error));
    const QByteArray list = readFile(m_list);
    // Unticking jpg takes out only the program's own entry:
    // "tessellaray.desktop;pictures.desktop;" becomes "pictures.desktop;".
    QVERIFY2(list.contains("[Default Applications]\nimage/jpeg=pictures.desktop;\n"), list.constData());
    // The new png line goes to the end of its group, ahead of the blank line before the next one.
    // The mp4 line shows the change made after opening, so applying has to work on the list as it
    // is on disk by then.
    QVERIFY2(list.contains("video/mp4=other.desktop;\ntext/plain=editor.desktop;\nimage/png=tessellaray.desktop;\n\n"
                           "[Removed Associations]"),
             list.constData());
    QVERIFY(list.startsWith("# chosen by hand\n[Added Associations]\nimage/jpeg=pictures.desktop;\n"));
    QVERIFY(list.endsWith("image/gif=tessellaray.desktop;\n"));
    QCOMPARE(platform::DefaultApplications::defaultApplicationForMimeType("image/png"), QStringLiteral("tessellaray.desktop"));
    QCOMPARE(platform::DefaultApplications::defaultApplicationForMimeType("image/jpeg"), QStringLiteral("pictures.desktop"));
    // jpg was unticked and mp4 belongs to other.desktop, which leaves png, reported by its type
    // identifier and not by its MIME type.
    QCOMPARE(TLDefaultViewerSheetController::typesViewedByDefault(), QStringList{"public.png"});
}

void TLDefaultViewerSheetControllerTest::nothingTickedIsAllowed()
{
    // Removed before the sheet opens, so that it starts without any list.
    QFile::remove(m_list);
    Sheet sheet;
    QVERIFY(!rowStates(*sheet.controller).join(",").contains("=1"));
    QVERIFY(sheet.controller->okButton()->isEnabled());
    setState(*sheet.controller, "png", 1);
    QVERIFY(sheet.controller->applyDefaultViewers());
    // The missing list is created with just its group and the changed row; rows left unticked add
    // no lines.
    QCOMPARE(readFile(m_list), QByteArray("[Default Applications]\nimage/png=tessellaray.desktop;\n"));
}

void TLDefaultViewerSheetControllerTest::unreadableListIsReported()
{
    Sheet sheet;
    // A row has to change first, because applying an unchanged sheet writes nothing and succeeds.
    setState(*sheet.controller, "png", 1);
    // The folder takes the file's place only after the sheet has opened, so it is applying that
    // meets the failure.
    QFile::remove(m_list);
    QVERIFY(QDir().mkpath(m_list)); // a folder where the list should be
    QString error;
    QVERIFY(!sheet.controller->applyDefaultViewers(&error));
    QVERIFY(!error.isEmpty());
}
