/*
 * Runs a throwaway KWin for tests from a temporary folder that holds its configuration, runtime
 * files, log and a session script. The constructor writes that folder, hands it to an unprivileged
 * user, starts the compositor and waits until it has reported its session and takes pictures.
 * Later queries run helper programs as the same user, with the bus address read at start-up.
 * Window listings come back through the compositor's log, which stays readable in the folder until
 * the destructor removes it.
 */
#include "kwin.h"

#include <signal.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace e2e {

namespace {

constexpr const char* kSocket = "velomire-kwin";

// What the session tells its programs, from the file the session script wrote.
std::string variable(const std::string& environment, const std::string& name) {
    // The name must stand at the start of a line, so DISPLAY does not pick up the line
    // WAYLAND_DISPLAY=velomire-kwin.
    std::istringstream lines(environment);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind(name + "=", 0) == 0) return line.substr(name.size() + 1);
    return "";
}

// Makes the parent folder first; the configuration folder comes into being this way.
void writeFile(const std::string& path, const std::string& contents) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path) << contents;
}

// The session KWin runs, which ends it when it ends: it tells its environment
// and its process, then waits.
void writeSessionScript(const std::string& root) {
    // The environment goes to a temporary name and is renamed last, so once session.env exists
    // both it and session.pid are complete. The exec keeps the shell's process number, so the
    // number in session.pid is that of the waiting sleep.
    writeFile(root + "/session",
              "#!/bin/sh\n"
              "env > '" +
                  root + "/session.env.tmp' && echo $$ > '" + root + "/session.pid' && mv '" + root +
                  "/session.env.tmp' '" + root +
                  "/session.env'\n"
                  "exec sleep 100000\n");
    std::filesystem::permissions(root + "/session", std::filesystem::perms::owner_all);
}

// Two desktops, and no animation, so that pictures show a settled workspace.
void writeConfiguration(const std::string& root) {
    writeFile(root + "/config/kwinrc", "[Desktops]\nNumber=2\nRows=1\n");
    writeFile(root + "/config/kdeglobals", "[KDE]\nAnimationDurationFactor=0\n");
}

}  // namespace

KWin::KWin() {
    // mkdtemp writes the chosen name over the X's, so this has to be a writable array.
    char pattern[] = "/tmp/velomire-kwin-XXXXXX";
    if (!::mkdtemp(pattern)) throw std::runtime_error("mkdtemp");
    m_root = pattern;
    for (const char* folder : {"/run", "/home", "/data", "/cache"}) std::filesystem::create_directory(m_root + folder);
    writeConfiguration(m_root);
    writeSessionScript(m_root);
    // The copy carries no file capability, which a container may not grant.
    std::filesystem::copy_file("/usr/bin/kwin_wayland", m_root + "/kwin_wayland");
    // Comes after the files above are written, so that they change owner too; mkdtemp's folder is
    // open to its creator alone, and KWin runs as nobody.
    run("chown -R nobody:nogroup '" + m_root + "' && chmod 700 '" + m_root + "/run'");
    std::vector<std::string> argv = kAsNobody;
    // env -i drops the caller's variables, leaving KWin the ones named here. The logging rule lets
    // the output of scripts into the log, where windows() looks for it.
    for (const std::string& arg : std::initializer_list<std::string>{"env",
                                                                     "-i",
                                                                     "PATH=/usr/bin:/bin",
                                                                     "HOME=" + m_root + "/home",
                                                                     "XDG_RUNTIME_DIR=" + m_root + "/run",
                                                                     "XDG_CONFIG_HOME=" + m_root + "/config",
                                                                     "XDG_DATA_HOME=" + m_root + "/data",
                                                                     "XDG_CACHE_HOME=" + m_root + "/cache",
                                                                     "KWIN_SCREENSHOT_NO_PERMISSION_CHECKS=1",
                                                                     "KWIN_WAYLAND_NO_PERMISSION_CHECKS=1",
                                                                     "QT_LOGGING_RULES=kwin_scripting.debug=true",
                                                                     "dbus-run-session",
                                                                     "--",
                                                                     m_root + "/kwin_wayland",
                                                                     "--virtual",
                                                                     "--xwayland",
                                                                     "--width",
                                                                     std::to_string(kWidth),
                                                                     "--height",
                                                                     std::to_string(kHeight),
                                                                     "--socket",
                                                                     kSocket,
                                                                     "--exit-with-session=" + m_root + "/session"})
        argv.push_back(arg);
    m_pid = spawn(argv, {}, m_root, m_root + "/kwin.log");
    // The file appears by a rename, so its existence means that the session runs and that both
    // files can be read.
    if (!eventually([&] { return std::filesystem::exists(m_root + "/session.env"); }, std::chrono::seconds(20)))
        throw std::runtime_error("KWin did not start: " + log());
    const std::string environment = readFile(m_root + "/session.env");
    m_xDisplay = variable(environment, "DISPLAY");
    m_bus = variable(environment, "DBUS_SESSION_BUS_ADDRESS");
    m_session = std::stoi(readFile(m_root + "/session.pid"));
    // A session may be up before screenshots work. This needs m_bus, set above, since capture()
    // goes through asClient().
    if (!eventually([&] { return capture().width() == kWidth; }, std::chrono::seconds(10)))
        throw std::runtime_error("KWin takes no pictures: " + log());
}

