/*
 * Turns audio from a microphone or a WAV file into command signals. startListening starts a thread
 * that loads the model, opens the input and feeds it chunk by chunk to the decoder; a pause after
 * speech ends an utterance, whose text is looked up among the grammar's phrases. A match is posted
 * back as a queued call, and deliver emits it if its session is still the current one. New
 * commands reach the running thread through Shared, where a raised generation makes it rebuild the
 * grammar between two chunks. stopListening sets the stop flag and joins the thread, which the
 * destructor relies on too.
 */
#include "Platform/Speech/PocketSphinxRecognizer.h"

#include "Platform/Speech/SpeechLogging.h"
#include "SpeechModel.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QtEndian>

#include <pocketsphinx.h>
#include <pulse/error.h>
#include <pulse/simple.h>
#include <sphinxbase/ckd_alloc.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

namespace platform {

namespace {

// Both inputs are held to this rate: the microphone is asked for it, and a WAV file with another
// is refused, since nothing here resamples.
constexpr int sampleRate = 16000;
// 64 ms of audio: short enough that stopping never waits long for a read to return.
constexpr qsizetype chunkSamples = 1024;
// Names the grammar and also the decoder's search; ps_set_jsgf_string and ps_set_search must be
// given the same name.
const char *const searchName = "commands";

// Words the grammar can hold as they are: anything else could change what the grammar says.
bool isPlainWord(const QString &word)
{
    static const QRegularExpression plain(QStringLiteral("^[a-z0-9'-]+$"));
    return plain.match(word).hasMatch();
}

// Commands and the decoder's result both pass through here, so they compare equal whatever their
// case and spacing: "  Zoom   In " gives "zoom", "in". A blank phrase gives an empty list.
QStringList wordsOf(const QString &phrase)
{
    static const QRegularExpression space(QStringLiteral("\\s+"));
    return phrase.toLower().split(space, Qt::SkipEmptyParts);
}

// Where the decoder's audio comes from; read() answers the samples read, 0 at the end and -1
// on an error.
class AudioInput
{
public:
    virtual ~AudioInput() = default;
    virtual qint64 read(qint16 *samples, qsizetype count) = 0;
    virtual bool isFile() const = 0;
};

pa_sample_spec recordingSpec()
{
    pa_sample_spec spec{};
    spec.format = PA_SAMPLE_S16LE;
    spec.rate = sampleRate;
    spec.channels = 1;
    return spec;
}

// Null for the server and the device means PulseAudio's defaults. The caller owns the stream; on
// failure it is null and the reason is in *error.
pa_simple *openRecording(int *error)
{
    const pa_sample_spec spec = recordingSpec();
    const QByteArray application = QCoreApplication::applicationName().toUtf8();
    return pa_simple_new(nullptr, application.isEmpty() ? "Tessellaray" : application.constData(), PA_STREAM_RECORD,
                         nullptr, "Speech commands", &spec, nullptr, nullptr, error);
}

class MicrophoneInput final : public AudioInput
{
public:
    static std::unique_ptr<AudioInput> open(QString *error)
    {
        int code = 0;
        pa_simple *stream = openRecording(&code);
        if (!stream) {
            *error = QString::fromUtf8(pa_strerror(code));
            return nullptr;
        }
        return std::unique_ptr<AudioInput>(new MicrophoneInput(stream));
    }
    ~MicrophoneInput() override { pa_simple_free(m_stream); }

    qint64 read(qint16 *samples, qsizetype count) override
    {
        int error = 0;
        // The call blocks until the whole chunk is recorded, so a success is always the full count
        // and a microphone never reports an end.
        if (pa_simple_read(m_stream, samples, size_t(count) * sizeof(qint16), &error) < 0)
            return -1;
        return count;
    }
    bool isFile() const override { return false; }

private:
    explicit MicrophoneInput(pa_simple *stream) : m_stream(stream) {}
    pa_simple *m_stream;
};

// A RIFF WAV file of 16 kHz mono 16-bit PCM; every chunk size is checked against the file.
class WavFileInput final : public AudioInput
{
public:
    static std::unique_ptr<AudioInput> open(const QString &path, QString *error)
    {
        auto input = std::unique_ptr<WavFileInput>(new WavFileInput(path));
        if (!input->m_file.open(QIODevice::ReadOnly)) {
            *error = input->m_file.errorString();
            return nullptr;
        }
        if (!input->readHeader(error))
            return nullptr;
        return input;
    }

