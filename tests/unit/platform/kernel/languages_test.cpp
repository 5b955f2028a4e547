// The resources in the user's interface language: which variant the
// environment chooses, as gettext reads it, and the neutral Russian texts
// byte for byte wherever no variant applies.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "platform/framework.h"
#include "platform/kernel_testing.h"
#include "platform/menu.h"
#include "platform/resources.h"
#include "res/resource_ids.h"
#include "tests/support/test_support.h"

namespace {

// The four variables gettext reads, each set or unset (nullptr).
struct Environment {
    // A list in order of preference, parted by colons, such as "xx:de". The other three name a
    // single locale each.
    const char* language;
    // Goes before lcMessages, which in turn goes before lang.
    const char* lcAll;
    const char* lcMessages;
    const char* lang;
};

// Passes the four values of one case on together, so that a table row can be used as it is.
class UsedEnvironment : public test_support::LanguageEnvironment {
public:
    explicit UsedEnvironment(const Environment& e) : LanguageEnvironment(e.language, e.lcAll, e.lcMessages, e.lang) {}
};

// The text is copied into a std::string before the CString that holds it goes out of scope.
std::string loadString(UINT id) {
    CString text;
    text.LoadString(id);
    return static_cast<const char*>(text);
}

// The texts of menu 134 in template order, as LoadMenu gives them.
std::vector<std::string> menuTexts(HMENU menu) {
    std::vector<std::string> texts;
    // An item's own text comes first, then those of its submenu, then the next item. This flattens
    // the menu into the order of its template, so the two lists can be compared directly.
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        char buffer[256];
        GetMenuStringA(menu, static_cast<UINT>(i), buffer, sizeof buffer, MF_BYPOSITION);
        texts.push_back(buffer);
        // An item without a submenu gives null, which ends the recursion.
        if (HMENU submenu = GetSubMenu(menu, i)) {
            const std::vector<std::string> inner = menuTexts(submenu);
            texts.insert(texts.end(), inner.begin(), inner.end());
        }
    }
    return texts;
}

// The texts are copies, so they outlive the menu destroyed here.
std::vector<std::string> loadedMenuTexts() {
    HMENU menu = LoadMenuA(nullptr, MAKEINTRESOURCE(IDR_CONTEXT_MENU));
    std::vector<std::string> texts = menuTexts(menu);
    DestroyMenu(menu);
    return texts;
}

// The template is already a flat list. An item without text becomes "", so that it still takes its
// place and the positions agree with those of loadedMenuTexts.
std::vector<std::string> neutralMenuTexts() {
    std::vector<std::string> texts;
    for (std::size_t i = 0; i < g_menuTemplates[0].count; ++i)
        texts.push_back(g_menuTemplates[0].items[i].text ? g_menuTemplates[0].items[i].text : "");
    return texts;
}

// One environment and what it should give. When closeItem is null the whole neutral set is
// compared and aboutFirstWords is not read.
struct Choice {
    const char* name;
    Environment environment;
    const char* closeItem;  // what the menu's last item reads; nullptr: every text neutral
    const char* aboutFirstWords;
};

// Lets GoogleTest show a case by its name instead of its raw bytes.
void PrintTo(const Choice& c, std::ostream* out) { *out << c.name; }

class InterfaceLanguage : public ::testing::TestWithParam<Choice> {};

// For a neutral case each string of the table and each menu text is compared in full. For a
// translated one, two samples show which variant was chosen: the last menu text and the beginning
// of the about text.
TEST_P(InterfaceLanguage, GivesItsVariantOrTheNeutralTextsByteForByte) {
    const Choice& c = GetParam();
    const UsedEnvironment used(c.environment);
    if (!c.closeItem) {
        for (std::size_t i = 0; i < g_stringTableSize; ++i)
            EXPECT_EQ(loadString(g_stringTable[i].id), g_stringTable[i].text) << "string " << g_stringTable[i].id;
        std::vector<std::string> expected = neutralMenuTexts();
        EXPECT_EQ(loadedMenuTexts(), expected);
        return;
    }
    EXPECT_EQ(loadedMenuTexts().back(), c.closeItem);
    // Searching backwards from position 0 can match only at the very start, so a result of 0 means
    // that the text begins with these words; more may follow.
    EXPECT_EQ(loadString(IDS_ABOUT_TEXT).rfind(c.aboutFirstWords, 0), 0u) << loadString(IDS_ABOUT_TEXT);
    // Names and commands are never translated: the settings keep their name.
    EXPECT_EQ(loadString(IDS_APP_NAME), "Velomire");
    EXPECT_EQ(loadString(IDS_DATETIME_PROGRAM), "rundll32.exe");
}

