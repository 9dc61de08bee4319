// Download requests to the host: the command for one file or for the list
// file of tagged entries, and that list file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "classlib/ItemList.h"
#include "config/BbsPaths.h"
#include "host/HostServices.h"
#include "module/TopFileEntry.h"

namespace qv {

constexpr std::size_t kMaxCommandLength = 255;
constexpr std::uint16_t kDownloadFunction = 32;

// True when the entry's name may stand in a command or a list file: it
// holds no space, no "/" and no control byte. The index's writer makes no
// other names; in a damaged or hand-made index such a name would be read
// by the host as another option (" /F=", " /K="), or as another line of
// the list file.
bool isRequestable(const TopFileEntry& entry);
// The system log's line for an entry that is not requested:
// "Quorvik: [12]A B.ZIP not requested: its name holds a space, a slash or a
// control byte", control bytes shown as "?".
std::string notRequestedLine(const TopFileEntry& entry);

// "/F=[area]name /K=p /Q"; none when the entry is not requestable.
std::optional<std::string> singleFileCommand(const TopFileEntry& entry, std::uint8_t protocol);
// "/F=@path /K=p /Q"; none when it would be longer than kMaxCommandLength
// (a command cut short would name another file).
std::optional<std::string> tagListCommand(std::string_view listPath, std::uint8_t protocol);

// The list file's name for the host's node: "TOPFILES.<node>".
std::string tagListName(int node);
// The list file of a request for the tagged entries: its full path, and
// the removal of the file by a signal that ends the program, armed from the
// moment before the file is made until the TagListFile goes.
struct TagListFile {
    std::string path;
    ExitRemoval removal;
};

// Writes "[area]name" lines for the tagged entries, in list order, to the
// list file in the system directory (text mode, made as a new file in place
// of an older regular file) and stores its full path and its removal in
// file; a tagged entry that is not requestable is left out, with its
// notRequestedLine in the system log. 1 on success; 0 when the file cannot
// be created or written, or something other than a regular file (a link, a
// directory, a FIFO) stands at its name, and then no list file is left
// behind, whatever stood there is untouched and nothing is armed.
std::uint16_t writeTagList(HostServices& host, const BbsPaths& paths, ItemList& list,
                           TagListFile& file);
// Deletes the list file once the request is over; its removal by a signal
// ends with it.
void removeTagList(const BbsPaths& paths, TagListFile file);
// Clears the screen and runs the host's download function with the command.
void requestDownload(HostServices& host, const std::string& command);

}  // namespace qv
