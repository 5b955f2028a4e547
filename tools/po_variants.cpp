// Turns the translators' compiled catalogues (msgfmt's .mo files) into the
// resources' language variants, a C++ source:
//   velomire_po_variants OUTPUT.cpp LANGUAGE=FILE.mo...
// A message's context names its resource ("string 57355"); messages without
// one (the catalogue's header) are no resource text and are left out.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Reads each catalogue named on the command line into memory, then prints them all as C++ arrays:
// one array of translations per language and a closing table that points to them. Integers are
// picked out of the raw bytes by one bounds-checked reader, strings by another built on it, and
// both throw on a damaged file. The byte order found from the first word has to be passed to each
// of these reads. Main catches the exception and names the file.
struct Translation {
    std::string resource, neutral, text;
};

// Builds the value from single bytes, so the result does not depend on the host's byte order.
// Unswapped, the bytes DE 12 04 95 give 0x950412de; swapped, the same value comes from 95 04 12
// DE.
std::uint32_t word(const std::string& data, std::size_t at, bool swapped) {
    if (at + 4 > data.size()) throw std::runtime_error("cut short");
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
        const auto byte = static_cast<unsigned char>(data[at + static_cast<std::size_t>(swapped ? 3 - i : i)]);
        value |= static_cast<std::uint32_t>(byte) << (8 * i);
    }
    return value;
}

// The string that the table entry at `entry` points to.
std::string text(const std::string& data, std::size_t entry, bool swapped) {
    const std::uint32_t length = word(data, entry, swapped), offset = word(data, entry + 4, swapped);
    // The sum is widened to size_t first: where that has 64 bits, a huge offset plus length cannot
    // wrap round and pass the check.
    if (std::size_t{offset} + length > data.size()) throw std::runtime_error("a string lies outside the file");
    return data.substr(offset, length);
}

std::vector<Translation> readCatalogue(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream whole;
    whole << in.rdbuf();
    const std::string data = whole.str();
    // The header fields used here end at byte 20: the last one read starts at 16 and is four bytes
    // long.
    if (!in || data.size() < 20) throw std::runtime_error("cannot read it");
    const bool swapped = word(data, 0, false) != 0x950412de;
    if (swapped && word(data, 0, true) != 0x950412de) throw std::runtime_error("not a compiled catalogue");
    const std::uint32_t count = word(data, 8, swapped), originals = word(data, 12, swapped),
                        translations = word(data, 16, swapped);
    std::vector<Translation> result;
    for (std::uint32_t i = 0; i < count; ++i) {
        // Both tables have eight bytes per entry, length then offset, and entry i of one matches
        // entry i of the other.
        const std::string key = text(data, originals + 8 * std::size_t{i}, swapped);
        // Byte 4 parts context from message: "string 57355", 4, "text" splits into resource and
        // neutral text.
        const std::size_t separator = key.find('\x04');
        if (separator == std::string::npos) continue;
        const std::string value = text(data, translations + 8 * std::size_t{i}, swapped);
        result.push_back({key.substr(0, separator), key.substr(separator + 1), value});
    }
    return result;
}

// A C string literal; bytes of UTF-8 stay as they are.
std::string literal(const std::string& value) {
    std::string out = "\"";
    for (const char c : value) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escape[8];
            // Always three octal digits, so a digit that follows in the text is not taken into the
            // escape: a line break before "1" becomes \0121.
            std::snprintf(escape, sizeof escape, "\\%03o", static_cast<unsigned char>(c));
            out += escape;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

std::string identifier(const std::string& language) { return "k_" + language; }

void writeVariants(std::ostream& out, const std::vector<std::pair<std::string, std::vector<Translation>>>& all) {
    out << "// Made from po/ by velomire_po_variants: edit the .po files, not this.\n"
           "#include \"platform/resources.h\"\n\nnamespace {\n";
    for (const auto& [language, translations] : all) {
        // C++ has no zero-length arrays, so an empty language gets none here and a null pointer
        // with count 0 in the table below.
        if (translations.empty()) continue;
        out << "\nconst ResourceTranslation " << identifier(language) << "[] = {\n";
        for (const Translation& t : translations)
            out << "    {" << literal(t.resource) << ", " << literal(t.neutral) << ", " << literal(t.text) << "},\n";
        out << "};\n";
    }
    out << "\n}  // namespace\n\nconst ResourceVariant g_resourceVariants[] = {\n";
    for (const auto& [language, translations] : all)
        out << "    {" << literal(language) << ", " << (translations.empty() ? "nullptr" : identifier(language)) << ", "
            << translations.size() << "},\n";
    // A placeholder keeps the array from being empty; the count written next is still 0.
    if (all.empty()) out << "    {\"\", nullptr, 0},\n";
    out << "};\n\nconst std::size_t g_resourceVariantCount = " << all.size() << ";\n";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: velomire_po_variants OUTPUT.cpp LANGUAGE=FILE.mo...\n";
        return 2;
    }
    std::vector<std::pair<std::string, std::vector<Translation>>> all;
    for (int i = 2; i < argc; ++i) {
        const std::string argument = argv[i];
        const std::size_t equals = argument.find('=');
        if (equals == std::string::npos || equals == 0) {
            std::cerr << "velomire_po_variants: " << argument << ": not LANGUAGE=FILE.mo\n";
            return 2;
        }
        try {
            all.emplace_back(argument.substr(0, equals), readCatalogue(argument.substr(equals + 1)));
        } catch (const std::exception& e) {
            std::cerr << "velomire_po_variants: " << argument.substr(equals + 1) << ": " << e.what() << "\n";
            return 1;
        }
    }
    // Opened only after every catalogue has been read, so a bad one leaves an earlier output file
    // untouched.
    std::ofstream out(argv[1], std::ios::binary);
    writeVariants(out, all);
    return out ? 0 : 1;
}
