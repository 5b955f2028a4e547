// The program's command line, answered without a display: help and version
// on standard output, a mistake on standard error with exit status 2.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "harness.h"

namespace {

// What one run of the program left behind. The exit code starts at -1, which matches none of the
// statuses expected below, so an answer that was never filled in fails its test.
struct Answer {
    int exitCode = -1;
    std::string out, err;
};

// Copies the whole file through its stream buffer, newlines included. A file that cannot be opened
// gives an empty string, the same as an empty file.
std::string contents(const std::string& file) {
    std::ostringstream text;
    text << std::ifstream(file).rdbuf();
    return text.str();
}

// Runs the program with no display to reach and standard output sent to `out`.
Answer ask(const e2e::User& user, const std::string& arguments, const std::string& out) {
    Answer answer;
    // Both output files have fixed names under the user's root, so a second call with the same
    // user overwrites the first call's text.
    const std::string err = user.root() + "/err";
    // The help in English, whatever the tester's language.
    e2e::run("env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u LANGUAGE -u LC_ALL LC_MESSAGES=C " +
                 std::string(VELOMIRE_BINARY) + " " + arguments + " >" + out + " 2>" + err,
             &answer.exitCode);
    // Reading /dev/full yields zero bytes without end, so trying to read it back would never
    // finish.
    answer.out = out == "/dev/full" ? "" : contents(out);
    answer.err = contents(err);
    return answer;
}

// One row of the table below. An empty outStart means that standard output must be empty, not that
// it goes unchecked.
struct Case {
    std::string name;
    std::string arguments;
    int exitCode;
    std::string outStart;  // what standard output begins with
    std::string err;       // all of standard error
};

// CTest's list shows a case by its name.
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

// Serves both as the start of the help on standard output and as the tail of each mistake's
// message. The latter is compared whole, so spacing and the final newline count.
const std::string kUsage =
    "Usage: velomire [--help | --version | --add-character FILE [--name NAME] [--frames N] [--replace]\n"
    "                | --list-characters | --remove-character NAME]\n";

// GoogleTest builds a new fixture for each row, so rows share no User object.
class CommandLine : public ::testing::TestWithParam<Case> {
protected:
    e2e::User user;
};

TEST_P(CommandLine, IsAnsweredWithoutADisplay) {
    const Case& c = GetParam();
    const Answer answer = ask(user, c.arguments, user.root() + "/out");
    EXPECT_EQ(answer.exitCode, c.exitCode) << answer.err;
    EXPECT_TRUE(answer.out.starts_with(c.outStart)) << answer.out;
    // Every string starts with an empty one, so the check above proves nothing for these rows.
    if (c.outStart.empty()) {
        EXPECT_EQ(answer.out, "");
    }
    // Compared whole for successful runs too: a stray warning beside a correct answer fails the
    // row.
    EXPECT_EQ(answer.err, c.err);
}

// Arguments pass through a shell, which is how '' becomes an empty name. Status 2 marks a
// malformed command line, 1 a well-formed command that could not be carried out. Row names become
// test names, so they must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Velomire, CommandLine,
    ::testing::Values(
        Case{"HelpShowsTheUsageAndTheOptions", "--help", 0, kUsage + "An animated", ""},
        Case{"ShortHelpIsTheSame", "-h", 0, kUsage + "An animated", ""},
        Case{"VersionShowsTheVersionAlone", "--version", 0, "velomire ", ""},
        Case{"HelpWinsOverVersion", "--version --help", 0, kUsage, ""},
        Case{"AnUnknownOptionIsAMistake", "--bogus", 2, "", "velomire: unknown option '--bogus'\n" + kUsage},
        Case{"AnArgumentIsAMistake", "pCat04.bmp", 2, "", "velomire: unexpected argument 'pCat04.bmp'\n" + kUsage},
        Case{"AMistakeAfterHelpIsStillAMistake", "--help -x", 2, "", "velomire: unknown option '-x'\n" + kUsage},
        Case{"AddCharacterNeedsAFile", "--add-character", 2, "",
             "velomire: option '--add-character' needs a value\n" + kUsage},
        Case{"TheCharactersOptionsGoWithAddCharacter", "--name Owl", 2, "",
             "velomire: --name, --frames and --replace go with --add-character\n" + kUsage},
        Case{"FramesAreOneTo99", "--add-character x.png --frames 100", 2, "",
             "velomire: option '--frames' takes a number from 1 to 99, not '100'\n" + kUsage},
        Case{"AddCharacterIsNoVersionQuestion", "--add-character x.png --version", 2, "",
             "velomire: --version and --add-character do not go together\n" + kUsage},
        Case{"OneCharacterCommandAtATime", "--list-characters --remove-character Owl", 2, "",
             "velomire: --add-character, --list-characters and --remove-character do not go together\n" + kUsage},
        Case{"RemoveCharacterNeedsAName", "--remove-character", 2, "",
             "velomire: option '--remove-character' needs a value\n" + kUsage},
        Case{"TheListStartsWithTheBuiltInCharacter", "--list-characters", 0, "Pumpkinette\t2 frames\tbuilt in\n", ""},
        Case{"AnEmptyNameIsRefused", "--add-character /nonexistent.gif --name ''", 1, "",
             "velomire: cannot make a character of '/nonexistent.gif': the character's name would be empty: give one "
             "with --name\n"},
        Case{"AnUnreadablePictureIsOneLineAndStatus1", "--add-character /nonexistent.gif", 1, "",
             "velomire: cannot make a character of '/nonexistent.gif': it cannot be read (missing, not a regular "
             "file, or not permitted)\n"}),
    [](const auto& info) { return info.param.name; });

