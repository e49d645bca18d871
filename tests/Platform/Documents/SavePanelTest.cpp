/*
 * These tests check how a save or open panel fits names to types, filters its list and reports its
 * answer. Some replace the dialog by a static test runner. Others run the real Qt dialog: a zero
 * timer set before runModal() fires inside its event loop, finds the dialog as the active modal
 * widget, works it and then accepts or rejects it, which lets runModal() return. What the timer
 * saw is kept in locals and checked afterwards, since a failed check inside a lambda would leave
 * only that lambda.
 */
#include "tests/Platform/Documents/SavePanelTest.h"

#include "Platform/Documents/OpenPanel.h"
#include "Platform/Types/TypeRegistry.h"

#include <QAbstractProxyModel>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFile>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>

using platform::SavePanel;

namespace {

// The names of the files the running dialog lists in the folder, given up to five seconds to
// become the expected ones (the dialog reads the folder and applies a type's patterns later).
QStringList listedFiles(QFileDialog &dialog, const QString &folder, const QStringList &expected)
{
    // The dialog's own model and its proxy can be reached because these are Qt widgets and not a
    // native dialog. The proxy holds the rows that pass the filter.
    auto *files = dialog.findChild<QFileSystemModel *>();
    QAbstractProxyModel *shown = dialog.proxyModel();
    if (!files || !shown)
        return {};
    const auto names = [&] {
        // The root is mapped anew on each call, because the folder may not have been read yet and
        // the proxy changes its rows when the filter changes.
        const QModelIndex root = shown->mapFromSource(files->index(folder));
        QStringList listed;
        for (int row = 0; row < shown->rowCount(root); ++row)
            listed.append(shown->index(row, 0, root).data().toString());
        // Sorting makes the result independent of the view's order, so the expected list must be
        // sorted too.
        std::sort(listed.begin(), listed.end());
        return listed;
    };
    // Waiting processes events, which is how the folder's content gets into the model. On a
    // timeout the actual names go back, so the caller's comparison shows what was listed instead.
    if (!QTest::qWaitFor([&] { return names() == expected; }, 5000))
        return names();
    return expected;
}

// Chooses the type box's entry as a person would.
void chooseType(QFileDialog &dialog, int index)
{
    auto *box = dialog.findChild<QComboBox *>(QStringLiteral("fileTypeCombo"));
    if (!box)
        return;
    // Setting the index in code does not emit the signals that stand for a user's choice, so both
    // are emitted by hand afterwards.
    box->setCurrentIndex(index);
    Q_EMIT box->activated(index);
    Q_EMIT box->textActivated(box->itemText(index));
}

} // namespace

void SavePanelTest::chosenNameGetsAnAllowedExtension_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QStringList>("allowed");
    QTest::addColumn<bool>("allowsOthers");
    QTest::addColumn<QString>("expected");
    const QStringList gif{platform::TypeRegistry::gifType};
    QTest::newRow("fits") << "/t/a.gif" << gif << false << "/t/a.gif";
    // Case is ignored in the match and the typed spelling is kept.
    QTest::newRow("fits in any case") << "/t/a.GIF" << gif << false << "/t/a.GIF";
    QTest::newRow("no extension") << "/t/a" << gif << false << "/t/a.gif";
    // An extension known for another type is replaced, so no "a.png.gif" results.
    QTest::newRow("another type's extension") << "/t/a.png" << gif << false << "/t/a.gif";
    // "2024" is no type's extension and counts as part of the name, so ".gif" is added instead of
    // replacing it.
    QTest::newRow("unknown extension") << "/t/a.2024" << gif << false << "/t/a.2024.gif";
    QTest::newRow("others allowed") << "/t/a.png" << gif << true << "/t/a.png";
    // Conforming is enough: PNG is an image, so the name stays as it is.
    QTest::newRow("conforms to an abstract type")
        << "/t/a.png" << QStringList{platform::TypeRegistry::imageType} << false << "/t/a.png";
    // An empty list means no restriction, so even a name without an extension is left alone.
    QTest::newRow("nothing restricted") << "/t/a" << QStringList() << false << "/t/a";
}

