// A private sound server with one null sink, in a user's runtime folder,
// where a desktop's sound server is found: PulseAudio, or PipeWire with its
// PulseAudio service (and its session manager, on a session bus of its own);
// and recordings of what it plays.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <map>
#include <string>

#include "harness.h"

namespace e2e {

class SoundServer {
public:
    enum class Kind { PulseAudio, PipeWire };

    // Starts it and waits until it answers.
    explicit SoundServer(const User& user, Kind kind = Kind::PulseAudio);
    ~SoundServer();
    SoundServer(const SoundServer&) = delete;
    SoundServer& operator=(const SoundServer&) = delete;

    // Ends it at once, as a crash would; start() brings it back.
    void kill();
    void start();
    // Stops it (SIGSTOP), as a hung server: it takes connections and never
    // answers; resume() lets it go on.
    void pause() const;
    void resume() const;
    // Runs pactl against it; its standard output.
    std::string pactl(const std::string& arguments) const;
    // The clock's playback streams open on it, corked or not.
    int streams() const;
    // The clock's playback streams that run (are not corked).
    int runningStreams() const;
    // The command line prefix that makes a program its client.
    std::string clientPrefix() const;

private:
    pid_t startServer() const;

    const User& m_user;
    const Kind m_kind;
    pid_t m_pid = -1;
    pid_t m_keepRunning = -1;
};

// Records the sink's monitor into a WAVE file from now until it goes away.
class Recording {
public:
    Recording(const SoundServer& server, std::string path);
    ~Recording();
    Recording(const Recording&) = delete;
    Recording& operator=(const Recording&) = delete;

    // Ends the recording so that its file is whole.
    void finish();
    const std::string& path() const { return m_path; }
    std::chrono::steady_clock::time_point started() const { return m_started; }

private:
    std::string m_path;
    pid_t m_pid = -1;
    std::chrono::steady_clock::time_point m_started;
};

}  // namespace e2e
