// Characters made off the window's thread: each result handed back on the
// window's thread, in the order of the pictures; an abandon that waits for
// what is under way and leaves neither a result to come nor a half-made file.
#include "clock/character_making.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/native/native.h"
#include "platform/user_testing.h"
#include "tests/support/picture_fixtures.h"
#include "tests/support/working_directory.h"

namespace {

using test_support::WorkingDirectory;

constexpr UINT kMade = WM_USER + 7;

// Procedure fills it through the window's owner pointer, so it must outlive the window. The
// fixture builds it on the test's thread, which also runs the event loop, and that makes
// windowThread the right thread to compare with.
struct Heard {
    explicit Heard(CharacterMaking* making) : making(making) {}
    CharacterMaking* making;
    std::thread::id windowThread = std::this_thread::get_id();
    std::vector<MadeFromPicture> made;
    int messages = 0;
    bool elsewhere = false;  // a message on another thread
};

// One message takes out whatever is ready, so several results may come with a single message and a
// later one may find none. The tests therefore count results in made, and use messages only to see
// whether something was announced.
LRESULT Procedure(void* owner, UINT message, WPARAM, LPARAM) {
    if (message != kMade) return 0;
    auto& heard = *static_cast<Heard*>(owner);
    ++heard.messages;
    heard.elsewhere = heard.elsewhere || std::this_thread::get_id() != heard.windowThread;
    while (auto next = heard.making->TakeNext()) heard.made.push_back(*next);
    return 0;
}

// Lets the event loop deliver what was posted, for a while.
void DeliverPosted(int milliseconds = 50) {
    platform::native::ModalLoop loop;
    // Posted messages reach Procedure only while a loop runs. The quit is queued with the delay,
    // so Run returns after about that time whether or not something was delivered.
    platform::native::RunOnUiThread([&] { loop.Quit(); }, milliseconds);
    loop.Run();
}

class CharacterMakingThread : public ::testing::Test {
protected:
    static void SetUpTestSuite() { platform::testing::StartGuiForTests(); }

    CharacterOrder order(const std::string& file, const std::string& bytes) {
        cwd.writeFile(file, bytes);
        return CharacterOrder{cwd.path(file), std::nullopt, 0, false, cwd.userFolder(), "Pumpkinette", {}, {}};
    }
    // Members are destroyed in reverse order: making goes before cwd, so the folder its thread
    // reads and writes still stands while that thread ends.
    WorkingDirectory cwd;
    CharacterMaking making;
    Heard heard{&making};
};

TEST_F(CharacterMakingThread, ResultsComeBackOnTheWindowsThreadInTheOrderOfThePictures) {
    HWND window = CreatePlatformWindow(Procedure, nullptr, &heard);
    const std::string png = fixtures::Png(fixtures::Image(8, 8, fixtures::Rgba{200, 30, 30, 255}));
    making.Add(window, kMade, {order("Robin.png", png), order("notes.txt", "no picture"), order("Wren.png", png)});
    making.Add(window, kMade, {order("Finch.png", png)});
    EXPECT_TRUE(making.Busy());
    // Up to 200 rounds of 20 ms give about four seconds, and the loop ends as soon as the fourth
    // result is in.
    for (int i = 0; i < 200 && heard.made.size() < 4; ++i) DeliverPosted(20);
    ASSERT_EQ(heard.made.size(), 4u);
    EXPECT_FALSE(heard.elsewhere);
    EXPECT_EQ(heard.made[0].made.name, "Robin");
    EXPECT_EQ(heard.made[1].made.refusal, CharacterRefusal::Unsupported);
    EXPECT_EQ(heard.made[2].made.name, "Wren");
    EXPECT_EQ(heard.made[3].made.name, "Finch");
    EXPECT_EQ(heard.made[2].drop, heard.made[0].drop) << "one drop";
    EXPECT_NE(heard.made[3].drop, heard.made[0].drop) << "the next";
    EXPECT_FALSE(making.Busy());
    DestroyWindow(window);
}

TEST_F(CharacterMakingThread, AnAbandonLeavesNoResultToComeAndNoHalfMadeFile) {
    HWND window = CreatePlatformWindow(Procedure, nullptr, &heard);
    std::vector<CharacterOrder> orders;
    const std::string gif = fixtures::GifOfTinyFrames(1024, 1024, 30);
    for (int i = 0; i < 20; ++i) orders.push_back(order("Spark" + std::to_string(i) + ".gif", gif));
    making.Add(window, kMade, std::move(orders));
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    making.Abandon();
    EXPECT_FALSE(making.Busy());
    EXPECT_FALSE(making.TakeNext().has_value());
    // The loop has not run since Add, so results finished during the sleep may have been announced
    // but not yet delivered. Those must stay silent too.
    const int before = heard.messages;
    DeliverPosted(100);
    EXPECT_EQ(heard.messages, before) << "nothing is announced after the abandon";
    for (const std::string& file : cwd.userFiles()) EXPECT_TRUE(file.ends_with(".bmp")) << file << " is half made";
    EXPECT_LT(cwd.userFiles().size(), 20u);
    DestroyWindow(window);
}

TEST_F(CharacterMakingThread, OneDestroyedWhileItWorksWaitsForItsThread) {
    auto working = std::make_unique<CharacterMaking>();
    HWND window = CreatePlatformWindow(Procedure, nullptr, &heard);
    working->Add(window, kMade, {order("Lark.gif", fixtures::GifOfTinyFrames(1024, 1024, 30))});
    working.reset();
    DeliverPosted(100);
    // heard still points to the fixture's own idle making, so results are not looked at here; the
    // count alone shows that no message came after the destruction.
    EXPECT_EQ(heard.messages, 0);
    DestroyWindow(window);
}

}  // namespace
