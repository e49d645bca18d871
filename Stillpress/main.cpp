// The video-frame service: renders frames of a movie, one request at a time in the order they
// came, and streams them back one reply per frame.
#include "Platform/Services/ServiceMain.h"
#include "Stillpress/TLVideoFrameTask.h"

int main()
{
    platform::ServiceMain::Options options;
    options.scheduling = platform::ServiceMain::Scheduling::Serial;
    return platform::ServiceMain::run(options, [](const platform::ServiceRequest &request) {
        // A cancelled run answers nothing; what the loop would send for it is dropped anyway.
        return TLVideoFrameTask::processRequest(
                   request.body(), [&request](const QVariantMap &reply) { request.reply(reply); },
                   [&request] { return request.isCancelled(); })
            .value_or(QVariantMap());
    });
}
