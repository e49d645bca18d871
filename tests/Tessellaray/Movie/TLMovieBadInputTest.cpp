/*
 * Opens damaged, odd and non-movie files, each in a child process, so that a crash or a hang fails
 * one case and does not take the test run with it. The child is this same program started with
 * --open-movie; openInChild is its part, which opens and plays the file and prints the outcome.
 * openInChildProcess reads that outcome back together with the exit state and any sanitizer
 * report. The named cases build their files one by one, while the mutated ones damage a good
 * sample in ways fixed by a seed.
 */
#include "tests/Tessellaray/Movie/TLMovieBadInputTest.h"

#include "Platform/Movies/MoviePlayer.h"
#include "Tessellaray/Source/Movie/TLMovieController.h"
#include "Tessellaray/Source/Movie/TLMovieDocument.h"
#include "Tessellaray/Source/Movie/TLMovieTransport.h"
#include "tests/Support/ChildReports.h"
#include "tests/Support/TestMovies.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTest>
#include <QUrl>

#include <cstdio>

namespace {

// Far more than any open takes; a case that needs longer is hanging.
constexpr int kCaseLimitMs = 30000;
// Each case adds its index to this, so another seed changes the damage in all of them.
constexpr quint32 kSeed = 20261215;
constexpr int kMutatedCases = 30;

// A child that did not start or had to be killed leaves only the defaults, with crashed still
// false, so finished must be checked first.
struct Outcome
{
    bool finished = false;
    bool crashed = false;
    QString printed;
    // What the child left to the sanitizers: a leak report is told as a leak, not a crash.
    QString report;
};

Outcome openInChildProcess(const QString &path)
{
    QProcess child;
    // Error output goes straight to the test's own, which keeps the captured standard output to
    // the outcome line.
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--open-movie"), path});
    Outcome outcome;
    if (!child.waitForStarted(kCaseLimitMs))
        return outcome;
    // Read while the child runs, because QProcess no longer gives the id once it has ended; the
    // sanitizer report is looked up by it.
    const qint64 processId = child.processId();
    outcome.finished = child.waitForFinished(kCaseLimitMs);
    if (!outcome.finished) {
        child.kill();
        child.waitForFinished();
        return outcome;
    }
    // An exit code other than 0 counts as a crash too, such as the 1 that openInChild returns when
    // there is no window.
    outcome.crashed = child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0;
    outcome.printed = QString::fromUtf8(child.readAllStandardOutput()).trimmed();
    outcome.report =
        tl::test::ChildReports::of(processId).description(QStringLiteral("The child that opened the movie"));
    return outcome;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // A short write counts as a failure, so a case never runs on a file that is only partly there.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// One damage to a good movie, picked by the generator: bytes flipped, the file cut short, a
// stretch overwritten with 0xff, or a stretch doubled.
QByteArray mutated(QByteArray bytes, QRandomGenerator &random, QString *how)
{
    // The bytes must not be empty, since each kind of damage picks a position below the size.
    const int size = int(bytes.size());
    // The order of draws from the generator is part of each case: a draw added or moved changes
    // the damage that a given index stands for.
    switch (random.bounded(4)) {
    case 0: {
        // The upper bound is left out, so this gives 1 to 32. A position can come up twice or get
        // its old value back, so fewer bytes may really differ.
        const int count = random.bounded(1, 33);
        for (int i = 0; i < count; ++i)
            bytes[random.bounded(size)] = char(random.bounded(256));
        *how = QStringLiteral("%1 bytes changed").arg(count);
        break;
    }
    case 1: {
        // Always below the size, so at least one byte goes; 0 leaves an empty file.
        const int length = random.bounded(size);
        bytes.truncate(length);
        *how = QStringLiteral("cut at %1").arg(length);
        break;
    }
    case 2: {
        const int from = random.bounded(size);
        // Keeps the stretch inside the file: 10 bytes before the end, a draw of 4096 becomes 10.
        const int length = std::min(size - from, random.bounded(1, 4097));
        for (int i = from; i < from + length; ++i)
            bytes[i] = char(0xff);
        *how = QStringLiteral("%1 bytes at %2 set to ff").arg(length).arg(from);
        break;
    }
    default: {
        const int from = random.bounded(size);
        const int length = std::min(size - from, random.bounded(1, 8193));
        // Everything after the copy moves back by its length, so positions stored in the movie no
        // longer match its data.
        bytes.insert(from, bytes.mid(from, length));
        *how = QStringLiteral("%1 bytes at %2 doubled").arg(length).arg(from);
        break;
    }
    }
    return bytes;
}

} // namespace

int TLMovieBadInputTest::openInChild(const QString &path)
{
    // As the program opens a movie: the document reads it, then its window shows it.
    auto *document = new TLMovieDocument;
    platform::Error error;
    if (!document->initWithContentsOfURL(QUrl::fromLocalFile(path), QFileInfo(path).suffix(), &error)) {
        std::printf("refused %lld\n", static_cast<long long>(error.code()));
        delete document;
        // A refusal is a proper outcome, so it ends with 0 like a movie that opened.
        return 0;
    }
    document->makeWindowControllers();
    auto *controller = qobject_cast<TLMovieController *>(document->windowControllers().value(0));
    if (!controller) {
        std::printf("no window\n");
        return 1;
    }
    controller->showWindow();
    // Play a little, then step and jump, as a viewer would at once.
    controller->transport()->play(true);
    QElapsedTimer clock;
    clock.start();
    // Playing needs the event loop, so events are handled until 300 ms have passed.
    while (clock.elapsed() < 300)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    controller->transport()->play(false);
    if (platform::MoviePlayer *player = controller->movie()) {
        player->stepForward();
        player->goToEnd();
    }
    // Asked before close(), after which the document is not used again.
    const bool picture = document->currentSize().width > 0;
    document->close();
    std::printf("%s\n", picture ? "video" : "audio-only");
    return 0;
}

void TLMovieBadInputTest::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_sample = m_dir.filePath(QStringLiteral("sample.mp4"));
    // One second of picture and sound; the truncated, huge and mutated movies are all made from
    // it.
    QVERIFY(tl::test::makeTestMovie(m_sample, 160, 120, QStringLiteral("25"), 1, true));
}

