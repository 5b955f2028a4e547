/*
 * Turns the arguments into a Request and carries out the command it holds. Parse goes through argv
 * once, offering each argument to ParseCharacterOption before trying the commands, and finishes
 * with Check, which refuses options that clash. A complaint from any of these steps is printed
 * with the usage text and gives exit code 2, so nothing is run on a command line that is partly
 * wrong.
 */
#include "app/command_line.h"

#include <optional>
#include <string>
#include <string_view>

#include "app/add_character.h"
#include "app/character_commands.h"
#include "platform/resources.h"
#include "res/help.h"

namespace {

constexpr std::string_view kUsage =
    "Usage: velomire [--help | --version | --add-character FILE [--name NAME] [--frames N] [--replace]\n"
    "                | --list-characters | --remove-character NAME]\n";

struct Request {
    bool help = false;
    bool version = false;
    std::optional<AddCharacterRequest> add;
    bool characterOption = false;  // --name, --frames or --replace
    bool list = false;
    std::optional<std::string> remove;
    // Each term counts as 0 or 1, so a sum above 1 means that different commands were mixed.
    int commands() const { return add.has_value() + list + remove.has_value(); }
};

// The options that do not go together.
std::optional<std::string> Check(const Request& request) {
    if (request.characterOption && !request.add)
        return std::string("--name, --frames and --replace go with --add-character");
    if (request.commands() > 1)
        return std::string("--add-character, --list-characters and --remove-character do not go together");
    // With --help present the clash is let through, because help is answered before anything else
    // and no command runs.
    if (request.commands() > 0 && request.version && !request.help)
        return "--version and " +
               std::string(request.add    ? "--add-character"
                           : request.list ? "--list-characters"
                                          : "--remove-character") +
               " do not go together";
    return std::nullopt;
}

// A strip's frame count: 1 to 99.
std::optional<int> FrameCount(std::string_view text) {
    // At most two digits get past this test, so std::stoi can neither throw nor overflow. "07"
    // passes and gives 7; "0" and "00" pass here and are refused by the range test below.
    if (text.empty() || text.size() > 2 || text.find_first_not_of("0123456789") != std::string_view::npos)
        return std::nullopt;
    const int count = std::stoi(std::string(text));
    return count >= 1 ? std::optional<int>(count) : std::nullopt;
}

// An option of --add-character; false when the argument is none of them.
std::optional<std::string> ParseCharacterOption(std::string_view argument, const char* value,
                                                AddCharacterRequest& character, bool& taken) {
    // Tells the caller whether the argument was used up; a returned complaint is a separate matter
    // and ends the parsing.
    taken = true;
    if (argument == "--name") {
        // Parse has already made sure that a value follows, so the pointer is not null here or for
        // --frames.
        character.name = value;
    } else if (argument == "--frames") {
        const auto frames = FrameCount(value);
        if (!frames) return "option '--frames' takes a number from 1 to 99, not '" + std::string(value) + "'";
        character.stripFrames = *frames;
    } else if (argument == "--replace") {
        character.replace = true;
    } else {
        taken = false;
    }
    return std::nullopt;
}

bool TakesValue(std::string_view argument) {
    return argument == "--add-character" || argument == "--name" || argument == "--frames" ||
           argument == "--remove-character";
}

// Reads the arguments into the request; a one-line complaint on a mistake.
std::optional<std::string> Parse(int argc, const char* const* argv, Request& request) {
    AddCharacterRequest character;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        // Must come before argv[i + 1] is read below. The next argument is taken as the value
        // whatever it looks like, so "--name --replace" names the character "--replace".
        if (TakesValue(argument) && i + 1 >= argc) return "option '" + std::string(argument) + "' needs a value";
        bool taken = false;
        if (auto complaint =
                ParseCharacterOption(argument, TakesValue(argument) ? argv[i + 1] : nullptr, character, taken))
            return complaint;
        if (taken) {
            request.characterOption = true;
            // Adds 1 for an option with a value, to step over it, and 0 for --replace.
            i += TakesValue(argument);
        } else if (argument == "-h" || argument == "--help") {
            request.help = true;
        } else if (argument == "--version") {
            request.version = true;
        } else if (argument == "--list-characters") {
            request.list = true;
        } else if (argument == "--add-character" || argument == "--remove-character") {
            // The picture goes into character, next to the options collected there, while
            // request.add only marks that the command was given. A repeated --remove-character
            // replaces the earlier name.
            auto& given = argument == "--add-character" ? character.picture : request.remove.emplace();
            if (argument == "--add-character" && request.add)
                return std::string("option '--add-character' is given twice");
            if (argument == "--add-character") request.add = AddCharacterRequest{};
            given = argv[++i];
        } else {
            return (argument.starts_with('-') ? "unknown option '" : "unexpected argument '") + std::string(argument) +
                   "'";
        }
    }
    // Copied once the loop is done, so the options may stand before or after the command:
    // "--frames 4 --add-character a.png" gives the same request as the reverse order.
    if (request.add) request.add = character;
    return Check(request);
}

}  // namespace

std::optional<int> AnswerCommandLine(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
    // No arguments at all means that the clock should start.
    if (argc < 2) return std::nullopt;
    Request request;
    if (const auto complaint = Parse(argc, argv, request)) {
        err << "velomire: " << *complaint << '\n' << kUsage;
        return 2;
    }
    // The order matters: help wins over any command given with it. Parse has refused an empty
    // request, so what reaches the last branch is --version alone.
    if (request.help)
        out << kUsage << LocalizeResourceText("help", g_commandLineHelp);
    else if (request.add)
        return AddCharacter(*request.add, out, err);
    else if (request.list)
        return ListCharacters(out);
    else if (request.remove)
        return RemoveCharacter(*request.remove, out, err);
    else
        out << "velomire " << VELOMIRE_VERSION << '\n';
    out.flush();
    return out ? 0 : 1;
}
