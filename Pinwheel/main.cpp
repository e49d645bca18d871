// The thumbnail service. Built twice from this file: the parallel service, and with
// TL_PINWHEEL_SERIALIZED the serialized one, which renders one request at a time (movies and
// animated GIFs, whose decoders are the heavy ones).
#include "Pinwheel/TLPinwheel.h"
#include "Pinwheel/TLThumbnailTask.h"
#include "Platform/Images/ImageLibrary.h"
#include "Platform/Services/ServiceMain.h"

#ifdef TL_COMPANION_TEST_SWITCHES
#include <QFileInfo>
#include <QThread>

#include <csignal>
#include <cstring>
#endif

namespace {

#ifdef TL_COMPANION_TEST_SWITCHES
// Test builds only: with "--test-faults", an item whose file name holds one of these words
// makes the service fail the way its name says, so the client's recovery can be tested with
// the real executables. Answers whether the request's thumbnails are to be made sixteen times
// the size asked for.
bool failAsAsked(const QVariantMap &request)
{
    for (const QVariant &item : request.value(TLPinwheel::itemsKey).toList()) {
        const QString name = QFileInfo(item.toMap().value(TLPinwheel::pathKey).toString()).fileName();
        if (name.contains(QLatin1String("tl-fault-kill")))
            ::raise(SIGKILL);
        if (name.contains(QLatin1String("tl-fault-sleep"))) {
            for (;;)
                QThread::sleep(1);
        }
        if (name.contains(QLatin1String("tl-fault-oversized")))
            return true;
        if (name.contains(QLatin1String("tl-fault-badframe"))) {
            platform::ServiceMain::writeRaw(QByteArray::fromHex("7fffffff"));
            for (;;)
                QThread::sleep(1);
        }
    }
    return false;
}

QVariantMap oversized(QVariantMap request)
{
    QVariantMap options = request.value(TLPinwheel::optionsKey).toMap();
    options.insert(TLPinwheel::sizeKey, options.value(TLPinwheel::sizeKey).toInt() * 16);
    request.insert(TLPinwheel::optionsKey, options);
    return request;
}
#endif

} // namespace

int main(int argc, char **argv)
{
#ifdef TL_PINWHEEL_SERIALIZED
    const TLThumbnailTask &task = TLThumbnailTask::serializedInstance();
#else
    const TLThumbnailTask &task = TLThumbnailTask::defaultInstance();
#endif
    bool faults = false;
#ifdef TL_COMPANION_TEST_SWITCHES
    for (int i = 1; i < argc; ++i)
        faults = faults || std::strcmp(argv[i], "--test-faults") == 0;
#else
    Q_UNUSED(argc);
    Q_UNUSED(argv);
#endif
    // The program starts the service before it has anything to ask (a browser window on its
    // way), so the decoders load while it catalogues files, not during the first request.
    platform::ImageLibrary::ensureInitialised();
    platform::ServiceMain::Options options;
    options.scheduling = task.scheduling();
    return platform::ServiceMain::run(options, [&task, faults](const platform::ServiceRequest &request) {
        QVariantMap body = request.body();
#ifdef TL_COMPANION_TEST_SWITCHES
        if (faults && failAsAsked(body))
            body = oversized(body);
#endif
        Q_UNUSED(faults);
        // Each finished item pushes back the request's time limit in the program, so the limit
        // bounds one file, not a whole batch.
        return task.processRequest(body, [&request](int done) { request.sendMessage({{QStringLiteral("itemsDone"), done}}); });
    });
}