void TLMovieBadInputTest::namedCases_data()
{
    QTest::addColumn<QString>("name");
    // Where two words are allowed, either result will do, and the case is about not crashing,
    // hanging or leaving a report.
    QTest::addColumn<QStringList>("expected"); // the outcomes allowed, by their first word

    QTest::newRow("truncated movie") << "truncated.mp4" << QStringList{"refused", "video"};
    QTest::newRow("only audio") << "audio.m4a" << QStringList{"audio-only", "refused"};
    QTest::newRow("zero-length file") << "empty.mov" << QStringList{"refused"};
    QTest::newRow("absurd frame rate") << "fast.mp4" << QStringList{"refused", "video"};
    QTest::newRow("absurd size in the header") << "huge.mp4" << QStringList{"refused", "video"};
    QTest::newRow("not a movie at all") << "text.mp4" << QStringList{"refused"};
    QTest::newRow("network playlist") << "list.m3u8" << QStringList{"refused"};
}

void TLMovieBadInputTest::namedCases()
{
    QFETCH(QString, name);
    QFETCH(QStringList, expected);
    const QString path = m_dir.filePath(name);
    const QByteArray sample = readFile(m_sample);
    if (name == QLatin1String("truncated.mp4")) {
        QVERIFY(writeFile(path, sample.left(sample.size() / 2)));
    } else if (name == QLatin1String("audio.m4a")) {
        QVERIFY(tl::test::makeMovie(path, {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                           QStringLiteral("sine=frequency=440:duration=1")}));
    } else if (name == QLatin1String("empty.mov")) {
        QVERIFY(writeFile(path, {}));
    } else if (name == QLatin1String("fast.mp4")) {
        // A frame every microsecond, as the container says.
        QVERIFY(tl::test::makeMovie(path, {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                           QStringLiteral("testsrc=size=32x32:rate=1000000:duration=0.0002"),
                                           QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p")}));
    } else if (name == QLatin1String("huge.mp4")) {
        // The track header's width and height (16.16 fixed point) set to 65535 by 65535.
        QByteArray bytes = sample;
        const qsizetype tkhd = bytes.indexOf("tkhd");
        QVERIFY(tkhd > 0);
        // From the end of the type name, 76 bytes of a version 0 header come before the width: 24
        // of version, times, id and duration, 16 of reserved and small fields, and 36 of matrix.
        const qsizetype size = tkhd + 4 + 76;
        QVERIFY(size + 8 <= bytes.size());
        // The length is given because the bytes contain zeros, at which a plain C string would
        // end.
        bytes.replace(size, 8, QByteArray("\xff\xff\x00\x00\xff\xff\x00\x00", 8));
        QVERIFY(writeFile(path, bytes));
    } else if (name == QLatin1String("text.mp4")) {
        QVERIFY(writeFile(path, "These are not the frames you are looking for.\n"));
    } else {
        // Reached by any name not matched above, so a new row needs its own branch before this
        // one.
        QVERIFY(writeFile(path, "#EXTM3U\n#EXT-X-TARGETDURATION:10\n#EXTINF:10,\nhttp://127.0.0.1:9/movie.ts\n#EXT-X-ENDLIST\n"));
    }

    const Outcome outcome = openInChildProcess(path);
    // The order matters: the other fields mean nothing for a child that did not end, and a report
    // says more than the bad exit code that may come with it.
    QVERIFY2(outcome.finished, "the open did not end in time");
    QVERIFY2(outcome.report.isEmpty(), qPrintable(outcome.report));
    QVERIFY2(!outcome.crashed, qPrintable(outcome.printed));
    // Only the word before the first space is compared, as a refusal is followed by its error
    // code.
    QVERIFY2(expected.contains(outcome.printed.section(QLatin1Char(' '), 0, 0)), qPrintable(outcome.printed));
}

void TLMovieBadInputTest::mutatedMovies_data()
{
    QTest::addColumn<int>("index");
    for (int i = 0; i < kMutatedCases; ++i)
        QTest::addRow("case %d", i) << i;
}

void TLMovieBadInputTest::mutatedMovies()
{
    QFETCH(int, index);
    // The same damage for the same case on every run.
    QRandomGenerator random(kSeed + quint32(index));
    // Describes the damage and goes into each message, so a failure tells what was done to the
    // sample.
    QString how;
    const QByteArray bytes = mutated(readFile(m_sample), random, &how);
    const QString path = m_dir.filePath(QStringLiteral("mutated-%1.mp4").arg(index));
    QVERIFY(writeFile(path, bytes));

    const Outcome outcome = openInChildProcess(path);
    QVERIFY2(outcome.finished, qPrintable(QStringLiteral("%1: the open did not end in time").arg(how)));
    QVERIFY2(outcome.report.isEmpty(), qPrintable(QStringLiteral("%1: %2").arg(how, outcome.report)));
    QVERIFY2(!outcome.crashed, qPrintable(QStringLiteral("%1: %2").arg(how, outcome.printed)));
    // Damage may leave the movie playable, without a picture or refused, so all three pass; empty
    // or other output fails.
    QVERIFY2(outcome.printed == QLatin1String("video") || outcome.printed == QLatin1String("audio-only")
                 || outcome.printed.startsWith(QLatin1String("refused ")),
             qPrintable(QStringLiteral("%1: %2").arg(how, outcome.printed)));
    // A failed check returns before this line, so the file behind it is still there when the
    // function ends.
    QFile::remove(path);
}
