/*
 * Runs a GNOME Shell in a temporary folder and drives it from outside with gdbus calls. The
 * constructor prepares the folder, starts a system bus and then the session, reads the session bus
 * address from a file the session writes, and polls until the bare desktop shows. That address
 * must be in m_bus before eval() or capture() is used, since asUser() puts it in the command line.
 * Pointer, keyboard, window and workspace requests are JavaScript sent through eval() to the
 * velomireTests object inside the shell, while pictures travel through a screenshot file.
 */
#include "gnome_shell.h"

#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace e2e {

namespace {

using namespace std::chrono_literals;

// GNOME Shell finds an extension by the name of its folder, so this must equal the name in
// enabled-extensions below.
const std::string kExtension = "velomire-tests@velomire.test";
// The start of a shell command line that runs the rest as the shell's user.
std::string asNobody() {
    // The trailing space lets callers append a command directly.
    std::string words;
    for (const std::string& word : kAsNobody) words += word + " ";
    return words;
}

// Inside single quotes the shell expands nothing, so only the quote itself needs care: it closes
// the string, adds an escaped quote and opens the string again. it's becomes 'it'\''s'.
std::string shellQuoted(const std::string& text) {
    std::string out = "'";
    for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// The session's settings, written before the shell reads them: the test
// extension, two fixed workspaces, a plain desktop, and nothing that moves or
// starts by itself (animations, the hot corner, the screen's blanking).
const char* const kSettings[] = {
    "org.gnome.shell enabled-extensions \"['velomire-tests@velomire.test']\"",
    "org.gnome.mutter dynamic-workspaces false",
    "org.gnome.desktop.wm.preferences num-workspaces 2",
    "org.gnome.desktop.background picture-options 'none'",
    "org.gnome.desktop.background primary-color '#204080'",
    "org.gnome.desktop.background color-shading-type 'solid'",
    "org.gnome.desktop.interface enable-animations false",
    "org.gnome.desktop.interface enable-hot-corners false",
    "org.gnome.desktop.session idle-delay 0",
};

// Undoes one level of backslash escapes (GVariant's text form, JSON's).
std::string unescaped(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A lone backslash at the very end has nothing to escape and is kept.
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        const char next = text[++i];
        // A doubled backslash followed by n comes out as one backslash and n; it takes a second
        // pass to make that a line break.
        out += next == 'n' ? '\n' : next == 't' ? '\t' : next;
    }
    return out;
}

std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::istringstream in(text);
    // getline yields no part for an empty last field: a|| gives two parts, a and an empty one, and
    // empty text gives none.
    for (std::string part; std::getline(in, part, separator);) parts.push_back(part);
    return parts;
}

}  // namespace

