/*
 * Keeps settings in an INI file held as its lines and turns the text of a line into a typed value
 * and back. A writer takes the lock, reads the lines, adds the group when it is missing, sets
 * values, replaces the whole file and then releases the lock; a reader needs only the read, the
 * search and the decoding. What the encoder writes, the decoder has to give back with the same
 * type and bytes, so the two change together. Held locks and recent refusals are shared by the
 * whole process under one mutex.
 */
#include "platform/registry/settings_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <string_view>
#include <thread>

#include "platform/kernel/outside_file.h"
#include "platform/kernel/whole_file.h"

namespace {

using platform::IniFile;

// Lines are split at the line feed alone, so a CRLF file leaves "\r" on each; parsing looks past
// it while the stored line keeps it. The view points into line, which has to outlive it.
std::string_view withoutCarriageReturn(const std::string& line) {
    std::string_view text = line;
    if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
    return text;
}

std::optional<std::string> groupName(const std::string& line) {
    const std::string_view text = withoutCarriageReturn(line);
    const auto close = text.find(']');
    if (text.empty() || text[0] != '[' || close == std::string_view::npos) return std::nullopt;
    return std::string(text.substr(1, close - 1));
}

// The name and the raw text after "=" of a value line.
std::optional<std::pair<std::string, std::string>> valueLine(const std::string& line) {
    const std::string_view text = withoutCarriageReturn(line);
    if (text.empty() || text[0] == ';' || text[0] == '#' || text[0] == '[') return std::nullopt;
    const auto equals = text.find('=');
    // An empty name is refused, so HasGroup can scan for "" without matching a line. Names are not
    // trimmed.
    if (equals == std::string_view::npos || equals == 0) return std::nullopt;
    return std::pair{std::string(text.substr(0, equals)), std::string(text.substr(equals + 1))};
}

// Where a group's lines are: whether it has a header, the value lines of one
// name in it, and the line after its last non-blank line (where a new value goes).
struct GroupLines {
    bool found = false;
    std::vector<std::size_t> named;
    std::size_t end = 0;
};

// Several headers of one name count as one group, and end follows the last of them. With the lines
// "[g]", "a=1", "" and "[h]", end for g is 2, so a new value goes above the blank line; without a
// header it stays 0.
GroupLines scanGroup(const IniFile& ini, const std::string& group, const std::string& name) {
    GroupLines where;
    bool inside = false;
    for (std::size_t i = 0; i < ini.size(); ++i) {
        if (auto header = groupName(ini[i])) {
            inside = *header == group;
            if (inside) where.found = true, where.end = i + 1;
            continue;
        }
        if (!inside) continue;
        if (!withoutCarriageReturn(ini[i]).empty()) where.end = i + 1;
        auto value = valueLine(ini[i]);
        if (value && value->first == name) where.named.push_back(i);
    }
    return where;
}

bool startsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// Takes one or two hex digits for each byte: "1,a,ff" gives 01, 0a and ff. Empty text gives no
// bytes, which is a value and not a failure.
std::optional<std::string> parseHexBytes(const std::string& text) {
    std::string bytes;
    std::size_t i = 0;
    while (i < text.size()) {
        char* end = nullptr;
        const unsigned long byte = std::strtoul(text.c_str() + i, &end, 16);
        const std::size_t used = static_cast<std::size_t>(end - (text.c_str() + i));
        if (used == 0 || used > 2 || byte > 0xFF) return std::nullopt;
        bytes += static_cast<char>(byte);
        i += used;
        if (i < text.size() && text[i++] != ',') return std::nullopt;
    }
    return bytes;
}

std::optional<std::string> unquote(const std::string& text) {
    std::string out;
    for (std::size_t i = 1; i + 1 < text.size(); ++i) {
        char c = text[i];
        if (c == '\\') {
            // A backslash just before the closing quote has nothing to escape. In "a\" it is at 2
            // of 4 characters, and 2 + 2 reaches the size, so the value is refused.
            if (i + 2 >= text.size()) return std::nullopt;
            const char escaped = text[++i];
            c = escaped == 'n' ? '\n' : escaped == 'r' ? '\r' : escaped;
        }
        out += c;
    }
    return out;
}

std::string hexBytes(const std::string& bytes) {
    std::string out;
    char byte[4];
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        std::snprintf(byte, sizeof byte, i ? ",%02x" : "%02x", static_cast<unsigned char>(bytes[i]));
        out += byte;
    }
    return out;
}

