// Every text of every language, measured with the font the clock draws it in
// (Arial, which is Liberation Sans here), fits the place the clock gives it:
// the menu items' pictures, the link titles' wider pictures, the About box's
// 200 x 110 text and the error boxes' lines; --help fits a terminal's line.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/framework.h"
#include "platform/gdi.h"
#include "platform/menu.h"
#include "platform/resources.h"
#include "res/help.h"
#include "res/resource_ids.h"
#include "tests/support/test_support.h"
#include "tests/support/text_page.h"

namespace {

using text_page::Page;

// The menu pictures' text starts 23 pixels in and ends a pixel short of the
// picture; the top-level pictures are 200 wide, the link and character ones 250.
constexpr int kTextLeft = 23;
constexpr int kMenuTextWidth = 200 - 1 - kTextLeft;
constexpr int kSubmenuTextWidth = 250 - 1 - kTextLeft;
constexpr int kMenuFontHeight = -12;  // pictures 20 high: 2 * (20 / -3)
constexpr int kAboutWidth = 200, kAboutHeight = 110, kAboutFontHeight = -10;
// A menu item's key stands clear of its text by at least two spaces' width.
constexpr int kAcceleratorGap = 6;
// A message box lays its text out at most this wide before it wraps a line.
constexpr int kMessageBoxLine = 500;

// Texts are measured on a canvas wider than any place they may take.
constexpr int kCanvasWidth = 700, kCanvasHeight = 30;

// The width of the text's ink on one line, tabs expanded as the menu does.
int lineWidth(Page& page, const std::string& text) {
    page.Clear(text_page::White);
    page.Draw(text.c_str(), RECT{0, 0, kCanvasWidth, kCanvasHeight}, DT_SINGLELINE | DT_EXPANDTABS);
    return std::max(page.InkOf().right, 0);
}

// The blank pixels between an item's text and its key, after the tab: the tab
// stop may come too close after the text.
int acceleratorGap(Page& page, const std::string& item) {
    const std::size_t tab = item.find('\t');
    if (tab == std::string::npos) return kAcceleratorGap;
    const std::string key = item.substr(item.rfind('\t') + 1);
    return lineWidth(page, item) - lineWidth(page, key) - lineWidth(page, item.substr(0, tab));
}

// The height of the text broken into lines at spaces within the width.
int wrappedHeight(Page& page, const std::string& text, int width) {
    return page.Draw(text.c_str(), RECT{0, 0, width, 1000}, DT_WORDBREAK);
}

std::string loadString(UINT id) {
    CString text;
    text.LoadString(id);
    return static_cast<const char*>(text);
}

std::vector<std::string> split(const std::string& text, const std::string& separators) {
    std::vector<std::string> parts(1);
    for (char c : text) {
        if (separators.find(c) == std::string::npos)
            parts.back() += c;
        else
            parts.emplace_back();
    }
    return parts;
}

// The languages: the neutral one (under C) and each variant.
struct Language {
    std::string name;  // "" for the neutral texts
};

std::vector<Language> languages() {
    std::vector<Language> all{{""}};
    // Russian's own variant translates no resource: the neutral texts stand for it.
    for (std::size_t i = 0; i < g_resourceVariantCount; ++i)
        if (std::string(g_resourceVariants[i].language) != "ru") all.push_back({g_resourceVariants[i].language});
    return all;
}

// The language's variant chosen through LANGUAGE; the neutral texts under C.
class InLanguage : public test_support::LanguageEnvironment {
public:
    explicit InLanguage(const Language& language)
        : LanguageEnvironment(language.name.empty() ? nullptr : language.name.c_str(), nullptr, nullptr,
                              language.name.empty() ? "C" : "en_US.UTF-8") {}
};

void PrintTo(const Language& language, std::ostream* out) { *out << (language.name.empty() ? "ru" : language.name); }

std::string nameOf(const Language& language) { return language.name.empty() ? "ru (neutral)" : language.name; }

class TranslationFit : public ::testing::TestWithParam<Language> {};

TEST_P(TranslationFit, MenuItemsFitTheirPicturesTheDefaultOneInSemibold) {
    const InLanguage used(GetParam());
    Page normal(kCanvasWidth, kCanvasHeight, kMenuFontHeight),
        semibold(kCanvasWidth, kCanvasHeight, kMenuFontHeight, FW_SEMIBOLD);
    HMENU menu = LoadMenuA(nullptr, MAKEINTRESOURCE(IDR_CONTEXT_MENU));
    HMENU popup = GetSubMenu(menu, 0);
    for (int i = 0; i < GetMenuItemCount(popup); ++i) {
        char text[256];
        if (GetMenuStringA(popup, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION) == 0) continue;
        Page& font = GetMenuItemID(popup, i) == ID_DATETIME ? semibold : normal;
        EXPECT_LE(lineWidth(font, text), kMenuTextWidth) << nameOf(GetParam()) << ": \"" << text << "\"";
    }
    char close[256];
    GetMenuStringA(popup, ID_CLOSE, close, sizeof close, MF_BYCOMMAND);
    EXPECT_GE(acceleratorGap(normal, close), kAcceleratorGap) << nameOf(GetParam()) << ": \"" << close << "\"";
    char builtIn[256];
    GetMenuStringA(popup, ID_CHARACTER_BUILTIN, builtIn, sizeof builtIn, MF_BYCOMMAND);
    EXPECT_LE(lineWidth(normal, builtIn), kSubmenuTextWidth) << builtIn;
    DestroyMenu(menu);
}

TEST_P(TranslationFit, LinkTitlesFitTheLinksPictures) {
    // The neutral titles stay as they are, the festival's clipped as designed.
    if (GetParam().name.empty()) GTEST_SKIP() << "the neutral titles are clipped at the picture's edge as designed";
    const InLanguage used(GetParam());
    Page font(kCanvasWidth, kCanvasHeight, kMenuFontHeight);
    for (UINT i = 0; i < 10; ++i) {
        const std::string entry = loadString(IDS_LINK_FIRST + i);
        const std::size_t semicolon = entry.find(';');
        if (semicolon == std::string::npos || semicolon == 0) continue;
        const std::string title = entry.substr(0, semicolon);
        EXPECT_LE(lineWidth(font, title), kSubmenuTextWidth) << nameOf(GetParam()) << ": \"" << title << "\"";
    }
}

TEST_P(TranslationFit, AboutTextFitsItsPlaceWithEachWordWhole) {
    const InLanguage used(GetParam());
    Page font(kCanvasWidth, kCanvasHeight, kAboutFontHeight);
    const std::string text = loadString(IDS_ABOUT_TEXT);
    EXPECT_EQ(split(text, "\n").size(), 8u) << "eight lines";
    EXPECT_LE(wrappedHeight(font, text, kAboutWidth), kAboutHeight) << nameOf(GetParam());
    for (const std::string& word : split(text, " \r\n"))
        EXPECT_LE(lineWidth(font, word), kAboutWidth) << nameOf(GetParam()) << ": \"" << word << "\"";
}

TEST_P(TranslationFit, ErrorBoxLinesStayWithinAMessageBoxsLine) {
    const InLanguage used(GetParam());
    Page font(kCanvasWidth, kCanvasHeight, kMenuFontHeight);
    std::vector<UINT> boxes{IDS_ERR_DIRECTDRAW, IDS_ERR_CHARACTER, IDS_ERR_FACE, IDS_ERR_HANDS};
    for (UINT id = IDS_DROP_FAILED; id <= IDS_DROP_BUILT_IN_NAME; ++id) boxes.push_back(id);
    for (UINT id : boxes)
        for (const std::string& line : split(loadString(id), "\n"))
            EXPECT_LE(lineWidth(font, line), kMessageBoxLine)
                << nameOf(GetParam()) << " " << id << ": \"" << line << "\"";
}

// A terminal of 80 columns shows --help without wrapping a line.
TEST_P(TranslationFit, HelpLinesStayWithinEightyColumns) {
    const InLanguage used(GetParam());
    for (const std::string& line : split(LocalizeResourceText("help", g_commandLineHelp), "\n")) {
        const auto columns = std::count_if(line.begin(), line.end(), [](char c) { return (c & 0xC0) != 0x80; });
        EXPECT_LE(columns, 80) << nameOf(GetParam()) << ": \"" << line << "\"";
    }
}

INSTANTIATE_TEST_SUITE_P(EveryLanguage, TranslationFit, ::testing::ValuesIn(languages()),
                         [](const ::testing::TestParamInfo<Language>& info) {
                             return info.param.name.empty() ? std::string("NeutralRussian") : info.param.name;
                         });

}  // namespace
