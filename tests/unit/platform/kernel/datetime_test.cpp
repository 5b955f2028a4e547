// Long date and time in the user's locale, with Windows' calling convention.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "platform/datetime.h"

namespace {

// The fields run year, month, weekday, day, hour, minute, second, millisecond, and the weekday
// counts from Sunday as 0. So 4 is Thursday and 17 the day of the month.
constexpr SYSTEMTIME kMorning{2026, 12, 4, 17, 10, 10, 30, 0};
// The same day after noon: hour 22 must come out as 10 PM on a 12-hour clock, and the one-digit
// minute and second must keep their leading zero, 22:05:09.
constexpr SYSTEMTIME kEvening{2026, 12, 4, 17, 22, 5, 9, 0};

// Sets the three locale variables for one test and restores them afterwards.
class LocaleEnvironment : public ::testing::Test {
protected:
    void SetUp() override {
        // The value is copied into a string because the pointer from getenv may no longer hold
        // once setenv changes the variable. An unset variable is kept as nullopt, apart from one
        // set to an empty text.
        for (const char* name : kVariables) {
            const char* value = std::getenv(name);
            m_saved.push_back(value ? std::optional<std::string>(value) : std::nullopt);
        }
    }
    void TearDown() override {
        // Entry i of m_saved belongs to entry i of kVariables. A variable that was unset before
        // the test is removed again, not left empty.
        for (std::size_t i = 0; i < m_saved.size(); ++i) set(kVariables[i], m_saved[i] ? m_saved[i]->c_str() : nullptr);
    }
    // A null value removes the variable, while "" sets it to an empty text. The tests on
    // precedence need both states.
    static void set(const char* name, const char* value) {
        if (value) ::setenv(name, value, 1);
        else ::unsetenv(name);
    }
    // All three variables are written on each call, so neither an earlier case nor the environment
    // the tests were started from can decide the result.
    static void use(const char* lcAll, const char* lcTime, const char* lang) {
        set("LC_ALL", lcAll);
        set("LC_TIME", lcTime);
        set("LANG", lang);
    }
    // The returned length counts the closing NUL, which is cut off here: 27 for the Russian date
    // gives a string of 26 bytes. A result of 0 becomes "<failed>", which no expectation equals,
    // so a refused call shows up as a plain mismatch.
    static std::string date(const SYSTEMTIME& day) {
        char buffer[128];
        const int length = GetDateFormatA(LOCALE_USER_DEFAULT, DATE_LONGDATE, &day, nullptr, buffer, sizeof buffer);
        return length > 0 ? std::string(buffer, static_cast<std::size_t>(length - 1)) : "<failed>";
    }
    // Works as date() does. Flags of 0 ask for the time with its seconds, so "10:10:30" comes back
    // as 9 and is kept as 8 characters.
    static std::string time(const SYSTEMTIME& moment) {
        char buffer[128];
        const int length = GetTimeFormatA(LOCALE_USER_DEFAULT, 0, &moment, nullptr, buffer, sizeof buffer);
        return length > 0 ? std::string(buffer, static_cast<std::size_t>(length - 1)) : "<failed>";
    }

private:
    // SetUp and TearDown both go by this order, which ties each saved value to its name.
    static constexpr const char* kVariables[] = {"LC_ALL", "LC_TIME", "LANG"};
    std::vector<std::optional<std::string>> m_saved;
};

// Only LANG is set, so each row tests one locale's own pattern. The morning and evening times
// together tell a 12-hour clock from a 24-hour one.
TEST_F(LocaleEnvironment, FormatsTheLongDateAndTheTimeOfTheUsersLocale) {
    struct Case {
        const char* locale;
        const char* date;
        const char* morning;
        const char* evening;
    } cases[] = {
        {"ru_RU.UTF-8", "17 декабря 2026 г.", "10:10:30", "22:05:09"},
        {"en_US.UTF-8", "Thursday, December 17, 2026", "10:10:30 AM", "10:05:09 PM"},
        // Weekday kept where the month is not declined, dropped where it is.
        {"de_DE.UTF-8", "Donnerstag, 17. Dezember 2026", "10:10:30", "22:05:09"},
        {"uk_UA.UTF-8", "17 грудня 2026 р.", "10:10:30", "22:05:09"},
        {"pl_PL", "17 grudnia 2026", "10:10:30", "22:05:09"},
        // The time zone goes with its brackets, and also when it leads.
        {"es_ES.UTF-8", "jueves, 17 de diciembre de 2026", "10:10:30", "22:05:09"},
        {"zh_CN.UTF-8", "2026年12月17日星期四", "10:10:30", "22:05:09"},
    };
    for (const Case& c : cases) {
        use(nullptr, nullptr, c.locale);
        EXPECT_EQ(date(kMorning), c.date) << c.locale;
        EXPECT_EQ(time(kMorning), c.morning) << c.locale;
        EXPECT_EQ(time(kEvening), c.evening) << c.locale;
    }
}

// The tool tip asks every second: a new day, and a day gone back to, show
// at the next call.
TEST_F(LocaleEnvironment, EachCallShowsTheDayItIsGiven) {
    use(nullptr, nullptr, "ru_RU.UTF-8");
    // 1 January 2027 is a Friday, weekday 5. Day, month and year all differ from kMorning, so a
    // text kept from the call before would fail the second check, and one kept from the new day
    // would fail the third.
    const SYSTEMTIME newYear{2027, 1, 5, 1, 0, 0, 0, 0};
    EXPECT_EQ(date(kMorning), "17 декабря 2026 г.");
    EXPECT_EQ(date(newYear), "1 января 2027 г.");
    EXPECT_EQ(date(kMorning), "17 декабря 2026 г.");
}

TEST_F(LocaleEnvironment, TakesLcAllThenLcTimeThenLang) {
    // The AM suffix shows which variable won: en_US writes "10:10:30 AM", ru_RU and the C locale
    // write "10:10:30". In the first row LC_ALL alone names en_US, so the suffix can only come
    // from there.
    struct Case {
        const char* lcAll;
        const char* lcTime;
        const char* lang;
        const char* time;
    } cases[] = {
        {"en_US.UTF-8", "ru_RU.UTF-8", "ru_RU.UTF-8", "10:10:30 AM"},
        {nullptr, "en_US.UTF-8", "ru_RU.UTF-8", "10:10:30 AM"},
        {"", "", "en_US.UTF-8", "10:10:30 AM"},  // empty counts as not set
        {nullptr, "ru_RU.UTF-8", "en_US.UTF-8", "10:10:30"},
        {nullptr, nullptr, nullptr, "10:10:30"},  // the C locale
    };
    for (const Case& c : cases) {
        use(c.lcAll, c.lcTime, c.lang);
        EXPECT_EQ(time(kMorning), c.time) << (c.lcAll ? c.lcAll : "-") << " " << (c.lcTime ? c.lcTime : "-");
    }
    // The time alone cannot tell the C locale from the Russian one, so the date is checked too.
    // Its order, day before month, also differs from the "December 17" of en_US.
    use(nullptr, nullptr, nullptr);
    EXPECT_EQ(date(kMorning), "Thursday, 17 December 2026");
}

TEST_F(LocaleEnvironment, FollowsWindowsCallingConvention) {
    use(nullptr, nullptr, "ru_RU.UTF-8");
    const std::string expected = "17 декабря 2026 г.";
    // A null buffer with size 0 asks only for the space needed. Cyrillic letters take two bytes
    // each in UTF-8, so these 18 characters make 26 bytes, 27 with the NUL.
    const int needed = GetDateFormatA(LOCALE_USER_DEFAULT, DATE_LONGDATE, &kMorning, nullptr, nullptr, 0);
    EXPECT_EQ(needed, static_cast<int>(expected.size()) + 1) << "bytes of UTF-8 with the NUL";

    // The buffer has exactly the size asked for, and the filler would show any byte that was not
    // written.
    std::string buffer(static_cast<std::size_t>(needed), '#');
    EXPECT_EQ(GetDateFormatA(LOCALE_USER_DEFAULT, DATE_LONGDATE, &kMorning, nullptr, buffer.data(), needed), needed);
    // The NUL is added to the expected text so that the last of the 27 bytes is compared as well.
    EXPECT_EQ(buffer, expected + '\0');

    // With 26 bytes the text itself would fit but its NUL would not. The call must then return 0
    // and write nothing, not even a shortened text.
    std::string tooSmall(static_cast<std::size_t>(needed - 1), '#');
    EXPECT_EQ(GetDateFormatA(LOCALE_USER_DEFAULT, DATE_LONGDATE, &kMorning, nullptr, tooSmall.data(), needed - 1), 0);
    EXPECT_EQ(tooSmall, std::string(static_cast<std::size_t>(needed - 1), '#')) << "left untouched";

    char clock[16];
    // Eight characters and the NUL. The next call names 9 as the size although the array holds 16,
    // to test the exact fit.
    EXPECT_EQ(GetTimeFormatA(LOCALE_USER_DEFAULT, 0, &kMorning, nullptr, nullptr, 0), 9);
    EXPECT_EQ(GetTimeFormatA(LOCALE_USER_DEFAULT, 0, &kMorning, nullptr, clock, 9), 9);
    EXPECT_STREQ(clock, "10:10:30");
}

// Each call departs from an accepted one in a single argument, so the 0 it returns can be put down
// to that argument.
TEST_F(LocaleEnvironment, RefusesWhatItDoesNotOffer) {
    use(nullptr, nullptr, "en_US.UTF-8");
    char buffer[64];
    const int size = sizeof buffer;
    // A day of 30 is fine in other months, so refusing it takes the length of February, not just a
    // limit of 31.
    const SYSTEMTIME february30{2026, 2, 0, 30, 10, 0, 0, 0};
    const SYSTEMTIME month13{2026, 13, 0, 1, 10, 0, 0, 0};
    // The first hour past the range 0 to 23; the second of 60 below is likewise one past its
    // limit.
    const SYSTEMTIME hour24{2026, 12, 4, 17, 24, 0, 0, 0};
    const SYSTEMTIME second60{2026, 12, 4, 17, 10, 0, 60, 0};
    EXPECT_EQ(GetDateFormatA(LOCALE_USER_DEFAULT, DATE_LONGDATE, &february30, nullptr, buffer, size), 0);
    EXPECT_EQ(GetDateFormatA(LOCALE_USER_DEFAULT, DATE_LONGDATE, &month13, nullptr, buffer, size), 0);
    EXPECT_EQ(GetDateFormatA(LOCALE_USER_DEFAULT, DATE_LONGDATE, nullptr, nullptr, buffer, size), 0);
    EXPECT_EQ(GetDateFormatA(LOCALE_USER_DEFAULT, 0, &kMorning, nullptr, buffer, size), 0) << "short date";
    EXPECT_EQ(GetDateFormatA(LOCALE_USER_DEFAULT, DATE_LONGDATE, &kMorning, "yyyy", buffer, size), 0);
    EXPECT_EQ(GetDateFormatA(0x0419, DATE_LONGDATE, &kMorning, nullptr, buffer, size), 0) << "a named locale";
    // A negative size is refused and not taken as a question for the length.
    EXPECT_EQ(GetDateFormatA(LOCALE_USER_DEFAULT, DATE_LONGDATE, &kMorning, nullptr, buffer, -1), 0);
    // A null buffer asks for the length only together with size 0; with any other size it is an
    // error.
    EXPECT_EQ(GetDateFormatA(LOCALE_USER_DEFAULT, DATE_LONGDATE, &kMorning, nullptr, nullptr, size), 0);
    EXPECT_EQ(GetTimeFormatA(LOCALE_USER_DEFAULT, 0, &hour24, nullptr, buffer, size), 0);
    EXPECT_EQ(GetTimeFormatA(LOCALE_USER_DEFAULT, 0, &second60, nullptr, buffer, size), 0);
    EXPECT_EQ(GetTimeFormatA(LOCALE_USER_DEFAULT, 2, &kMorning, nullptr, buffer, size), 0) << "no seconds";
    EXPECT_EQ(GetTimeFormatA(LOCALE_USER_DEFAULT, 0, &kMorning, "HH", buffer, size), 0);
}

}  // namespace
