// Helper of the logout end-to-end test: the smallest X session manager (XSMP over ICE) that a
// desktop's log-out goes through.
//
//   e2e-session-manager <program> [arguments...]
//     starts the program as its one client (SESSION_MANAGER set) and prints what happens, one
//     line each: "registered"; "interacting" when it let the client ask its user;
//     "cancelled" when the client cancelled the log-out; "ended" when the log-out went on
//     (the client was told to die); "closed" when the client's connection ended. Every line
//     "logout" on its standard input starts a log-out (a shutdown that saves both data and state, with any interaction).
//     It exits with the client's exit status once the client has ended.

#include <X11/ICE/ICElib.h>
#include <X11/SM/SMlib.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

pid_t g_child = 0;
SmsConn g_client = nullptr;
IceConn g_clientIce = nullptr;
bool g_cancelled = false;

void say(const char *line)
{
    std::printf("%s\n", line);
    std::fflush(stdout);
}

Status registerClient(SmsConn connection, SmPointer, char *)
{
    char *id = SmsGenerateClientID(connection);
    SmsRegisterClientReply(connection, id ? id : const_cast<char *>("client"));
    std::free(id);
    g_client = connection;
    say("registered");
    return 1;
}

void interactRequest(SmsConn connection, SmPointer, int)
{
    say("interacting");
    SmsInteract(connection);
}

// The user cancelled the log-out: every client hears of it at once.
void interactDone(SmsConn connection, SmPointer, Bool cancelShutdown)
{
    if (!cancelShutdown)
        return;
    g_cancelled = true;
    SmsShutdownCancelled(connection);
    say("cancelled");
}

void saveYourselfDone(SmsConn connection, SmPointer, Bool)
{
    if (g_cancelled)
        return;
    SmsDie(connection);
    say("ended");
}

void closeConnection(SmsConn connection, SmPointer, int count, char **reasons)
{
    SmFreeReasons(count, reasons);
    SmsCleanUp(connection);
    g_client = nullptr;
    say("closed");
}

void setProperties(SmsConn, SmPointer, int count, SmProp **properties)
{
    for (int index = 0; index < count; ++index)
        SmFreeProperty(properties[index]);
    std::free(properties);
}
void deleteProperties(SmsConn, SmPointer, int count, char **names)
{
    for (int index = 0; index < count; ++index)
        std::free(names[index]);
    std::free(names);
}
void getProperties(SmsConn connection, SmPointer)
{
    SmsReturnProperties(connection, 0, nullptr);
}
void saveYourselfRequest(SmsConn, SmPointer, int, Bool, int, Bool, Bool) {}
void saveYourselfPhase2Request(SmsConn connection, SmPointer)
{
    SmsSaveYourselfPhase2(connection);
}

Status newClient(SmsConn, SmPointer, unsigned long *mask, SmsCallbacks *callbacks, char **)
{
    *mask = SmsRegisterClientProcMask | SmsInteractRequestProcMask | SmsInteractDoneProcMask
            | SmsSaveYourselfRequestProcMask | SmsSaveYourselfP2RequestProcMask | SmsSaveYourselfDoneProcMask
            | SmsCloseConnectionProcMask | SmsSetPropertiesProcMask | SmsDeletePropertiesProcMask
            | SmsGetPropertiesProcMask;
    callbacks->register_client.callback = registerClient;
    callbacks->interact_request.callback = interactRequest;
    callbacks->interact_done.callback = interactDone;
    callbacks->save_yourself_request.callback = saveYourselfRequest;
    callbacks->save_yourself_phase2_request.callback = saveYourselfPhase2Request;
    callbacks->save_yourself_done.callback = saveYourselfDone;
    callbacks->close_connection.callback = closeConnection;
    callbacks->set_properties.callback = setProperties;
    callbacks->delete_properties.callback = deleteProperties;
    callbacks->get_properties.callback = getProperties;
    return 1;
}

// A test that ends the session manager ends its program with it.
void endChild(int signal)
{
    if (g_child > 0)
        kill(g_child, signal);
    _exit(128 + signal);
}

// A connection that breaks is dealt with where it is read; ICE's default would exit.
void ignoreIOError(IceConn) {}

// Only the test's own program connects, on this machine.
Bool anyHost(char *)
{
    return True;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: e2e-session-manager <program> [arguments...]\n");
        return 2;
    }
    IceSetIOErrorHandler(ignoreIOError);
    char error[256] = {};
    if (!SmsInitialize("e2e", "1", newClient, nullptr, anyHost, sizeof error, error)) {
        std::fprintf(stderr, "no session manager: %s\n", error);
        return 2;
    }
    int listenCount = 0;
    IceListenObj *listeners = nullptr;
    if (!IceListenForConnections(&listenCount, &listeners, sizeof error, error) || listenCount == 0) {
        std::fprintf(stderr, "cannot listen: %s\n", error);
        return 2;
    }
    for (int index = 0; index < listenCount; ++index)
        IceSetHostBasedAuthProc(listeners[index], anyHost);
    char *address = IceComposeNetworkIdList(listenCount, listeners);
    setenv("SESSION_MANAGER", address, 1);
    std::free(address);

    const pid_t child = fork();
    if (child == 0) {
        execvp(argv[1], argv + 1);
        _exit(127);
    }
    g_child = child;
    signal(SIGTERM, endChild);
    signal(SIGINT, endChild);
    for (;;) {
        int status = 0;
        if (waitpid(child, &status, WNOHANG) == child)
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        std::vector<pollfd> watched;
        watched.push_back({STDIN_FILENO, POLLIN, 0});
        for (int index = 0; index < listenCount; ++index)
            watched.push_back({IceGetListenConnectionNumber(listeners[index]), POLLIN, 0});
        IceConn readClient = g_clientIce;
        if (readClient)
            watched.push_back({IceConnectionNumber(readClient), POLLIN, 0});
        if (poll(watched.data(), watched.size(), 200) <= 0)
            continue;
        if (watched[0].revents & (POLLIN | POLLHUP)) {
            char line[64] = {};
            if (!std::fgets(line, sizeof line, stdin))
                watched[0].fd = -1;
            else if (std::strncmp(line, "logout", 6) == 0 && g_client) {
                g_cancelled = false;
                SmsSaveYourself(g_client, SmSaveBoth, True, SmInteractStyleAny, False);
            }
        }
        for (int index = 0; index < listenCount; ++index) {
            if (!(watched[1 + index].revents & POLLIN))
                continue;
            IceAcceptStatus accepted;
            IceConn ice = IceAcceptConnection(listeners[index], &accepted);
            if (!ice)
                continue;
            // The ICE handshake, then the client's messages come on its connection.
            IceConnectStatus state;
            while ((state = IceConnectionStatus(ice)) == IceConnectPending)
                IceProcessMessages(ice, nullptr, nullptr);
            if (state == IceConnectAccepted)
                g_clientIce = ice;
            else
                IceCloseConnection(ice);
        }
        if (readClient && readClient == g_clientIce && (watched.back().revents & (POLLIN | POLLHUP))) {
            if (IceProcessMessages(readClient, nullptr, nullptr) == IceProcessMessagesIOError) {
                if (g_client) {
                    SmsCleanUp(g_client);
                    g_client = nullptr;
                    say("closed");
                }
                IceSetShutdownNegotiation(g_clientIce, False);
                IceCloseConnection(g_clientIce);
                g_clientIce = nullptr;
            }
        }
    }
}
