#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstddef>
#include <cstdint>

// What every fuzz target shares. A target defines tl::fuzz::seeds() (valid inputs made with the
// program's own writers) and tl::fuzz::run() (one input), then TL_FUZZ_TARGET() below.
//
// Run with TL_FUZZ_WRITE_SEEDS=<folder>, a target writes its seeds there and ends, so that
// fuzz/run.sh can start every corpus from valid inputs as well as from the test fixtures.
namespace tl::fuzz {

QList<QByteArray> seeds();
void run(const QByteArray &input);

// A fresh HOME and XDG folders (the program's readers must never touch the developer's own),
// the offscreen platform and an application object, once per process.
void initialise(int *argc, char ***argv);

// A failed check of the target: prints the message and aborts, which libFuzzer reports with
// the input that caused it.
[[noreturn]] void fail(const char *message);
inline void check(bool condition, const char *message)
{
    if (!condition)
        fail(message);
}

} // namespace tl::fuzz

#define TL_FUZZ_TARGET()                                                                                     \
    extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)                                             \
    {                                                                                                        \
        tl::fuzz::initialise(argc, argv);                                                                    \
        return 0;                                                                                            \
    }                                                                                                        \
    extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)                                  \
    {                                                                                                        \
        tl::fuzz::run(QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size)));       \
        return 0;                                                                                            \
    }