// A raw line break would split the value over two lines of the file, so it becomes a backslash and
// a letter, which unquote turns back.
std::string quote(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '\\' || c == '"') out += '\\';
        if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else {
            out += c;
        }
    }
    return out + '"';
}

std::string encodeText(const std::string& text) {
    // The text dword:1 would be read back as a number, so it is stored in quotes; a text that
    // begins with a quote is quoted too, or its own quotes could be stripped.
    const bool ambiguous = startsWith(text, "dword:") || startsWith(text, "hex") || startsWith(text, "\"") ||
                           text.find_first_of("\n\r") != std::string::npos;
    return ambiguous ? quote(text) : text;
}

std::string serialise(const IniFile& ini) {
    std::string out;
    for (const std::string& line : ini) out += line + '\n';
    return out;
}

std::string directoryOf(const std::string& file) { return file.substr(0, file.rfind('/')); }

// The path a chain of symbolic links ends at (the path itself when it is none).
std::string resolveLinks(std::string path) {
    for (int hops = 0; hops < 40; ++hops) {
        char target[4096];
        const ssize_t length = ::readlink(path.c_str(), target, sizeof target - 1);
        if (length <= 0) break;
        const std::string next(target, static_cast<std::size_t>(length));
        // A relative target counts from the link's folder: /a/s leading to b/t gives /a/b/t.
        path = next[0] == '/' ? next : directoryOf(path) + '/' + next;
    }
    return path;
}

// Temporary files that a writer killed midway left behind; only a writer holding
// the lock ever has one, so with the lock held every one there is stale.
void removeStaleTemporaries(const std::string& file) {
    const std::string fileName = file.substr(file.rfind('/') + 1);
    std::error_code error;
    for (std::filesystem::directory_iterator it(directoryOf(file), error), end; !error && it != end;
         it.increment(error))
        if (platform::IsTemporaryFor(it->path().filename().string(), fileName))
            std::filesystem::remove(it->path(), error);
}

// A settings file that is a link (a dotfile manager's) is written where it leads,
// so the link stays; its mode stays too. The error number of the step that
// failed, 0 when written.
int replaceFile(const std::string& link, const std::string& contents) {
    const std::string file = resolveLinks(link);
    struct stat old {};
    // A file that is not there yet gets 0600, open to its owner alone.
    const mode_t mode = ::stat(file.c_str(), &old) == 0 ? (old.st_mode & 07777) : 0600;
    // A link's folder that is gone stays gone: the settings are not written.
    return platform::ReplaceFileWhole(file, contents, mode, platform::MissingFolder::Fail);
}

// The settings are written for the user's sake alone: a write that failed
// says what and why.
void ReportNotWritten(const std::string& file, const char* what, int error) {
    std::fprintf(stderr, "velomire: %s was not written: %s: %s\n", file.c_str(), what, std::strerror(error));
}

// Says once per file, on stderr, that the settings there are not ours to read.
void ReportRefused(const std::string& path) {
    static std::mutex mutex;
    static std::set<std::string> reported;
    std::lock_guard lock(mutex);
    if (reported.insert(path).second)
        std::fprintf(stderr,
                     "velomire: %s is not a settings file that can be read; the defaults are used and it is "
                     "left as it is\n",
                     path.c_str());
}

}  // namespace

