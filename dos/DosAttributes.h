// DOS file attributes on the Linux file system.
//
// - read-only: the owner may not write the file (its owner write bit is
//   clear). Setting it clears every write bit; clearing it gives the owner
//   write permission back.
// - hidden: the name begins with "." (except the entries "." and "..").
// - system: never set; volume label: never set.
// - directory: a directory.
// - archive: a regular file.
// Only read-only can be changed; the other bits follow from the file.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "base/DosAttributeBits.h"

namespace qv {

// The attributes of a file with that status and name (its last component).
std::uint8_t dosAttributesOf(const struct stat& status, std::string_view name);

// The attributes of the file at a Linux path; 0, or -1 when it cannot be
// examined.
int readDosAttributes(const std::string& linuxPath, std::uint8_t& attributes);

// True when name, in the directory open on directoryFd (AT_FDCWD: name is a
// path), exists and carries the read-only attribute.
bool isReadOnlyEntry(int directoryFd, const std::string& name);

// Sets or clears read-only as attributes says; the other bits are ignored.
// 0, or -1 when the file cannot be examined or its permissions changed, and
// for anything but a regular file or a directory: a link at linuxPath is
// never followed.
int writeDosAttributes(const std::string& linuxPath, std::uint8_t attributes);

// The last component of a Linux path.
std::string_view lastComponentOf(std::string_view linuxPath);

}  // namespace qv
