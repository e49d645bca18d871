/*
 * Drives movie documents through opening, editing, saving and menu validation, using small movies
 * generated into one temporary folder. Each test opens a document on such a file, mostly through
 * opened(), changes its movie directly where an edit is needed, and then checks both the
 * document's state and the file on disk. Save panels and alerts are answered by callbacks that a
 * test installs before it saves and that cleanup() removes again. Two document subclasses replace
 * a single virtual method each, to make a reopen fail and to collect shown errors.
 */
#include "tests/Tessellaray/Movie/TLMovieDocumentTest.h"

#include "Platform/Documents/SavePanel.h"
#include "Platform/Menus/MenuItem.h"
#include "Platform/Movies/MovieAsset.h"
#include "Platform/Movies/MoviePlayer.h"
#include "Platform/Types/TypeRegistry.h"
#include "Platform/Windows/Alert.h"
#include "Tessellaray/Source/Core/TLApplication.h"
#include "Tessellaray/Source/Core/TLWindowStateKeys.h"
#include "Tessellaray/Source/Image/TLThumbnail.h"
#include "Tessellaray/Source/Movie/TLMovieActionNames.h"
#include "Tessellaray/Source/Movie/TLMovieController.h"
#include "Tessellaray/Source/Movie/TLMovieDocument.h"
#include "tests/Support/TestMovies.h"
#include "tests/Tessellaray/Core/ServiceDoubles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPointer>
#include <QTest>

#include <cmath>

using platform::MediaTime;
using platform::MediaTimeRange;

namespace {

// A document whose reading of the file it has just saved fails, as a full disk or a file
// changed behind our back would make it.
class UnreadableAfterSaveDocument : public TLMovieDocument
{
public:
    // Works once: the open that meets the flag clears it, so opens after that go to the base class
    // again.
    bool failNextOpen = false;

protected:
    platform::MovieAsset openMovieAtURL(const QUrl &url, platform::Error *error) override
    {
        // The null movie alone signals the failure; error is left untouched, so the caller has to
        // cope with a failed open that brings no description.
        if (failNextOpen) {
            failNextOpen = false;
            return {};
        }
        return TLMovieDocument::openMovieAtURL(url, error);
    }
};

// A document that keeps the errors it shows.
class ErrorShowingDocument : public TLMovieDocument
{
public:
    QStringList shown;

    // The base class is not called, so the error is only recorded and the test can read its text
    // after the save returns.
    bool presentError(const platform::Error &error) override
    {
        shown.append(error.localizedDescription());
        return false;
    }
};

// The file's suffix serves as its document type, so the name given to a test movie decides how it
// is opened. A failure is logged with its description, because the QVERIFY around the call would
// report only that the result was false.
bool opened(TLMovieDocument &document, const QString &path)
{
    platform::Error error;
    const bool read = document.initWithContentsOfURL(QUrl::fromLocalFile(path), QFileInfo(path).suffix(), &error);
    if (!read)
        qWarning("%s", qPrintable(error.localizedDescription()));
    return read;
}

double seconds(const MediaTime &time)
{
    return time.seconds();
}

} // namespace

// The output setting is static and holds for every document made later, so it has to be in place
// before the first test asks a document for its player.
void TLMovieDocumentTest::initTestCase()
{
    QVERIFY(m_folder.isValid());
    TLApplication::initializeClass();
    TLMovieDocument::setPlayerOutput(platform::MoviePlayer::Output::None);
}

// Qt Test runs this after each test function, also after one that failed midway. The callbacks
// capture local variables of the test by reference, so one left installed would reach into a
// finished function when the next panel or alert comes up.
void TLMovieDocumentTest::cleanup()
{
    platform::SavePanel::setTestRunner({});
    platform::Alert::setTestResponder({});
}

