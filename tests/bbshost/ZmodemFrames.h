// Zmodem frames as lrzsz's programs send them, for tests and benches that
// play one side of a transfer: the first bytes of sz's start, and a
// receiver's first answers (rz's ZRINIT, then ZRPOS 0 for the file offered).
#pragma once

#include <string>

namespace qv {

const std::string kZmodemStart =
    "**\x18"
    "B00";
const std::string kZrinit =
    "**\x18"
    "B0100000023be50\r\x8a\x11";
const std::string kZrpos =
    "**\x18"
    "B0900000000a87c\r\x8a";

}  // namespace qv
