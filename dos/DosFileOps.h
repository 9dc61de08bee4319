// The DOS file operations other than opening and searching, on DOS paths:
// delete, rename, attributes and the access test.
#pragma once

#include <cstdint>
#include <string>

namespace qv {

// Deletes a file. -1 when it cannot be found, is no regular file (a
// directory, a link, a FIFO, a device: DOS knows only files and
// directories), carries the read-only attribute (DOS refuses to delete such
// a file) or cannot be unlinked; else 0.
int dosRemove(const std::string& dosPath);

// Renames from (which must exist) to to (its directories must exist; an
// existing file of that name, found ignoring case, is replaced, so that a
// file can be swapped for its new copy in one step, unless it is read-only;
// the new file then takes over the replaced one's permission bits and, where
// allowed, its owner and group). 0 or -1.
int dosRename(const std::string& from, const std::string& to);

// dosRemove and dosRename for names (single components, found ignoring
// case) in the directory open on directoryFd.
int dosRemoveAt(int directoryFd, const std::string& name);
int dosRenameAt(int directoryFd, const std::string& from, const std::string& to);

// The file's DOS attributes; 0, or -1 when it cannot be found.
int dosGetAttributes(const std::string& dosPath, std::uint8_t& attributes);
// Sets or clears the read-only attribute; 0, or -1 when the file cannot be
// found or changed.
int dosSetAttributes(const std::string& dosPath, std::uint8_t attributes);

// The access test: mode 0 existence, 2 write (fails for a read-only file),
// 4 read, 6 both. 0 when the file exists and allows what mode asks, else -1.
int dosAccess(const std::string& dosPath, int mode);

}  // namespace qv
