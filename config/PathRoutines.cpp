// directoryOf, replaceExtension and deleteMatching of FileRoutines.h.
#include <vector>

#include "config/FileRoutines.h"

namespace qv {

namespace {

// What a wildcard deletion asks the directory for: read-only, hidden, system,
// directory and archive entries.
constexpr std::uint8_t kDeleteSearchMask = dosattr::kReadOnly | dosattr::kHidden |
                                           dosattr::kSystem | dosattr::kDirectory |
                                           dosattr::kArchive;
// The longest extension that replaceExtension treats as one, dot included.
constexpr std::size_t kMaxExtensionLength = 4;

bool isDeletable(const DirEntry& entry) {
    return !entry.name.empty() && entry.name[0] != '.' &&
           (entry.attributes & dosattr::kDirectory) == 0;
}

// The names of the files that match pattern; collected before any deletion so
// that deleting cannot disturb the running search.
std::vector<std::string> deletableNames(FileServices& files, const std::string& pattern) {
    std::vector<std::string> names;
    DirEntry entry;
    std::unique_ptr<DirectorySearch> search = files.findFirst(pattern, kDeleteSearchMask, entry);
    if (!search) {
        return names;
    }
    do {
        if (isDeletable(entry)) {
            names.push_back(entry.name);
        }
    } while (search->next(entry));
    return names;
}

}  // namespace

std::string directoryOf(std::string_view path) {
    std::size_t separator = path.rfind('\\');
    if (separator == std::string_view::npos) {
        separator = path.rfind('/');
    }
    if (separator == std::string_view::npos) {
        return ".\\";
    }
    return std::string(path.substr(0, separator + 1));
}

std::string replaceExtension(std::string_view source,
                             std::optional<std::string_view> newExtension) {
    std::string result(source);
    const std::size_t dot = result.rfind('.');
    const bool hasExtension = dot != std::string::npos &&
                              result.size() - dot <= kMaxExtensionLength &&
                              result.find_first_of("\\/", dot) == std::string::npos;
    if (hasExtension) {
        result.erase(dot);
    }
    if (newExtension) {
        result.append(*newExtension);
    }
    return result;
}

int deleteMatching(FileServices& files, const std::string& pattern) {
    const std::string directory = directoryOf(pattern);
    for (const std::string& name : deletableNames(files, pattern)) {
        const std::string path = directory + name;
        std::uint8_t attributes = 0;
        if (files.getAttributes(path, attributes) == 0 && (attributes & dosattr::kReadOnly) != 0) {
            files.setAttributes(path, static_cast<std::uint8_t>(attributes & ~dosattr::kReadOnly));
        }
        if (files.remove(path) != 0) {
            return -1;
        }
    }
    return 0;
}

}  // namespace qv
