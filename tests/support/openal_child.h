// OpenAL Soft reads its configuration once per process, so tests that need a
// particular sound output (or a fresh process: its time zone, a function's
// statics) run in a child process of the test binary.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/riff_fixture.h"

extern char** environ;

namespace openal_child {

constexpr const char* kChildVariable = "VELOMIRE_OPENAL_CHILD";

// The output captured in a file, $DIR/out.wav, at 11025 Hz (the sound tests'
// own rate, so that their samples line up).
constexpr const char* kWaveOutput =
    "[general]\ndrivers=wave\nchannels=stereo\nsample-type=float32\nfrequency=11025\nhrtf=false\n"
    "[wave]\nfile=$DIR/out.wav\n";

// Runs the current test again in a child process whose OpenAL Soft reads
// `config`, where "$DIR" stands for a fresh directory, and whose environment
// has `variables` ("NAME=value") besides; in that child `body` runs with the
// directory. Returns what the child wrote to stderr.
inline std::string Run(std::string config, const std::function<void(const std::string& dir)>& body,
                       const std::vector<std::string>& variables = {}) {
    if (const char* dir = std::getenv(kChildVariable)) {
        body(dir);
        return {};
    }
    riff::TempDir dir;
    for (std::size_t at; (at = config.find("$DIR")) != std::string::npos;) config.replace(at, 4, dir.path().string());
    const std::string configFile = dir.Write("alsoft.conf", config);
    const std::string errorFile = (dir.path() / "stderr").string();

    std::vector<std::string> environment = variables;
    environment.push_back("ALSOFT_CONF=" + configFile);
    environment.push_back(std::string(kChildVariable) + "=" + dir.path().string());
    auto given = [&](const char* variable) {
        for (const std::string& own : variables)
            if (std::strncmp(variable, own.c_str(), own.find('=') + 1) == 0) return true;
        return false;
    };
    for (char** variable = environ; *variable; ++variable)
        if (std::strncmp(*variable, "ALSOFT_", 7) != 0 && !given(*variable)) environment.emplace_back(*variable);
    std::vector<char*> envp;
    for (std::string& variable : environment) envp.push_back(variable.data());
    envp.push_back(nullptr);

    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string self = "/proc/self/exe";
    std::string filter = std::string("--gtest_filter=") + test->test_suite_name() + "." + test->name();
    std::string brief = "--gtest_brief=1";
    char* argv[] = {self.data(), filter.data(), brief.data(), nullptr};

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, self.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    EXPECT_EQ(spawned, 0);
    int status = 0;
    if (spawned == 0) waitpid(child, &status, 0);
    const std::string errors = test_support::readFile(errorFile);
    EXPECT_TRUE(spawned == 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child failed; its stderr:\n"
                                                                               << errors;
    return errors;
}

}  // namespace openal_child
