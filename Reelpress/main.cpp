// The movie-export service: writes movies as MPEG-4 files, one request at a time in the order
// they came, with progress replies while it works.
#include "Platform/Services/ServiceMain.h"
#include "Reelpress/TLMovieExportTask.h"

int main()
{
    platform::ServiceMain::Options options;
    options.scheduling = platform::ServiceMain::Scheduling::Serial;
    return platform::ServiceMain::run(options, [](const platform::ServiceRequest &request) {
        return TLMovieExportTask::exportMovie(
            request.body(), [&request](const QVariantMap &progress) { request.reply(progress); },
            [&request] { return request.isCancelled(); });
    });
}
