// The host menu functions that the extension runs (slot 131). Each run is
// one line "NN DATA" in the menu log (the number in decimal, a space, the
// data with each control byte shown as "?"), followed by the part's detail
// lines, all in one write, so that the records of sessions that share the
// log never mix; then the part set for the number, if any, does its work.
// 32 (file requests) and 5 (display files) are parts of their own; 60 (run a
// program) is recorded only.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "bbshost/session/LineLog.h"

namespace qv {

// One menu function. run returns when the function is done.
class MenuFunction {
  public:
    virtual ~MenuFunction() = default;
    virtual void run(const std::string& data) = 0;
    // What the menu log records of a run of data besides its own line:
    // further lines, each ended by a LF; none by default.
    virtual std::string recordedDetail(const std::string&) { return std::string(); }
};

class MenuFunctions {
  public:
    static constexpr std::uint16_t kFileRequest = 32;
    static constexpr std::uint16_t kDisplayFile = 5;
    static constexpr std::uint16_t kRunProgram = 60;

    // The log is not owned.
    explicit MenuFunctions(LineLog& menuLog) : menuLog_(menuLog) {}

    // The part for a number (not owned; null removes it).
    void set(std::uint16_t number, MenuFunction* function);
    void run(std::uint16_t number, const std::string& data);

  private:
    LineLog& menuLog_;
    std::map<std::uint16_t, MenuFunction*> functions_;
};

}  // namespace qv