void TLMovieDocumentTest::opensAMovieAndTellsWhatItHolds()
{
    const QString path = m_folder.filePath(QStringLiteral("tone.mov"));
    QVERIFY(tl::test::makeTestMovie(path, 320, 240, QStringLiteral("25"), 2, true));
    TLMovieDocument document;
    QVERIFY(opened(document, path));
    QVERIFY(document.movie());
    QVERIFY(std::fabs(seconds(document.duration()) - 2.0) < 0.1);
    QCOMPARE(document.currentSize(), (platform::Size{320, 240}));
    QCOMPARE(document.naturalContentSize(), std::optional<QSizeF>(QSizeF(320, 240)));
    QVERIFY(document.savable());
    QVERIFY(document.shouldDisplayInSlideshow());
    // Two equal times can carry different scales, so both are converted to 600 units a second
    // before their values are compared.
    QVERIFY(document.metadata().contains(QStringLiteral("Length")));
    // The player plays the movie it was given.
    QCOMPARE(document.player()->duration().convertedToScale(600).value, document.duration().convertedToScale(600).value);
    QVERIFY(!document.defaultWindowState().value(TLWindowStateLoopsKey).toBool());
    // The thumbnail comes from a frame decoded on another thread, after the open.
    QTRY_VERIFY(!document.thumbnail()->sourceData().isEmpty());
    const QImage thumbnail = QImage::fromData(document.thumbnail()->sourceData(), "JPEG");
    QVERIFY(!thumbnail.isNull());
    // Checks the 4:3 shape without fixing the thumbnail's size: 320 × 240 gives 960 on both sides,
    // and 160 × 120 would give 480 on both.
    QCOMPARE(thumbnail.width() * 3, thumbnail.height() * 4);
    // Closing does not wait for a thumbnail still being made, and the document goes at once;
    // the thumbnail reaches the file's recent item once made.
    tl::test::RecentItemsRecorder recentItems;
    // Declared after the recorder it points to, so it is destroyed first and the service never
    // refers to a recorder that is gone.
    const TLService<TLRecentItemsService>::Replacement recording(&recentItems);
    // The document is on the heap because closing it is expected to delete it; the QPointer turns
    // null when that happens, which is what the wait below looks for.
    QPointer<TLMovieDocument> closing = new TLMovieDocument;
    QVERIFY(opened(*closing, path));
    // Has to be read before close(), as the document may be gone afterwards. The thumbnail is made
    // on another thread and may win the race, and then no late thumbnail is due and the check for
    // one is skipped.
    const bool madeBeforeClosing = !closing->thumbnail()->sourceData().isEmpty();
    closing->close();
    // QTRY_VERIFY keeps running the event loop while it waits, so a deletion that is put off until
    // control returns to the loop still gets its turn.
    QTRY_VERIFY(!closing);
    if (!madeBeforeClosing) {
        QTRY_VERIFY(recentItems.calls.contains(QStringLiteral("takeLateThumbnail")));
        QVERIFY(!QImage::fromData(recentItems.lateThumbnail, "JPEG").isNull());
    }

    // Sound alone still opens, for an audio-only window, and is not for slideshows.
    const QString audio = m_folder.filePath(QStringLiteral("tone.m4a"));
    // One second of a generated sine tone encoded as AAC, with no picture stream at all.
    QVERIFY(tl::test::makeMovie(audio, {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                        QStringLiteral("sine=frequency=440:duration=1"), QStringLiteral("-c:a"),
                                        QStringLiteral("aac")}));
    TLMovieDocument sound;
    QVERIFY(opened(sound, audio));
    QVERIFY(!sound.shouldDisplayInSlideshow());
    // With no picture to measure, the size stays at its default value.
    QCOMPARE(sound.currentSize(), (platform::Size{}));
}

// Each row names a file, the bytes to put in it and the start of the expected message. The
// suffixes are those of real movie or playlist types, so the refusal has to come from the content
// and not from the name.
void TLMovieDocumentTest::refusesWhatIsNoLocalMovie_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("found"); // what the error says was found; empty: no error of the document's own
    QTest::newRow("text") << QStringLiteral("notes.mov") << QByteArray("not a movie at all\n")
                          << QStringLiteral("“notes.mov” could not be opened as a movie. The file holds text, not a movie.");
    QTest::newRow("empty") << QStringLiteral("empty.mp4") << QByteArray()
                           << QStringLiteral("“empty.mp4” could not be opened as a movie. The file is empty.");
    // The content here is a marker that the test function replaces with half of a real movie. The
    // expected text stops early because only the start of the message is compared.
    QTest::newRow("truncated") << QStringLiteral("short.mov") << QByteArray("truncated")
                               << QStringLiteral("“short.mov” could not be opened as a movie. The movie is cut short");
    // A Windows Media redirector names what to play elsewhere: it is never followed.
    QTest::newRow("redirector") << QStringLiteral("stream.asx")
                                << QByteArray("<asx version=\"3.0\"><entry><ref href=\"http://example.invalid/a.wmv\"/>"
                                              "</entry></asx>\n")
                                << QString();
    // A playlist likewise only points to media elsewhere. The empty last column means that the
    // open must fail while its message is left unchecked.
    QTest::newRow("playlist") << QStringLiteral("list.m3u8")
                              << QByteArray("#EXTM3U\n#EXTINF:1,\nhttp://example.invalid/a.ts\n") << QString();
}

