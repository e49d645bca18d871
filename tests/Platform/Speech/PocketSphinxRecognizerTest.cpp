/*
 * Tests the speech recognizer in two layers. Grammar building runs on a small word list without
 * audio: it turns command phrases into grammar text, a map from heard words back to the command,
 * and a list of phrases left out. The listening tests feed WAV files to a recognizer with the
 * installed model and wait for its end-of-file signal before judging which commands were heard.
 * They write those files to the test object's temporary folder.
 */
#include "tests/Platform/Speech/PocketSphinxRecognizerTest.h"

#include "Platform/Speech/PocketSphinxRecognizer.h"
#include "tests/Support/SpokenPhrases.h"

#include <QFile>
#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <QtEndian>

using platform::PocketSphinxRecognizer;

namespace {

using WordsToCommand = QList<std::pair<QString, QString>>;

// A WAV head as a recorder writes it, with the audio part claiming dataSize bytes.
QByteArray wavFile(quint32 rate, quint16 channels, quint32 dataSize, qsizetype samples)
{
    // The explicit size keeps the zero bytes inside the literal, which would otherwise end the
    // string early. The RIFF size field stays 0.
    QByteArray bytes("RIFF\0\0\0\0WAVEfmt ", 16);
    const auto put32 = [&bytes](quint32 value) {
        char raw[4];
        qToLittleEndian(value, raw);
        bytes.append(raw, 4);
    };
    const auto put16 = [&bytes](quint16 value) {
        char raw[2];
        qToLittleEndian(value, raw);
        bytes.append(raw, 2);
    };
    put32(16);
    put16(1);
    put16(channels);
    put32(rate);
    // Bytes per second: 16000 Hz mono gives 16000 * 1 * 2 = 32000.
    put32(rate * channels * 2);
    put16(quint16(channels * 2));
    put16(16);
    bytes.append("data", 4);
    put32(dataSize);
    // The sample count is independent of dataSize, so the head can promise more audio than
    // follows.
    bytes.append(QByteArray(samples * 2, '\x10'));
    return bytes;
}

} // namespace

void PocketSphinxRecognizerTest::initTestCase()
{
    // When this slot fails, Qt Test runs none of the others, so they can rely on the folder and
    // the model.
    QVERIFY(m_folder.isValid());
    QVERIFY2(PocketSphinxRecognizer::Model::installed().exists(), "the en-US speech model is not installed");
}

void PocketSphinxRecognizerTest::grammarForCommands_data()
{
    QTest::addColumn<QStringList>("commands");
    // Pairs the words as the decoder reports them with the command as it was given; the pairs
    // stand in the order expected in the grammar.
    QTest::addColumn<WordsToCommand>("heard");
    QTest::addColumn<QStringList>("leftOut");

    // The double space in the second phrase collapses in the heard words but stays in the command
    // handed back.
    QTest::newRow("phrases in their order, as the decoder reports them")
        << QStringList{QStringLiteral("Zoom In"), QStringLiteral("next  window")}
        << WordsToCommand{{QStringLiteral("zoom in"), QStringLiteral("Zoom In")},
                          {QStringLiteral("next window"), QStringLiteral("next  window")}}
        << QStringList{};
    QTest::newRow("a word the dictionary lacks keeps its phrase out")
        << QStringList{QStringLiteral("start slideshow"), QStringLiteral("zoom out")}
        << WordsToCommand{{QStringLiteral("zoom out"), QStringLiteral("zoom out")}}
        << QStringList{QStringLiteral("start slideshow")};
    QTest::newRow("grammar syntax is never copied in")
        << QStringList{QStringLiteral("zoom | <command>"), QStringLiteral("zoom;"), QStringLiteral("zoom in")}
        << WordsToCommand{{QStringLiteral("zoom in"), QStringLiteral("zoom in")}}
        << QStringList{QStringLiteral("zoom | <command>"), QStringLiteral("zoom;")};
    // The dropped duplicate does not count as left out.
    QTest::newRow("the first of phrases that read the same wins")
        << QStringList{QStringLiteral("zoom in"), QStringLiteral("Zoom In")}
        << WordsToCommand{{QStringLiteral("zoom in"), QStringLiteral("zoom in")}} << QStringList{};
    QTest::newRow("empty phrases and none heard at all")
        << QStringList{QString(), QStringLiteral("  "), QStringLiteral("slideshow")} << WordsToCommand{}
        << QStringList{QString(), QStringLiteral("  "), QStringLiteral("slideshow")};
}