namespace platform {

IniRead ReadIni(const std::string& path) {
    struct stat status {};
    // Only ENOENT counts as missing, a link that leads nowhere included. Other failures go on to
    // the read, so that a file out of reach is not taken for one that was never written.
    if (::stat(path.c_str(), &status) != 0 && errno == ENOENT) return {IniRead::Missing, {}};
    const std::optional<std::string> bytes = ReadRegularFile(path.c_str(), kMaxSettingsBytes);
    if (!bytes) {
        ReportRefused(path);
        return {IniRead::Refused, {}};
    }
    IniRead read{IniRead::Read, {}};
    std::istringstream in(*bytes);
    for (std::string line; std::getline(in, line);) read.lines.push_back(line);
    return read;
}

bool HasGroup(const IniFile& ini, const std::string& group) { return scanGroup(ini, group, "").found; }

void AddGroup(IniFile& ini, const std::string& group) {
    if (!ini.empty() && !withoutCarriageReturn(ini.back()).empty()) ini.push_back("");
    ini.push_back('[' + group + ']');
}

std::optional<std::string> FindValue(const IniFile& ini, const std::string& group, const std::string& name) {
    const GroupLines where = scanGroup(ini, group, name);
    if (where.named.empty()) return std::nullopt;
    // scanGroup lists only lines that valueLine can parse, so there is a value to take.
    return valueLine(ini[where.named.back()])->second;
}

// A name read twice has its last value, so a write keeps that line and drops the others.
void SetValue(IniFile& ini, const std::string& group, const std::string& name, const std::string& raw) {
    GroupLines where = scanGroup(ini, group, name);
    if (where.named.empty()) {
        // Needs the group's header: without it end is 0 and the line would land at the top of the
        // file, outside the group.
        ini.insert(ini.begin() + static_cast<std::ptrdiff_t>(where.end), name + '=' + raw);
        return;
    }
    ini[where.named.back()] = name + '=' + raw;
    for (auto i = where.named.rbegin() + 1; i != where.named.rend(); ++i)
        ini.erase(ini.begin() + static_cast<std::ptrdiff_t>(*i));
}

std::optional<RegistryValue> DecodeValue(const std::string& raw) {
    if (startsWith(raw, "dword:")) {
        const std::string digits = raw.substr(6);
        char* end = nullptr;
        const unsigned long number = std::strtoul(digits.c_str(), &end, 16);
        // Eight hex digits are the most a DWORD holds. Empty digits need their own test, as end
        // then points at the NUL just as it does after a full parse.
        if (digits.empty() || digits.size() > 8 || *end != '\0') return std::nullopt;
        const DWORD dword = static_cast<DWORD>(number);
        return RegistryValue{REG_DWORD, std::string(reinterpret_cast<const char*>(&dword), sizeof dword)};
    }
    if (startsWith(raw, "hex")) {
        DWORD type = REG_BINARY;
        std::size_t colon = 3;
        if (startsWith(raw, "hex(")) {
            const auto close = raw.find("):");
            if (close == std::string::npos) return std::nullopt;
            type = static_cast<DWORD>(std::strtoul(raw.c_str() + 4, nullptr, 16));
            colon = close + 1;
        }
        // A text may just begin with these letters: hexagon has "a" at 3, not a colon, and is a
        // plain string. In hex(7): the colon is at 6.
        if (colon >= raw.size() || raw[colon] != ':') return RegistryValue{REG_SZ, raw + '\0'};
        auto bytes = parseHexBytes(raw.substr(colon + 1));
        if (!bytes) return std::nullopt;
        return RegistryValue{type, *bytes};
    }
    if (raw.size() >= 2 && raw.front() == '"' && raw.back() == '"') {
        auto text = unquote(raw);
        if (!text) return std::nullopt;
        return RegistryValue{REG_SZ, *text + '\0'};
    }
    return RegistryValue{REG_SZ, raw + '\0'};
}

std::string EncodeValue(DWORD type, const std::string& bytes) {
    // Only a string whose one NUL is its last byte can be written as text. Others go out as hex,
    // so "ab" without a NUL becomes hex(1):61,62 and comes back unchanged.
    if (type == REG_SZ && !bytes.empty() && bytes.back() == '\0' && bytes.find('\0') == bytes.size() - 1)
        return encodeText(bytes.substr(0, bytes.size() - 1));
    if (type == REG_DWORD && bytes.size() == 4) {
        DWORD dword;
        std::memcpy(&dword, bytes.data(), sizeof dword);
        char text[16];
        std::snprintf(text, sizeof text, "dword:%08x", dword);
        return text;
    }
    char prefix[16];
    std::snprintf(prefix, sizeof prefix, type == REG_BINARY ? "hex:" : "hex(%x):", type);
    return prefix + hexBytes(bytes);
}

// Mirrors valueLine: an "=" would cut the name short, a line break would split the line, and these
// first characters would make it a header or a comment.
bool ValidValueName(const std::string& name) {
    return !name.empty() && name.find_first_of("=\n\r") == std::string::npos && name[0] != '[' && name[0] != ';' &&
           name[0] != '#';
}

bool MakeFoldersFor(const std::string& file) {
    const std::string directory = directoryOf(file);
    // Works from the top down, as mkdir creates one level at a time. For /a/b/settings that is /a,
    // then /a/b, where no further slash is found and prefix is the whole directory.
    for (std::size_t slash = directory.find('/', 1);; slash = directory.find('/', slash + 1)) {
        const std::string prefix = directory.substr(0, slash);
        if (::mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST) {
            // Saved first, as building the message may change errno.
            const int error = errno;
            ReportNotWritten(file, ("cannot make the folder " + prefix).c_str(), error);
            return false;
        }
        if (slash == std::string::npos) return true;
    }
}

namespace {

// The write locks this process holds, with how many keys hold each.
struct HeldLock {
    int fd = -1;
    int holders = 0;
};
// Guards g_locks and g_refusals alike.
std::mutex g_locksMutex;
std::map<std::string, HeldLock> g_locks;

// When the lock was last refused: the writes that follow at once (the other
// values of the same close) then neither wait again nor say so again.
std::map<std::string, std::chrono::steady_clock::time_point> g_refusals;
constexpr auto kRefusalRemembered = std::chrono::seconds(5);

// Takes the lock, giving up after `wait`; another process holds it only while
// it writes. Fails with errno EWOULDBLOCK when it is held still.
int LockFile(const std::string& lockFile, std::chrono::milliseconds wait) {
    const int fd = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return -1;
    const auto deadline = std::chrono::steady_clock::now() + wait;
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // With a wait of 0 the deadline has come by the first refusal, so the lock is tried once.
        if ((errno != EWOULDBLOCK && errno != EINTR) || std::chrono::steady_clock::now() >= deadline) {
            // An interrupted last try is told as a lock still held, not as a file that cannot be
            // opened. The number is kept aside because close may change errno.
            const int error = errno == EINTR ? EWOULDBLOCK : errno;
            ::close(fd);
            errno = error;
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return fd;
}

}  // namespace

bool TakeWriteLock(const std::string& file) {
    std::lock_guard lock(g_locksMutex);
    HeldLock& held = g_locks[file];
    // Only the first holder opens the lock file. flock sees a second open as another owner even in
    // one process, so further holders are counted instead.
    if (held.holders == 0) {
        const auto now = std::chrono::steady_clock::now();
        const auto refused = g_refusals.find(file);
        const bool refusedLately = refused != g_refusals.end() && now - refused->second < kRefusalRemembered;
        held.fd = LockFile(file + ".lock", refusedLately ? std::chrono::milliseconds(0) : kLockWait);
        if (held.fd < 0 && errno != EWOULDBLOCK) {
            ReportNotWritten(file, "cannot open its lock file", errno);
            g_locks.erase(file);
            return false;
        }
        if (held.fd < 0) {
            // The entry made above must go, or a failed take would leave a lock with no holders
            // behind; held is not to be used after this.
            g_locks.erase(file);
            if (!refusedLately)
                std::fprintf(stderr, "velomire: %s is locked by another program; the settings were not written\n",
                             file.c_str());
            // Keeps the time of the first refusal, so quiet tries do not prolong it. After one at
            // 0 s, a write at 3 s tries once without a message, and one at 6 s waits and reports
            // again.
            g_refusals[file] = refusedLately ? refused->second : now;
            return false;
        }
        g_refusals.erase(file);
        // Has to follow the lock, since before it a temporary file may belong to a writer still at
        // work. It looks beside the link's target, where replaceFile writes.
        removeStaleTemporaries(resolveLinks(file));
    }
    ++held.holders;
    return true;
}

void ReleaseWriteLock(const std::string& file) {
    std::lock_guard lock(g_locksMutex);
    const auto held = g_locks.find(file);
    // Without a lock taken nothing happens. Closing the descriptor drops the lock, so that waits
    // for the last holder.
    if (held == g_locks.end() || --held->second.holders > 0) return;
    ::close(held->second.fd);
    g_locks.erase(held);
}

// Takes no lock itself: the caller holds it from before its read until after this, or values
// another writer stored in between are lost.
bool ReplaceIni(const std::string& file, const IniFile& ini) {
    const int error = replaceFile(file, serialise(ini));
    if (error) ReportNotWritten(file, "cannot replace it", error);
    return error == 0;
}

}  // namespace platform
