// An SSH caller, as OpenSSH's sshd tells the program it runs: SSH_CONNECTION
// is "CLIENT-ADDRESS CLIENT-PORT SERVER-ADDRESS SERVER-PORT".
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qv {

// "CLIENT-ADDRESS port CLIENT-PORT" of an SSH_CONNECTION value; none when
// the value is empty or not of that form.
std::optional<std::string> sshCallerAddress(std::string_view connection);

}  // namespace qv
