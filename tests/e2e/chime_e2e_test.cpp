// The chime, heard through a private sound server as a desktop's user hears it.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <optional>
#include <sstream>

#include "clock_fixture.h"
#include "silent_server.h"
#include "sound_server.h"

using namespace std::chrono_literals;
using e2e::run;

namespace {

using e2e::fakeTime;
using e2e::kFakeTime;
using RunningClock = e2e::ClockTest;

// A recorded wave file's samples of its first channel, from -1 to 1.
struct Wave {
    unsigned rate = 44100;
    std::vector<double> samples;
};

Wave readWave(const std::string& path) {
    const std::string b = e2e::readFile(path);
    auto u16 = [&](std::size_t at) {
        return static_cast<unsigned>(static_cast<unsigned char>(b[at])) |
               static_cast<unsigned>(static_cast<unsigned char>(b[at + 1])) << 8;
    };
    auto u32 = [&](std::size_t at) { return u16(at) | u16(at + 2) << 16; };
    if (b.size() < 44) return {};
    std::size_t at = 12, data = 0;
    unsigned format = 1, channels = 1, rate = 44100, bits = 16;
    while (at + 8 <= b.size()) {
        const std::string id = b.substr(at, 4);
        const std::size_t size = u32(at + 4);
        if (id == "fmt ") {
            format = u16(at + 8);
            channels = u16(at + 10);
            rate = u32(at + 12);
            bits = u16(at + 22);
        }
        if (id == "data") {
            data = at + 8;
            break;
        }
        at += 8 + size + (size & 1);
    }
    if (!data) return {};
    const std::size_t frameBytes = channels * bits / 8;
    auto sample = [&](std::size_t frame) -> double {
        const std::size_t p = data + frame * frameBytes;
        if (bits == 8) return (static_cast<unsigned char>(b[p]) - 128) / 128.0;
        if (bits == 16) return static_cast<std::int16_t>(u16(p)) / 32768.0;
        if (format == 3) {
            float f;
            std::memcpy(&f, b.data() + p, 4);
            return f;
        }
        return static_cast<std::int32_t>(u32(p)) / 2147483648.0;
    };
    Wave wave{rate, {}};
    const std::size_t frames = (b.size() - data) / frameBytes;
    for (std::size_t frame = 0; frame < frames; ++frame) wave.samples.push_back(sample(frame));
    return wave;
}

// The recording's windows of 50 ms, one after another, each as the
// function's result over its samples.
template <class OfWindow>
std::vector<double> windows(const Wave& wave, OfWindow ofWindow) {
    const std::size_t window = wave.rate / 20;
    std::vector<double> results;
    for (std::size_t start = 0; start + window <= wave.samples.size(); start += window)
        results.push_back(ofWindow(&wave.samples[start], window));
    return results;
}

// Onsets of sound in a recorded wave file: times in seconds from its start.
std::vector<double> soundOnsets(const std::string& path) {
    const std::vector<double> loudness = windows(readWave(path), [](const double* samples, std::size_t count) {
        double energy = 0;
        for (std::size_t i = 0; i < count; ++i) energy += samples[i] * samples[i];
        return std::sqrt(energy / count);
    });
    std::vector<double> onsets;
    double quietSince = 0;
    bool sounding = false;
    for (std::size_t index = 0; index < loudness.size(); ++index) {
        const double rms = loudness[index];
        const double t = index / 20.0;
        if (rms > 0.02 && !sounding && t - quietSince >= 0.5) onsets.push_back(t);
        if (rms > 0.02) sounding = true;
        if (rms < 0.005) {
            if (sounding) quietSince = t;
            sounding = false;
        }
    }
    return onsets;
}

// A clock started at a fake time, with the sound server's output recorded from
// just before its start.
template <e2e::SoundServer::Kind kind>
class ChimeOn : public RunningClock {
protected:
    e2e::SoundServer server{user, kind};
    std::optional<e2e::Recording> recording;
    std::optional<e2e::Clock> clock;
    std::chrono::steady_clock::time_point launched;

    std::string timeFile() const { return user.root() + "/faketime"; }
    void setTime(const std::string& at) const { std::ofstream(timeFile()) << at << "\n"; }