KWin::~KWin() {
    // KWin is stopped before its folder goes, as it runs from a copy in there and logs to it.
    stop(m_pid);
    // The compositor's session may still be taking its own files away.
    std::error_code ignored;
    std::filesystem::remove_all(m_root, ignored);
}

std::map<std::string, std::string> KWin::clientEnvironment() const {
    // An absolute socket path lets a client connect without sharing KWin's runtime folder.
    return {{"WAYLAND_DISPLAY", m_root + "/run/" + kSocket}, {"QT_QPA_PLATFORM", ""}};
}

std::string KWin::asClient(const std::string& command) const {
    // The command is appended unquoted, so the shell splits its arguments and obeys its
    // redirections; callers quote what needs it.
    return "setpriv --reuid=nobody --regid=nogroup --clear-groups env XDG_RUNTIME_DIR='" + m_root +
           "/run' WAYLAND_DISPLAY=" + kSocket + " DBUS_SESSION_BUS_ADDRESS='" + m_bus + "' " + command;
}

// Error output is dropped to keep it out of the picture's bytes.
Picture KWin::capture() const { return ppmPicture(run(asClient(VELOMIRE_TEST_KWIN_SCREENSHOT " 2>/dev/null"))); }

std::string KWin::call(const std::string& objectPath, const std::string& method, const std::string& arguments) const {
    // Error output is joined to the reply, so a failed call returns its message as text.
    return run(asClient("gdbus call --session --dest org.kde.KWin --object-path " + objectPath + " --method " + method +
                        " " + arguments + " 2>&1"));
}

// A script prints the list into KWin's log between marks of its own.
std::string KWin::windows() const {
    // The log keeps earlier listings, so each call counts up to a new mark: velomire-windows-1,
    // then velomire-windows-2.
    const std::string mark = "velomire-windows-" + std::to_string(++m_listings);
    const std::string script = m_root + "/" + mark + ".js";
    // Property names of a window and also the words printed: the script keeps those that are true,
    // in this order.
    const std::string flags = "['skipTaskbar', 'skipSwitcher', 'skipPager', 'onAllDesktops']";
    writeFile(script,
              "for (const w of workspace.clientList()) {\n"
              "    const g = w.frameGeometry;\n"
              "    print('" +
                  mark + "\\t' + [w.caption, w.resourceClass, " + flags +
                  ".filter(flag => w[flag]).join(' '),\n"
                  "        g.x + ',' + g.y + ' ' + g.width + 'x' + g.height].join('\\t'));\n"
                  "}\n"
                  "print('" +
                  mark + "\\tend');\n");
    // The mark doubles as the script's name, by which it is unloaded below.
    call("/Scripting", "org.kde.kwin.Scripting.loadScript", "'" + script + "' " + mark);
    call("/Scripting", "org.kde.kwin.Scripting.start", "");
    const std::string end = mark + "\tend";
    // The script's last line tells that the windows before it are in the log.
    eventually([&] { return log().find(end) != std::string::npos; });
    call("/Scripting", "org.kde.kwin.Scripting.unloadScript", mark);
    std::istringstream lines(log());
    std::string listed;
    // The tab after the mark keeps listing 1 from taking lines of listing 10. What precedes the
    // mark on a line, and the mark itself, are cut off; the end line is left out.
    for (std::string line; std::getline(lines, line);)
        if (const auto at = line.find(mark + "\t"); at != std::string::npos && line.find(end) == std::string::npos)
            listed += line.substr(at + mark.size() + 1) + "\n";
    return listed;
}

void KWin::showDesktop(int desktop) const { call("/KWin", "org.kde.KWin.setCurrentDesktop", std::to_string(desktop)); }

// Ends the sleep that the session script became; KWin was started to exit with that session.
void KWin::endSession() { ::kill(m_session, SIGTERM); }

// The negative number addresses the whole process group, not KWin's launcher alone.
void KWin::kill() { ::kill(-m_pid, SIGKILL); }

bool KWin::running() {
    // A wait of zero only polls. Once the end is seen the number is forgotten, so later calls do
    // not wait for it again.
    if (m_pid > 0 && waitFor(m_pid, std::chrono::milliseconds(0))) m_pid = -1;
    return m_pid > 0;
}

std::string KWin::log() const { return readFile(m_root + "/kwin.log"); }

}  // namespace e2e