void TLMovieDocumentTest::refusesWhatIsNoLocalMovie()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(QString, found);
    const QString path = m_folder.filePath(name);
    // Builds a real two-second movie and keeps the first half of its bytes, so the file begins
    // like a proper movie but ends too soon. A literal in the table could not do this, as the
    // movie is generated when the test runs.
    if (content == "truncated") {
        const QString whole = m_folder.filePath(QStringLiteral("whole.mov"));
        QVERIFY(tl::test::makeTestMovie(whole, 160, 120, QStringLiteral("25"), 2, true));
        QFile movie(whole);
        QVERIFY(movie.open(QIODevice::ReadOnly));
        content = movie.read(movie.size() / 2);
    }
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    // Closing flushes what QFile still buffers; without it the document could find an empty or
    // partial file and fail for another reason than the row intends.
    file.close();
    TLMovieDocument document;
    platform::Error error;
    QVERIFY(!document.readFromURL(QUrl::fromLocalFile(path), QFileInfo(path).suffix(), &error));
    // The log shows this text: it names the file and says what is wrong with it.
    if (!found.isEmpty())
        QVERIFY2(error.localizedDescription().startsWith(found), qPrintable(error.localizedDescription()));
}

// The type alone turns looping on: nothing sets it here, while the .mov opened in
// opensAMovieAndTellsWhatItHolds() has it off by default.
void TLMovieDocumentTest::gifFilesLoop()
{
    const QString path = m_folder.filePath(QStringLiteral("spin.gif"));
    QVERIFY(tl::test::makeTestMovie(path, 64, 48, QStringLiteral("10"), 1));
    TLMovieDocument document;
    QVERIFY(opened(document, path));
    QCOMPARE(document.defaultWindowState().value(TLWindowStateLoopsKey), QVariant(true));
}

