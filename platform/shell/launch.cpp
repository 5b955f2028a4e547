/*
 * Starts a program by name so that it runs on apart from this process. The name is looked up on
 * PATH, the argument and environment arrays are built, and only then does it fork, since the child
 * of a threaded process may call little beyond plain system calls before execve. The result tells
 * that the first child ended well, not that the program ran.
 */
#include "platform/shell/launch.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <sstream>

#include "platform/user/program.h"

namespace platform {

std::string FindOnPath(const std::string& program) {
    if (program.empty() || program.find('/') != std::string::npos) return {};
    const char* path = std::getenv("PATH");
    std::istringstream folders(path ? path : "");
    for (std::string folder; std::getline(folders, folder, ':');) {
        if (folder.empty() || folder[0] != '/') continue;  // a relative folder would follow the working directory
        const std::string candidate = folder + "/" + program;
        struct stat info;
        // A folder that can be searched passes the X_OK test as well, so the regular file test is
        // needed.
        if (::stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return {};
}

namespace {

// The pointers lead into strings, which has to stay alive and unchanged until execve.
std::vector<char*> NullEnded(const std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    for (const std::string& text : strings) pointers.push_back(const_cast<char*>(text.c_str()));
    pointers.push_back(nullptr);
    return pointers;
}

}  // namespace

// Two forks: the grandchild runs the program and is adopted by the system; the
// child ends at once and is reaped here, so no zombie is left behind.
bool LaunchDetached(const std::vector<std::string>& arguments) {
    if (arguments.empty()) return false;
    const std::string program = FindOnPath(arguments[0]);
    if (program.empty()) return false;
    std::vector<char*> argv = NullEnded(arguments);
    const std::vector<std::string> environment = EnvironmentForPrograms();
    std::vector<char*> envp = NullEnded(environment);

    const pid_t child = ::fork();
    if (child < 0) return false;
    if (child == 0) {
        ::setsid();
        // _exit skips the exit handlers and buffered output copied from the parent, which would
        // otherwise run twice.
        if (::fork() != 0) ::_exit(0);
        const int devnull = ::open("/dev/null", O_RDWR);
        if (devnull >= 0) {
            ::dup2(devnull, STDIN_FILENO);
            ::dup2(devnull, STDOUT_FILENO);
        }
        ::execve(program.c_str(), argv.data(), envp.data());
        ::_exit(127);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace platform