    void start(const std::string& at, std::map<std::string, std::string> extraEnv = {}) {
        auto env = fakeTime(at);
        env.erase("FAKETIME");
        env["FAKETIME_TIMESTAMP_FILE"] = timeFile();
        env["FAKETIME_NO_CACHE"] = "1";
        for (auto& [name, value] : extraEnv) env[name] = value;
        // A clock that the harness had to start again under libfaketime is
        // started anew here, with a recording of its own.
        for (int attempt = 0; attempt < 3; ++attempt) {
            clock.reset();
            recording.reset();
            setTime(at);
            recording.emplace(server, user.root() + "/sound.wav");
            launched = std::chrono::steady_clock::now();
            clock.emplace(display, user, env, std::vector<std::string>{kFakeTime});
            ASSERT_NE(clock->waitForWindow(), 0u) << clock->output();
            if (clock->output().find("[harness] restarted") == std::string::npos) break;
        }
    }

    // Closes the clock and ends the recording; the onsets, in seconds from the
    // clock's start. A null sink's monitor loses up to two seconds when a stream
    // joins, so these run early, never late: a chime at the start of the
    // clock still tells from one at a turn three seconds later.
    std::vector<double> closeAndListen() {
        closeWithEsc(*clock);
        recording->finish();
        const double lead = std::chrono::duration<double>(launched - recording->started()).count();
        std::vector<double> onsets = soundOnsets(recording->path());
        for (double& onset : onsets) onset -= lead;
        return onsets;
    }

    // With a server up again, a recording anew: the time set three seconds
    // before a turn gives one chime, at the turn.
    void expectOneChimeAfter(const std::string& justBeforeATurn) {
        recording.emplace(server, user.root() + "/sound-after.wav");
        setTime(justBeforeATurn);
        run("sleep 6");
        const std::vector<double> onsets = closeAndListen();
        ASSERT_EQ(onsets.size(), 1u) << "the chime after " << justBeforeATurn;
        const double afterJump = std::chrono::duration<double>(recording->started() - launched).count();
        EXPECT_GT(onsets[0], afterJump + 1.0);
        EXPECT_LT(onsets[0], afterJump + 5.0);
    }

    // Presses Esc half a second into the chime at the half hour, with the
    // settings file gone; the time from Esc to the end of the clock, which
    // must have written its settings.
    std::chrono::milliseconds escDuringTheChime() {
        const e2e::Geometry g = clock->geometry();
        display.x("xdotool mousemove " + std::to_string(g.x + 75) + " " + std::to_string(g.y + 75) + " click 1");
        std::filesystem::remove(user.settingsPath());
        setTime("@2026-12-17 12:29:59.8");
        run("sleep 0.7");
        const auto pressed = std::chrono::steady_clock::now();
        display.x("xdotool key Escape");
        const auto code = clock->waitForExit(10s);
        const auto took =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - pressed);
        EXPECT_TRUE(code.has_value() && *code == 0) << clock->output();
        EXPECT_EQ(user.settings().count("X"), 1u) << user.readSettings();
        return took;
    }

    // Runs the clock from startAt; with jumpTo, the system time is set to it
    // halfway through.
    std::vector<double> runAndListen(const std::string& startAt, std::chrono::milliseconds runFor,
                                     const std::string& jumpTo = "") {
        start(startAt);
        const double half = runFor.count() / 2000.0;
        run("sleep " + std::to_string(half));
        if (!jumpTo.empty()) setTime(jumpTo);
        run("sleep " + std::to_string(half));
        return closeAndListen();
    }

