// The watch that lets the local time follow a replaced zone file, on a folder
// of the test's own: each way a desktop or an administrator replaces the file.
#include "platform/kernel/file_watch.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "platform/kernel.h"
#include "platform/kernel/zone.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class KernelFileWatch : public ::testing::Test {
protected:
    KernelFileWatch() {
        char pattern[] = "/tmp/velomire-zone-XXXXXX";
        folder = ::mkdtemp(pattern);
        fs::create_symlink("/usr/share/zoneinfo/Etc/UTC", file());
    }
    ~KernelFileWatch() override { fs::remove_all(folder); }

    std::string file() const { return (folder / "localtime").string(); }

    // Whether the count reaches at least `expected` within the time.
    static bool reaches(const std::atomic<int>& count, int expected, std::chrono::milliseconds within = 1s) {
        const auto end = std::chrono::steady_clock::now() + within;
        while (count < expected && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(10ms);
        return count >= expected;
    }

    fs::path folder;
};

struct Replacement {
    const char* name;
    std::function<void(const fs::path& folder)> replace;
};

void PrintTo(const Replacement& replacement, std::ostream* out) { *out << replacement.name; }

// What timedatectl does: a new link renamed over the old one.
void RenameANewLinkOver(const fs::path& folder) {
    fs::create_symlink("/usr/share/zoneinfo/Asia/Tokyo", folder / ".localtime.new");
    fs::rename(folder / ".localtime.new", folder / "localtime");
}

// What `ln -sf` does: the old link removed, a new one made.
void PointTheLinkElsewhere(const fs::path& folder) {
    fs::remove(folder / "localtime");
    fs::create_symlink("/usr/share/zoneinfo/Asia/Tokyo", folder / "localtime");
}

// A copy of the zone written over the file, in steps.
void CopyAZoneOverInSteps(const fs::path& folder) {
    fs::remove(folder / "localtime");
    std::ofstream out(folder / "localtime", std::ios::binary);
    std::ifstream zone("/usr/share/zoneinfo/Asia/Tokyo", std::ios::binary);
    for (char c; zone.get(c);) {
        out.put(c);
        out.flush();
    }
}

void RemoveTheFile(const fs::path& folder) { fs::remove(folder / "localtime"); }

class ZoneFileReplaced : public KernelFileWatch, public ::testing::WithParamInterface<Replacement> {};

// Once as the watch is set, then once for the whole replacement.
TEST_P(ZoneFileReplaced, TheWatchCallsBackOnceWithinASecond) {
    std::atomic<int> calls{0};
    platform::FileWatch watch(file(), [&] { ++calls; });
    ASSERT_TRUE(reaches(calls, 1)) << "not called as the watch was set";
    GetParam().replace(folder);
    EXPECT_TRUE(reaches(calls, 2)) << "the replacement went unnoticed";
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(calls, 2);
}

INSTANTIATE_TEST_SUITE_P(Kernel, ZoneFileReplaced,
                         ::testing::Values(Replacement{"RenamedOver", RenameANewLinkOver},
                                           Replacement{"LinkPointedElsewhere", PointTheLinkElsewhere},
                                           Replacement{"CopiedOverInSteps", CopyAZoneOverInSteps},
                                           Replacement{"Removed", RemoveTheFile}),
                         [](const ::testing::TestParamInfo<Replacement>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(KernelFileWatch, OtherFilesInTheFolderAreIgnored) {
    std::atomic<int> calls{0};
    platform::FileWatch watch(file(), [&] { ++calls; });
    ASSERT_TRUE(reaches(calls, 1));
    std::ofstream(folder / "localtime.bak") << "not the zone";
    fs::rename(folder / "localtime.bak", folder / "hostname");
    std::this_thread::sleep_for(400ms);
    EXPECT_EQ(calls, 1);
}

TEST_F(KernelFileWatch, AFolderThatCannotBeWatchedIsLookedAtOnceASecond) {
    std::atomic<int> calls{0};
    platform::FileWatch watch("/nonexistent-velomire-folder/localtime", [&] { ++calls; });
    ASSERT_TRUE(reaches(calls, 2, 3s)) << "once as the watch was set, once a second later";
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(calls, 2);
}

// The local time is read on the animation thread while the watch's thread
// marks the zone changed: the reader itself reads the zone again.
TEST_F(KernelFileWatch, AZoneMarkedChangedWhileTheTimeIsReadIsNoRace) {
    std::atomic<bool> reading{true};
    std::thread animation([&] {
        while (reading) {
            SYSTEMTIME now{};
            GetLocalTime(&now);
            EXPECT_LE(now.wHour, 23);
        }
    });
    std::atomic<int> calls{0};
    {
        platform::FileWatch watch(file(), [&] {
            platform::ZoneMayHaveChanged();
            ++calls;
        });
        for (int replacement = 2; replacement <= 4; ++replacement) {
            replacement % 2 ? RemoveTheFile(folder) : RenameANewLinkOver(folder);
            EXPECT_TRUE(reaches(calls, replacement));
        }
    }
    reading = false;
    animation.join();
}

}  // namespace
