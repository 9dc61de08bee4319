// A board for the end-to-end tests: the module tests' Board (a scratch
// system directory with TOPFILES.IDX and a recording host on it) and the
// bbshost command line that serves a caller on it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "tests/bbshost/CallerScreen.h"
#include "tests/bbshost/HostProcess.h"
#include "tests/module/Board.h"

namespace qv {

inline bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// The first screen of a board without settings is complete once its key
// help line has come.
inline bool screenDrawn(const std::string& received) {
    return contains(received, ")raw");
}

struct CallerBoard : Board {
    std::string menuLog() const { return dir.file("menu.log"); }
    std::string systemLog() const { return dir.file("system.log"); }
    std::string errors() const { return dir.file("stderr.txt"); }

    // bbshost on the board with both logs and the extra options.
    std::unique_ptr<HostProcess> start(const std::vector<std::string>& options = {},
                                       HostProcess::Line line = HostProcess::Line::kPipes) const {
        std::vector<std::string> arguments = {"--sysdir", dir.path(),     "--menu-log",
                                              menuLog(),  "--system-log", systemLog()};
        arguments.insert(arguments.end(), options.begin(), options.end());
        arguments.push_back(std::string(QV_BIN_DIR) + "/quorvik.so");
        return std::make_unique<HostProcess>(std::string(QV_BIN_DIR) + "/bbshost", arguments,
                                             errors(), line);
    }

    // The lines of a file of the scratch directory (none when it is missing).
    std::vector<std::string> lines(const std::string& name) const {
        std::vector<std::string> result;
        std::string text = dir.read(name);
        std::size_t start = 0;
        for (std::size_t end = text.find('\n'); end != std::string::npos;
             end = text.find('\n', start)) {
            result.push_back(text.substr(start, end - start));
            start = end + 1;
        }
        return result;
    }

    // The module's lines of the system log, without the host's own (session
    // start and end, downloads).
    std::vector<std::string> moduleLogLines() const {
        std::vector<std::string> result;
        for (const std::string& line : lines("system.log")) {
            if (line.rfind("session ", 0) != 0 && line.rfind("download", 0) != 0) {
                result.push_back(line);
            }
        }
        return result;
    }

    // Names in the system directory that begin with TOPFILES. but are not
    // the index: list files left behind.
    std::vector<std::string> listFiles() const {
        std::vector<std::string> found;
        for (const std::string& name : dir.names()) {
            if (name.rfind("TOPFILES.", 0) == 0 && name != "TOPFILES.IDX") {
                found.push_back(name);
            }
        }
        return found;
    }
};

}  // namespace qv