constexpr const char* kEnglishAbout = "Velomire 1.0\r\n\r\nAnimated desktop clock";
constexpr const char* kGermanAbout = "Velomire 1.0\r\n\r\nAnimierte Schreibtischuhr";

// A list replaces the locale instead of adding to it: "ja:xx" over de_DE gives neutral texts, not
// German ones. "ru:de" stops at ru, because the neutral texts already are Russian, while "xx:de"
// passes over xx and reaches de. Under C, or with no locale at all, the list is not consulted. A
// region falls back to its plain language, en_GB to English, but not to another region: pt_PT does
// not take the Brazilian texts. The names become test names, so they must be unique and free of
// spaces.
INSTANTIATE_TEST_SUITE_P(
    Resources, InterfaceLanguage,
    ::testing::Values(
        Choice{"Unset", {nullptr, nullptr, nullptr, nullptr}, nullptr, nullptr},
        Choice{"C", {nullptr, nullptr, nullptr, "C"}, nullptr, nullptr},
        Choice{"POSIX", {nullptr, "POSIX", nullptr, "de_DE.UTF-8"}, nullptr, nullptr},
        Choice{"CWithUtf8", {nullptr, nullptr, nullptr, "C.UTF-8"}, nullptr, nullptr},
        Choice{"Russian", {nullptr, nullptr, nullptr, "ru_RU.UTF-8"}, nullptr, nullptr},
        Choice{"English", {nullptr, nullptr, nullptr, "en_US.UTF-8"}, "Close\tAlt+F4", kEnglishAbout},
        Choice{"BritishEnglishTakesEnglish", {nullptr, nullptr, nullptr, "en_GB"}, "Close\tAlt+F4", kEnglishAbout},
        Choice{"German", {nullptr, nullptr, nullptr, "de_DE.UTF-8"}, "Schließen\t\tAlt+F4", kGermanAbout},
        Choice{
            "GermanWithModifier", {nullptr, nullptr, nullptr, "de_DE.UTF-8@euro"}, "Schließen\t\tAlt+F4", kGermanAbout},
        Choice{"LcAllBeforeLcMessagesAndLang",
               {nullptr, "de_AT.UTF-8", "en_US", "ru_RU"},
               "Schließen\t\tAlt+F4",
               kGermanAbout},
        Choice{
            "LcMessagesBeforeLang", {nullptr, nullptr, "en_US.UTF-8", "de_DE.UTF-8"}, "Close\tAlt+F4", kEnglishAbout},
        Choice{"LanguageListSkipsALanguageWithoutVariant",
               {"xx:de", nullptr, nullptr, "en_US.UTF-8"},
               "Schließen\t\tAlt+F4",
               kGermanAbout},
        Choice{"LanguageListBeforeTheLocale", {"en", nullptr, nullptr, "de_DE.UTF-8"}, "Close\tAlt+F4", kEnglishAbout},
        Choice{"EmptyLanguageListLeavesTheLocale",
               {"", nullptr, nullptr, "de_DE.UTF-8"},
               "Schließen\t\tAlt+F4",
               kGermanAbout},
        Choice{"RussianEndsTheLanguageList", {"ru:de", nullptr, nullptr, "de_DE.UTF-8"}, nullptr, nullptr},
        Choice{"LanguageListIgnoredUnderTheCLocale", {"de", nullptr, nullptr, "C"}, nullptr, nullptr},
        Choice{"LanguageListIgnoredWithoutALocale", {"de", nullptr, nullptr, nullptr}, nullptr, nullptr},
        Choice{"LanguageListWithoutAnyVariant", {"ja:xx", nullptr, nullptr, "de_DE.UTF-8"}, nullptr, nullptr},
        Choice{"LanguageWithoutVariant", {nullptr, nullptr, nullptr, "ja_JP.UTF-8"}, nullptr, nullptr},
        Choice{"PortugueseOfPortugalHasNoVariant", {nullptr, nullptr, nullptr, "pt_PT.UTF-8"}, nullptr, nullptr},
        Choice{"BrazilianPortuguese",
               {nullptr, nullptr, nullptr, "pt_BR.UTF-8"},
               "Fechar\tAlt+F4",
               "Velomire 1.0\r\n\r\nRelógio de mesa animado"},
        Choice{"Ukrainian",
               {nullptr, nullptr, nullptr, "uk_UA.UTF-8"},
               "Закрити\tAlt+F4",
               "Velomire 1.0\r\n\r\nАнімований настільний годинник"}),
    [](const ::testing::TestParamInfo<Choice>& info) { return std::string(info.param.name); });

