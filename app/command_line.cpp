#include "app/command_line.h"

#include <optional>
#include <string>
#include <string_view>

#include "app/add_character.h"

namespace {

constexpr std::string_view kUsage =
    "Usage: velomire [--help | --version | --add-character FILE [--name NAME] [--frames N] [--replace]]\n";

constexpr std::string_view kHelp =
    "An animated analogue desktop clock with a cartoon character in front of its dial.\n"
    "\n"
    "  -h, --help                show this help and exit\n"
    "      --version             show the version and exit\n"
    "      --add-character FILE  make a character of an animated GIF or WebP, or of\n"
    "                            a PNG picture, into your characters folder\n"
    "      --name NAME           the character's name (else the file's name)\n"
    "      --frames N            the PNG is a strip of N frames side by side\n"
    "      --replace             replace a character of the same name\n"
    "\n"
    "Without options the clock starts. Characters are the files p<Name><NN>.bmp\n"
    "(NN: the number of frames) in the working directory, in\n"
    "$XDG_DATA_HOME/velomire/characters (your own; ~/.local/share by default) and\n"
    "in velomire/characters under each of $XDG_DATA_DIRS.\n"
    "Settings are kept in $XDG_CONFIG_HOME/Quenbrak/Velomire.conf.\n"
    "See velomire(1) for more.\n";

struct Request {
    bool help = false;
    bool version = false;
    std::optional<AddCharacterRequest> add;
    bool characterOption = false;  // --name, --frames or --replace
};

// A strip's frame count: 1 to 99.
std::optional<int> FrameCount(std::string_view text) {
    if (text.empty() || text.size() > 2 || text.find_first_not_of("0123456789") != std::string_view::npos)
        return std::nullopt;
    const int count = std::stoi(std::string(text));
    return count >= 1 ? std::optional<int>(count) : std::nullopt;
}

// Reads the arguments into the request; a one-line complaint on a mistake.
std::optional<std::string> Parse(int argc, const char* const* argv, Request& request) {
    AddCharacterRequest character;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        const bool takesValue = argument == "--add-character" || argument == "--name" || argument == "--frames";
        if (takesValue && i + 1 >= argc) return "option '" + std::string(argument) + "' needs a value";
        if (argument == "-h" || argument == "--help") {
            request.help = true;
        } else if (argument == "--version") {
            request.version = true;
        } else if (argument == "--add-character") {
            if (request.add) return std::string("option '--add-character' is given twice");
            request.add = AddCharacterRequest{};
            character.picture = argv[++i];
        } else if (argument == "--name") {
            character.name = argv[++i];
            request.characterOption = true;
        } else if (argument == "--frames") {
            const auto frames = FrameCount(argv[++i]);
            if (!frames) return "option '--frames' takes a number from 1 to 99, not '" + std::string(argv[i]) + "'";
            character.stripFrames = *frames;
            request.characterOption = true;
        } else if (argument == "--replace") {
            character.replace = true;
            request.characterOption = true;
        } else {
            return (argument.starts_with('-') ? "unknown option '" : "unexpected argument '") + std::string(argument) +
                   "'";
        }
    }
    if (request.add) request.add = character;
    if (request.characterOption && !request.add)
        return std::string("--name, --frames and --replace go with --add-character");
    if (request.add && request.version && !request.help)
        return std::string("--version and --add-character do not go together");
    return std::nullopt;
}

}  // namespace

std::optional<int> AnswerCommandLine(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
    if (argc < 2) return std::nullopt;
    Request request;
    if (const auto complaint = Parse(argc, argv, request)) {
        err << "velomire: " << *complaint << '\n' << kUsage;
        return 2;
    }
    if (request.help)
        out << kUsage << kHelp;
    else if (request.add)
        return AddCharacter(*request.add, out, err);
    else
        out << "velomire " << VELOMIRE_VERSION << '\n';
    out.flush();
    return out ? 0 : 1;
}
