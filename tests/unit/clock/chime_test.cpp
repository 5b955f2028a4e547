// The chime at the turn to the full and the half hour, in a clock of a fresh
// process (the tick's statics are new) whose local time is set by its time
// zone: a start on the hour, and the switch turned on before and after the turn.
#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <ostream>
#include <string>

#include "tests/support/openal_child.h"
#include "tests/support/test_support.h"

namespace {

// A time zone in which the local time is now hh:mm:ss (it has no summer time).
std::string zoneWhereItIsNow(int hour, int minute, int second) {
    const long day = 24 * 3600;
    const long utc = static_cast<long>(std::time(nullptr) % day);
    const long offset = ((utc - (hour * 3600L + minute * 60L + second)) % day + day) % day;
    char zone[32];
    std::snprintf(zone, sizeof zone, "TZ=VLM+%02ld:%02ld:%02ld", offset / 3600, offset / 60 % 60, offset % 60);
    return zone;
}

enum class Switch { Never, OnBeforeTheTurn, OnAfterTheTurn };

struct ChimeTurn {
    const char* name;
    int hour, minute, second;  // the local time when the clock starts
    int soundOn;               // the chime flag at the start
    Switch flip;
    int turnsTo;  // the minute the clock waits for; -1: none
    bool sounds;
};

void PrintTo(const ChimeTurn& turn, std::ostream* out) { *out << turn.name; }

// Waits for the minute to come on the local clock, and a little more.
void waitForMinute(int minute) {
    for (SYSTEMTIME now{}; GetLocalTime(&now), now.wMinute != minute;) Sleep(20);
    Sleep(300);
}

class ChimeTurns : public ::testing::TestWithParam<ChimeTurn> {};

// With the animation stopped the test alone touches the chime: a chime that
// sounded at the turn is still playing (it lasts over a second).
TEST_P(ChimeTurns, SoundOnlyAtATurnWithTheChimeOnAtThatTick) {
    const ChimeTurn& turn = GetParam();
    openal_child::Run(openal_child::kWaveOutput,
                      [&](const std::string&) {
                          test_support::withRunningClock([&](ClockDialog& clock) {
                              clock.m_soundOn = turn.soundOn;
                              if (turn.flip == Switch::OnBeforeTheTurn) clock.OnSound();
                              if (turn.turnsTo >= 0) waitForMinute(turn.turnsTo);
                              if (turn.flip == Switch::OnAfterTheTurn) clock.OnSound();
                              Sleep(400);
                              clock.StopAnimation();
                              EXPECT_EQ(clock.m_soundOn.load(), 1);
                              EXPECT_EQ(clock.m_sound.IsPlaying() != FALSE, turn.sounds);
                          });
                      },
                      {zoneWhereItIsNow(turn.hour, turn.minute, turn.second)});
}

INSTANTIATE_TEST_SUITE_P(Clock, ChimeTurns,
                         ::testing::Values(ChimeTurn{"TurnToTheFullHour", 11, 59, 57, 1, Switch::Never, 0, true},
                                           ChimeTurn{"StartOnTheFullHour", 12, 0, 0, 1, Switch::Never, -1, false},
                                           ChimeTurn{"SwitchedOnBeforeTheTurnToHalfPast", 12, 29, 57, 0,
                                                     Switch::OnBeforeTheTurn, 30, true},
                                           ChimeTurn{"SwitchedOnLaterInTheMinuteOfTheTurn", 12, 29, 57, 0,
                                                     Switch::OnAfterTheTurn, 30, false}),
                         [](const ::testing::TestParamInfo<ChimeTurn>& info) { return std::string(info.param.name); });

}  // namespace