void SavePanelTest::chosenNameGetsAnAllowedExtension()
{
    QFETCH(QString, chosen);
    QFETCH(QStringList, allowed);
    QFETCH(bool, allowsOthers);
    QFETCH(QString, expected);
    SavePanel panel;
    panel.allowedFileTypes = allowed;
    panel.allowsOtherFileTypes = allowsOthers;
    // The runner takes the dialog's place inside runModal(). It hands over the raw name, and the
    // extension is fitted by the panel itself.
    SavePanel::setTestRunner([&chosen](SavePanel &running) {
        running.choose({chosen});
        return SavePanel::OK;
    });
    QCOMPARE(panel.runModal(), int(SavePanel::OK));
    // The hook is static and refers to a local of this function, so it must not stay behind.
    SavePanel::setTestRunner(nullptr);
    QCOMPARE(panel.path(), expected);
}

void SavePanelTest::dialogShowsTheAccessoryAndHandsItBack()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    SavePanel panel;
    panel.title = QStringLiteral("Export");
    panel.prompt = QStringLiteral("Export");
    panel.directory = folder.path();
    panel.allowedFileTypes = {platform::TypeRegistry::gifType};
    // The label lives on the stack. If it were still a child of the dialog when that is deleted,
    // it would be deleted twice, so the panel has to give it back.
    QLabel accessory(QStringLiteral("options"));
    panel.accessoryView = &accessory;

    bool accessoryInside = false;
    QString dialogTitle;
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        // The object name makes sure that the panel's own dialog is worked and not some other
        // modal window.
        if (!dialog || dialog->objectName() != QStringLiteral("SavePanel"))
            return;
        // This can be seen only while the dialog is up; once runModal() has returned, the label is
        // out of it again.
        accessoryInside = dialog->isAncestorOf(&accessory) && accessory.isVisible();
        dialogTitle = dialog->windowTitle();
        // The name goes in without an extension, so the path at the end also shows that the
        // dialog's answer passes through the same fitting to "picture.gif".
        dialog->selectFile(folder.filePath(QStringLiteral("picture")));
        // accept() is protected in QFileDialog, so it is called by name through the meta-object.
        QMetaObject::invokeMethod(dialog, "accept");
    });
    QCOMPARE(panel.runModal(), int(SavePanel::OK));
    QVERIFY(accessoryInside);
    QCOMPARE(dialogTitle, QStringLiteral("Export"));
    // No parent and not visible: the view is back in the state in which it was handed over.
    QCOMPARE(accessory.parent(), nullptr);
    QVERIFY(!accessory.isVisible());
    QCOMPARE(panel.path(), folder.filePath(QStringLiteral("picture.gif")));
}

void SavePanelTest::cancelChoosesNothing()
{
    platform::OpenPanel panel;
    panel.allowsMultipleSelection = true;
    bool shown = false;
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        // Allowing several files has to show in the dialog's file mode, which is read before the
        // dialog is dismissed.
        shown = dialog && dialog->objectName() == QStringLiteral("OpenPanel") &&
                dialog->fileMode() == QFileDialog::ExistingFiles;
        if (dialog)
            dialog->reject();
    });
    QCOMPARE(panel.runModal(), int(SavePanel::Cancel));
    QVERIFY(shown);
    // The paths and the URLs must both be empty, whatever the dialog had selected when it was
    // dismissed.
    QVERIFY(panel.paths().isEmpty());
    QVERIFY(panel.urls().isEmpty());
}

void SavePanelTest::endIsHeardBeforeTheAnswerGoesBack()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    SavePanel panel;
    QList<int> ends;
    QStringList paths;
    QStringList folders;
    // Path and folder are recorded at the moment of the call, which shows that the panel is
    // already up to date when didEnd is heard.
    panel.didEnd = [&](SavePanel &ended, int response) {
        ends.append(response);
        paths.append(ended.path());
        folders.append(ended.directory);
    };
    SavePanel::setTestRunner([&folder](SavePanel &running) {
        // Stands for a user who moves to another folder in the dialog; didEnd must report that
        // folder.
        running.directory = folder.path();
        running.choose({folder.filePath(QStringLiteral("a"))});
        return int(SavePanel::OK);
    });
    bool answeredAfterTheEnd = false;
    panel.beginSheetModalForWindow(nullptr, [&](int response) {
        // True only if didEnd had already been heard once when the answer arrived, which fixes the
        // order of the two callbacks.
        answeredAfterTheEnd = response == SavePanel::OK && ends.size() == 1;
    });
    // With the runner gone, the next run of the same panel shows the real dialog.
    SavePanel::setTestRunner(nullptr);
    QVERIFY(answeredAfterTheEnd);
    QCOMPARE(paths, QStringList{folder.filePath(QStringLiteral("a"))});
    QCOMPARE(folders, QStringList{folder.path()});

    // The dialog itself, dismissed.
    QTimer::singleShot(0, [] {
        if (auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget()))
            dialog->reject();
    });
    QCOMPARE(panel.runModal(), int(SavePanel::Cancel));
    // didEnd is heard for a cancelled run as well, once for each run.
    QCOMPARE(ends, (QList<int>{SavePanel::OK, SavePanel::Cancel}));
    // The former choice "a" must not survive a run that was cancelled.
    QCOMPARE(paths.last(), QString());
}

