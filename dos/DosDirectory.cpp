/*
 * Finds the directory entries that match a DOS pattern and describes each in DOS terms. The
 * pattern is split into a directory and a name part, the directory is resolved to a Linux path,
 * and a name without wildcards is first looked up directly. Otherwise the directory is read, and
 * entries that pass both the name match and the attribute mask are returned sorted. A bad
 * directory gives the same empty result as no match, so callers can't tell the two apart.
 */
#include "dos/DosDirectory.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <optional>

#include "dos/DosAttributes.h"
#include "dos/DosPath.h"
#include "dos/DosTime.h"
#include "dos/DosWildcard.h"

namespace qv {
namespace {

struct SplitPattern {
    std::string directory;  // DOS path of the directory, empty for the current one
    std::string namePattern;
};

SplitPattern splitPattern(std::string_view pattern) {
    // The separator stays with the directory part: "C:\*.TXT" gives "C:\" and "*.TXT", which keeps
    // the root distinct from a bare "C:".
    const std::size_t cut = pattern.find_last_of("\\/");
    if (cut != std::string_view::npos) {
        return {std::string(pattern.substr(0, cut + 1)), std::string(pattern.substr(cut + 1))};
    }
    // Reached only without a separator, so "C:*.TXT" gives "C:" and "*.TXT".
    if (pattern.size() >= 2 && pattern[1] == ':') {
        return {std::string(pattern.substr(0, 2)), std::string(pattern.substr(2))};
    }
    return {std::string(), std::string(pattern)};
}

std::uint32_t dosSizeOf(const struct stat& status) {
    if (!S_ISREG(status.st_mode)) {
        return 0;
    }
    const auto size = static_cast<std::uint64_t>(status.st_size);
    // The DOS size field has 32 bits; a file of 4 GiB or more reports 0xFFFFFFFF instead of
    // wrapping to a small number.
    return size > 0xFFFFFFFFu ? 0xFFFFFFFFu : std::uint32_t(size);
}

std::optional<DosDirEntry> describeEntry(const std::string& linuxDirectory, const char* name) {
    struct stat status;
    // stat follows links, so size, time and type come from the target, while the hidden attribute
    // comes from the entry's own name.
    if (::stat(joinLinuxPath(linuxDirectory, name).c_str(), &status) != 0) {
        return std::nullopt;  // vanished, or a dangling link
    }
    DosDirEntry entry;
    entry.name = name;
    entry.attributes = dosAttributesOf(status, name);
    const DosStamp stamp = dosStampOf(status.st_mtime);
    entry.dosDate = stamp.date;
    entry.dosTime = stamp.time;
    entry.size = dosSizeOf(status);
    return entry;
}

// The entry named exactly name in linuxDirectory, a link being described by
// what it points to, as the listing does; none when there is no such entry.
std::optional<DosDirEntry> spelledEntry(const std::string& linuxDirectory,
                                        const std::string& name) {
    struct stat status;
    if (::lstat(joinLinuxPath(linuxDirectory, name).c_str(), &status) != 0) {
        return std::nullopt;
    }
    return describeEntry(linuxDirectory, name.c_str());
}

}  // namespace

bool dosMaskSelects(std::uint8_t mask, std::uint8_t attributes) {
    // A mask of exactly the volume bit asks for labels alone; combined with other bits it has no
    // effect here.
    if (mask == dosattr::kVolume) {
        return (attributes & dosattr::kVolume) != 0;
    }
    constexpr std::uint8_t kSpecial = dosattr::kHidden | dosattr::kSystem | dosattr::kDirectory;
    // Hidden, system and directory entries need their own bit in the mask; read-only and archive
    // never exclude one. A hidden directory with only the hidden bit in the mask leaves the
    // directory bit over and is rejected.
    return (attributes & kSpecial & ~mask) == 0;
}

std::vector<DosDirEntry> findDosEntries(std::string_view pattern, std::uint8_t mask) {
    std::vector<DosDirEntry> found;
    const SplitPattern split = splitPattern(pattern);
    // A pattern that ends in a separator or is only a drive names no entry.
    if (split.namePattern.empty()) {
        return found;
    }
    std::optional<std::string> directory =
        split.directory.empty() ? std::optional<std::string>(".") : resolveDosPath(split.directory);
    if (!directory) {
        return found;
    }
    // A name without wildcards is tried as spelled first: when it is there,
    // it is the entry, and the directory is not listed.
    if (!hasDosWildcards(split.namePattern)) {
        std::optional<DosDirEntry> entry = spelledEntry(*directory, split.namePattern);
        if (entry) {
            // An entry the mask rejects still ends the search, with an empty result.
            if (dosMaskSelects(mask, entry->attributes)) {
                found.push_back(std::move(*entry));
            }
            return found;
        }
    }
    DIR* dir = ::opendir(directory->c_str());
    if (dir == nullptr) {
        return found;
    }
    while (const dirent* raw = ::readdir(dir)) {
        if (!matchesDosPattern(raw->d_name, split.namePattern)) {
            continue;
        }
        std::optional<DosDirEntry> entry = describeEntry(*directory, raw->d_name);
        if (entry && dosMaskSelects(mask, entry->attributes)) {
            found.push_back(std::move(*entry));
        }
    }
    ::closedir(dir);
    // readdir promises no order. Names compare by byte value, so "B" comes before "a".
    std::sort(found.begin(), found.end(),
              [](const DosDirEntry& a, const DosDirEntry& b) { return a.name < b.name; });
    return found;
}

}  // namespace qv