    qint64 read(qint16 *samples, qsizetype count) override
    {
        // Never reads beyond the data part, as other parts may follow it. With 3000 bytes left and
        // room for 1024 samples, the calls give 1024 samples (2048 bytes), then 476 (952 bytes),
        // then 0.
        const qint64 wanted = qMin(qint64(count) * 2, m_remaining);
        if (wanted <= 0)
            return 0;
        const qint64 got = m_file.read(reinterpret_cast<char *>(samples), wanted);
        if (got < 0)
            return -1;
        m_remaining -= got;
        const qint64 read = got / 2;
        // WAV samples are little-endian; this changes nothing on a little-endian machine.
        for (qint64 i = 0; i < read; ++i)
            samples[i] = qFromLittleEndian(samples[i]);
        return read;
    }
    bool isFile() const override { return true; }

private:
    explicit WavFileInput(const QString &path) : m_file(path) {}

    // Walks the file's parts until it meets "data", and leaves the file at the first sample, where
    // read() goes on. The format must have been seen and accepted by then; parts of other kinds
    // are skipped.
    bool readHeader(QString *error)
    {
        const QByteArray riff = m_file.read(12);
        if (riff.size() != 12 || !riff.startsWith("RIFF") || riff.mid(8, 4) != "WAVE") {
            *error = QStringLiteral("not a WAV file");
            return false;
        }
        bool format = false;
        for (;;) {
            // Each part starts with a four-letter name and a four-byte little-endian size. Fewer
            // than eight bytes here means the file ended without a "data" part.
            const QByteArray head = m_file.read(8);
            if (head.size() != 8) {
                *error = QStringLiteral("the file holds no audio");
                return false;
            }
            const quint32 size = qFromLittleEndian<quint32>(head.constData() + 4);
            // Compared in 64 bits, so that a size near the 32-bit maximum cannot wrap around and
            // pass.
            if (qint64(size) > m_file.size() - m_file.pos()) {
                *error = QStringLiteral("a part of the file runs past its end");
                return false;
            }
            if (head.startsWith("fmt ")) {
                // The format part may be longer than the 16 bytes looked at; the seek goes past
                // the rest. With a size of 18, two more bytes are skipped.
                std::array<uchar, 16> fmt{};
                if (size < fmt.size() || m_file.read(reinterpret_cast<char *>(fmt.data()), fmt.size()) != qint64(fmt.size())
                    || !m_file.seek(m_file.pos() + size - fmt.size())) {
                    *error = QStringLiteral("the audio format cannot be read");
                    return false;
                }
                // The fields by offset: 0 the encoding (1 is PCM), 2 the channels, 4 the sample
                // rate, 14 the bits per sample.
                if (qFromLittleEndian<quint16>(fmt.data()) != 1 || qFromLittleEndian<quint16>(fmt.data() + 2) != 1
                    || qFromLittleEndian<quint32>(fmt.data() + 4) != quint32(sampleRate)
                    || qFromLittleEndian<quint16>(fmt.data() + 14) != 16) {
                    *error = QStringLiteral("the audio is not 16 kHz mono 16-bit PCM");
                    return false;
                }
                format = true;
            } else if (head.startsWith("data")) {
                if (!format) {
                    *error = QStringLiteral("the audio comes before its format");
                    return false;
                }
                m_remaining = size;
                return true;
            } else if (!m_file.seek(m_file.pos() + size)) {
                *error = m_file.errorString();
                return false;
            }
            // Parts of odd length are padded to an even one.
            if (size % 2 && !m_file.seek(m_file.pos() + 1)) {
                *error = m_file.errorString();
                return false;
            }
        }
    }

