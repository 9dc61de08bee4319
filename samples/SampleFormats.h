// The binary and text files of a board, made byte by byte from the sample
// sources: the host's CONFIG.PRO, FILESIDX.PB, TOPFILES.ASC, USERSIDX.BBS and
// language file, and the signature base VELLUMAR.SDB. Numbers little-endian.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "samples/SampleSources.h"

namespace qv {

using Bytes = std::vector<std::uint8_t>;

// The directory and editor fields of CONFIG.PRO, as they are to be stored.
struct ConfigFields {
    std::string displayFileDirectory;  // offset 117, ends with a backslash
    std::string userBaseDirectory;     // offset 239
    std::string editor;                // offset 361
    std::string signatureDirectory;    // offset 1287, ends with a backslash
};

// The room of each field, its NUL included: up to the next field used.
namespace configField {
constexpr std::size_t kSize = 2000;
constexpr std::size_t kDisplayFiles = 117;
constexpr std::size_t kUserBase = 239;
constexpr std::size_t kEditor = 361;
constexpr std::size_t kSignatures = 1287;
constexpr std::size_t kDisplayFilesRoom = kUserBase - kDisplayFiles;
constexpr std::size_t kUserBaseRoom = kEditor - kUserBase;
constexpr std::size_t kEditorRoom = 100;  // the editor setting is handled up to 99 characters
constexpr std::size_t kSignaturesRoom = kSize - kSignatures;
}  // namespace configField

// 2000 bytes, zero but for the four fields. None when a field does not fit
// its room; error names it.
std::optional<Bytes> configPro(const ConfigFields& fields, std::string& error);

// 15-byte records (13-byte NUL-padded name, 16-bit area), every file of
// every area in the order of the areas.
Bytes filesIndex(const std::vector<FileArea>& areas);

// The host's list of top downloads: a title, then a table drawn with the
// code page 437 box characters, one numbered data line per file
// ("│ nn │ NAME │ downloads │ description │"), CR LF line ends.
std::string topFilesList(const std::string& boardName, const std::vector<TopFile>& files);

// The language file: the 813-byte header (name at 0, display-file
// directory at 109, both NUL-terminated), the 16-bit count, the records.
Bytes languageFile(const std::string& name, const std::string& displayDirectory,
                   const std::vector<Prompt>& prompts);

// 8-byte records; the first 4 bytes hold the bitwise complement of the key.
Bytes usersIndex(const std::vector<BoardUser>& users);

// Records of user key (32 bits), length (16 bits) and text.
Bytes signatureBase(const std::vector<Signature>& signatures);

// The content of a file in a file area, made for downloads: a line naming
// it, then 2 to 18 KB of bytes of every value (0xFF, the telnet escape,
// among them), the same for the same name every time.
Bytes areaFileContent(const std::string& name, std::int16_t area);

// The file-areas file of the download host: a "NUMBER DIRECTORY" line for
// each area, the directory "files/area<number>" relative to the board.
std::string fileAreasFile(const std::vector<FileArea>& areas);
// The directory of an area's files, relative to the board.
std::string areaDirectory(std::int16_t area);

// LF line ends as CR LF, as DOS text files have them.
std::string dosText(const std::string& text);

}  // namespace qv
