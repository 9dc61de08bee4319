// The byte layout of the host data that the extension reads: its HostCells
// block, which the host fills before it calls the entry, and the caller's
// UserRecord, a block of the host's that the cells point to. Both are read
// and written byte by byte at these offsets, by the routines below (bbshost
// writes, the extension's binding reads); pointers are copied with memcpy.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace qv::cells {

constexpr std::size_t kSize = 64;
constexpr std::size_t kUserRecord = 0;        // pointer to the UserRecord
constexpr std::size_t kNodeNumber = 36;       // 16-bit LE
constexpr std::size_t kSystemDirectory = 56;  // pointer to a NUL-terminated path

// Fills the kSize bytes at cells: the two addresses and the node; every
// other byte 0.
void write(std::uint8_t* cells, const void* userRecord, std::uint16_t node,
           const char* systemDirectory);

// The pointer stored at offset of cells.
const void* pointerAt(const std::uint8_t* cells, std::size_t offset);
std::uint16_t nodeOf(const std::uint8_t* cells);

}  // namespace qv::cells

namespace qv::user {

constexpr std::size_t kSize = 1024;
constexpr std::size_t kProtocolKey = 550;    // 8 bits, 0 = none
constexpr std::size_t kLanguage = 551;       // NUL-terminated name
constexpr std::size_t kLanguageSize = 57;    // bytes up to the terminal flags
constexpr std::size_t kTerminalFlags = 608;  // 32-bit LE; bit 1 ANSI or AVATAR

using Record = std::array<std::uint8_t, kSize>;

// A record with these fields, the language cut to fit its field with its
// NUL; every other byte 0.
Record encode(std::uint8_t protocolKey, std::string_view language, std::uint32_t terminalFlags);

std::uint8_t protocolKeyOf(const std::uint8_t* record);
// Up to its NUL, or all kLanguageSize bytes when there is none.
std::string languageOf(const std::uint8_t* record);
std::uint32_t terminalFlagsOf(const std::uint8_t* record);

}  // namespace qv::user

// The names the extension exports in C linkage.
namespace qv::extension {

constexpr const char* kServiceTable = "quorvik_service_table";  // QvSlot[256]
constexpr const char* kHostCells = "quorvik_host_cells";        // unsigned char[64]
constexpr const char* kEntry = "quorvik_main";                  // int16_t (void)

}  // namespace qv::extension
