// The About box's text: where it is drawn, and what a missing or overlong one
// leaves on the panel.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <ostream>
#include <string>

#include "menu/about_dialog.h"
#include "platform/kernel_testing.h"
#include "platform/user_testing.h"
#include "res/resource_ids.h"

namespace {

// The place of the text in the box, and the box's size.
constexpr RECT kTextPlace{160, 20, 360, 130};
constexpr int kWidth = 370, kHeight = 150;

struct Ink {
    int inside = 0;
    int outside = 0;
    int right = -1;  // the rightmost inked column
};

// Pixels of the panel right of the picture that differ from its background,
// inside and outside the text's place.
Ink panelInk(HWND box) {
    int width = 0, height = 0;
    const auto pixels = platform::testing::PaintedPixels(box, &width, &height);
    Ink ink;
    if (width != kWidth || height != kHeight) return Ink{0, -1, -1};
    const std::uint32_t background = pixels[static_cast<std::size_t>(140) * width + 155];
    for (int y = 0; y < height; ++y)
        for (int x = 150; x < width; ++x) {
            const std::uint32_t pixel = pixels[static_cast<std::size_t>(y) * width + x];
            if (pixel >> 24 == 0 || pixel == background) continue;  // outside the shape, or the panel
            const bool inside =
                x >= kTextPlace.left && x < kTextPlace.right && y >= kTextPlace.top && y < kTextPlace.bottom;
            ++(inside ? ink.inside : ink.outside);
            if (inside && x > ink.right) ink.right = x;
        }
    return ink;
}

struct AboutText {
    const char* name;
    bool replaced;                    // else the program's own text
    std::optional<std::string> text;  // the replacement; none: the string is missing
    bool drawn;
};

void PrintTo(const AboutText& c, std::ostream* out) { *out << c.name; }

class AboutBoxText : public ::testing::TestWithParam<AboutText> {};

TEST_P(AboutBoxText, IsDrawnRightAlignedWithinItsPlaceOnThePanelAndNowhereElse) {
    const AboutText& c = GetParam();
    platform::testing::StartGuiForTests();
    if (c.replaced) platform::testing::OverrideString(IDS_ABOUT_TEXT, c.text);
    AboutDialog about;
    Ink ink;
    platform::testing::RunSoon([&] {
        ink = panelInk(about.m_hWnd);
        about.SendMessage(WM_COMMAND, IDCANCEL);
    });
    about.DoModal();
    platform::testing::ClearResourceOverrides();
    EXPECT_EQ(ink.outside, 0);
    EXPECT_EQ(ink.inside > 0, c.drawn) << ink.inside;
    if (c.drawn) {
        EXPECT_GE(ink.right, kTextPlace.right - 6) << "right-aligned";
    }
}

std::string manyLines() {
    std::string text;
    for (int line = 0; line < 30; ++line) text += "Velomire Velomire Velomire Velomire Velomire Velomire\r\n";
    return text;
}

INSTANTIATE_TEST_SUITE_P(Clock, AboutBoxText,
                         ::testing::Values(AboutText{"TheProgramsOwn", false, std::nullopt, true},
                                           AboutText{"LongerThanThePanel", true, manyLines(), true},
                                           AboutText{"Missing", true, std::nullopt, false}),
                         [](const ::testing::TestParamInfo<AboutText>& info) { return std::string(info.param.name); });

}  // namespace
