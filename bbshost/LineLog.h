// A log of whole lines in a file (the menu log, the system log): each line
// is appended and flushed at once, so that it can be read while the session
// runs. Without a file nothing is written.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

namespace qv {

class LineLog {
  public:
    // A log that writes nothing.
    LineLog() = default;
    // Opens path for appending; null, with the system's reason in error,
    // when it cannot be opened.
    static std::unique_ptr<LineLog> open(const std::string& path, std::string& error);

    // Appends text and a LF.
    void write(std::string_view line);

  private:
    struct Closer {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };
    std::unique_ptr<std::FILE, Closer> file_;
};

}  // namespace qv
