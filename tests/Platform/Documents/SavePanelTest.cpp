#include "tests/Platform/Documents/SavePanelTest.h"

#include "Platform/Documents/OpenPanel.h"
#include "Platform/Types/TypeRegistry.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using platform::SavePanel;

void SavePanelTest::chosenNameGetsAnAllowedExtension_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QStringList>("allowed");
    QTest::addColumn<bool>("allowsOthers");
    QTest::addColumn<QString>("expected");
    const QStringList gif{platform::TypeRegistry::gifType};
    QTest::newRow("fits") << "/t/a.gif" << gif << false << "/t/a.gif";
    QTest::newRow("fits in any case") << "/t/a.GIF" << gif << false << "/t/a.GIF";
    QTest::newRow("no extension") << "/t/a" << gif << false << "/t/a.gif";
    QTest::newRow("another type's extension") << "/t/a.png" << gif << false << "/t/a.gif";
    QTest::newRow("unknown extension") << "/t/a.2024" << gif << false << "/t/a.2024.gif";
    QTest::newRow("others allowed") << "/t/a.png" << gif << true << "/t/a.png";
    QTest::newRow("conforms to an abstract type")
        << "/t/a.png" << QStringList{platform::TypeRegistry::imageType} << false << "/t/a.png";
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
    SavePanel::setTestRunner([&chosen](SavePanel &running) {
        running.choose({chosen});
        return SavePanel::OK;
    });
    QCOMPARE(panel.runModal(), int(SavePanel::OK));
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
    QLabel accessory(QStringLiteral("options"));
    panel.accessoryView = &accessory;

    bool accessoryInside = false;
    QString dialogTitle;
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dialog || dialog->objectName() != QStringLiteral("SavePanel"))
            return;
        accessoryInside = dialog->isAncestorOf(&accessory) && accessory.isVisible();
        dialogTitle = dialog->windowTitle();
        dialog->selectFile(folder.filePath(QStringLiteral("picture")));
        QMetaObject::invokeMethod(dialog, "accept");
    });
    QCOMPARE(panel.runModal(), int(SavePanel::OK));
    QVERIFY(accessoryInside);
    QCOMPARE(dialogTitle, QStringLiteral("Export"));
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
        shown = dialog && dialog->objectName() == QStringLiteral("OpenPanel") &&
                dialog->fileMode() == QFileDialog::ExistingFiles;
        if (dialog)
            dialog->reject();
    });
    QCOMPARE(panel.runModal(), int(SavePanel::Cancel));
    QVERIFY(shown);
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
    panel.didEnd = [&](SavePanel &ended, int response) {
        ends.append(response);
        paths.append(ended.path());
        folders.append(ended.directory);
    };
    SavePanel::setTestRunner([&folder](SavePanel &running) {
        running.directory = folder.path();
        running.choose({folder.filePath(QStringLiteral("a"))});
        return int(SavePanel::OK);
    });
    bool answeredAfterTheEnd = false;
    panel.beginSheetModalForWindow(nullptr, [&](int response) {
        answeredAfterTheEnd = response == SavePanel::OK && ends.size() == 1;
    });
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
    QCOMPARE(ends, (QList<int>{SavePanel::OK, SavePanel::Cancel}));
    QCOMPARE(paths.last(), QString());
}

void SavePanelTest::nameFollowsTheTypeAndTheQuestionNamesTheFileWritten()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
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
        nameAfterTypeChange = field->text();
        // The user types the former name again and confirms; asked whether to replace a
        // file, they agree.
        field->setText(QStringLiteral("saved.png"));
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
    QTest::newRow("relative, no extension") << "exports/clip" << "{}/start/exports/clip.gif";
    QTest::newRow("name only") << "clip" << "{}/start/clip.gif";
}

void SavePanelTest::typedFolderIsKept()
{
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QVERIFY(QDir(folder.path()).mkpath(QStringLiteral("start/exports")));
    QVERIFY(QDir(folder.path()).mkpath(QStringLiteral("exports")));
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
    QTest::newRow("movie to sound") << "clip.mp4" << "m4a" << "clip.m4a";
    QTest::newRow("already the type") << "clip.mp4" << "mp4" << "clip.mp4";
    QTest::newRow("no extension") << "clip" << "m4a" << "clip.m4a";
    QTest::newRow("a dot in the name") << "clip.v2" << "mp4" << "clip.v2.mp4";
}

void SavePanelTest::aTypeChangeGivesTheNameTheTypesOwnExtension()
{
    QFETCH(QString, name);
    QFETCH(QString, extension);
    QFETCH(QString, fitted);
    SavePanel panel;
    panel.nameFieldStringValue = name;
    panel.preferredExtension = extension;
    panel.setAllowedFileTypes({platform::TypeRegistry::identifierForExtension(extension)});
    QCOMPARE(panel.nameFieldStringValue, fitted);
}
