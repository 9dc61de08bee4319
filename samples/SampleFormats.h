// The binary and text files of a board, made byte by byte from the sample
// sources: the host's CONFIG.PRO, FILESIDX.PB, TOPFILES.ASC, USERSIDX.BBS and
// language file, and the signature base VELLUMAR.SDB. Numbers little-endian.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/Result.h"
#include "samples/SampleSources.h"

namespace qv {

using Bytes = std::vector<std::uint8_t>;

// The directory and editor fields of CONFIG.PRO, as they are to be stored.
struct ConfigFields {
    std::string displayFileDirectory;  // ends with a backslash
    std::string userBaseDirectory;
    std::string editor;
    std::string signatureDirectory;  // ends with a backslash
};

// The 2000 bytes of formats/ConfigPro.h, zero but for the four fields.
// Fails, naming the field, when one does not fit its room.
Result<Bytes> configPro(const ConfigFields& fields);

// FILESIDX.PB (formats/FilesIndex.h): every file of every area in the
// order of the areas.
Bytes filesIndex(const std::vector<FileArea>& areas);

// The host's list of top downloads: a title, then a table drawn with the
// code page 437 box characters, one numbered data line per file
// ("│ nn │ NAME │ downloads │ description │"), CR LF line ends.
std::string topFilesList(const std::string& boardName, const std::vector<TopFile>& files);

// The language file of formats/LanguageFile.h.
Bytes languageFile(const std::string& name, const std::string& displayDirectory,
                   const std::vector<Prompt>& prompts);

// USERSIDX.BBS (formats/UserIndex.h), the users in order.
Bytes usersIndex(const std::vector<BoardUser>& users);

// VELLUMAR.SDB (formats/SignatureBase.h), the signatures in order.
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
