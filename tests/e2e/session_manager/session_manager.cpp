// A session manager of our own for the end-to-end tests, speaking XSMP over
// ICE on a local socket only. It writes its address to the file it is given,
// reports on standard output what its clients do, one line each. SIGUSR1 ends
// the session: a save-yourself with shutdown to every client, then die to each
// that has saved. SIGUSR2 is a checkpoint: a save-yourself without shutdown,
// after which the clients go on.
#include <X11/ICE/ICElib.h>
#include <X11/SM/SMlib.h>
#include <poll.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

std::vector<IceConn> g_connections;
std::vector<SmsConn> g_clients;
bool g_shuttingDown = false;

void report(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

// Only clients on this machine's own sockets, which need no cookie.
Bool localOnly(char* hostName) { return hostName && std::strncmp(hostName, "local/", 6) == 0; }

// A client coming back keeps its identifier.
Status registerClient(SmsConn connection, SmPointer, char* previousId) {
    char* id = previousId ? previousId : SmsGenerateClientID(connection);
    const bool registered = id && SmsRegisterClientReply(connection, id);
    if (registered) report(std::string("registered ") + id);
    std::free(id);
    return registered;
}

void interactRequest(SmsConn connection, SmPointer, int) {
    report("interact-request");
    SmsInteract(connection);
}

void interactDone(SmsConn, SmPointer, Bool cancelShutdown) {
    report(cancelShutdown ? "interact-done cancel" : "interact-done");
}

void saveYourselfRequest(SmsConn connection, SmPointer, int saveType, Bool shutdown, int interactStyle, Bool fast,
                         Bool) {
    report("save-yourself-request");
    SmsSaveYourself(connection, saveType, shutdown, interactStyle, fast);
}

void phase2Request(SmsConn connection, SmPointer) { SmsSaveYourselfPhase2(connection); }

void saveYourselfDone(SmsConn connection, SmPointer, Bool success) {
    report(success ? "save-yourself-done" : "save-yourself-done failed");
    if (g_shuttingDown)
        SmsDie(connection);
    else
        SmsSaveComplete(connection);
}

// Ends the XSMP side of a client and its ICE connection; ICE frees the
// connection once the message being processed is done.
void drop(SmsConn client) {
    IceConn connection = SmsGetIceConnection(client);
    std::erase(g_clients, client);
    SmsCleanUp(client);
    IceSetShutdownNegotiation(connection, False);
    IceCloseConnection(connection);
}

void closeConnection(SmsConn connection, SmPointer, int count, char** reasons) {
    report("closed");
    SmFreeReasons(count, reasons);
    drop(connection);
}

// Whether and how the client wants to come back in the next session.
void setProperties(SmsConn, SmPointer, int count, SmProp** properties) {
    for (int i = 0; i < count; ++i) {
        const SmProp& property = *properties[i];
        // A CARD8, though Qt sends the bytes of an int.
        if (std::strcmp(property.name, SmRestartStyleHint) == 0 && property.num_vals == 1 &&
            property.vals[0].length >= 1)
            report("restart-style-hint " + std::to_string(*static_cast<unsigned char*>(property.vals[0].value)));
        SmFreeProperty(properties[i]);
    }
    std::free(properties);
}

void deleteProperties(SmsConn, SmPointer, int count, char** names) {
    for (int i = 0; i < count; ++i) std::free(names[i]);
    std::free(names);
}

void getProperties(SmsConn connection, SmPointer) { SmsReturnProperties(connection, 0, nullptr); }

Status newClient(SmsConn connection, SmPointer, unsigned long* mask, SmsCallbacks* callbacks, char**) {
    g_clients.push_back(connection);
    *mask = SmsRegisterClientProcMask | SmsInteractRequestProcMask | SmsInteractDoneProcMask |
            SmsSaveYourselfRequestProcMask | SmsSaveYourselfP2RequestProcMask | SmsSaveYourselfDoneProcMask |
            SmsCloseConnectionProcMask | SmsSetPropertiesProcMask | SmsDeletePropertiesProcMask |
            SmsGetPropertiesProcMask;
    *callbacks = SmsCallbacks{};
    callbacks->register_client.callback = registerClient;
    callbacks->interact_request.callback = interactRequest;
    callbacks->interact_done.callback = interactDone;
    callbacks->save_yourself_request.callback = saveYourselfRequest;
    callbacks->save_yourself_phase2_request.callback = phase2Request;
    callbacks->save_yourself_done.callback = saveYourselfDone;
    callbacks->close_connection.callback = closeConnection;
    callbacks->set_properties.callback = setProperties;
    callbacks->delete_properties.callback = deleteProperties;
    callbacks->get_properties.callback = getProperties;
    return 1;
}

// A log-out saves everything, shuts down and lets the user be asked; a
// checkpoint saves and goes on.
void saveAll(bool shutdown) {
    g_shuttingDown = shutdown;
    report(shutdown ? "ending" : "checkpoint");
    for (SmsConn client : g_clients) SmsSaveYourself(client, SmSaveBoth, shutdown, SmInteractStyleAny, False);
}

// Handles what a connection sent; false once the connection is gone.
bool serve(IceConn connection) {
    switch (IceProcessMessages(connection, nullptr, nullptr)) {
    case IceProcessMessagesSuccess: return true;
    case IceProcessMessagesConnectionClosed: return false;
    case IceProcessMessagesIOError: break;
    }
    report("lost");
    for (SmsConn client : g_clients)
        if (SmsGetIceConnection(client) == connection) {
            drop(client);
            return false;
        }
    IceSetShutdownNegotiation(connection, False);
    IceCloseConnection(connection);
    return false;
}

void accept(IceListenObj listener) {
    IceAcceptStatus status;
    if (IceConn connection = IceAcceptConnection(listener, &status)) g_connections.push_back(connection);
}

// SIGUSR1 ends the session, SIGUSR2 saves it; SIGTERM ends this program.
int signalsToRead() {
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGUSR1);
    sigaddset(&signals, SIGUSR2);
    sigaddset(&signals, SIGTERM);
    sigprocmask(SIG_BLOCK, &signals, nullptr);
    return signalfd(-1, &signals, SFD_CLOEXEC);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s ADDRESS-FILE\n", argv[0]);
        return 2;
    }
    IceSetIOErrorHandler([](IceConn) {});
    char error[256] = "";
    if (!SmsInitialize("velomire-tests", "1.0", newClient, nullptr, localOnly, sizeof error, error)) {
        std::fprintf(stderr, "SmsInitialize: %s\n", error);
        return 1;
    }
    int count = 0;
    IceListenObj* listeners = nullptr;
    if (!IceListenForConnections(&count, &listeners, sizeof error, error)) {
        std::fprintf(stderr, "IceListenForConnections: %s\n", error);
        return 1;
    }
    IceListenObj local = nullptr;
    for (int i = 0; i < count; ++i) {
        IceSetHostBasedAuthProc(listeners[i], localOnly);
        char* address = IceGetListenConnectionString(listeners[i]);
        if (!local && std::strncmp(address, "local/", 6) == 0) local = listeners[i];
        std::free(address);
    }
    if (!local) {
        std::fprintf(stderr, "no local socket to listen on\n");
        return 1;
    }
    const int signals = signalsToRead();
    const std::string addressFile = argv[1];
    char* address = IceComposeNetworkIdList(1, &local);
    std::ofstream(addressFile + ".part") << address;
    std::free(address);
    std::rename((addressFile + ".part").c_str(), addressFile.c_str());

    for (;;) {
        std::vector<pollfd> fds{{signals, POLLIN, 0}, {IceGetListenConnectionNumber(local), POLLIN, 0}};
        for (IceConn connection : g_connections) fds.push_back({IceConnectionNumber(connection), POLLIN, 0});
        if (poll(fds.data(), fds.size(), -1) < 0) continue;
        if (fds[0].revents) {
            signalfd_siginfo info;
            if (read(signals, &info, sizeof info) != sizeof info || info.ssi_signo == SIGTERM) break;
            saveAll(info.ssi_signo == SIGUSR1);
        }
        if (fds[1].revents) accept(local);
        for (std::size_t i = fds.size(); i-- > 2;)
            if (fds[i].revents && !serve(g_connections[i - 2]))
                g_connections.erase(g_connections.begin() + static_cast<std::ptrdiff_t>(i - 2));
    }
    IceFreeListenObjs(count, listeners);
    return 0;
}
