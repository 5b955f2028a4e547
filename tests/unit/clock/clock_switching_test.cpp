// Choosing a character from the menu while the clock runs: where it stands,
// its first frame, entries the list no longer has, files gone since the menu
// opened, and many switches while the animation thread ticks.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <set>
#include <string>
#include <thread>

#include "platform/framework_testing.h"
#include "platform/gdi_testing.h"
#include "platform/kernel_testing.h"
#include "res/resource_ids.h"
#include "tests/support/bmp_file.h"
#include "tests/support/case_names.h"
#include "tests/support/test_support.h"
#include "tests/support/working_directory.h"

namespace {

using test_support::PrintTo;
using test_support::withRunningClock;
using test_support::WorkingDirectory;

// A strip of `frames` frames in a 24-bit bitmap of the given size.
void writeStrip(const WorkingDirectory& cwd, const std::string& name, int width, int height) {
    // The frame count is not passed in: it stands in the file name. A 400 by 120 bitmap named
    // pCat05.bmp is five frames of 80 by 120.
    cwd.writeFile(name, MakeSolidBmp(width, height));
}

// The sprite keeps its place to itself; a derived class may name the members.
struct SpritePlace : CDXSprite {
    // Named through the derived class, the protected member yields a pointer of type int
    // CDXSprite::*, which can then be applied to a plain CDXSprite, without a cast.
    static constexpr int CDXSprite::*x = &SpritePlace::m_x;
    static constexpr int CDXSprite::*y = &SpritePlace::m_y;
};

POINT positionOf(CDXSprite& sprite) { return POINT{sprite.*SpritePlace::x, sprite.*SpritePlace::y}; }

struct Placement {
    const char* name;
    const char* file;  // none: the built-in character
    int width;
    int height;
    // The place expected for the sprite's top left corner after the switch.
    LONG x;
    LONG y;
};

class CharacterSwitching : public ::testing::TestWithParam<Placement> {};

TEST_P(CharacterSwitching, TheChosenCharacterStandsCentredByTheUnsignedRule) {
    const Placement& p = GetParam();
    WorkingDirectory cwd;
    if (p.file) writeStrip(cwd, p.file, p.width, p.height);
    withRunningClock([&](ClockDialog& clock) {
        // The menu commands count from ID_CHARACTER_FIRST into the list this scan builds, so the
        // file must be written before the scan and the scan made before the command.
        clock.ScanCharacters();
        clock.OnCharacter(p.file ? ID_CHARACTER_FIRST : ID_CHARACTER_BUILTIN);
        EXPECT_NE(clock.m_thread, nullptr);
        // A wait of zero milliseconds just looks at the event: WAIT_TIMEOUT means it is not set,
        // so the thread is not idle.
        EXPECT_EQ(WaitForSingleObject(clock.m_threadIdle, 0), WAIT_TIMEOUT) << "the animation runs again";
        const POINT at = positionOf(clock.m_person);
        EXPECT_EQ(at.x, p.x);
        EXPECT_EQ(at.y, p.y);
    });
}

// The clock is 150 by 150 and the place is half of what the frame leaves free: (150 - 80) / 2 = 35
// and (150 - 120) / 2 = 15. A frame that is too big wraps round in 32 unsigned bits before it is
// halved: 150 - 200 becomes 4294967246, and half of that is 2147483623.
INSTANTIATE_TEST_SUITE_P(Clock, CharacterSwitching,
                         ::testing::Values(Placement{"BuiltIn", nullptr, 0, 0, 37, 25},
                                           Placement{"FiveFramesOf80By120", "pFive05.bmp", 400, 120, 35, 15},
                                           Placement{"FrameWiderThanTheClock", "pWide01.bmp", 200, 100, 2147483623, 25},
                                           Placement{"FrameTallerThanTheClock", "pTall01.bmp", 100, 160, 25,
                                                     2147483643}),
                         [](const ::testing::TestParamInfo<Placement>& info) { return std::string(info.param.name); });

// Runs the work on a clock that shows a five-frame cat, its animation stopped.
void withTheCatChosen(const std::function<void(ClockDialog&)>& work) {
    WorkingDirectory cwd;
    writeStrip(cwd, "pCat05.bmp", 400, 120);
    withRunningClock([&](ClockDialog& clock) {
        clock.ScanCharacters();
        clock.OnCharacter(ID_CHARACTER_FIRST);
        // Choosing a character starts the animation again, so the stop has to come after it. From
        // here on no tick changes the sprite while the work looks at it.
        clock.StopAnimation();
        work(clock);
    });
}

TEST(CharacterSwitchingCommands, TheCurrentCharacterChosenAgainStartsAtItsFirstFrame) {
    withTheCatChosen([](ClockDialog& clock) {
        // A frame other than 0 or 1 is needed here: if the character were kept instead of loaded
        // again, the frame would still be 2 or later and fail the check below.
        clock.m_person.SetFrame(2);
        clock.OnCharacter(ID_CHARACTER_FIRST);
        clock.StopAnimation();
        EXPECT_LE(clock.m_person.GetFrame(), 1u) << "loaded again: frame 0, and at most one tick since";
        EXPECT_EQ(clock.m_person.GetName(), "Cat");
    });
}

TEST(CharacterSwitchingCommands, AnEntryTheListNoLongerHasKeepsTheCharacterAndCentresItAgain) {
    withTheCatChosen([](ClockDialog& clock) {
        // Moves the sprite off its centred place of 35, 15, so that the centring shows. The
        // directory holds one file, so the command below points one past the end of the list.
        clock.m_person.SetPosition(3, 4);
        clock.OnCharacter(ID_CHARACTER_FIRST + 1);
        EXPECT_EQ(clock.m_person.GetName(), "Cat");
        EXPECT_EQ(positionOf(clock.m_person).x, 35);
        EXPECT_EQ(positionOf(clock.m_person).y, 15);
        EXPECT_EQ(WaitForSingleObject(clock.m_threadIdle, 0), WAIT_TIMEOUT) << "restarted";
    });
}

TEST(CharacterSwitchingCommands, AFileGoneSinceTheMenuOpenedGivesTheBoxAndThenPumpkinette) {
    WorkingDirectory cwd;
    writeStrip(cwd, "pCat05.bmp", 400, 120);
    // Both outlive the clock, because the box and its owner are checked after the clock has
    // closed.
    std::vector<platform::testing::ShownMessageBox> boxes;
    HWND shownClock = nullptr;
    withRunningClock([&](ClockDialog& clock) {
        clock.ScanCharacters();
        ::unlink("pCat05.bmp");
        // The main window is set for the time of the command, as the box is expected to have the
        // clock as its owner, and cleared again before the clock object goes away.
        test_support::app().m_pMainWnd = &clock;
        shownClock = clock.m_hWnd;
        platform::testing::CaptureMessageBoxes(&boxes);
        clock.OnCharacter(ID_CHARACTER_FIRST);
        platform::testing::CaptureMessageBoxes(nullptr);
        test_support::app().m_pMainWnd = nullptr;
        // The built-in character has an empty name. Its frame is 75 wide, which gives (150 - 75) /
        // 2 = 37.
        EXPECT_EQ(clock.m_person.GetName(), "");
        EXPECT_EQ(clock.m_person.GetFrameWidth(), 75);
        EXPECT_EQ(positionOf(clock.m_person).x, 37);
        EXPECT_EQ(WaitForSingleObject(clock.m_threadIdle, 0), WAIT_TIMEOUT) << "the clock runs on";
    });
    // An ASSERT, since the lines below read boxes[0], which must exist.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Ошибка запуска Velomire\nНе могу загрузить изображение персонажа");
    EXPECT_EQ(boxes[0].type, MB_ICONERROR);
    EXPECT_EQ(boxes[0].owner, shownClock) << "owned by the shown clock, so it stands above it";
}

// Without the built-in character the clock cannot go on: it ends, with one
// error box, after its end when Pumpkinette was chosen, before the fallback
// when a file failed first.
struct Unloadable {
    const char* name;
    UINT command;
    // Whether the clock is still visible when the box appears; the expected owner of the box
    // follows from it.
    bool clockShownAtTheBox;
};

void PrintTo(const Unloadable& c, std::ostream* out) { *out << c.name; }

class CharacterSwitchingWithoutPumpkinette : public ::testing::TestWithParam<Unloadable> {};

// Both commands end in the same state, so the order is what tells them apart. Choosing Pumpkinette
// ends the clock and then shows the box; a missing file shows the box first, and the fallback that
// fails after it adds no second one.
TEST_P(CharacterSwitchingWithoutPumpkinette, EndsTheClockWithOneBoxAndNoRestart) {
    const Unloadable& c = GetParam();
    WorkingDirectory cwd;
    writeStrip(cwd, "pCat05.bmp", 400, 120);
    std::vector<platform::testing::ShownMessageBox> boxes;
    std::vector<bool> clockShown;
    HWND clockWindow = nullptr;
    const INT_PTR result = withRunningClock([&](ClockDialog& clock) {
        clock.ScanCharacters();
        ::unlink("pCat05.bmp");
        // An override of nullopt makes the bitmap resource missing. It is cleared in the same
        // callback, so that later tests find the built-in character again.
        platform::testing::OverrideResource("BITMAP", IDB_PUMPKINETTE, std::nullopt);
        test_support::app().m_pMainWnd = &clock;
        clockWindow = clock.m_hWnd;
        // The visibility is noted at the moment of the box. Afterwards the window is hidden in
        // both cases, so a later look could not tell them apart.
        platform::testing::CaptureMessageBoxes(&boxes, [&] { clockShown.push_back(IsWindowVisible(clock.m_hWnd)); });
        clock.OnCharacter(c.command);
        platform::testing::CaptureMessageBoxes(nullptr);
        test_support::app().m_pMainWnd = nullptr;
        platform::testing::ClearResourceOverrides();
        EXPECT_FALSE(IsWindowVisible(clock.m_hWnd)) << "the clock's dialog has ended";
        // WAIT_OBJECT_0 means that the idle event is set, the opposite of the check after a switch
        // that works.
        EXPECT_EQ(WaitForSingleObject(clock.m_threadIdle, 0), WAIT_OBJECT_0) << "the animation stays stopped";
    });
    EXPECT_EQ(result, 0);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Ошибка запуска Velomire\nНе могу загрузить изображение персонажа");
    EXPECT_EQ(boxes[0].type, MB_ICONERROR);
    // Comparing whole vectors also checks that the callback ran just once.
    EXPECT_EQ(clockShown, std::vector<bool>{c.clockShownAtTheBox});
    EXPECT_EQ(boxes[0].owner, c.clockShownAtTheBox ? clockWindow : nullptr)
        << "owned by the clock while it shows, by nothing once it has gone";
}

INSTANTIATE_TEST_SUITE_P(Clock, CharacterSwitchingWithoutPumpkinette,
                         ::testing::Values(Unloadable{"PumpkinetteChosen", ID_CHARACTER_BUILTIN, false},
                                           Unloadable{"AFileFailingThenPumpkinette", ID_CHARACTER_FIRST, true}),
                         [](const ::testing::TestParamInfo<Unloadable>& info) { return std::string(info.param.name); });

// The first two numbers in statm are the total and the resident size, counted in pages. With pages
// of 4096 bytes, 300 resident pages give 300 * 4 = 1200.
long residentKilobytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

// Named, so that a failure says which thread was left behind.
std::multiset<std::string> threadNames() {
    // A multiset, because several threads may carry the same name and each has to count.
    std::multiset<std::string> names;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::string name;
        // A thread that ends between the listing and this read leaves the name empty, and the
        // empty name is still counted.
        std::getline(std::ifstream(task.path() / "comm"), name);
        names.insert(name);
    }
    return names;
}