// Follows one edit through a plain Save: 4 s less the 1.5 s cut leaves 2.5 s, which the new file
// must last while the opened file keeps its 4 s. Afterwards the document must have moved to the
// new file, with its type, a clean edited state and the old playhead position.
void TLMovieDocumentTest::saveWritesTheEditedMovieAtItsLength()
{
    const QString path = m_folder.filePath(QStringLiteral("long.mp4"));
    QVERIFY(tl::test::makeTestMovie(path, 160, 120, QStringLiteral("25"), 4, true));
    TLMovieDocument document;
    QVERIFY(opened(document, path));
    // A second and a half cut out of the middle.
    QVERIFY(document.movie()->deleteSegment(
        MediaTimeRange{MediaTime{600, 600, 0}, MediaTime{900, 600, 0}}));
    // The segment was deleted on the movie itself and not through an editor command, so the test
    // records the change on the document by hand.
    document.updateChangeCount(platform::Document::ChangeDone);

    const QString target = m_folder.filePath(QStringLiteral("cut.mov"));
    // A second movie in the same folder, there only to ask the panel whether it would list it.
    const QString neighbour = m_folder.filePath(QStringLiteral("neighbour.mov"));
    QVERIFY(tl::test::makeTestMovie(neighbour, 64, 48, QStringLiteral("25"), 1));
    QStringList allowed;
    bool listsMovies = false;
    // Stands in for the user: it notes what the panel offers, picks the target and returns OK. It
    // captures locals by reference, so it may only run while this function does.
    platform::SavePanel::setTestRunner([&](platform::SavePanel &panel) {
        allowed = panel.allowedFileTypes;
        // The folder's movies are listed, as in the Export panel.
        listsMovies = panel.isPathEnabled(neighbour);
        panel.choose({target});
        return int(platform::SavePanel::OK);
    });
    // The window stands 1 s into the edited movie.
    platform::MoviePlayer *shown = document.player(true);
    QVERIFY(shown);
    // 600 units at a scale of 600 are 1 s. The position is set before the save so that there is
    // something to carry over to the movie reopened from the new file.
    shown->setCurrentTime(MediaTime{600, 600, 0});
    // A plain Save never writes over the opened file: it asks for a new one.
    QVERIFY(document.saveDocumentWithOperation(platform::Document::SaveOperation));
    // Only the QuickTime type is offered, although the opened file is an .mp4.
    QCOMPARE(allowed, QStringList{platform::TypeRegistry::identifierForExtension(QStringLiteral("mov"))});
    QVERIFY(listsMovies);
    // The playhead stays where it stood.
    QVERIFY(document.player(false));
    QCOMPARE(document.player(false)->currentTime().convertedToScale(600).value, qint64(600));
    QVERIFY(std::fabs(seconds(platform::MovieAsset::open(path).duration()) - 4.0) < 0.15);
    QCOMPARE(document.filePath(), target);
    QCOMPARE(document.fileType(), QStringLiteral("mov"));
    QVERIFY(!document.isDocumentEdited());
    // The document holds its new file, which plays for the edited length.
    QCOMPARE(document.movie()->path(), target);
    // The cut is now part of the file's content, so the document's movie is the plain file again
    // and no longer a selection of segments from the old one.
    QVERIFY(document.movie()->isWholeFile());
    const platform::MovieAsset written = platform::MovieAsset::open(target);
    QVERIFY(!written.isNull());
    QVERIFY2(std::fabs(seconds(written.duration()) - 2.5) < 0.15, qPrintable(QString::number(seconds(written.duration()))));
    QVERIFY(written.formatName().startsWith(QStringLiteral("mov")));
    // A separate player opens the file from scratch, so its length cannot come from anything the
    // document still holds in memory.
    platform::MoviePlayer player(platform::MoviePlayer::Output::None);
    QVERIFY(player.open(target));
    QVERIFY(std::fabs(seconds(player.duration()) - 2.5) < 0.15);
    // No temporary file is left beside it.
    QCOMPARE(QDir(m_folder.path()).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral("saving")), QStringList());
}

// Save As has two steps, writing the new file and reopening it, and here only the second one
// fails. The 3 s movie is trimmed to its first 1200/600 = 2 s, which tells the written copy from
// the original by its length.
void TLMovieDocumentTest::saveAsWhoseFileDoesNotReadBackKeepsTheDocument()
{
    const QString path = m_folder.filePath(QStringLiteral("original.mp4"));
    QVERIFY(tl::test::makeTestMovie(path, 160, 120, QStringLiteral("25"), 3));
    UnreadableAfterSaveDocument document;
    QVERIFY(opened(document, path));
    QVERIFY(document.movie()->trimToRange(MediaTimeRange{MediaTime{0, 600, 0}, MediaTime{1200, 600, 0}}));
    document.updateChangeCount(platform::Document::ChangeDone);

    const QString target = m_folder.filePath(QStringLiteral("copy.mov"));
    platform::SavePanel::setTestRunner([&](platform::SavePanel &panel) {
        panel.choose({target});
        return int(platform::SavePanel::OK);
    });
    QStringList alerts;
    // Notes the text and answers with the first button, so the alert does not wait for a user.
    platform::Alert::setTestResponder([&alerts](platform::Alert &alert) {
        alerts.append(alert.messageText);
        return platform::Alert::FirstButtonReturn;
    });
    // Set only after the document has been opened, so that the failure falls on the read that
    // follows the save and not on the first one.
    document.failNextOpen = true;
    // The call still reports success, because the file was written; the failed reopening shows
    // only in the alert and in the document staying where it was.
    QVERIFY(document.saveDocumentWithOperation(platform::Document::SaveAsOperation));
    // The new file is there and whole ...
    const platform::MovieAsset written = platform::MovieAsset::open(target);
    QVERIFY(!written.isNull());
    QVERIFY(std::fabs(seconds(written.duration()) - 2.0) < 0.15);
    // ... but the document stays on the file its movie comes from, with its edits unsaved,
    // and the user is told.
    QCOMPARE(document.filePath(), path);
    QCOMPARE(document.movie()->path(), path);
    QVERIFY(document.isDocumentEdited());
    QCOMPARE(alerts.size(), 1);
    QVERIFY2(alerts.first().contains(QStringLiteral("copy.mov")), qPrintable(alerts.first()));
}