// The fallback works text by text: one untranslated string must not turn the whole interface
// neutral, nor come out empty.
TEST(InterfaceLanguageFallback, ATextWithoutTranslationStaysNeutralBesideTranslatedOnes) {
    const UsedEnvironment german({nullptr, nullptr, nullptr, "de_DE.UTF-8"});
    // The neutral text is replaced by one that the German variant cannot know, as happens when a
    // text is changed before its translation.
    platform::testing::OverrideString(IDS_ERR_FACE, "Ошибка запуска Velomire\nНовый текст без перевода");
    EXPECT_EQ(loadString(IDS_ERR_FACE), "Ошибка запуска Velomire\nНовый текст без перевода");
    // A neighbouring string that was not replaced still comes out in German under the same
    // environment.
    EXPECT_EQ(loadString(IDS_ERR_HANDS).rfind("Fehler beim Start von Velomire\n", 0), 0u);
    // The replacement would otherwise stay for later tests in the same process. The checks above
    // are EXPECT, not ASSERT, so a failure still reaches this line.
    platform::testing::ClearResourceOverrides();
}

// Variants are tried in the order of the list, and the first that has the text wins: German is
// taken here although English also translates the item.
TEST(InterfaceLanguageFallback, EveryVariantOfTheLanguageListIsAskedForEachTextInTurn) {
    ASSERT_GE(g_resourceVariantCount, 2u);
    const UsedEnvironment list({"de:en", nullptr, nullptr, "en_US.UTF-8"});
    // The list alone supplies both variants, de and then en; the locale's en_US adds no third.
    EXPECT_EQ(UserInterfaceVariants().size(), 2u);
    EXPECT_STREQ(LocalizeResourceText("menu 134", "Закрыть\tAlt+F4"), "Schließen\t\tAlt+F4");
    // A text that neither variant knows comes back as it was given.
    EXPECT_STREQ(LocalizeResourceText("menu 134", "Нет такого пункта"), "Нет такого пункта");
    // The translation is looked up under the resource as well as the text, so the same words in
    // another menu stay neutral.
    EXPECT_STREQ(LocalizeResourceText("menu 999", "Закрыть\tAlt+F4"), "Закрыть\tAlt+F4");
}

// The command line's help is English untranslated, as command-line programs
// answer under C, and Russian in Russian.
TEST(CommandLineHelp, SpeaksTheInterfaceLanguageAndEnglishWithoutOne) {
    struct Case {
        Environment environment;
        const char* firstWords;
    } cases[] = {
        {{nullptr, nullptr, nullptr, nullptr}, "An animated analogue desktop clock"},
        {{nullptr, nullptr, nullptr, "C.UTF-8"}, "An animated analogue desktop clock"},
        {{nullptr, nullptr, nullptr, "ja_JP.UTF-8"}, "An animated analogue desktop clock"},
        {{nullptr, nullptr, nullptr, "en_US.UTF-8"}, "An animated analogue desktop clock"},
        {{nullptr, nullptr, nullptr, "ru_RU.UTF-8"}, "Анимированные стрелочные часы"},
        {{"ru:de", nullptr, nullptr, "de_DE.UTF-8"}, "Анимированные стрелочные часы"},
        {{nullptr, nullptr, nullptr, "de_DE.UTF-8"}, "Eine animierte analoge Schreibtischuhr"},
        {{"xx:uk", nullptr, nullptr, "en_US.UTF-8"}, "Анімований стрілковий годинник"},
    };
    for (const Case& c : cases) {
        // Made anew for each row, before the command line is answered, so that the help is chosen
        // under that row's variables.
        const UsedEnvironment used(c.environment);
        std::ostringstream out, err;
        const char* const argv[] = {"velomire", "--help"};
        // The count of 2 includes the program's name. The result must be 0, and the help is then
        // looked for in out, not in err.
        EXPECT_EQ(AnswerCommandLine(2, argv, out, err), 0);
        const std::string help = out.str();
        EXPECT_EQ(help.rfind("Usage: velomire [--help", 0), 0u) << "the usage line stays as the options are";
        // The leading line break makes the words count only at the start of a line, below the
        // usage line, and not somewhere inside the text.
        EXPECT_NE(help.find("\n" + std::string(c.firstWords)), std::string::npos)
            << (c.environment.lang ? c.environment.lang : "unset") << ":\n"
            << help;
    }
}

}  // namespace
