// The host's service table as the extension and the host see it: the slot
// numbers and, in C linkage, one routine type per slot. The arguments are
// those of the 16-bit host in Linux types: a pointer for a far pointer,
// int32_t for a 32-bit value, uint16_t or int16_t for a 16-bit one. The
// table itself holds 256 generic routine pointers (QvSlot); a caller converts
// a slot to its type before calling it. A slot the host leaves null is not
// served.
//
// This header and HostCellLayout.h beside it are the whole interface between
// quorvik.so and bbshost: neither calls the other but through the table and
// the cells. Both are also built from some of the same libraries (config/,
// the host interfaces of host/), each into its own copy.
//
// Choices of this host where the 16-bit host left them open:
// - File handles (slots 9 to 38) are opaque pointers that the host hands out.
// - Slot 52 serves interrupt 1Ah function 00h (AH = 0): the BIOS timer tick
//   count, 18.2 ticks a second, high word in CX, low word in DX.
// - Slot 53 serves interrupt 21h function 43h, the file attributes: AL = 0
//   gets them into CX, AL = 1 sets them from CX; the path, a far address in
//   DS:DX, travels as the pointer `ds` of the segment-register block (DX is
//   not used). The carry flag (`cflag` nonzero) reports a failure.
// - Find first and find next (56, 57) fill a QvFindRecord; its reserved
//   bytes carry the host's search number, which find next reads back.
// - The key handler of slots 146 and 186 is a C routine taking and giving a
//   16-bit value; the third argument is the extension's data, here the start
//   of its HostCells.
// - Slot 255 writes text of the board's data (file names, descriptions, the
//   fill and tag characters) to the caller: length bytes, each shown as its
//   glyph, none acting as a control. A host that leaves it null gets such
//   text through slots 27 and 23 as any other.
#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// A slot as the table stores it.
typedef void (*QvSlot)(void);

// The word registers of a software interrupt, as the run-time library's
// REGS block holds them.
typedef struct QvRegisters {
    uint16_t ax, bx, cx, dx, si, di;
    uint16_t cflag;  // carry flag after the call: nonzero on failure
    uint16_t flags;
} QvRegisters;

// The segment registers; a far address arrives as the whole pointer.
typedef struct QvSegments {
    const void* es;
    const void* cs;
    const void* ss;
    const void* ds;
} QvSegments;

// The DOS find record (the run-time library's ffblk), read and written byte
// by byte at the offsets below. The name field is widened from the 13 bytes
// of an 8.3 name to hold any Linux file name (up to 255 bytes and a NUL).
typedef struct QvFindRecord {
    uint8_t bytes[286];
} QvFindRecord;

// A registered host handler: takes a key code, gives 1 when it took it.
typedef uint16_t (*QvKeyHandler)(uint16_t code);

// --- Library slots ---
typedef int32_t (*QvMultiply)(int32_t a, int32_t b);                                          // 0
typedef int32_t (*QvDivide)(int32_t a, int32_t b);                                            // 1
typedef void* (*QvFopen)(const char* path, const char* mode);                                 // 9
typedef int16_t (*QvFseek)(void* file, int32_t offset, int16_t whence);                       // 11
typedef int32_t (*QvFtell)(void* file);                                                       // 12
typedef char* (*QvFgets)(char* buffer, int16_t size, void* file);                             // 13
typedef int16_t (*QvFclose)(void* file);                                                      // 16
typedef int16_t (*QvFputs)(const char* text, void* file);                                     // 17
typedef uint16_t (*QvFread)(void* buffer, uint16_t size, uint16_t count, void* file);         // 25
typedef uint16_t (*QvFwrite)(const void* buffer, uint16_t size, uint16_t count, void* file);  // 26
typedef int16_t (*QvSprintf)(char* buffer, const char* format, ...);                          // 31
typedef int16_t (*QvSetvbuf)(void* file, char* buffer, int16_t mode, uint16_t size);          // 34
typedef int16_t (*QvRename)(const char* from, const char* to);                                // 35
typedef int16_t (*QvFeof)(void* file);                                                        // 38
typedef int16_t (*QvCharTest)(int16_t ch);  // 47, 50, 51
typedef int16_t (*QvInterrupt)(int16_t number, const QvRegisters* in, QvRegisters* out);  // 52
typedef int16_t (*QvInterruptSegments)(int16_t number, const QvRegisters* in, QvRegisters* out,
                                       QvSegments* segments);                                // 53