TEST(CommandLineHelp, ListsTheOptionsAndWhereCharactersAre) {
    const e2e::User user;
    const std::string help = ask(user, "--help", user.root() + "/out").out;
    for (const char* topic : {"--add-character FILE", "--name NAME", "--frames N", "--replace", "--list-characters",
                              "--remove-character NAME", "$XDG_DATA_HOME/velomire/characters", "$XDG_DATA_DIRS"})
        EXPECT_NE(help.find(topic), std::string::npos) << topic;
}

// Does not go through ask(), whose LC_MESSAGES=C would outrank LANG. The variables that take
// precedence over LANG are unset for the same reason.
TEST(CommandLineHelp, SpeaksTheLanguageOfLangWithTheSameOptions) {
    const e2e::User user;
    const std::string out = user.root() + "/out";
    e2e::run("env -u DISPLAY -u LANGUAGE -u LC_ALL -u LC_MESSAGES LANG=de_DE.UTF-8 " + std::string(VELOMIRE_BINARY) +
             " --help >" + out);
    const std::string help = contents(out);
    EXPECT_NE(help.find("Eine animierte analoge Schreibtischuhr"), std::string::npos) << help;
    // Option names, their placeholders and variable names stay untranslated.
    for (const char* topic : {"--add-character FILE", "--remove-character NAME", "$XDG_DATA_DIRS"})
        EXPECT_NE(help.find(topic), std::string::npos) << topic;
}

TEST(CommandLineVersion, IsOneLineWithTheVersionNumber) {
    const e2e::User user;
    const std::string out = ask(user, "--version", user.root() + "/out").out;
    // Must stop the test here, since substr(9) throws on a shorter string.
    ASSERT_TRUE(out.starts_with("velomire ")) << out;
    // Skips the nine characters of "velomire ", leaving the number and its newline.
    const std::string number = out.substr(9);
    EXPECT_EQ(number.find_first_not_of("0123456789.\n"), std::string::npos) << out;
    // The first newline must also be the last character: "1.2\n" has it at 3, with size 4, while
    // "1.2\n3\n" has it at 3 with size 6 and fails.
    EXPECT_EQ(number.find('\n'), number.size() - 1) << out;
}

// Every write to /dev/full fails as on a full disk, so the program has to notice the failed output
// and not end with 0.
TEST(CommandLineHelp, ThatCannotBeWrittenEndsWithAFailure) {
    const e2e::User user;
    EXPECT_EQ(ask(user, "--help", "/dev/full").exitCode, 1);
}

}  // namespace