GnomeShell::GnomeShell() {
    char pattern[] = "/tmp/velomire-gnome-XXXXXX";
    if (!::mkdtemp(pattern)) throw std::runtime_error("mkdtemp");
    m_root = pattern;
    for (const char* dir : {"/home", "/config", "/data", "/cache", "/run"})
        std::filesystem::create_directory(m_root + dir);
    const std::string extensions = m_root + "/data/gnome-shell/extensions/";
    std::filesystem::create_directories(extensions);
    std::filesystem::copy(std::string(VELOMIRE_SOURCE_DIR) + "/tests/e2e/gnome_extension", extensions + kExtension,
                          std::filesystem::copy_options::recursive);
    // The folder was made by this process's user, but the session runs as nobody and writes its
    // bus file and screenshots there. The chown follows the copy so that the extension changes
    // owner too.
    run("chown -R nobody:nogroup '" + m_root + "' && chmod 700 '" + m_root + "/run'");
    // mutter refuses an X socket folder others cannot write to, as one
    // made by a program under a narrow umask is.
    std::filesystem::create_directories("/tmp/.X11-unix");
    // An existing folder may belong to another user, where changing its mode fails; the start goes
    // on regardless.
    std::error_code ignored;
    std::filesystem::permissions("/tmp/.X11-unix", std::filesystem::perms::all | std::filesystem::perms::sticky_bit,
                                 ignored);

    // Every variable is set before a bus starts, or dconf takes root's home.
    const std::string environment = asNobody() + "env -i PATH=/usr/bin:/bin HOME=" + m_root +
                                    "/home XDG_CONFIG_HOME=" + m_root + "/config XDG_DATA_HOME=" + m_root +
                                    "/data XDG_CACHE_HOME=" + m_root + "/cache XDG_RUNTIME_DIR=" + m_root +
                                    "/run XDG_SESSION_TYPE=wayland XDG_CURRENT_DESKTOP=GNOME "
                                    "DBUS_SYSTEM_BUS_ADDRESS=unix:path=" +
                                    m_root + "/run/system_bus_socket ";
    // gnome-shell ends when the system's seats exist but no system bus answers.
    m_systemBus = spawn({"sh", "-c",
                         environment +
                             "dbus-daemon --session --nofork --nopidfile --nosyslog "
                             "--address=unix:path=" +
                             m_root + "/run/system_bus_socket"},
                        {}, m_root, m_root + "/system-bus.log");
    std::string session;
    // Joined with &&, so a gsettings call that fails keeps the bus file from appearing, and the
    // wait for it below ends in an exception with the log.
    for (const char* setting : kSettings) session += "gsettings set " + std::string(setting) + " && ";
    // The address is written aside and then renamed, so the poll below cannot find a half-written
    // file. The relative names work because spawn() makes m_root the working directory.
    session +=
        "echo $DBUS_SESSION_BUS_ADDRESS > bus.tmp && mv bus.tmp bus && "
        "exec gnome-shell --headless --wayland --virtual-monitor " +
        std::to_string(kWidth) + "x" + std::to_string(kHeight);
    // The quoting leaves DBUS_SESSION_BUS_ADDRESS for the inner shell to expand, which runs inside
    // dbus-run-session and so knows the new bus.
    m_session = spawn({"sh", "-c", environment + "dbus-run-session -- sh -c " + shellQuoted(session)}, {}, m_root,
                      m_root + "/shell.log");

    const std::string busFile = m_root + "/bus";
    if (!eventually([&] { return std::filesystem::exists(busFile); }, 15s))
        throw std::runtime_error("no session bus: " + log());
    m_bus = readFile(busFile);
    // Drops echo's line break, which would otherwise end up inside the address.
    m_bus.erase(m_bus.find_last_not_of('\n') + 1);
    // The shell opens its overview once it has started; the tests want the
    // desktop.
    const bool ready = eventually(
        [&] {
            // The script checks for the extension and the end of start-up before it touches the
            // overview, and its comma expression asks for the hiding again on each poll. Only when
            // it answers true is one pixel at the centre (640, 512) captured, which proves that
            // the desktop is really drawn; its colour is the #204080 of the settings.
            return eval(
                       "typeof velomireTests === 'object' && !Main.layoutManager._startingUp && "
                       "(Main.overview.hide(), !Main.overview.visible && !Main.overview.animationInProgress)") ==
                       "true" &&
                   capture({kWidth / 2, kHeight / 2, 1, 1}).at(0, 0) == kBackground;
        },
        30s);
    if (!ready) throw std::runtime_error("GNOME Shell did not start: " + log());
    m_xDisplay = eval("imports.gi.GLib.getenv('DISPLAY')").value_or("");
    m_xAuthority = eval("imports.gi.GLib.getenv('XAUTHORITY')").value_or("");
    // A bare socket name would be looked up in the client's own XDG_RUNTIME_DIR; the full path
    // works whatever that is.
    m_waylandDisplay = m_root + "/run/" + eval("imports.gi.GLib.getenv('WAYLAND_DISPLAY')").value_or("");
    // The tools the tests use on the X display run as this process's user.
    run("DISPLAY=" + m_xDisplay + " XAUTHORITY=" + m_xAuthority +
        " xhost +si:localuser:" + (::getuid() == 0 ? "root" : std::to_string(::getuid())) + " >/dev/null");
}

GnomeShell::~GnomeShell() {
    // The session goes before the system bus it relies on, and the folder last, once both have
    // been stopped.
    stop(m_session);
    stop(m_systemBus);
    std::error_code ignored;
    std::filesystem::remove_all(m_root, ignored);
}

std::map<std::string, std::string> GnomeShell::clientEnvironment() const {
    // Handed to Clock as extraEnv, these replace its own defaults of the same names.
    return {{"DISPLAY", m_xDisplay},         {"XAUTHORITY", m_xAuthority},     {"WAYLAND_DISPLAY", m_waylandDisplay},
            {"XDG_SESSION_TYPE", "wayland"}, {"XDG_CURRENT_DESKTOP", "GNOME"}, {"QT_QPA_PLATFORM", ""}};
}

std::string GnomeShell::asUser(const std::string& command) const {
    // Only the address is quoted here; the command goes to the shell as it stands, so callers
    // quote their own arguments.
    return asNobody() + "env DBUS_SESSION_BUS_ADDRESS=" + shellQuoted(m_bus) + " " + command;
}