    // Between chimes the clock holds nothing open on the sound server: the
    // chime opens its stream, named as the clock's own and an event sound (so
    // the desktop's system-sounds volume governs it), and lets it go once it
    // has played out. No 50 ms of the output is away from zero on average, as
    // a sound is not, and silence is not either.
    void expectHeardAtHalfPastUnderItsOwnNameEndingInSilence() {
        start("@2026-12-17 12:29:55");
        run("sleep 3");
        EXPECT_EQ(server.streams(), 0) << "a stream before the chime";
        ASSERT_TRUE(e2e::eventually([&] { return server.runningStreams() == 1; }, 5s)) << "no chime";
        const std::string playing = server.pactl("list sink-inputs");
        EXPECT_NE(playing.find("application.name = \"Velomire\""), std::string::npos) << playing;
        EXPECT_NE(playing.find("application.icon_name = \"velomire\""), std::string::npos) << playing;
        EXPECT_NE(playing.find("media.role = \"event\""), std::string::npos) << playing;
        run("sleep 5");  // the chime's 1.7 s and then some
        EXPECT_EQ(server.streams(), 0) << server.pactl("list sink-inputs");
        const std::vector<double> onsets = closeAndListen();
        ASSERT_EQ(onsets.size(), 1u);
        EXPECT_GT(onsets[0], 3.0) << "before the turn";
        EXPECT_LT(onsets[0], 6.0) << "well after the turn";
        const std::vector<double> means =
            windows(readWave(recording->path()), [](const double* samples, std::size_t count) {
                return std::accumulate(samples, samples + count, 0.0) / count;
            });
        const auto offset =
            std::max_element(means.begin(), means.end(), [](double a, double b) { return std::abs(a) < std::abs(b); });
        ASSERT_NE(offset, means.end()) << "nothing recorded";
        EXPECT_LT(std::abs(*offset), 0.05) << "at " << (offset - means.begin()) / 20.0 << " s of the recording";
    }
};
using Chime = ChimeOn<e2e::SoundServer::Kind::PulseAudio>;
using ChimeOnPipeWire = ChimeOn<e2e::SoundServer::Kind::PipeWire>;

struct ChimeTime {
    const char* name;
    const char* startAt;
    const char* jumpTo;  // "" for none
    int chimes;
};

// CTest shows the case by its name.
void PrintTo(const ChimeTime& time, std::ostream* out) { *out << time.name; }

class ChimeTimes : public Chime, public ::testing::WithParamInterface<ChimeTime> {};

// The chime sounds about 3 s into the run, when the minute turns to 0 or 30.
TEST_P(ChimeTimes, SoundOnlyWhenTheMinuteTurnsToTheFullOrTheHalfHour) {
    const auto onsets = runAndListen(GetParam().startAt, 6500ms, GetParam().jumpTo);
    ASSERT_EQ(onsets.size(), static_cast<std::size_t>(GetParam().chimes));
    for (double onset : onsets) {
        EXPECT_GT(onset, 1.0) << "before the turn";
        EXPECT_LT(onset, 4.0) << "well after the turn";
    }
}

INSTANTIATE_TEST_SUITE_P(Clock, ChimeTimes,
                         ::testing::Values(ChimeTime{"TurnToHalfPast", "@2026-12-17 12:29:57", "", 1},
                                           ChimeTime{"TurnToTheFullHour", "@2026-12-17 12:59:57", "", 1},
                                           ChimeTime{"StartOnTheHalfHour", "@2026-12-17 12:30:00", "", 0},
                                           ChimeTime{"JumpFromQuarterPastToQuarterTo", "@2026-12-17 10:15:00",
                                                     "@2026-12-17 10:45:00", 0}),
                         [](const ::testing::TestParamInfo<ChimeTime>& info) { return std::string(info.param.name); });

TEST_F(Chime, SoundOffSoundsNothing) {
    user.writeSettings("[Settings]\nSound=0\n");
    EXPECT_TRUE(runAndListen("@2026-12-17 12:29:58", 5s).empty());
    EXPECT_EQ(user.settings().at("Sound"), "0");
}

// Between chimes the clock holds nothing open on the sound server: the chime
// opens its stream, named as the clock's own and an event sound (so the
// desktop's system-sounds volume governs it), and lets it go once it has
// played out.
TEST_F(Chime, HeardAtHalfPastUnderItsOwnNameWithNoStreamLeftBetweenChimes) {
    expectHeardAtHalfPastUnderItsOwnNameEndingInSilence();
}

// pipewire-pulse fills a stream's underrun with zero bytes, which would be
// full negative for unsigned 8-bit samples: a click after the chime, and other
// programs' sound clipped meanwhile.
TEST_F(ChimeOnPipeWire, HeardAtHalfPastUnderItsOwnNameEndingInSilenceWithNoStreamLeft) {
    expectHeardAtHalfPastUnderItsOwnNameEndingInSilence();
}

