#include "platform/shell/desktop_entry.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "platform/kernel/outside_file.h"

namespace platform {
namespace {

// A UTF-8 sequence by its lead byte: how many bytes follow, and the range of
// the first of them (which rules out overlong forms, surrogates and code
// points beyond U+10FFFF).
struct Sequence {
    std::size_t following;
    unsigned char low;
    unsigned char high;
};

std::optional<Sequence> sequenceFor(unsigned char lead) {
    if (lead < 0x80) return Sequence{0, 0, 0};
    if (lead >= 0xC2 && lead <= 0xDF) return Sequence{1, 0x80, 0xBF};
    if (lead == 0xE0) return Sequence{2, 0xA0, 0xBF};
    if (lead == 0xED) return Sequence{2, 0x80, 0x9F};
    if (lead >= 0xE1 && lead <= 0xEF) return Sequence{2, 0x80, 0xBF};
    if (lead == 0xF0) return Sequence{3, 0x90, 0xBF};
    if (lead >= 0xF1 && lead <= 0xF3) return Sequence{3, 0x80, 0xBF};
    if (lead == 0xF4) return Sequence{3, 0x80, 0x8F};
    return std::nullopt;
}

bool validUtf8(const std::string& text) {
    for (std::size_t i = 0; i < text.size();) {
        const std::optional<Sequence> sequence = sequenceFor(static_cast<unsigned char>(text[i]));
        if (!sequence || text.size() - i <= sequence->following) return false;
        for (std::size_t k = 1; k <= sequence->following; ++k) {
            const auto byte = static_cast<unsigned char>(text[i + k]);
            const unsigned char low = k == 1 ? sequence->low : 0x80, high = k == 1 ? sequence->high : 0xBF;
            if (byte < low || byte > high) return false;
        }
        i += sequence->following + 1;
    }
    return true;
}

bool carriable(const std::string& text) {
    for (const char c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
    return validUtf8(text);
}

// A string value: the backslash is the one character to escape.
std::string stringValue(const std::string& text) {
    std::string out;
    for (const char c : text) out += c == '\\' ? std::string("\\\\") : std::string(1, c);
    return out;
}

// One argument of Exec, quoted; inside the quotes '"', '`', '$' and '\' are
// escaped with a backslash and '%' is doubled.
std::string quotedArgument(const std::string& argument) {
    std::string out = "\"";
    for (const char c : argument) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') out += '\\';
        if (c == '%') out += '%';
        out += c;
    }
    return out + "\"";
}

}  // namespace

std::optional<std::string> DesktopEntry(const std::string& program, const std::string& directory) {
    // A working folder that could not be learnt (one too long for the system,
    // say) is as uncarriable as one with a line break.
    if (!carriable(program) || directory.empty() || !carriable(directory)) return std::nullopt;
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=" VELOMIRE_PROGRAM_NAME
           "\n"
           "Exec=" +
           stringValue(quotedArgument(program)) +
           "\n"
           // A plain path: the session skips the entry once the program is gone.
           "TryExec=" +
           stringValue(program) +
           "\n"
           "Path=" +
           stringValue(directory) +
           "\n"
           "Icon=" VELOMIRE_ICON_NAME "\n";
}

}  // namespace platform
