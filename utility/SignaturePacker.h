// SM pack: the signature base VELLUMAR.SDB without the records of users who
// are no longer in the host's user index.
#pragma once

#include <ostream>

#include "base/Result.h"
#include "config/BbsPaths.h"

namespace qv {

// Copies the records of existing users (user key not 0, its complement in
// USERSIDX.BBS) into a new file beside the base and moves it over the base;
// the others are counted as deleted. A kept record longer than 600 bytes
// stops the pack as corrupted with the base unchanged. Results go to out;
// fails with the fatal message (for out).
Result<void> packSignatures(const BbsPaths& paths, std::ostream& out);

}  // namespace qv