void SavePanelTest::nameFollowsTheTypeAndTheQuestionNamesTheFileWritten()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // Both files exist, so a question about replacing comes up whichever name is checked. Only the
    // name in its text tells which file was meant.
    for (const QString &name : {QStringLiteral("saved.png"), QStringLiteral("saved.tiff")}) {
        QFile file(folder.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    SavePanel panel;
    panel.directory = folder.path();
    panel.nameFieldStringValue = QStringLiteral("saved.png");
    panel.allowedFileTypes = {platform::TypeRegistry::pngType};

    QString nameAfterTypeChange;
    QString question;
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        auto *field = dialog ? dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")) : nullptr;
        if (!field)
            return;
        // The type changes while the panel is up: so does the proposed name.
        panel.setAllowedFileTypes({platform::TypeRegistry::tiffType});
        // Read before the name is typed over: the field of the running dialog must already have
        // changed from "saved.png" to "saved.tiff".
        nameAfterTypeChange = field->text();
        // The user types the former name again and confirms; asked whether to replace a
        // file, they agree.
        field->setText(QStringLiteral("saved.png"));
        // The timer is set before accepting, because the question runs its own event loop inside
        // accept(), and code after that call would not run until it is answered.
        QTimer::singleShot(0, [&question] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                question = box->text();
                box->button(QMessageBox::Yes)->click();
            }
        });
        QMetaObject::invokeMethod(dialog, "accept");
    });
    QCOMPARE(panel.runModal(), int(SavePanel::OK));
    QCOMPARE(nameAfterTypeChange, QStringLiteral("saved.tiff"));
    // The user confirmed "saved.png", but the type is now TIFF. The question has to come after the
    // extension is fitted, or the user would agree to replace one file and lose another.
    QVERIFY2(question.contains(QStringLiteral("saved.tiff")), qPrintable(question));
    QCOMPARE(panel.path(), folder.filePath(QStringLiteral("saved.tiff")));
}

void SavePanelTest::typedFolderIsKept_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");
    // Relative to the panel's folder "start", or absolute; "{}" is the temporary folder.
    QTest::newRow("absolute, no extension") << "{}/exports/clip" << "{}/exports/clip.gif";
    QTest::newRow("absolute, with extension") << "{}/exports/clip.gif" << "{}/exports/clip.gif";
    // A relative folder counts from the panel's folder, so "exports/clip" becomes
    // "start/exports/clip.gif" and not "exports/clip.gif".
    QTest::newRow("relative, no extension") << "exports/clip" << "{}/start/exports/clip.gif";
    QTest::newRow("name only") << "clip" << "{}/start/clip.gif";
}

void SavePanelTest::typedFolderIsKept()
{
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // There is an "exports" folder both inside "start" and beside it, so a path resolved from the
    // wrong base still works and shows up as a wrong result.
    QVERIFY(QDir(folder.path()).mkpath(QStringLiteral("start/exports")));
    QVERIFY(QDir(folder.path()).mkpath(QStringLiteral("exports")));
    // The rows are made before the temporary folder exists, so its path is filled in here.
    typed.replace(QStringLiteral("{}"), folder.path());
    expected.replace(QStringLiteral("{}"), folder.path());

    SavePanel panel;
    panel.directory = folder.filePath(QStringLiteral("start"));
    panel.allowedFileTypes = {platform::TypeRegistry::gifType};
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        auto *field = dialog ? dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")) : nullptr;
        if (!field)
            return;
        field->setText(typed);
        QMetaObject::invokeMethod(dialog, "accept");
    });
    QCOMPARE(panel.runModal(), int(SavePanel::OK));
    QCOMPARE(panel.path(), expected);
}