// A server gone in the middle of a chime and back later: the clock runs on and
// the next chime sounds through the new server.
TEST_F(Chime, TheNextChimeSoundsAfterTheServerWentAwayDuringOneAndCameBack) {
    start("@2026-12-17 12:29:57");
    ASSERT_TRUE(e2e::eventually([&] { return server.runningStreams() == 1; }, 6s)) << "the first chime never played";
    server.kill();
    run("sleep 1");
    server.start();
    expectOneChimeAfter("@2026-12-17 12:59:57");
}

// A server that comes only after the clock, as when the clock starts at log-on
// before the desktop's sound: the next chime sounds through it.
TEST_F(Chime, AServerThatCameAfterTheClockCarriesTheNextChime) {
    server.kill();
    start("@2026-12-17 12:10:00");
    server.start();
    expectOneChimeAfter("@2026-12-17 12:29:57");
}

// A server stuck for good, as far as the clock can tell: stopped (SIGSTOP)
// while the clock runs, or one that takes the connection and never answers.
// The close that waited on it took half a second longer than with a healthy
// server.
TEST_F(Chime, EscDuringAChimeEndsTheClockAsSoonWithAStuckServerAsWithAHealthyOne) {
    start("@2026-12-17 12:29:40");
    const auto healthy = escDuringTheChime();
    start("@2026-12-17 12:29:40");
    server.pause();
    const auto stopped = escDuringTheChime();
    server.resume();
    const std::string path = user.root() + "/silent-server";
    SilentServer silent(path);
    ASSERT_TRUE(silent.listening());
    start("@2026-12-17 12:29:40", {{"PULSE_SERVER", "unix:" + path}});
    const auto neverAnswering = escDuringTheChime();
    const std::string times = "healthy " + std::to_string(healthy.count()) + " ms, stopped " +
                              std::to_string(stopped.count()) + " ms, never answering " +
                              std::to_string(neverAnswering.count()) + " ms";
    EXPECT_LT(stopped, healthy + 250ms) << times;
    EXPECT_LT(neverAnswering, healthy + 250ms) << times;
}

TEST_F(Chime, WithNoSoundServerTheWindowComesUpAndTheClockEnds) {
    server.kill();
    e2e::Clock silent(display, user);
    ASSERT_NE(silent.waitForWindow(10s), 0u) << silent.output();
    closeWithEsc(silent);
    EXPECT_EQ(user.settings().count("X"), 1u) << user.readSettings();
}

// The wave output opens its file with the device; a FIFO nobody reads blocks it
// as a sound server that accepts a connection and never answers does.
TEST_F(RunningClock, ASoundOutputThatNeverAnswersHoldsUpNeitherTheWindowNorTheClose) {
    const std::string output = user.root() + "/sound.wav";
    ASSERT_EQ(::mkfifo(output.c_str(), 0600), 0);
    const std::string conf = user.root() + "/alsoft.conf";
    std::ofstream(conf) << "[general]\ndrivers=wave\n[wave]\nfile=" << output << "\n";
    e2e::Clock clock(display, user, {{"ALSOFT_CONF", conf}});
    ASSERT_NE(clock.waitForWindow(10s), 0u) << clock.output();
    closeWithEsc(clock);
    EXPECT_EQ(user.settings().count("X"), 1u) << user.readSettings();
}

// A sound server that takes the connection and never answers, as a hung one
// does: the clock's own client gives up on it, and neither the window nor the
// close waits for it.
TEST_F(RunningClock, ASoundServerThatNeverAnswersHoldsUpNeitherTheWindowNorTheClose) {
    const std::string path = user.root() + "/hung-server";
    SilentServer server(path);
    ASSERT_TRUE(server.listening());
    e2e::Clock clock(display, user, {{"PULSE_SERVER", "unix:" + path}});
    ASSERT_NE(clock.waitForWindow(10s), 0u) << clock.output();
    closeWithEsc(clock);
    EXPECT_EQ(user.settings().count("X"), 1u) << user.readSettings();
}

}  // namespace
