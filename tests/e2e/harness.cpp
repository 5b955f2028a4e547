/*
 * Starts programs for the tests, watches them through command-line tools and clears them away
 * again. spawn() gives a program its own process group, which stop() later ends as a whole, and
 * waitFor() collects the exit status. Display, User, Clock and SessionManager build on these and
 * clean up in their destructors. A Clock keeps a reference to its Display and writes its log in
 * the User's folder, so both must outlive it. Most questions about windows go through Display::x()
 * and are answered by parsing the tool's text.
 */
#include "harness.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "../support/bmp_file.h"

namespace e2e {

pid_t spawn(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
            const std::string& directory, const std::string& log, int keepFd) {
    const pid_t pid = ::fork();
    // The parent leaves here at once, with -1 if the fork failed, which stop() ignores. The rest
    // runs in the child, where a failure can only show as exit code 127.
    if (pid != 0) return pid;
    ::setpgid(0, 0);
    // A relative log name is resolved after this change of directory. _exit() leaves alone the
    // buffers and exit handlers copied from the test process.
    if (!directory.empty() && ::chdir(directory.c_str()) != 0) ::_exit(127);
    // Appending lets a second start of the same program add to the log of the first.
    const int out = ::open(log.empty() ? "/dev/null" : log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    ::dup2(out, 1);
    ::dup2(out, 2);
    const int in = ::open("/dev/null", O_RDONLY);
    ::dup2(in, 0);
    // Without this the child would hold the test process's other descriptors open, pipes among
    // them, and their readers would wait for an end that never comes. The copies on 0, 1 and 2
    // stay.
    for (int fd = 3; fd < 1024; ++fd)
        if (fd != keepFd) ::close(fd);
    // These are laid over the environment inherited from the test process, not put in its place.
    for (const auto& [name, value] : env) ::setenv(name.c_str(), value.c_str(), 1);
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    // execvp needs a null pointer at the end; the others point into argv, which lives until the
    // program is replaced.
    args.push_back(nullptr);
    ::execvp(args[0], args.data());
    ::_exit(127);
}

std::optional<int> waitFor(pid_t pid, std::chrono::milliseconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        int status = 0;
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        // An end by signal is reported as shells do it: SIGKILL, 9, gives 137. The process is
        // reaped at this point, so its pid must not be used again.
        if (done == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        // There is no such child, for instance because it was already reaped; callers cannot tell
        // this from a time-out.
        if (done < 0) return std::nullopt;
        if (std::chrono::steady_clock::now() > end) return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

void stop(pid_t pid) {
    // Negated below, 0 would signal the tests' own group and -1 would become process 1.
    if (pid <= 0) return;
    ::kill(-pid, SIGTERM);
    // Only the group's first process is waited for, although the signals go to the whole group.
    if (!waitFor(pid, std::chrono::seconds(3))) {
        ::kill(-pid, SIGKILL);
        // Collects the killed process, which would otherwise stay behind as a zombie.
        waitFor(pid, std::chrono::seconds(3));
    }
}

namespace {

// Base 0 accepts both xwininfo's hexadecimal 0x1a00003 and xdotool's decimal ids. Reading stops at
// the first line break, so the first id of a list counts, and empty text gives 0, meaning no
// window.
unsigned long parseWindowId(const std::string& text) { return std::strtoul(text.c_str(), nullptr, 0); }

}  // namespace

std::string run(const std::string& command, int* exitCode) {
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) throw std::runtime_error("cannot run " + command);
    std::string out;
    char buffer[65536];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    const int status = ::pclose(pipe);
    // A command that fails does not throw; only exitCode tells, with -1 for an end by signal.
    if (exitCode) *exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return out;
}

Picture::Picture(int width, int height, std::vector<unsigned char> rgb)
    : m_width(width), m_height(height), m_rgb(std::move(rgb)) {}

Rgb Picture::at(int x, int y) const {
    // Rows follow one another from the top, three bytes a pixel: in a picture 1280 wide, (2, 1)
    // starts at (1280 + 2) * 3 = 3846. The point must lie inside the picture, as nothing checks
    // it.
    const std::size_t i = (static_cast<std::size_t>(y) * m_width + x) * 3;
    return Rgb{m_rgb[i], m_rgb[i + 1], m_rgb[i + 2]};
}

void Picture::save(const std::string& pngPath) const {
    const std::string ppm = pngPath + ".ppm";
    {
        // The block closes the stream, and so writes out its buffer, before convert reads the
        // file.
        std::ofstream out(ppm, std::ios::binary);
        out << "P6\n" << m_width << ' ' << m_height << "\n255\n";
        out.write(reinterpret_cast<const char*>(m_rgb.data()), static_cast<std::streamsize>(m_rgb.size()));
    }
    run("convert '" + ppm + "' '" + pngPath + "'");
    std::filesystem::remove(ppm);
}

Picture ppmPicture(const std::string& ppm) {
    std::istringstream header(ppm);
    std::string magic;
    int width = 0, height = 0, maximum = 0;
    header >> magic >> width >> height >> maximum;
    // One whitespace character separates the maximum from the pixels. For a header of P6, 2 1 and
    // 255 on three lines, reading stops at 10 and the pixels start at 11, so a 2x1 picture needs
    // 17 bytes.
    const std::size_t start = static_cast<std::size_t>(header.tellg()) + 1;
    if (magic != "P6" || ppm.size() < start + static_cast<std::size_t>(width) * height * 3) return Picture(0, 0, {});
    return Picture(width, height,
                   std::vector<unsigned char>(ppm.begin() + static_cast<std::ptrdiff_t>(start), ppm.end()));
}

namespace {

std::uint32_t le32(const std::string& b, std::size_t at) {
    // char may be signed, so each byte passes through unsigned char first; otherwise 0xff would
    // spread ones over the higher bytes.
    return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}

}  // namespace

Bitmap readBmp(const std::string& path) {
    const std::string b = readFile(path);
    // 54 bytes are the 14-byte file header and a 40-byte info header, which covers the fixed
    // positions read below.
    if (b.size() < 54 || b[0] != 'B' || b[1] != 'M') throw std::runtime_error("not a BMP: " + path);
    const std::uint32_t offset = le32(b, 10), header = le32(b, 14);
    const int width = static_cast<int>(le32(b, 18));
    // A negative height marks rows stored from the top down; a positive one, from the bottom up.
    const int rawHeight = static_cast<int>(le32(b, 22));
    const int bits = static_cast<unsigned char>(b[28]) | static_cast<unsigned char>(b[29]) << 8;
    const int height = rawHeight < 0 ? -rawHeight : rawHeight;
    // Rows are padded to a multiple of four bytes: 3 pixels of 24 bits are 72 bits, (72 + 31) / 32
    // * 4 = 12 bytes, 9 of them used.
    const std::size_t stride = (static_cast<std::size_t>(width) * bits + 31) / 32 * 4;
    Bitmap bitmap{width, height, {}};
    for (int y = 0; y < height; ++y) {
        const int row = rawHeight < 0 ? y : height - 1 - y;
        for (int x = 0; x < width; ++x) {
            const std::size_t at = offset + row * stride;
            std::size_t colour = at + static_cast<std::size_t>(x) * 3;
            // With 8 bits the pixel is an index into the palette, which follows both headers in
            // entries of four bytes. With a 40-byte info header, index 2 is at 14 + 40 + 8 = 62.
            if (bits == 8) colour = 14 + header + 4 * static_cast<unsigned char>(b[at + x]);
            // Blue is stored first and red last, in the palette as in 24-bit pixels.
            bitmap.pixels.push_back(Rgb{static_cast<unsigned char>(b[colour + 2]),
                                        static_cast<unsigned char>(b[colour + 1]),
                                        static_cast<unsigned char>(b[colour])});
        }
    }
    return bitmap;
}

void writeBmp(const std::string& path, const Bitmap& bitmap) {
    BmpLayout layout;
    layout.width = bitmap.width;
    layout.height = bitmap.height;
    std::vector<std::uint32_t> values;
    // Packs a pixel as 0xRRGGBB, so 0x20, 0x40, 0x80 becomes 0x204080; a component above 255 would
    // spill into its neighbour.
    for (const Rgb& c : bitmap.pixels) values.push_back(static_cast<std::uint32_t>(c.r << 16 | c.g << 8 | c.b));
    layout.pixelData = PackRows(layout, values);
    std::ofstream(path, std::ios::binary) << MakeBmp(layout);
}

Display::Display(const std::string& screen) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) throw std::runtime_error("pipe");
    // Xvfb picks a free display number itself and writes it to the pipe once it is ready, so tests
    // can run side by side. keepFd leaves that one descriptor open in the child.
    m_xvfb = spawn(
        {"Xvfb", "-displayfd", std::to_string(pipeFds[1]), "-screen", "0", screen, "-nolisten", "tcp", "-noreset"}, {},
        "", "", pipeFds[1]);
    ::close(pipeFds[1]);
    // With this process's writing end closed, the read also ends when Xvfb dies, and the number
    // stays empty instead of the test hanging.
    std::string number;
    char c;
    while (::read(pipeFds[0], &c, 1) == 1 && c != '\n') number += c;
    ::close(pipeFds[0]);
    if (number.empty()) throw std::runtime_error("Xvfb did not start");
    m_name = ":" + number;
    m_openbox = spawn({"openbox", "--sm-disable"}, {{"DISPLAY", m_name}}, "", "");
    // A window manager announces itself in this property of the root window; until then xprop's
    // answer holds no window id.
    const bool managed = eventually([this] {
        return x("xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null").find("window id") != std::string::npos;
    });
    if (!managed) throw std::runtime_error("openbox did not start");
    // openbox names itself before it has finished starting up.
    run("sleep 0.5");
}

Display::~Display() { stopServer(); }

void Display::stopServer() {
    stop(m_openbox);
    stop(m_xvfb);
    // Makes a second call, such as the destructor's after a test has stopped the server, do
    // nothing. A Display on an existing server has -1 from the start, so that server is left
    // running.
    m_openbox = m_xvfb = -1;
}

std::string Display::x(const std::string& command, int* exitCode) const {
    // The assignment precedes the command line, so in a pipeline or a list it holds for the first
    // command only.
    return run("DISPLAY=" + m_name + " " + command, exitCode);
}

Picture Display::capture(int left, int top, int width, int height) const {
    std::ostringstream command;
    command << "import -silent -window root -crop " << width << 'x' << height << '+' << left << '+' << top
            << " +repage -depth 8 rgb:-";
    const std::string bytes = x(command.str());
    std::vector<unsigned char> rgb(bytes.begin(), bytes.end());
    // Missing bytes become black, so the size fits even when import failed.
    rgb.resize(static_cast<std::size_t>(width) * height * 3);
    return Picture(width, height, std::move(rgb));
}

std::optional<Geometry> Display::visibleWindowNamed(const std::string& name) const {
    // The name is used as a regular expression, anchored at both ends to rule out partial matches.
    // If several windows match, the first id listed is taken.
    const std::string ids = x("xdotool search --onlyvisible --name '^" + name + "$' 2>/dev/null");
    if (ids.empty()) return std::nullopt;
    const std::string info = x("xwininfo -id " + ids.substr(0, ids.find('\n')));
    auto field = [&](const std::string& label) { return std::atoi(info.c_str() + info.find(label) + label.size()); };
    return Geometry{field("Absolute upper-left X:"), field("Absolute upper-left Y:"), field("Width:"),
                    field("Height:")};
}

unsigned long Display::windowAt(int px, int py) const {
    // This really moves the pointer to the point and leaves it there, so the windows beneath see
    // it arrive.
    const std::string out =
        x("xdotool mousemove " + std::to_string(px) + " " + std::to_string(py) + " sleep 0.1 getmouselocation --shell");
    const auto at = out.find("WINDOW=");
    return at == std::string::npos ? 0 : parseWindowId(out.substr(at + 7));
}

unsigned long Display::rootWindow() const {
    const std::string out = x("xwininfo -root");
    const auto at = out.find("Window id: ");
    return at == std::string::npos ? 0 : parseWindowId(out.substr(at + 11));
}

User::User() {
    char pattern[] = "/tmp/velomire-e2e-XXXXXX";
    if (!::mkdtemp(pattern)) throw std::runtime_error("mkdtemp");
    m_root = pattern;
    // The three paths are derived from m_root, which must be set before.
    for (const std::string& dir : {home(), config(), work()}) std::filesystem::create_directories(dir);
}

User::~User() {
    std::error_code ignored;
    std::filesystem::remove_all(m_root, ignored);
}

std::string User::readSettings() const { return readFile(settingsPath()); }

void User::writeSettings(const std::string& contents) const {
    std::filesystem::create_directories(config() + "/Quenbrak");
    std::ofstream(settingsPath(), std::ios::binary) << contents;
}

std::map<std::string, std::string> User::settings() const {
    std::map<std::string, std::string> values;
    std::istringstream in(readSettings());
    std::string line;
    bool inSettings = false;
    while (std::getline(in, line)) {
        if (!line.empty() && line[0] == '[') {
            inSettings = line == "[Settings]";
            continue;
        }
        const auto equals = line.find('=');
        // The first equals sign divides the line, so a=b=c gives key a and value b=c. Of a
        // repeated key the last value stays.
        if (inSettings && equals != std::string::npos) values[line.substr(0, equals)] = line.substr(equals + 1);
    }
    return values;
}

Clock::Clock(const Display& display, const User& user, std::map<std::string, std::string> extraEnv,
             std::vector<std::string> preload, Launch launch)
    : m_display(display), m_log(user.root() + "/clock.log") {
    std::map<std::string, std::string> env = {
        {"DISPLAY", display.name()},
        {"HOME", user.home()},
        {"XDG_CONFIG_HOME", user.config()},
        // No characters but the user's own and those a test installs.
        {"XDG_DATA_DIRS", user.root() + "/no-shared-data"},
        {"XDG_RUNTIME_DIR", user.root()},
        {"QT_QPA_PLATFORM", "xcb"},
        // No session bus here: do not let the toolkit wait for one.
        {"DBUS_SESSION_BUS_ADDRESS", "disabled:"},
        // The Russian texts, whatever the tester's language, unless a test chooses one.
        {"LANGUAGE", ""},
        {"LC_ALL", ""},
        {"LC_MESSAGES", "C"},
    };
    // A test's own values win over the defaults above, but LD_PRELOAD is set after them and wins
    // when preload is not empty.
    for (auto& [name, value] : extraEnv) env[name] = value;
    std::string preloadList;
    for (const std::string& library : preload) preloadList += (preloadList.empty() ? "" : ":") + library;
    if (!preloadList.empty()) env["LD_PRELOAD"] = preloadList;
    ::chmod(user.root().c_str(), 0700);
    // Environment, command, directory and log are kept because waitForWindow() may have to start
    // the program again.
    m_env = env;
    // The command it runs under comes first and receives the program as its last argument.
    m_command = launch.under;
    m_command.push_back(launch.program);
    m_workDir = launch.workDir.empty() ? user.work() : launch.workDir;
    m_fakeTime = preloadList.find("faketime") != std::string::npos;
    m_pid = spawn(m_command, m_env, m_workDir, m_log);
}

Clock::~Clock() { stop(m_pid); }

SessionManager::SessionManager(const User& user) : m_log(user.root() + "/session-manager.log") {
    const std::string addressFile = user.root() + "/session-manager.address";
    m_pid = spawn({VELOMIRE_TEST_SESSION_MANAGER, addressFile}, {}, "", m_log);
    // The appearance of the address file is the sign that the manager is ready for clients.
    if (!eventually([&] { return std::filesystem::exists(addressFile); }))
        throw std::runtime_error("the session manager did not start: " + log());
    m_address = readFile(addressFile);
}

SessionManager::~SessionManager() { stop(m_pid); }

// Returns as soon as the signal is sent; what the clients did has to be looked for in log().
void SessionManager::endSession() const { ::kill(m_pid, SIGUSR1); }

void SessionManager::checkpoint() const { ::kill(m_pid, SIGUSR2); }

std::string SessionManager::log() const { return readFile(m_log); }

// xdotool matches any one of the conditions unless told to match them all.
std::string SearchOwnWindows(pid_t pid) { return "xdotool search --all --onlyvisible --pid " + std::to_string(pid); }

unsigned long Clock::waitForWindow(std::chrono::milliseconds timeout, const std::string& title) {
    auto shown = [&] {
        const std::string ids = m_display.x(SearchOwnWindows(m_pid) + " --name '^" + title + "$'");
        // Set anew on each poll, so it falls back to 0 when the window is not found.
        m_window = parseWindowId(ids);
        return m_window != 0;
    };
    // Under libfaketime the very first program on a fresh display now and then
    // never gets its window mapped (the library's poll interception); one fresh
    // start is allowed for it, and said in the log.
    if (m_fakeTime && !eventually(shown, std::min<std::chrono::milliseconds>(timeout, std::chrono::seconds(12)))) {
        stop(m_pid);
        std::ofstream(m_log, std::ios::app) << "[harness] restarted: no window under libfaketime\n";
        // The pid changes here, so a value of pid() taken earlier no longer holds; the search
        // above reads m_pid afresh and follows the new process.
        m_pid = spawn(m_command, m_env, m_workDir, m_log);
    }
    eventually(shown, timeout);
    return m_window;
}

Geometry Clock::geometry() const {
    const std::string out = m_display.x("xwininfo -id " + std::to_string(m_window));
    auto field = [&](const std::string& name) {
        const auto at = out.find(name);
        // A missing line gives -1, as when the window is gone. waitForWindow() must have found a
        // window before.
        return at == std::string::npos ? -1 : std::atoi(out.c_str() + at + name.size());
    };
    return Geometry{field("Absolute upper-left X:"), field("Absolute upper-left Y:"), field("Width:"),
                    field("Height:")};
}

std::string Clock::property(const std::string& name) const {
    return m_display.x("xprop -id " + std::to_string(m_window) + " " + name);
}

std::optional<int> Clock::waitForExit(std::chrono::milliseconds timeout) {
    auto code = waitFor(m_pid, timeout);
    // The process has been reaped and its number may be given to another, so the destructor must
    // not signal it.
    if (code) m_pid = -1;
    return code;
}

std::string Clock::output() const { return readFile(m_log); }

}  // namespace e2e