std::string listed(const std::multiset<std::string>& names) {
    std::string list;
    for (const std::string& name : names) list += (list.empty() ? "" : ", ") + name;
    return list;
}

// The sanitizers keep freed memory aside, so resident memory says nothing
// there; their own leak check covers it.
constexpr bool kPlainBuild =
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    false;
#else
    true;
#endif

// Surfaces, bitmaps and threads are all given back: the memory of a thousand
// switches is the memory of ten.
TEST(CharacterSwitchingThreads, AThousandSwitchesWhileTheAnimationTicksLeakNothing) {
    WorkingDirectory cwd;
    writeStrip(cwd, "pCat05.bmp", 400, 120);
    writeStrip(cwd, "pGhost02.bmp", 160, 90);
    withRunningClock([&](ClockDialog& clock) {
        clock.ScanCharacters();
        // The files are listed as Cat, then Ghost, so the loop goes round Cat, Ghost and the
        // built-in character.
        const UINT choices[] = {ID_CHARACTER_FIRST, ID_CHARACTER_FIRST + 1, ID_CHARACTER_BUILTIN};
        long memoryAfterTen = 0;
        std::multiset<std::string> threadsAfterTen;
        platform::testing::GdiObjectCounts objectsAfterTen{};
        for (int i = 0; i < 1000; ++i) {
            clock.OnCharacter(choices[i % 3]);
            // The baseline is taken after the tenth switch, when each choice has been loaded at
            // least three times and first-use costs are paid. 9 % 3 and 999 % 3 are both 0, so the
            // cat is loaded at the baseline and at the end, and the object counts can be compared
            // exactly.
            if (i != 9) continue;
            memoryAfterTen = residentKilobytes();
            threadsAfterTen = threadNames();
            objectsAfterTen = platform::testing::LiveGdiObjects();
        }
        if (kPlainBuild) {
            // The 2048 kilobytes allow for ordinary drift. The cat's strip alone holds 400 * 120 *
            // 3 = 144000 bytes, so losing it at each load would pass the limit after about fifteen
            // loads.
            EXPECT_LT(residentKilobytes() - memoryAfterTen, 2048);
        }
        // Fewer is fine: an idle helper thread of the toolkit's may end
        // meanwhile. A thread that has signalled its end may still be leaving.
        std::multiset<std::string> threadsAtTheEnd = threadNames();
        // Waits at most 100 times 10 milliseconds, one second in all, and stops as soon as the
        // count is back at the baseline.
        for (int wait = 0; wait < 100 && threadsAtTheEnd.size() > threadsAfterTen.size(); ++wait) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            threadsAtTheEnd = threadNames();
        }
        EXPECT_LE(threadsAtTheEnd.size(), threadsAfterTen.size())
            << "after ten: " << listed(threadsAfterTen) << "\nat the end: " << listed(threadsAtTheEnd);
        const platform::testing::GdiObjectCounts objects = platform::testing::LiveGdiObjects();
        EXPECT_EQ(objects.bitmaps, objectsAfterTen.bitmaps);
        EXPECT_EQ(objects.deviceContexts, objectsAfterTen.deviceContexts);
        EXPECT_EQ(clock.m_person.GetName(), "Cat");  // the thousandth choice
    });
}

}  // namespace