    QFile m_file;
    // Bytes of the data part not read yet; 0 until readHeader finds that part.
    qint64 m_remaining = 0;
};

struct DecoderDeleter
{
    void operator()(ps_decoder_t *decoder) const { ps_free(decoder); }
};
struct ConfigDeleter
{
    void operator()(cmd_ln_t *config) const { cmd_ln_free_r(config); }
};
// What SphinxBase allocates and hands over, such as the pronunciation ps_lookup_word returns.
struct SphinxDeleter
{
    void operator()(char *allocation) const { ckd_free(allocation); }
};

} // namespace

// What the main thread and the decoding thread share.
struct PocketSphinxRecognizer::Shared
{
    // Guards commands and generation, which change together; stop is atomic and is read without
    // it.
    std::mutex mutex;
    QStringList commands;
    // Raised with each change of the commands. The thread compares it with the last one it took
    // over, so several changes between two chunks cost one rebuild.
    quint64 generation = 0;
    std::atomic_bool stop = false;
};

PocketSphinxRecognizer::Model PocketSphinxRecognizer::Model::installed()
{
    const QDir folder(QStringLiteral(TL_POCKETSPHINX_MODEL_DIR "/en-us"));
    return {folder.filePath(QStringLiteral("en-us")), folder.filePath(QStringLiteral("cmudict-en-us.dict"))};
}

// Looks only at whether the folder and the file are there; a model that is present can still fail
// to load when listening starts.
bool PocketSphinxRecognizer::Model::exists() const
{
    return QFileInfo(acousticModel).isDir() && QFileInfo(dictionary).isFile();
}

PocketSphinxRecognizer::Grammar PocketSphinxRecognizer::grammarForCommands(
    const QStringList &commands, const std::function<bool(const QString &)> &isWord)
{
    Grammar grammar;
    QStringList alternatives;
    for (const QString &command : commands) {
        const QStringList words = wordsOf(command);
        if (words.isEmpty()) {
            grammar.leftOut.append({command, QString()});
            continue;
        }
        // The plain-word test comes first, so isWord is never asked about a word with other
        // characters. The first word that fails is the one reported.
        const auto missing = std::find_if(words.cbegin(), words.cend(),
                                          [&isWord](const QString &word) { return !isPlainWord(word) || !isWord(word); });
        if (missing != words.cend()) {
            grammar.leftOut.append({command, *missing});
            continue;
        }
        const QString spoken = words.join(u' ');
        // "Zoom in" and "zoom  IN" both read "zoom in": the first is kept, and the second is
        // dropped without being listed in leftOut.
        if (grammar.commandForWords.contains(spoken))
            continue;
        grammar.commandForWords.insert(spoken, command);
        alternatives.append(spoken);
    }
    // "Zoom in" and "Stop" give the rule "public <command> = zoom in | stop;". With no
    // alternatives the text stays empty, which the decoding thread takes as nothing to hear.
    if (!alternatives.isEmpty()) {
        grammar.text = QStringLiteral("#JSGF V1.0;\ngrammar %1;\npublic <command> = %2;\n")
                           .arg(QLatin1String(searchName), alternatives.join(QStringLiteral(" | ")));
    }
    return grammar;
}

// Finds out by really opening a recording stream, the same way listening does, and closing it at
// once.
bool PocketSphinxRecognizer::microphoneAvailable()
{
    int error = 0;
    pa_simple *stream = openRecording(&error);
    if (!stream)
        return false;
    pa_simple_free(stream);
    return true;
}

PocketSphinxRecognizer::PocketSphinxRecognizer(Model model, QObject *parent)
    : SpeechRecognizer(parent), m_model(std::move(model))
{
}

PocketSphinxRecognizer::~PocketSphinxRecognizer()
{
    // The thread uses this object, and destroying a std::thread that is still joinable ends the
    // program, so it must be joined first.
    stopListening();
}

void PocketSphinxRecognizer::setCommands(const QStringList &commands)
{
    m_commands = commands;
    // Without a running session the commands are only kept; startListening hands them over.
    if (!m_shared)
        return;
    const std::lock_guard lock(m_shared->mutex);
    m_shared->commands = commands;
    ++m_shared->generation;
}

// Runs from the event loop of this object's thread. A command posted in session 3 that arrives
// after a stop and a new start finds m_session at 4 and is dropped, although m_listening is true
// again.
void PocketSphinxRecognizer::deliver(quint64 session, const QString &command)
{
    // Something heard just before listening stopped is not acted on.
    if (m_listening && session == m_session)
        Q_EMIT didRecognizeCommand(command);
}

void PocketSphinxRecognizer::startListening()
{
    if (m_listening)
        return;
    m_listening = true;
    const quint64 session = ++m_session;
    m_shared = std::make_shared<Shared>();
    m_shared->commands = m_commands;
    // The thread starts from generation 0, so its first pass sees a change and builds the first
    // grammar.
    m_shared->generation = 1;

    // The thread ends before this object does (stopListening joins it), so it may post to it.
    m_thread = std::thread([shared = m_shared, model = m_model, audioFile = m_audioFile, session, this] {
        // Called on the decoding thread; the queued call moves the work to the thread this object
        // lives in.
        const auto post = [this, session](const QString &command) {
            QMetaObject::invokeMethod(this, [this, session, command] { deliver(session, command); }, Qt::QueuedConnection);
        };
        const auto ended = [this, &audioFile] {
            if (!audioFile.isEmpty())
                QMetaObject::invokeMethod(this, [this] { Q_EMIT audioFileEnded(); }, Qt::QueuedConnection);
        };

        const QByteArray acousticModel = QFile::encodeName(model.acousticModel);
        const QByteArray dictionary = QFile::encodeName(model.dictionary);
        // The options are name and value pairs closed by a null. The config is declared before the
        // decoder, so it is released after it.
        std::unique_ptr<cmd_ln_t, ConfigDeleter> config(
            cmd_ln_init(nullptr, ps_args(), TRUE, "-hmm", acousticModel.constData(), "-dict", dictionary.constData(),
                        // Fillers between the words of a command made whole phrases go unheard.
                        "-fsgusefiller", "no",
                        "-logfn", "/dev/null", nullptr));
        // A failed config gives a null decoder as well, so one check covers both.
        std::unique_ptr<ps_decoder_t, DecoderDeleter> decoder(config ? ps_init(config.get()) : nullptr);
        if (!decoder) {
            qCWarning(lcSpeech, "Speech commands are not heard: the speech model in %s could not be loaded.",
                      qUtf8Printable(model.acousticModel));
            return ended();
        }
        QString error;
        const std::unique_ptr<AudioInput> input =
            audioFile.isEmpty() ? MicrophoneInput::open(&error) : WavFileInput::open(audioFile, &error);
        if (!input) {
            qCWarning(lcSpeech, "Speech commands are not heard: %s: %s",
                      qUtf8Printable(audioFile.isEmpty() ? QStringLiteral("the microphone") : audioFile),
                      qUtf8Printable(error));
            return ended();
        }

        quint64 generation = 0;
        QHash<QString, QString> commandForWords;
        bool utterance = false; // between ps_start_utt and ps_end_utt
        bool heard = false;     // speech came in this utterance
        // Ends the utterance, then asks for its text, which is final only now. An utterance
        // without speech is not looked up, and heard is reset for the next one. Text that matches
        // no whole command is ignored.
        const auto finishUtterance = [&] {
            ps_end_utt(decoder.get());
            utterance = false;
            if (!std::exchange(heard, false))
                return;
            const char *hypothesis = ps_get_hyp(decoder.get(), nullptr);
            if (!hypothesis)
                return;
            const QString spoken = wordsOf(QString::fromUtf8(hypothesis)).join(u' ');
            if (const auto found = commandForWords.constFind(spoken); found != commandForWords.cend())
                post(*found);
        };

        std::vector<qint16> samples(static_cast<size_t>(chunkSamples));
        while (!shared->stop) {
            QStringList commands;
            bool changed = false;
            {
                // Held only for the copy: building the grammar takes longer, and setCommands must
                // not wait for it.
                const std::lock_guard lock(shared->mutex);
                if (shared->generation != generation) {
                    generation = shared->generation;
                    commands = shared->commands;
                    changed = true;
                }
            }
            if (changed) {
                // What was said so far belongs to the old commands, so it is looked up before
                // commandForWords is replaced.
                if (utterance)
                    finishUtterance();
                // A word without a pronunciation in the dictionary gives null.
                const Grammar grammar = grammarForCommands(commands, [&decoder](const QString &word) {
                    const std::unique_ptr<char, SphinxDeleter> phones(
                        ps_lookup_word(decoder.get(), word.toUtf8().constData()));
                    return phones != nullptr;
                });
                for (const auto &[command, word] : grammar.leftOut) {
                    qCWarning(lcSpeech, "The speech command “%s” is left out: %s", qUtf8Printable(command),
                              qUtf8Printable(word.isEmpty() ? QStringLiteral("it has no words")
                                                            : QStringLiteral("“%1” is not in the dictionary").arg(word)));
                }
                // Emptied first, so if the decoder refuses the new grammar no old phrase can still
                // match; utterance then stays false until the commands change again.
                commandForWords.clear();
                if (!grammar.text.isEmpty()
                    && ps_set_jsgf_string(decoder.get(), searchName, grammar.text.toUtf8().constData()) == 0
                    && ps_set_search(decoder.get(), searchName) == 0 && ps_start_utt(decoder.get()) == 0) {
                    commandForWords = grammar.commandForWords;
                    utterance = true;
                }
            }

            const qint64 count = input->read(samples.data(), chunkSamples);
            if (count <= 0) {
                if (count < 0)
                    qCWarning(lcSpeech, "Speech commands are not heard: the audio could not be read.");
                // Leaves the loop rather than the thread's function, so that a phrase still open
                // at the end of the file is finished below.
                break;
            }
            // Without a grammar there is nothing to listen for; the audio is dropped.
            if (!utterance)
                continue;
            // The two FALSE arguments: search this audio right away, and it is not a whole
            // utterance but one chunk of it.
            ps_process_raw(decoder.get(), samples.data(), size_t(count), FALSE, FALSE);
            // Silence before any speech leaves the utterance open; the first chunk without speech
            // after some closes it and starts the next.
            if (ps_get_in_speech(decoder.get())) {
                heard = true;
            } else if (heard) {
                finishUtterance();
                utterance = ps_start_utt(decoder.get()) == 0;
            }
        }
        if (utterance)
            finishUtterance();
        ended();
    });
}

void PocketSphinxRecognizer::stopListening()
{
    if (!m_listening)
        return;
    // Cleared before the join, so a command the thread posts while it winds down is dropped by
    // deliver.
    m_listening = false;
    // Must come before the join, or the thread would go on reading. It is checked once per chunk,
    // so the join can last for the chunk in progress, or for the model's loading if that is still
    // going on.
    m_shared->stop = true;
    if (m_thread.joinable())
        m_thread.join();
    m_shared.reset();
}

} // namespace platform
