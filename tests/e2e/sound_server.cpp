#include "sound_server.h"

#include <signal.h>

#include <stdexcept>

namespace e2e {

namespace {

std::map<std::string, std::string> serverEnvironment(const User& user) {
    return {{"XDG_RUNTIME_DIR", user.root()}, {"HOME", user.home()}, {"PULSE_SERVER", ""}};
}

// Counts the clock's sink inputs in pactl's long listing, all or only those
// not corked.
int countStreams(const std::string& listing, bool runningOnly) {
    int count = 0;
    for (std::size_t at = listing.find("Sink Input #"); at != std::string::npos;) {
        const std::size_t next = listing.find("Sink Input #", at + 1);
        const std::string block = listing.substr(at, next == std::string::npos ? std::string::npos : next - at);
        const bool clocks = block.find("application.process.binary = \"velomire\"") != std::string::npos;
        if (clocks && (!runningOnly || block.find("Corked: no") != std::string::npos)) ++count;
        at = next;
    }
    return count;
}

}  // namespace

SoundServer::SoundServer(const User& user, Kind kind) : m_user(user), m_kind(kind) { start(); }

SoundServer::~SoundServer() { kill(); }

// A null sink with no stream pauses its monitor, and a recording would then
// skip the silence between sounds: a silent stream of the harness's own keeps
// it running, so a recording's time is the wall clock's.

pid_t SoundServer::startServer() const {
    const std::string log = m_user.root() + "/sound-server.log";
    if (m_kind == Kind::PipeWire)
        return spawn({"dbus-run-session", "--", "sh", "-c",
                      "pipewire & until [ -S \"$XDG_RUNTIME_DIR/pipewire-0\" ]; do sleep 0.05; done; "
                      "wireplumber & exec pipewire-pulse"},
                     serverEnvironment(m_user), m_user.root(), log);
    // No cookie: the user's own folder keeps others out.
    return spawn({"pulseaudio", "--daemonize=no", "-n", "--exit-idle-time=-1", "--log-target=stderr", "-L",
                  "module-native-protocol-unix auth-anonymous=1", "-L", "module-null-sink sink_name=out", "-L",
                  "module-always-sink"},
                 serverEnvironment(m_user), m_user.root(), log);
}

void SoundServer::start() {
    m_pid = startServer();
    if (!eventually([this] { return pactl("info").find("Server Name") != std::string::npos; }, std::chrono::seconds(10)))
        throw std::runtime_error("the sound server did not start");
    if (m_kind == Kind::PipeWire) {
        pactl("load-module module-null-sink sink_name=out");
        pactl("set-default-sink out");
    }
    m_keepRunning = spawn({"sh", "-c", "exec " + clientPrefix() + "pacat --playback --raw --format=s16le --rate=44100 "
                                                                 "--channels=1 --latency-msec=50 /dev/zero"},
                          {}, "", "");
}

void SoundServer::kill() {
    if (m_pid <= 0) return;
    stop(m_keepRunning);
    ::kill(-m_pid, SIGKILL);
    waitFor(m_pid, std::chrono::seconds(5));
    m_pid = -1;
}

void SoundServer::pause() const { ::kill(-m_pid, SIGSTOP); }

void SoundServer::resume() const { ::kill(-m_pid, SIGCONT); }

std::string SoundServer::clientPrefix() const {
    return "env -u PULSE_SERVER XDG_RUNTIME_DIR='" + m_user.root() + "' HOME='" + m_user.home() + "' ";
}

std::string SoundServer::pactl(const std::string& arguments) const {
    return run(clientPrefix() + "pactl " + arguments + " 2>/dev/null");
}

int SoundServer::streams() const { return countStreams(pactl("list sink-inputs"), false); }

int SoundServer::runningStreams() const { return countStreams(pactl("list sink-inputs"), true); }

Recording::Recording(const SoundServer& server, std::string path) : m_path(std::move(path)) {
    m_pid = spawn({"sh", "-c", "exec " + server.clientPrefix() + "parec --latency-msec=20 --device=out.monitor --file-format=wav " +
                                   "--rate=44100 --channels=1 --format=s16le '" + m_path + "'"},
                  {}, "", "");
    // Its time starts when the server has its stream.
    eventually([&] { return !server.pactl("list short source-outputs").empty(); }, std::chrono::seconds(5));
    m_started = std::chrono::steady_clock::now();
}

Recording::~Recording() { finish(); }

void Recording::finish() {
    if (m_pid <= 0) return;
    ::kill(m_pid, SIGINT);  // parec writes the header's sizes on its way out
    if (!waitFor(m_pid, std::chrono::seconds(3))) stop(m_pid);
    m_pid = -1;
}

}  // namespace e2e