typedef int16_t (*QvFindFirst)(const char* path, int16_t attributes, QvFindRecord* record);  // 56
typedef int16_t (*QvFindNext)(QvFindRecord* record);                                         // 57
typedef int16_t (*QvUnlink)(const char* path);                                               // 63
typedef int16_t (*QvAccess)(const char* path, int16_t mode);                                 // 69
typedef int32_t (*QvAtol)(const char* text);                                                 // 73
typedef void (*QvFree)(void* block);                                                         // 79
typedef void* (*QvMalloc)(uint16_t size);                                                    // 80
typedef char* (*QvGetenv)(const char* name);                                                 // 82
typedef void* (*QvMemcpy)(void* to, const void* from, uint16_t size);       // 87, 88
typedef char* (*QvStrcpy)(char* to, const char* from);                      // 89, 91
typedef char* (*QvStrchr)(const char* text, int16_t ch);                    // 97, 100
typedef void* (*QvMemset)(void* to, int16_t value, uint16_t size);          // 104
typedef uint16_t (*QvStrlen)(const char* text);                             // 105
typedef int16_t (*QvMemicmp)(const void* a, const void* b, uint16_t size);  // 106
typedef int32_t (*QvTime)(int32_t* result);                                 // 118

// --- BBS slots ---
typedef void (*QvWriteChar)(int16_t ch);                                     // 23
typedef int16_t (*QvWriteFormatted)(const char* format, ...);                // 27
typedef void (*QvPause)(int32_t milliseconds);                               // 127
typedef int16_t (*QvMenuFunction)(uint16_t function, const char* data);      // 131
typedef void (*QvLogLine)(uint16_t value, const char* text);                 // 135
typedef void (*QvHandler)(uint16_t kind, QvKeyHandler routine, void* data);  // 146, 186
typedef int16_t (*QvReadKey)(void);                                          // 179
typedef int16_t (*QvKeyFromCaller)(void);                                    // 187
typedef void (*QvMoveCursor)(int16_t column, int16_t row);                   // 188
typedef void (*QvSetColour)(int16_t attribute);                              // 189
typedef void (*QvClearToEndOfLine)(void);                                    // 192
typedef void (*QvWriteData)(const char* text, uint16_t length);              // 255

#ifdef __cplusplus
}  // extern "C"

#include "host/HostServices.h"

namespace qv::slot {

constexpr int kTableSize = 256;

constexpr int kMultiply = 0;
constexpr int kDivide = 1;
constexpr int kFopen = 9;
constexpr int kFseek = 11;
constexpr int kFtell = 12;
constexpr int kFgets = 13;
constexpr int kFclose = 16;
constexpr int kFputs = 17;
constexpr int kWriteChar = 23;
constexpr int kFread = 25;
constexpr int kFwrite = 26;
constexpr int kWriteFormatted = 27;
constexpr int kSprintf = 31;
constexpr int kSetvbuf = 34;
constexpr int kRename = 35;
constexpr int kFeof = 38;
constexpr int kIsspace = 47;
constexpr int kToupper = 50;
constexpr int kTolower = 51;
constexpr int kInterrupt = 52;
constexpr int kInterruptSegments = 53;
constexpr int kFindFirst = 56;
constexpr int kFindNext = 57;
constexpr int kUnlink = 63;
constexpr int kAccess = 69;
constexpr int kAtol = 73;
constexpr int kFree = 79;
constexpr int kMalloc = 80;
constexpr int kGetenv = 82;
constexpr int kMemcpy = 87;
constexpr int kMemmove = 88;
constexpr int kStrcpy = 89;
constexpr int kStrcat = 91;
constexpr int kStrchr = 97;
constexpr int kStrrchr = 100;
constexpr int kMemset = 104;
constexpr int kStrlen = 105;
constexpr int kMemicmp = 106;
constexpr int kTime = 118;
constexpr int kPause = 127;
constexpr int kMenuFunction = 131;
constexpr int kLogLine = 135;
constexpr int kRegisterHandler = 146;
constexpr int kReadKey = 179;
constexpr int kRemoveHandler = 186;
constexpr int kKeyFromCaller = 187;
constexpr int kMoveCursor = 188;
constexpr int kSetColour = 189;
constexpr int kClearToEndOfLine = 192;
constexpr int kWriteData = 255;

// Interrupts and functions the host serves through slots 52 and 53.
constexpr std::int16_t kTimerInterrupt = 0x1A;  // AH = 0: tick count in CX:DX
constexpr std::int16_t kDosInterrupt = 0x21;
constexpr std::uint16_t kGetAttributes = 0x4300;  // AX
constexpr std::uint16_t kSetAttributes = 0x4301;  // AX, attributes in CX

// Byte offsets in QvFindRecord.
namespace find {
constexpr int kSearchNumber = 0;  // 32-bit LE, in the reserved bytes 0..20
constexpr int kAttributes = 21;
constexpr int kTime = 22;  // DOS time word, LE
constexpr int kDate = 24;  // DOS date word, LE
constexpr int kSize = 26;  // 32-bit LE
constexpr int kName = 30;  // NUL-terminated name
constexpr int kNameSize = 256;
}  // namespace find

// fseek's whence.
constexpr std::int16_t kSeekSet = 0;
constexpr std::int16_t kSeekCur = 1;
constexpr std::int16_t kSeekEnd = 2;

// The local-key handler's kind, as the module registers it.
constexpr std::uint16_t kKeyHandlerKind = static_cast<std::uint16_t>(qv::kKeyHandlerKind);

}  // namespace qv::slot
#endif