// Takes a movie with a picture, two sound tracks and subtitles through a cut and a save to another
// container, then compares tracks, tags and subtitle timing. The cut removes 0.5 s to 1.5 s, so a
// cue from 0.5 s to 2 s keeps its last half second and moves up to start at 0.5 s.
void TLMovieDocumentTest::saveKeepsEveryTrackAndTag()
{
    // SubRip subtitles, which a QuickTime movie holds only as its own timed text.
    const QString path = m_folder.filePath(QStringLiteral("voices.mkv"));
    QVERIFY(tl::test::makeMultiTrackMovie(path));
    TLMovieDocument document;
    QVERIFY(opened(document, path));
    QVERIFY(document.movie()->deleteSegment(MediaTimeRange{MediaTime{300, 600, 0}, MediaTime{600, 600, 0}}));
    document.updateChangeCount(platform::Document::ChangeDone);
    const QString target = m_folder.filePath(QStringLiteral("voices.mov"));
    platform::SavePanel::setTestRunner([&](platform::SavePanel &panel) {
        panel.choose({target});
        return int(platform::SavePanel::OK);
    });
    QVERIFY(document.saveDocumentWithOperation(platform::Document::SaveAsOperation));
    QCOMPARE(document.movie()->path(), target);

    // Each track becomes one line of media type, language code and name, in file order, so a lost,
    // added or reordered track shows in a single comparison. Trimming drops the space that an
    // empty name leaves: "vide -1 " becomes "vide -1".
    QStringList tracks;
    for (const platform::MovieTrack &track : document.movie()->tracks())
        tracks << QStringLiteral("%1 %2 %3").arg(track.mediaType).arg(track.languageCode).arg(track.displayName).trimmed();
    QCOMPARE(tracks, (QStringList{QStringLiteral("vide -1"), QStringLiteral("soun 0"), QStringLiteral("soun 1 French dub"),
                                  QStringLiteral("text 2")}));
    const QVariantMap tags = document.movie()->metadata();
    QCOMPARE(tags.value(QStringLiteral("\u00A9nam")).toString(), QStringLiteral("Two Voices"));
    QCOMPARE(tags.value(QStringLiteral("\u00A9ART")).toString(), QStringLiteral("Ann Artist"));
    // The cue from 0.5 s to 2 s shows from 0.5 s to 1 s after the cut, within a frame (the
    // pictures of a Matroska file start a little after its sound).
    const tl::test::SubtitleCue cue = tl::test::firstSubtitleCue(target);
    QCOMPARE(cue.text, QStringLiteral("Hallo Welt"));
    QVERIFY2(qAbs(cue.start - 0.5) < 0.03 && qAbs(cue.end - 1.0) < 0.03, qPrintable(QStringLiteral("%1 to %2").arg(cue.start).arg(cue.end)));
}

// A save that cannot keep both picture tracks has to fail as a whole: one error that gives the
// number of tracks, no file at the target, and the document still edited and on its old path.
void TLMovieDocumentTest::saveThatWouldDropATrackSaysSo()
{
    // Two picture tracks, cut between key frames: encoded again, only one could be written.
    const QString path = m_folder.filePath(QStringLiteral("two pictures.mp4"));
    QVERIFY(tl::test::makeMovie(path, {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                       QStringLiteral("testsrc=size=96x64:rate=25:duration=2"), QStringLiteral("-f"), QStringLiteral("lavfi"),
                                       QStringLiteral("-i"), QStringLiteral("testsrc2=size=64x48:rate=25:duration=2"), QStringLiteral("-map"),
                                       QStringLiteral("0"), QStringLiteral("-map"), QStringLiteral("1"), QStringLiteral("-pix_fmt"),
                                       QStringLiteral("yuv420p"), QStringLiteral("-g"), QStringLiteral("25")}));
    ErrorShowingDocument document;
    QVERIFY(opened(document, path));
    // Removes 0.5 s to 1 s. With key frames up to 25 frames apart at 25 frames a second, the cut
    // begins about halfway between two of them.
    QVERIFY(document.movie()->deleteSegment(MediaTimeRange{MediaTime{300, 600, 0}, MediaTime{300, 600, 0}}));
    document.updateChangeCount(platform::Document::ChangeDone);
    const QString target = m_folder.filePath(QStringLiteral("one picture.mov"));
    platform::SavePanel::setTestRunner([&](platform::SavePanel &panel) {
        panel.choose({target});
        return int(platform::SavePanel::OK);
    });
    QVERIFY(!document.saveDocumentWithOperation(platform::Document::SaveAsOperation));
    QCOMPARE(document.shown.size(), 1);
    QVERIFY2(document.shown.first().contains(QStringLiteral("2 video tracks")), qPrintable(document.shown.first()));
    QVERIFY(!QFile::exists(target));
    QCOMPARE(document.filePath(), path);
    QVERIFY(document.isDocumentEdited());
}

