// Files that a program makes or changes in a directory others may write (a
// run directory of mode 1777, a shared log directory): opened without
// following a link at the path's last component and without waiting on a
// FIFO, and told apart from files that are not the program's own, so that a
// link or a file planted there by another user never leads the program into
// a file that it did not mean to touch.
#pragma once

#include <sys/stat.h>

#include <string>

#include "base/Result.h"
#include "platform/Descriptors.h"

namespace qv {

// Opens path with flags, O_NOFOLLOW, O_NONBLOCK, O_NOCTTY and O_CLOEXEC added
// (mode: the permission bits of a file that O_CREAT makes). Fails with the
// system's reason, "a symbolic link, which is not followed" for a link at
// path, or "a FIFO that nobody reads" for a FIFO opened for writing alone
// that has no reader. The descriptor stays non-blocking.
Result<UniqueFd> openWithoutFollowing(const std::string& path, int flags, mode_t mode = 0);

// The kind of a file that is not a regular one: "a directory", "a FIFO",
// "a socket", "a character device", "a block device", "a symbolic link".
std::string fileKindOf(mode_t mode);

// Why the file of status is not the program's own regular file of one name:
// empty when it is a regular file with one link owned by the effective
// user; else what it is ("not a regular file but a FIFO", "a file of 2
// links", "another user's file (uid 1234)").
std::string whyNotOwnFile(const struct stat& status);

// True when users other than its owner and group may make entries in the
// directory that holds path (the directory's "others" write bit, as in
// mode 1777); false also when that directory cannot be examined.
bool othersMayWriteBeside(const std::string& path);

}  // namespace qv
