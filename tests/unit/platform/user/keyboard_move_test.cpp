// The window manager's own keyboard move: arrow steps, the pointer followed,
// Enter or a click ending it where the window is, Esc putting it back.
#include "platform/user/keyboard_move.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/user/window_internal.h"
#include "platform/user_testing.h"

namespace {

using platform::KeyboardMove;
using platform::native::KeyName;

// Tests the move first as a bare KeyboardMove, then through a real window. Begin takes the
// window's place, and Key, PointerMoved and Clicked each answer with a Step: moveTo is the place
// to put the window, empty if it stays, and ends tells whether the move is over. KeyboardMove
// touches no window itself; the caller applies the step. In the window test SC_MOVE starts the
// move, and the messages Record collects show which input still reaches the window.
constexpr POINT kStart{100, 200};

struct MoveKeyCase {
    const char* name;
    KeyName key;
    // Empty means the window must be left where it is, which differs from a move to the same
    // place.
    std::optional<POINT> moveTo;  // from a window at 116, 200
    bool ends;
};

// GoogleTest finds this by argument type and prints the case's name in place of its raw bytes.
void PrintTo(const MoveKeyCase& c, std::ostream* out) { *out << c.name; }

class KeyboardMoveKeys : public ::testing::TestWithParam<MoveKeyCase> {};

// Two steps right first, so that Esc's way back is a real one.
TEST_P(KeyboardMoveKeys, StepTheWindowOrEndTheMove) {
    const MoveKeyCase& c = GetParam();
    KeyboardMove move;
    move.Begin(kStart);
    move.Key(KeyName::Right, kStart);
    // Arrow steps count from the place passed in, not from the one given to Begin: Left at 116
    // gives 108, where counting from kStart would give 92. Escape does the opposite and answers
    // kStart, whatever the current place.
    const KeyboardMove::Step step = move.Key(c.key, POINT{116, 200});
    // Stops the test here on a mismatch, so the dereference of step.moveTo below never meets an
    // empty optional.
    ASSERT_EQ(step.moveTo.has_value(), c.moveTo.has_value());
    if (c.moveTo) {
        EXPECT_EQ(step.moveTo->x, c.moveTo->x);
        EXPECT_EQ(step.moveTo->y, c.moveTo->y);
    }
    EXPECT_EQ(step.ends, c.ends);
    EXPECT_EQ(move.Active(), !c.ends);
}

INSTANTIATE_TEST_SUITE_P(
    Window, KeyboardMoveKeys,
    ::testing::Values(MoveKeyCase{"LeftStepsEightPixelsLeft", KeyName::Left, POINT{108, 200}, false},
                      MoveKeyCase{"RightStepsEightPixelsRight", KeyName::Right, POINT{124, 200}, false},
                      MoveKeyCase{"UpStepsEightPixelsUp", KeyName::Up, POINT{116, 192}, false},
                      MoveKeyCase{"DownStepsEightPixelsDown", KeyName::Down, POINT{116, 208}, false},
                      MoveKeyCase{"EnterEndsWhereTheWindowIs", KeyName::Enter, std::nullopt, true},
                      MoveKeyCase{"EscPutsTheWindowBackWhereItWas", KeyName::Escape, kStart, true},
                      MoveKeyCase{"ALetterDoesNothing", KeyName::Letter, std::nullopt, false}),
    [](const ::testing::TestParamInfo<MoveKeyCase>& info) { return std::string(info.param.name); });

TEST(KeyboardMove, TheWindowFollowsThePointerFromItsFirstMotion) {
    KeyboardMove move;
    move.Begin(kStart);
    // The first motion only fixes the pointer's reference point, so the window does not jump to a
    // pointer that was far away. From 500, 500 to 510, 495 is +10, -5, which takes 100, 200 to
    // 110, 195.
    const auto first = move.PointerMoved(POINT{500, 500}).moveTo.value();
    EXPECT_EQ(first.x, kStart.x);
    EXPECT_EQ(first.y, kStart.y);
    const auto next = move.PointerMoved(POINT{510, 495}).moveTo.value();
    EXPECT_EQ(next.x, 110);
    EXPECT_EQ(next.y, 195);
}

TEST(KeyboardMove, AClickEndsItWhereTheWindowIsAndTheNextMoveStartsAfresh) {
    KeyboardMove move;
    move.Begin(kStart);
    move.PointerMoved(POINT{500, 500});
    // A click keeps the place already reached, so the step ends the move without a moveTo.
    const KeyboardMove::Step click = move.Clicked();
    EXPECT_TRUE(click.ends);
    EXPECT_FALSE(click.moveTo.has_value());
    EXPECT_FALSE(move.Active());
    move.Begin(POINT{0, 0});
    // Had 500, 500 survived as the reference, this motion would give 0 + 10 - 500 = -490 instead
    // of 0.
    const auto first = move.PointerMoved(POINT{10, 10}).moveTo.value();
    EXPECT_EQ(first.x, 0) << "the last move's pointer is forgotten";
    EXPECT_EQ(first.y, 0);
}

// The messages a window gets while the move runs and after.
std::vector<UINT> g_messages;

// HTCLIENT as the answer to WM_NCHITTEST makes a press count as one in the client area, so it
// arrives as WM_LBUTTONDOWN. The non-client press is recorded too, so that a press let through
// either way is noticed.
LRESULT Record(void*, UINT message, WPARAM, LPARAM) {
    if (message == WM_KEYDOWN || message == WM_LBUTTONDOWN || message == WM_NCLBUTTONDOWN)
        g_messages.push_back(message);
    return message == WM_NCHITTEST ? HTCLIENT : 0;
}

// Reads the place from the native window, so the tests see steps that were really applied, not
// merely computed.
POINT placeOf(HWND window) {
    const RECT at = window->native->Rect();
    return POINT{at.left, at.top};
}

// Where the window manager offers no move of its own (as here, headless),
// SC_MOVE starts ours: it takes the keys and the press from the window,
// whose messages the clock would otherwise answer (Esc closes it).
TEST(WindowKeyboardMove, TakesTheKeysAndThePressUntilItEndsAndEscPutsTheWindowBack) {
    platform::testing::StartGuiForTests();
    // The list is global and outlives a test, so it is emptied before the window can record
    // anything.
    g_messages.clear();
    HWND window = CreatePlatformWindow(Record, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    SetWindowPos(window, nullptr, 100, 200, 50, 50, 0);
    ShowWindow(window, SW_SHOWNORMAL);
    DefWindowProcA(window, WM_SYSCOMMAND, SC_MOVE, MAKELPARAM(120, 220));
    // Two steps right and one down take 100, 200 to 116, 208. The letter moves nothing, but the
    // move must swallow it as well.
    for (KeyName key : {KeyName::Right, KeyName::Right, KeyName::Down, KeyName::Letter})
        window->Key(platform::native::KeyInput{key, key == KeyName::Letter ? 'Q' : '\0'});
    EXPECT_EQ(placeOf(window).x, 116);
    EXPECT_EQ(placeOf(window).y, 208);
    window->Key(platform::native::KeyInput{KeyName::Escape});
    EXPECT_EQ(placeOf(window).x, 100);
    EXPECT_EQ(placeOf(window).y, 200);
    EXPECT_TRUE(g_messages.empty()) << "the move let a key through";

    // The same key that ended the move now reaches the window as an ordinary key press.
    window->Key(platform::native::KeyInput{KeyName::Escape});
    EXPECT_EQ(g_messages, std::vector<UINT>{WM_KEYDOWN}) << "the move is over";

    g_messages.clear();
    // Escape left the window at 100, 200, so the one step left in this second move ends at 92.
    DefWindowProcA(window, WM_SYSCOMMAND, SC_MOVE, MAKELPARAM(120, 220));
    const platform::native::MouseInput press{platform::native::MouseAction::Press, platform::native::MouseButton::Left,
                                             POINT{120, 220}, POINT{20, 20}};
    window->Key(platform::native::KeyInput{KeyName::Left});
    window->Mouse(press);
    EXPECT_EQ(placeOf(window).x, 92) << "a click ends the move where the window is";
    EXPECT_TRUE(g_messages.empty()) << "the click that ends the move is the move's";
    // The identical press is sent again: the first was used up in ending the move, this one is the
    // window's.
    window->Mouse(press);
    EXPECT_EQ(g_messages, std::vector<UINT>{WM_LBUTTONDOWN});
    DestroyWindow(window);
}

}  // namespace
