// A shell command run by a test: what it wrote on standard output and its
// exit status.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace qv {

struct ShellResult {
    std::string out;
    int exitCode = -1;  // -1 when it could not run or did not exit
};

inline ShellResult runShell(const std::string& command) {
    ShellResult result;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return result;
    }
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
        result.out.append(buffer, n);
    }
    const int status = pclose(pipe);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// The standard output of command alone.
inline std::string shellOutput(const std::string& command) {
    return runShell(command).out;
}

}  // namespace qv
