#include "module/DownloadRequest.h"

#include <memory>

#include "base/ControlBytes.h"
#include "base/PrintableText.h"
#include "classlib/ListCursor.h"
#include "config/FileRoutines.h"

namespace qv {

namespace {

std::optional<std::string> boundedCommand(std::string command) {
    if (command.size() > kMaxCommandLength) {
        return std::nullopt;
    }
    return command;
}

std::string protocolOption(std::uint8_t protocol) {
    return " /K=" + std::string(1, static_cast<char>(protocol)) + " /Q";
}

std::string areaAndName(const TopFileEntry& entry) {
    return "[" + std::to_string(entry.area()) + "]" + entry.name();
}

std::string tagListLine(const TopFileEntry& entry) {
    return areaAndName(entry) + "\n";
}

bool isControlByte(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == control::kDelete;
}

}  // namespace

bool isRequestable(const TopFileEntry& entry) {
    const std::string name = entry.name();
    for (char c : name) {
        if (c == ' ' || c == '/' || isControlByte(c)) {
            return false;
        }
    }
    return true;
}

std::string notRequestedLine(const TopFileEntry& entry) {
    return "Quorvik: " + printable(areaAndName(entry)) +
           " not requested: its name holds a space, a slash or a control byte";
}

std::optional<std::string> singleFileCommand(const TopFileEntry& entry, std::uint8_t protocol) {
    if (!isRequestable(entry)) {
        return std::nullopt;
    }
    return boundedCommand("/F=[" + std::to_string(entry.area()) + "]" + entry.name() +
                          protocolOption(protocol));
}

std::optional<std::string> tagListCommand(std::string_view listPath, std::uint8_t protocol) {
    return boundedCommand("/F=@" + std::string(listPath) + protocolOption(protocol));
}

std::string tagListName(int node) {
    return "TOPFILES." + std::to_string(node);
}

std::uint16_t writeTagList(HostServices& host, const BbsPaths& paths, ItemList& list,
                           TagListFile& listFile) {
    const std::string name = tagListName(host.nodeNumber());
    const std::string fullPath = paths.systemPath(name);
    FileServices& files = paths.files();
    // Armed before the file exists, so that no moment of it goes unguarded;
    // a signal before the open can only remove what stands at the name.
    ExitRemoval removal(files, fullPath);
    // Made new, so the list never follows a link. Only when the name is
    // taken does an older list go, and then the open is tried once more;
    // whatever else stands at the name stays, and the open fails again.
    std::unique_ptr<Stream> file = paths.openSystemFile(name, "wtx");
    if (!file && files.access(fullPath, 0) == 0 && files.remove(fullPath) == 0) {
        file = paths.openSystemFile(name, "wtx");
    }
    if (!file) {
        return 0;
    }
    bool written = true;
    ListCursor cursor(list, 1);
    for (bool more = cursor.item() != nullptr; more; more = cursor.next() != 0) {
        const auto* entry = static_cast<const TopFileEntry*>(cursor.item());
        if (entry->tagged() == 0) {
            continue;
        }
        if (!isRequestable(*entry)) {
            host.writeLog(notRequestedLine(*entry));
            continue;
        }
        written = file->puts(tagListLine(*entry)) && written;
    }
    if (file->close() != 0 || !written) {
        files.remove(fullPath);
        return 0;
    }
    listFile.path = fullPath;
    listFile.removal = std::move(removal);
    return 1;
}

void removeTagList(const BbsPaths& paths, TagListFile file) {
    deleteMatching(paths.files(), file.path);
}

void requestDownload(HostServices& host, const std::string& command) {
    host.clearScreen();
    host.runMenuFunction(kDownloadFunction, command);
}

}  // namespace qv