std::optional<std::string> GnomeShell::eval(const std::string& script) const {
    const std::string answer =
        run(asUser("gdbus call --session --dest org.gnome.Shell --object-path /org/gnome/Shell "
                   "--method org.gnome.Shell.Eval " +
                   shellQuoted(script) + " 2>/dev/null"));
    // (true, 'value') with the value in JSON, or (false, 'the error').
    const std::string prefix = "(true, ";
    if (answer.rfind(prefix, 0) != 0 || answer.size() < prefix.size() + 4) return std::nullopt;
    // The text between the outer quotes. In (true, 'true') the prefix has 7 characters and the
    // last bracket is at 13, so 13 - 7 - 2 = 4 characters are taken from position 8. Searching
    // from the end passes over brackets within the value.
    std::string value = unescaped(answer.substr(prefix.size() + 1, answer.rfind(')') - prefix.size() - 2));
    // A JSON string still has its double quotes and its own escapes, hence the second pass. The
    // line breaks that windows() splits on become real ones only here.
    if (value.size() >= 2 && value.front() == '"') value = unescaped(value.substr(1, value.size() - 2));
    return value;
}

Picture GnomeShell::capture() const { return capture({0, 0, kWidth, kHeight}); }

Picture GnomeShell::capture(const Geometry& area) const {
    const std::string shot = m_root + "/shot.png";
    run(
        asUser("gdbus call --session --dest org.gnome.Shell --object-path /org/gnome/Shell/Screenshot --method "
               "org.gnome.Shell.Screenshot.ScreenshotArea " +
               std::to_string(area.x) + " " + std::to_string(area.y) + " " + std::to_string(area.width) + " " +
               std::to_string(area.height) + " false '" + shot + "' >/dev/null 2>&1"));
    const std::string bytes = run("convert '" + shot + "' -depth 8 rgb:- 2>/dev/null");
    // Removed after each use, so that a later screenshot that fails cannot be mistaken for this
    // one.
    std::filesystem::remove(shot);
    std::vector<unsigned char> rgb(bytes.begin(), bytes.end());
    // When no picture came, this fills it with zeros: the caller gets black of the right size, and
    // Picture::at() stays within the data.
    rgb.resize(static_cast<std::size_t>(area.width) * area.height * 3);
    return Picture(area.width, area.height, std::move(rgb));
}

std::string GnomeShell::log(std::size_t from) const {
    const std::string text = readFile(m_root + "/shell.log");
    // A test can keep log().size() before a step and pass it afterwards to read only what was
    // added.
    return from < text.size() ? text.substr(from) : "";
}

// Each step is given time to reach the clients before the next.
void GnomeShell::movePointer(int x, int y) const {
    eval("velomireTests.move(" + std::to_string(x) + ", " + std::to_string(y) + ")");
    std::this_thread::sleep_for(50ms);
}

void GnomeShell::press(int button) const {
    eval("velomireTests.button(" + std::to_string(button) + ", true)");
    std::this_thread::sleep_for(100ms);
}

void GnomeShell::release(int button) const {
    eval("velomireTests.button(" + std::to_string(button) + ", false)");
    std::this_thread::sleep_for(100ms);
}

void GnomeShell::click(int button) const {
    press(button);
    release(button);
}

void GnomeShell::key(const std::string& name) const {
    // The name is placed between the script's quotes unchanged, so it must be a plain key name.
    eval("velomireTests.key('" + name + "')");
    std::this_thread::sleep_for(100ms);
}

void GnomeShell::drag(int x, int y, int dx, int dy) const {
    movePointer(x, y);
    press(1);
    // Each point is computed from the start, so rounding does not add up: with dx = 50, step 1
    // moves by 2, step 3 by 7 and step 20 by exactly 50. The pauses in movePointer() stretch the
    // drag to at least a second.
    for (int step = 1; step <= 20; ++step) movePointer(x + dx * step / 20, y + dy * step / 20);
    std::this_thread::sleep_for(200ms);
    release(1);
}

std::vector<GnomeShell::Window> GnomeShell::windows() const {
    std::vector<Window> windows;
    // A failed script counts as empty text and so gives an empty list, the same as no windows.
    for (const std::string& line : split(eval("velomireTests.windows()").value_or(""), '\n')) {
        const std::vector<std::string> f = split(line, '|');
        // A line such as 412|Velomire|100,80,300,200|false|true|false|0|- has the eight fields.
        // The last may not be empty, as split() would drop it and the line would be skipped; hence
        // the dash for none.
        if (f.size() != 8) continue;
        const std::vector<std::string> frame = split(f[2], ',');
        if (frame.size() != 4) continue;
        windows.push_back(
            Window{std::stoi(f[0]), f[1],
                   Geometry{std::stoi(frame[0]), std::stoi(frame[1]), std::stoi(frame[2]), std::stoi(frame[3])},
                   f[3] == "true", f[4] == "true", f[5] == "true", std::stoi(f[6]), f[7]});
    }
    return windows;
}

bool GnomeShell::showWorkspace(int index) const {
    // A failed script returns no value, which compares unequal to any text and so counts as false.
    return eval("velomireTests.showWorkspace(" + std::to_string(index) + ")") == std::to_string(index);
}

}  // namespace e2e
