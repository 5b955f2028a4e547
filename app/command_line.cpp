#include "app/command_line.h"

#include <string_view>

namespace {

constexpr std::string_view kUsage = "Usage: velomire [--help | --version]\n";

constexpr std::string_view kHelp =
    "An animated analogue desktop clock with a cartoon character in front of its dial.\n"
    "\n"
    "  -h, --help     show this help and exit\n"
    "      --version  show the version and exit\n"
    "\n"
    "Without options the clock starts. Further characters are the files\n"
    "p<Name><NN>.bmp in the working directory (NN: the number of frames).\n"
    "Settings are kept in $XDG_CONFIG_HOME/Quenbrak/Velomire.conf.\n"
    "See velomire(1) for more.\n";

enum class Request { Help, Version };

// A one-line complaint about an argument, or nothing when it is understood.
std::optional<std::string_view> complaintAbout(std::string_view argument) {
    if (argument == "-h" || argument == "--help" || argument == "--version") return std::nullopt;
    return argument.starts_with('-') ? "unknown option" : "unexpected argument";
}

}  // namespace

std::optional<int> AnswerCommandLine(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
    if (argc < 2) return std::nullopt;
    Request request = Request::Version;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (const auto complaint = complaintAbout(argument)) {
            err << "velomire: " << *complaint << " '" << argument << "'\n" << kUsage;
            return 2;
        }
        if (argument != "--version") request = Request::Help;  // help answers both
    }
    if (request == Request::Help)
        out << kUsage << kHelp;
    else
        out << "velomire " << VELOMIRE_VERSION << '\n';
    out.flush();
    return out ? 0 : 1;
}