void SavePanelTest::aTypeChangeGivesTheNameTheTypesOwnExtension_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("extension");
    QTest::addColumn<QString>("fitted");
    // MPEG-4 audio is MPEG-4 too, but a movie asked for is named as one.
    QTest::newRow("sound to movie") << "clip.m4a" << "mp4" << "clip.mp4";
    // The same pair the other way round, so the fitting has to work in both directions.
    QTest::newRow("movie to sound") << "clip.mp4" << "m4a" << "clip.m4a";
    // An extension that is already the wanted one is neither doubled nor changed.
    QTest::newRow("already the type") << "clip.mp4" << "mp4" << "clip.mp4";
    QTest::newRow("no extension") << "clip" << "m4a" << "clip.m4a";
    // "v2" is not a known extension, so it stays and ".mp4" is added after it.
    QTest::newRow("a dot in the name") << "clip.v2" << "mp4" << "clip.v2.mp4";
}

void SavePanelTest::aTypeChangeGivesTheNameTheTypesOwnExtension()
{
    QFETCH(QString, name);
    QFETCH(QString, extension);
    QFETCH(QString, fitted);
    SavePanel panel;
    panel.nameFieldStringValue = name;
    // The preferred extension is set before the types, because the fitting happens inside
    // setAllowedFileTypes(). The name is compared right after it, with no dialog run.
    panel.preferredExtension = extension;
    panel.setAllowedFileTypes({platform::TypeRegistry::identifierForExtension(extension)});
    QCOMPARE(panel.nameFieldStringValue, fitted);
}

void SavePanelTest::theListShowsWhatTheTypeBoxSays()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // In alphabetical order, as listedFiles() returns sorted names.
    const QStringList everyFile{QStringLiteral("clip.mov"), QStringLiteral("notes.txt"),
                                QStringLiteral("still.png")};
    for (const QString &name : everyFile) {
        QFile file(folder.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    SavePanel panel;
    panel.directory = folder.path();
    panel.nameFieldStringValue = QStringLiteral("clip");
    panel.preferredExtension = QStringLiteral("mov");
    panel.setAllowedFileTypes({platform::TypeRegistry::identifierForExtension(QStringLiteral("mov"))});

    QStringList types;
    QStringList ofTheType;
    QStringList ofAllFiles;
    QStringList afterTypeAgain;
    QString nameAfterTypeAgain;
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        // The entries are collected first; their order gives the indexes used below, 0 for the
        // movie type and 1 for all files.
        if (auto *box = dialog->findChild<QComboBox *>(QStringLiteral("fileTypeCombo")))
            for (int index = 0; index < box->count(); ++index)
                types.append(box->itemText(index));
        // Each listing waits for its own expected state, so a list that still shows the previous
        // filter is not taken for the result.
        ofTheType = listedFiles(*dialog, folder.path(), {QStringLiteral("clip.mov")});
        chooseType(*dialog, 1);
        ofAllFiles = listedFiles(*dialog, folder.path(), everyFile);
        // Back to the movie type, with a name of another type typed meanwhile.
        if (auto *field = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
            field->setText(QStringLiteral("clip.txt"));
        // Choosing the type again has two effects to check: the list shrinks back to the movie,
        // and the typed "clip.txt" becomes "clip.mov".
        chooseType(*dialog, 0);
        afterTypeAgain = listedFiles(*dialog, folder.path(), {QStringLiteral("clip.mov")});
        if (auto *field = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
            nameAfterTypeAgain = field->text();
        dialog->reject();
    });
    QCOMPARE(panel.runModal(), int(SavePanel::Cancel));
    QCOMPARE(types,
             (QStringList{QStringLiteral("QuickTime movie (*.mov *.qt)"), SavePanel::allFilesFilter()}));
    QCOMPARE(ofTheType, QStringList{QStringLiteral("clip.mov")});
    QCOMPARE(ofAllFiles, everyFile);
    QCOMPARE(afterTypeAgain, QStringList{QStringLiteral("clip.mov")});
    QCOMPARE(nameAfterTypeAgain, QStringLiteral("clip.mov"));

    // Every type allowed: "All Files" alone, and every file listed. An open panel names only the
    // types it opens, an abstract type by the extensions of the types that conform to it.
    SavePanel everything;
    QCOMPARE(everything.nameFilters(), QStringList{SavePanel::allFilesFilter()});
    platform::OpenPanel movies;
    movies.allowedFileTypes = {platform::TypeRegistry::movieType};
    const QStringList offered = movies.nameFilters();
    // An open panel with one allowed type has one entry, without an "All Files" entry beside it.
    QCOMPARE(offered.size(), 1);
    QVERIFY2(offered.first().startsWith(QStringLiteral("Movie (")) &&
                 offered.first().contains(QStringLiteral("*.mov ")) &&
                 offered.first().contains(QStringLiteral("*.mp4")) &&
                 !offered.first().contains(QStringLiteral("*.png")),
             qPrintable(offered.first()));
}