// Checks which menu items three documents enable: an opened .mov, an opened .mp4 and a new
// untitled movie. Raising the change count is what turns Save and Revert on for the opened .mov,
// so the same items are asked before and after it.
void TLMovieDocumentTest::menuFollowsTypeEditsAndLength()
{
    const QString mov = m_folder.filePath(QStringLiteral("menu.mov"));
    const QString mp4 = m_folder.filePath(QStringLiteral("menu.mp4"));
    QVERIFY(tl::test::makeTestMovie(mov, 160, 120, QStringLiteral("25"), 1));
    QVERIFY(tl::test::makeTestMovie(mp4, 160, 120, QStringLiteral("25"), 1));
    // The item carries an action and no title, so the document can only decide by the action's
    // name.
    const auto enabled = [](TLMovieDocument &document, const QString &action) {
        platform::MenuItem item(QString(), action);
        return document.validateMenuItem(&item);
    };

    // Made on the heap, as are the other two, and ended by close() in the loop at the bottom
    // instead of by scope.
    auto *quickTime = new TLMovieDocument;
    QVERIFY(opened(*quickTime, mov));
    // Without a window every item is off.
    QVERIFY(!enabled(*quickTime, TLMovieAction::saveDocumentAs));
    quickTime->makeWindowControllers();
    QVERIFY(!enabled(*quickTime, TLMovieAction::saveDocument));
    QVERIFY(enabled(*quickTime, TLMovieAction::saveDocumentAs));
    QVERIFY(enabled(*quickTime, TLMovieAction::exportDocument));
    QVERIFY(!enabled(*quickTime, TLMovieAction::printDocument));
    QVERIFY(!enabled(*quickTime, TLMovieAction::revertDocumentToSaved));
    quickTime->updateChangeCount(platform::Document::ChangeDone);
    QVERIFY(enabled(*quickTime, TLMovieAction::saveDocument));
    QVERIFY(enabled(*quickTime, TLMovieAction::revertDocumentToSaved));

    // Another type, unedited, has nothing to save either, as an unedited picture; Save As
    // writes it anew.
    auto *mpeg4 = new TLMovieDocument;
    QVERIFY(opened(*mpeg4, mp4));
    mpeg4->makeWindowControllers();
    QVERIFY(!enabled(*mpeg4, TLMovieAction::saveDocument));
    QVERIFY(enabled(*mpeg4, TLMovieAction::saveDocumentAs));
    mpeg4->updateChangeCount(platform::Document::ChangeDone);
    QVERIFY(enabled(*mpeg4, TLMovieAction::saveDocument));

    // A new, empty movie has no length to export.
    auto *untitled = new TLMovieDocument;
    // There is no file whose suffix could give the type, so it is set by hand.
    untitled->setFileType(QStringLiteral("mov"));
    untitled->makeWindowControllers();
    QVERIFY(!enabled(*untitled, TLMovieAction::exportDocument));
    QVERIFY(enabled(*untitled, TLMovieAction::saveDocumentAs));
    // Unlike the unedited documents opened from files, a movie that was never saved can be saved
    // without any change.
    QVERIFY(enabled(*untitled, TLMovieAction::saveDocument));
    // The change counts are cleared first, so each document closes as an unedited one with nothing
    // left to save.
    for (TLMovieDocument *document : {quickTime, mpeg4, untitled}) {
        document->updateChangeCount(platform::Document::ChangeCleared);
        document->close();
    }
}