void PocketSphinxRecognizerTest::grammarForCommands()
{
    QFETCH(QStringList, commands);
    QFETCH(WordsToCommand, heard);
    QFETCH(QStringList, leftOut);
    // The set has start but not slideshow, so one unknown word is enough to leave out a phrase.
    // Being static, it needs no capture in the lambda below.
    static const QSet<QString> dictionary{QStringLiteral("zoom"), QStringLiteral("in"), QStringLiteral("out"),
                                          QStringLiteral("next"), QStringLiteral("window"), QStringLiteral("start")};
    const PocketSphinxRecognizer::Grammar grammar = PocketSphinxRecognizer::grammarForCommands(
        commands, [](const QString &word) { return dictionary.contains(word); });

    QStringList alternatives;
    for (const auto &[words, command] : heard) {
        alternatives.append(words);
        QCOMPARE(grammar.commandForWords.value(words), command);
    }
    // With each expected pair found above, equal sizes rule out extra entries.
    QCOMPARE(grammar.commandForWords.size(), heard.size());
    // The first row gives the alternatives zoom in | next window; with no phrase kept, the text is
    // empty rather than a rule without alternatives.
    QCOMPARE(grammar.text, alternatives.isEmpty()
                               ? QString()
                               : QStringLiteral("#JSGF V1.0;\ngrammar commands;\npublic <command> = %1;\n")
                                     .arg(alternatives.join(QStringLiteral(" | "))));
    QStringList keptOut;
    for (const auto &[command, word] : grammar.leftOut)
        keptOut.append(command);
    QCOMPARE(keptOut, leftOut);
}

void PocketSphinxRecognizerTest::hearsSpokenCommandsInOrder()
{
    const QString path = m_folder.filePath(QStringLiteral("spoken.wav"));
    QVERIFY(tl::test::recordSpokenPhrases(path, {QStringLiteral("zoom out"), QStringLiteral("next window"),
                                                 QStringLiteral("previous page")}));

    PocketSphinxRecognizer recognizer(PocketSphinxRecognizer::Model::installed());
    recognizer.setAudioFile(path);
    // The left-out phrase must not keep the others from being heard.
    recognizer.setCommands({QStringLiteral("Next Window"), QStringLiteral("Zoom Out"), QStringLiteral("Previous Page"),
                            QStringLiteral("Start Slideshow")});
    QSignalSpy heard(&recognizer, &PocketSphinxRecognizer::didRecognizeCommand);
    QSignalSpy ended(&recognizer, &PocketSphinxRecognizer::audioFileEnded);
    recognizer.startListening();
    QVERIFY(recognizer.isListening());
    // wait() counts only signals emitted after it is called, so the end has to be reported after
    // startListening() has returned.
    QVERIFY(ended.wait(60000));
    // Delivers what is still queued, so a command arriving late is counted too.
    QCoreApplication::processEvents();

    QStringList commands;
    for (const QList<QVariant> &arguments : std::as_const(heard))
        commands.append(arguments.constFirst().toString());
    // The order comes from the recording, the spelling from setCommands().
    QCOMPARE(commands, (QStringList{QStringLiteral("Zoom Out"), QStringLiteral("Next Window"),
                                    QStringLiteral("Previous Page")}));
    recognizer.stopListening();
    QVERIFY(!recognizer.isListening());
}

void PocketSphinxRecognizerTest::unreadableAudioEndsWithoutCommands_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::newRow("not a WAV file") << QByteArray("zoom out, please");
    // Thirty of the 44 head bytes end inside the bytes-per-second field, before the data part
    // begins.
    QTest::newRow("head cut short") << wavFile(16000, 1, 32000, 16000).left(30);
    QTest::newRow("8 kHz") << wavFile(8000, 1, 32000, 16000);
    QTest::newRow("stereo") << wavFile(16000, 2, 32000, 16000);
    // The head claims 2147483647 bytes of audio while 32000 follow.
    QTest::newRow("audio part longer than the file") << wavFile(16000, 1, 0x7fffffff, 16000);
}

void PocketSphinxRecognizerTest::unreadableAudioEndsWithoutCommands()
{
    QFETCH(QByteArray, contents);
    const QString path = m_folder.filePath(QStringLiteral("bad.wav"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(contents);
    file.close();

    PocketSphinxRecognizer recognizer(PocketSphinxRecognizer::Model::installed());
    recognizer.setAudioFile(path);
    recognizer.setCommands({QStringLiteral("zoom out")});
    QSignalSpy heard(&recognizer, &PocketSphinxRecognizer::didRecognizeCommand);
    QSignalSpy ended(&recognizer, &PocketSphinxRecognizer::audioFileEnded);
    recognizer.startListening();
    // An unusable file must still report its end, or this wait fails after 60 seconds.
    QVERIFY(ended.wait(60000));
    QCoreApplication::processEvents();
    QCOMPARE(heard.count(), 0);
}
