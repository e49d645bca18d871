/*
 * Checks the movie editor's commands, first with no document at all and then on real ones. A table
 * gives a selection and the expected duration, selection and playhead after each command and after
 * its undo, and one test function runs every row against a fresh document. The movie to paste is
 * put on the clipboard by a second editor over another document, so copying is exercised as well.
 * openDocument() keeps the documents it opens in a list, which cleanup() closes after each row.
 */
#include "tests/Tessellaray/Movie/TLMovieEditorTest.h"

#include "Platform/Documents/UndoManager.h"
#include "Platform/Movies/MovieAsset.h"
#include "Platform/Movies/MoviePlayer.h"
#include "Tessellaray/Source/Core/TLApplication.h"
#include "Tessellaray/Source/Movie/TLMovieActionNames.h"
#include "Tessellaray/Source/Movie/TLMovieDocument.h"
#include "Tessellaray/Source/Movie/TLMovieEditor.h"
#include "tests/Support/TestMovies.h"

#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>

#include <cmath>

using platform::MediaTime;
using platform::MediaTimeRange;
using platform::MovieAsset;
using platform::MovieSegment;

// Lets QVariant hold the type, which the table columns and QFETCH need. The macro has to stand
// outside any namespace and before the first use.
Q_DECLARE_METATYPE(platform::MediaTimeRange)

namespace {

// Rounds to the nearest 1/600 s, so 0.5 becomes 300 units. The times in the table are whole
// multiples of that unit and can be compared exactly.
MediaTime secs(double seconds)
{
    return MediaTime{qint64(std::llround(seconds * 600)), 600, 0};
}

// The second value is a length and not an end: range(2, 3) runs from 2 s to 5 s.
MediaTimeRange range(double start, double duration)
{
    return MediaTimeRange{secs(start), secs(duration)};
}

// Gives a failed comparison readable text, such as 2+3 for three seconds from 2 s.
QString describe(const MediaTimeRange &r)
{
    return QStringLiteral("%1+%2").arg(r.start.seconds()).arg(r.duration.seconds());
}

// The editor of a document without a window, over the document's own player.
struct Editing
{
    TLMovieDocument *document;
    // Both callbacks look the document up through this each time the editor asks, so the editor
    // must not be used after its Editing object is gone.
    TLMovieEditor editor{[this] { return document; }, [this] { return document->player(); }, {}};

    explicit Editing(TLMovieDocument *edited) : document(edited) {}
    platform::MoviePlayer *player() const { return document->player(); }
    const MovieAsset &movie() const { return *document->movie(); }
};

} // namespace

void TLMovieEditorTest::initTestCase()
{
    QVERIFY(m_folder.isValid());
    TLApplication::initializeClass();
    TLMovieDocument::setPlayerOutput(platform::MoviePlayer::Output::None);
}

// Runs after every table row too. Clearing the clipboard keeps a movie copied in one row from
// being pasted in the next.
void TLMovieEditorTest::cleanup()
{
    for (TLMovieDocument *document : m_documents)
        document->close();
    m_documents.clear();
    QGuiApplication::clipboard()->clear();
}

// The movie file is made once per name and reused by later rows, so a second call with the same
// name and another length still gets the first length. Returns null when the file cannot be made
// or opened.
TLMovieDocument *TLMovieEditorTest::openDocument(const QString &name, double seconds)
{
    const QString path = m_folder.filePath(name);
    if (!QFileInfo::exists(path) && !tl::test::makeTestMovie(path, 160, 120, QStringLiteral("25"), seconds))
        return nullptr;
    auto *document = new TLMovieDocument;
    platform::Error error;
    if (!document->initWithContentsOfURL(QUrl::fromLocalFile(path), QFileInfo(path).suffix(), &error)) {
        delete document;
        return nullptr;
    }
    // Only a document that opened gets into the list; one that failed has been deleted above.
    m_documents.append(document);
    return document;
}

void TLMovieEditorTest::withoutADocumentNothingHappens()
{
    TLMovieEditor editor([] { return static_cast<TLMovieDocument *>(nullptr); },
                         [] { return static_cast<platform::MoviePlayer *>(nullptr); }, {});
    QSignalSpy edited(&editor, &TLMovieEditor::edited);
    editor.cut();
    editor.deleteSelection();
    editor.paste();
    editor.replace();
    editor.trim();
    // Every edit command is heard, also one that could do nothing; copying edits nothing.
    QCOMPARE(edited.count(), 5);
    editor.copy();
    QCOMPARE(edited.count(), 5);
    QVERIFY(!editor.hasLength());
    QVERIFY(!editor.undoManager());
    for (const QString &action : {TLMovieAction::copy, TLMovieAction::cut, TLMovieAction::deleteSelection,
                                  TLMovieAction::paste, TLMovieAction::replace, TLMovieAction::trim})
        QVERIFY2(!editor.canPerform(action), qPrintable(action));
    // Copy put nothing of a movie on the clipboard.
    const QMimeData *clipboard = QGuiApplication::clipboard()->mimeData();
    QVERIFY(!clipboard || !clipboard->hasFormat(TLMovieFormatRepresentation));
}

