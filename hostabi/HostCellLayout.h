// The byte layout of the host data that the extension reads: its HostCells
// block, which the host fills before it calls the entry, and the caller's
// UserRecord, a block of the host's that the cells point to. Both are read
// and written byte by byte at these offsets; pointers are copied with
// memcpy.
#pragma once

#include <cstddef>

namespace qv::cells {

constexpr std::size_t kSize = 64;
constexpr std::size_t kUserRecord = 0;        // pointer to the UserRecord
constexpr std::size_t kNodeNumber = 36;       // 16-bit LE
constexpr std::size_t kSystemDirectory = 56;  // pointer to a NUL-terminated path

}  // namespace qv::cells

namespace qv::user {

constexpr std::size_t kSize = 1024;
constexpr std::size_t kProtocolKey = 550;    // 8 bits, 0 = none
constexpr std::size_t kLanguage = 551;       // NUL-terminated name
constexpr std::size_t kLanguageSize = 57;    // bytes up to the terminal flags
constexpr std::size_t kTerminalFlags = 608;  // 32-bit LE; bit 1 ANSI or AVATAR

}  // namespace qv::user

// The names the extension exports in C linkage.
namespace qv::extension {

constexpr const char* kServiceTable = "quorvik_service_table";  // QvSlot[256]
constexpr const char* kHostCells = "quorvik_host_cells";        // unsigned char[64]
constexpr const char* kEntry = "quorvik_main";                  // int16_t (void)

}  // namespace qv::extension
