// The Windows Media companion: started by the program with the server and the client
// identifier, it opens Windows Media files one at a time until the program ends it.
#include "Platform/Services/ServiceMain.h"
#include "Wmvshim/TLWMVshim.h"

int main(int argc, char *[])
{
    // Anything but the two identifiers is not the program asking.
    if (argc != 3)
        return 1;
    platform::ServiceMain::Options options;
    options.scheduling = platform::ServiceMain::Scheduling::Serial;
    return platform::ServiceMain::run(options, [](const platform::ServiceRequest &request) {
        return TLWMVshim::processOpenRequest(request.body());
    });
}
