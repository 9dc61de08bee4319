// Path and file routines shared by all three deliverables.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "host/FileServices.h"

namespace qv {

// The path up to and including its last backslash; when it has none, up to
// and including its last slash; when it has neither, ".\".
std::string directoryOf(std::string_view path);

// The source path with its extension (a last dot followed by at most three
// characters and no separator) replaced by newExtension, or cut off when none
// is given; otherwise newExtension is appended.
std::string replaceExtension(std::string_view source, std::optional<std::string_view> newExtension);

// Makes every file matching the pattern writable and deletes it, passing over
// names that begin with "." and directories. 0, or -1 at the first failure.
int deleteMatching(FileServices& files, const std::string& pattern);

// Copies source to destination in blocks; 0, or -1 when a file cannot be
// opened, a read, a write or the close fails, or both name the same path,
// compared as DOS names (case and the kind or number of separators aside;
// opening the destination would empty the source).
int copyFile(FileServices& files, const std::string& destination, const std::string& source);

// File size divided by recordSize, or -1 when the file cannot be opened or
// recordSize is 0.
std::int32_t recordCount(FileServices& files, const std::string& path, std::uint16_t recordSize);
// Reads record number (from 1); 0, or -1 when the file cannot be opened, the
// offset cannot be reached (number below 1, beyond the file or beyond 32-bit
// offsets) or the record is incomplete.
int readRecord(FileServices& files, const std::string& path, std::int32_t number,
               std::uint8_t* buffer, std::uint16_t recordSize);
// Writes record number (from 1) into the existing file ("r+b") at its
// offset, also past the end (the gap reads as zeros), or at the end of the
// file when that offset cannot be reached (number below 1, or beyond 32-bit
// offsets); 0, or -1 when the file cannot be opened or the write or the
// close is incomplete.
int writeRecord(FileServices& files, const std::string& path, std::int32_t number,
                const std::uint8_t* buffer, std::uint16_t recordSize);

}  // namespace qv
