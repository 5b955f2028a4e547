// Fuzzes the settings file through the registry's keys, as the clock reads
// and writes it: whatever the file holds, the values read are written back
// and read again the same, with a value of arbitrary text and one of
// arbitrary bytes beside them; a second write of the same values changes no
// byte, and every line the writes do not own stays, in its order.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "platform/registry.h"
#include "platform/registry/settings_file.h"
#include "tests/support/files.h"

namespace {

constexpr LPCSTR kKey = "Software\\Quenbrak\\Velomire\\Settings";
constexpr std::size_t kMostNamesRead = 4;  // besides the clock's own

void Require(bool condition) {
    if (!condition) __builtin_trap();
}

struct Value {
    DWORD type = REG_SZ;
    std::string bytes;
    bool operator==(const Value&) const = default;
};
using Values = std::map<std::string, Value>;

// A configuration folder of the fuzzer's own, in memory, gone at its exit.
std::string g_folder = "/dev/shm/velomire-settings-fuzz-XXXXXX";

const std::string& SettingsFile() {
    static const std::string file = [] {
        Require(::mkdtemp(g_folder.data()) != nullptr);
        std::atexit([] {
            std::error_code error;
            std::filesystem::remove_all(g_folder, error);
        });
        ::setenv("XDG_CONFIG_HOME", g_folder.c_str(), 1);
        // Made at once, so that the first input is on disk before it is read.
        std::filesystem::create_directory(g_folder + "/Quenbrak");
        return g_folder + "/Quenbrak/Velomire.conf";
    }();
    return file;
}

std::string Contents() { return test_support::readFile(SettingsFile()); }

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// The clock's names, and what stands before "=" on the file's first lines.
std::vector<std::string> NamesToRead(const std::string& text) {
    std::vector<std::string> names = {"X", "Y", "Person", "Sound"};
    for (const std::string& line : Lines(text)) {
        const std::size_t equals = line.find('=');
        if (equals != std::string::npos && line.find('\0') > equals) names.push_back(line.substr(0, equals));
        if (names.size() == 4 + kMostNamesRead) break;
    }
    return names;
}

Values Query(HKEY key, const std::vector<std::string>& names) {
    Values values;
    for (const std::string& name : names) {
        DWORD type = 0, size = 0;
        if (RegQueryValueExA(key, name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS) continue;
        std::string bytes(size, '\0');
        Require(RegQueryValueExA(key, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(bytes.data()), &size) ==
                    ERROR_SUCCESS &&
                size == bytes.size());
        values[name] = {type, bytes};
    }
    return values;
}

// Writes the values in one key's life, as the clock's close does.
void Write(const Values& values) {
    HKEY key = nullptr;
    Require(RegCreateKeyExA(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, 0, nullptr, &key, nullptr) == ERROR_SUCCESS);
    for (const auto& [name, value] : values)
        if (RegSetValueExA(key, name.c_str(), 0, value.type, reinterpret_cast<const BYTE*>(value.bytes.data()),
                           static_cast<DWORD>(value.bytes.size())) != ERROR_SUCCESS)
            Require(!platform::ValidValueName(name));
    Require(RegCloseKey(key) == ERROR_SUCCESS);
}

Values Read(const std::vector<std::string>& names) {
    HKEY key = nullptr;
    if (RegOpenKeyA(HKEY_CURRENT_USER, kKey, &key) != ERROR_SUCCESS) return {};
    Values values = Query(key, names);
    RegCloseKey(key);
    return values;
}

bool IsSubsequence(const std::vector<std::string>& part, const std::vector<std::string>& whole) {
    std::size_t found = 0;
    for (const std::string& line : whole)
        if (found < part.size() && line == part[found]) ++found;
    return found == part.size();
}

// The lines that no write of these names may change.
std::vector<std::string> Untouched(const std::string& text, const Values& values) {
    std::vector<std::string> kept;
    for (const std::string& line : Lines(text)) {
        const std::size_t equals = line.find('=');
        if (equals == std::string::npos || !values.contains(line.substr(0, equals))) kept.push_back(line);
    }
    return kept;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    {
        std::ofstream out(SettingsFile(), std::ios::binary | std::ios::trunc);
        out << text;
    }
    std::vector<std::string> names = NamesToRead(text);
    Values values = Read(names);
    // Arbitrary text and bytes, taken from the file itself.
    values["Fuzzed text"] = {REG_SZ, text.substr(0, text.find('\0')) + '\0'};
    values["Fuzzed bytes"] = {REG_BINARY, text.substr(0, 64)};
    names.insert(names.end(), {"Fuzzed text", "Fuzzed bytes"});
    // A text written is kept with its terminating NUL, given or not; one whose
    // name cannot be written stays as it was read.
    for (auto& [name, value] : values)
        if (value.type == REG_SZ && platform::ValidValueName(name) &&
            (value.bytes.empty() || value.bytes.back() != '\0'))
            value.bytes += '\0';
    Write(values);
    const std::string written = Contents();
    Require(Read(names) == values);
    Require(IsSubsequence(Untouched(text, values), Lines(written)));
    Write(values);
    Require(Contents() == written);
    return 0;
}