// Every row starts from the 10 s movie. Deleting 2 s to 5 s leaves 7 s, no selection and the
// playhead at 2 s, where the gap closed. Undo brings the selection back and puts the playhead at
// its end, 5 s.
void TLMovieEditorTest::editsPlaceSelectionAndPlayheadAndUndoRestoresThem_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<MediaTimeRange>("selection");
    QTest::addColumn<double>("duration");
    QTest::addColumn<MediaTimeRange>("selectionAfter");
    QTest::addColumn<double>("timeAfter");
    QTest::addColumn<MediaTimeRange>("selectionUndone");
    QTest::addColumn<double>("timeUndone");
    QTest::addColumn<QString>("undoTitle");
    // The clipboard holds 1 s of another movie.
    QTest::newRow("delete 2-5 s") << TLMovieAction::deleteSelection << range(2, 3) << 7.0 << range(0, 0)
                                  << 2.0 << range(2, 3) << 5.0 << QStringLiteral("Undo Delete Movie");
    QTest::newRow("cut 2-5 s") << TLMovieAction::cut << range(2, 3) << 7.0 << range(0, 0) << 2.0 << range(2, 3)
                               << 5.0 << QStringLiteral("Undo Cut Movie");
    // 10 − 3 + 1 = 8 s. The inserted second is selected from 4 s, with the playhead at its end, 5
    // s; undo returns to the end of the old selection, 4 + 3 = 7 s.
    QTest::newRow("replace 3 s by 1 s")
        << TLMovieAction::replace << range(4, 3) << 8.0 << range(4, 1) << 5.0 << range(4, 3) << 7.0
        << QStringLiteral("Undo Replace Movie Selection");
    // What is kept becomes the whole movie, so the selection moves from 2 s to 0 and the playhead
    // goes to the new end, 3 s.
    QTest::newRow("trim to 2-5 s") << TLMovieAction::trim << range(2, 3) << 3.0 << range(0, 3) << 3.0
                                   << range(2, 3) << 5.0 << QStringLiteral("Undo Trim Movie to Selection");
    // An empty selection marks the place to insert: 10 + 1 = 11 s. After undo the selection is
    // empty at 0 and the playhead is back at 6 s.
    QTest::newRow("paste 1 s at 6 s") << TLMovieAction::paste << range(6, 0) << 11.0 << range(6, 1) << 7.0
                                      << range(0, 0) << 6.0 << QStringLiteral("Undo Paste Movie");
}

void TLMovieEditorTest::editsPlaceSelectionAndPlayheadAndUndoRestoresThem()
{
    QFETCH(QString, action);
    QFETCH(MediaTimeRange, selection);
    QFETCH(double, duration);
    QFETCH(MediaTimeRange, selectionAfter);
    QFETCH(double, timeAfter);
    QFETCH(MediaTimeRange, selectionUndone);
    QFETCH(double, timeUndone);
    QFETCH(QString, undoTitle);

    TLMovieDocument *clipDocument = openDocument(QStringLiteral("clip.mp4"), 4);
    TLMovieDocument *document = openDocument(QStringLiteral("long.mp4"), 10);
    QVERIFY(clipDocument && document);
    Editing source(clipDocument);
    source.player()->setSelection(range(0.5, 1));
    source.editor.copy();
    QVERIFY(QGuiApplication::clipboard()->mimeData()->hasFormat(TLMovieFormatRepresentation));

    Editing e(document);
    platform::MoviePlayer *player = e.player();
    QVERIFY(player);
    // The movie may still be opening in the player, so the test waits before it sets a selection
    // and a position.
    QTRY_VERIFY(player->isOpen());
    player->setSelection(selection);
    // A paste goes in at the playhead. In the other rows the playhead waits at 1 s, outside every
    // selection and unlike every expected position, so a command that leaves it alone is noticed.
    player->setCurrentTime(selection.isEmpty() ? selection.start : secs(1));
    const MovieAsset before = e.movie();
    QVERIFY2(e.editor.canPerform(action), qPrintable(action));
    // A listener of the edit finds the movie edited already.
    QList<double> heard;
    connect(&e.editor, &TLMovieEditor::edited, this, [&] { heard.append(e.movie().duration().seconds()); });

    using Command = void (TLMovieEditor::*)();
    const QHash<QString, Command> commands{{TLMovieAction::deleteSelection, &TLMovieEditor::deleteSelection},
                                           {TLMovieAction::cut, &TLMovieEditor::cut},
                                           {TLMovieAction::replace, &TLMovieEditor::replace},
                                           {TLMovieAction::trim, &TLMovieEditor::trim},
                                           {TLMovieAction::paste, &TLMovieEditor::paste}};
    (e.editor.*commands.value(action))();
    // One command must be heard exactly once, and with the new length already in place.
    QCOMPARE(heard, QList<double>{duration});
    QCOMPARE(e.movie().duration().seconds(), duration);
    QCOMPARE(player->duration().seconds(), duration);
    QCOMPARE(player->selection(), selectionAfter);
    QCOMPARE(player->currentTime().seconds(), timeAfter);
    const QList<MovieSegment> edited = e.movie().segments();
    // The edit marks the document edited once the undo step closes.
    QTRY_VERIFY(document->isDocumentEdited());

    platform::UndoManager *undo = e.editor.undoManager();
    QVERIFY(undo);
    QCOMPARE(undo->undoMenuItemTitle(), undoTitle);
    undo->undo();
    // Undo is announced through the same signal, again after the movie has changed.
    QCOMPARE(heard.size(), 2);
    QCOMPARE(heard.last(), before.duration().seconds());
    QCOMPARE(e.movie().segments(), before.segments());
    QCOMPARE(e.movie().sourcePaths().first(), before.sourcePaths().first());
    QCOMPARE(player->duration(), before.duration());
    QVERIFY2(player->selection() == selectionUndone, qPrintable(describe(player->selection())));
    QCOMPARE(player->currentTime().seconds(), timeUndone);
    QVERIFY(!document->isDocumentEdited());
    // Redo and undo go on without end.
    undo->redo();
    QCOMPARE(e.movie().segments(), edited);
    QCOMPARE(player->selection(), selectionAfter);
    undo->undo();
    QCOMPARE(e.movie().segments(), before.segments());
}
