/*
 * Creates a uniquely named directory and resolves the relative names given to the helpers through
 * file(). The constructor records whether creation succeeded, and the destructor deletes only in
 * that case, after restoring the owner's permissions throughout the tree. Reading, writing and
 * setting times report trouble by result or not at all, while names, makeDirectory and setReadOnly
 * throw on file system errors.
 */
#include "tests/support/ScratchDirectory.h"

#include <sys/stat.h>
#include <utime.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

namespace qv {

namespace fs = std::filesystem;

namespace {

// Gives the owner every permission on top and on all below it that is not a
// link, so that what a test made read-only or unwritable can be removed.
void unlockTree(const fs::path& top) {
    // Errors are dropped because this runs in a destructor, where an exception would end the
    // program.
    std::error_code ignored;
    const fs::perm_options add = fs::perm_options::add;
    // Must come before the iterator is built, since building it opens top.
    fs::permissions(top, fs::perms::owner_all, add, ignored);
    // Each directory is unlocked before the iterator steps into it.
    for (fs::recursive_directory_iterator entry(top, ignored), end; entry != end;
         entry.increment(ignored)) {
        // Changing permissions follows links, so a link could otherwise alter a target outside the
        // tree.
        if (!entry->is_symlink(ignored)) {
            fs::permissions(entry->path(), fs::perms::owner_all, add, ignored);
        }
    }
}

}  // namespace

ScratchDirectory::ScratchDirectory() {
    std::error_code noTemporary;
    fs::path base = fs::temp_directory_path(noTemporary);
    if (noTemporary) {
        base = "/tmp";
    }
    // On failure the path still names a directory that does not exist, so
    // that fixture files written below it go nowhere.
    path_ = (base / "qvtest-XXXXXX").string();
    // mkdtemp replaces the six X characters inside path_ itself, so path_ then holds the real
    // name.
    made_ = mkdtemp(path_.data()) != nullptr;
    if (!made_) {
        // Marks the test as failed but lets the constructor finish.
        ADD_FAILURE() << "cannot make a scratch directory from " << path_;
    }
}

ScratchDirectory::~ScratchDirectory() {
    if (!made_) {
        return;
    }
    unlockTree(path_);
    std::error_code ignored;
    fs::remove_all(path_, ignored);
}

// Joins as text: a name starting with "/" still lands below the directory, where the path operator
// would replace the base.
std::string ScratchDirectory::file(std::string_view name) const {
    return path_ + "/" + std::string(name);
}

void ScratchDirectory::write(std::string_view name, const std::vector<std::uint8_t>& bytes) const {
    write(name, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

// Does not create parent directories: for "a/b", "a" must exist, or nothing is written.
void ScratchDirectory::write(std::string_view name, std::string_view text) const {
    std::ofstream out(file(name), std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

// A missing file and an empty one look the same here; readIfReadable tells them apart.
std::string ScratchDirectory::read(std::string_view name) const {
    return readIfReadable(name).value_or(std::string());
}

std::optional<std::string> ScratchDirectory::readIfReadable(std::string_view name) const {
    std::ifstream in(file(name), std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    // Stream buffer iterators skip no whitespace, so every byte is kept.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool ScratchDirectory::exists(std::string_view name) const {
    std::error_code ignored;
    // Examines the link itself, not its target; a status that cannot be determined counts as
    // absent.
    return fs::exists(fs::symlink_status(file(name), ignored));
}

// The set gives a sorted order, whatever order the directory lists its entries in.
std::set<std::string> ScratchDirectory::names() const {
    std::set<std::string> result;
    for (const fs::directory_entry& entry : fs::directory_iterator(path_)) {
        result.insert(entry.path().filename().string());
    }
    return result;
}

// Makes one level only; a directory that already exists is no error.
void ScratchDirectory::makeDirectory(std::string_view name) const {
    fs::create_directory(file(name));
}

// Other bits stay: 0755 becomes 0555.
void ScratchDirectory::setReadOnly(std::string_view name) const {
    fs::permissions(file(name),
                    fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
}

mode_t ScratchDirectory::permissions(std::string_view name) const {
    struct stat st;
    // The mask drops the file type, so 0100644 gives 0644. A file with no permissions also gives
    // 0.
    return ::stat(file(name).c_str(), &st) == 0 ? (st.st_mode & 0777) : 0;
}

bool ScratchDirectory::setTime(std::string_view name, long seconds) const {
    utimbuf times{};
    times.actime = seconds;
    times.modtime = seconds;
    return ::utime(file(name).c_str(), &times) == 0;
}

bool ScratchDirectory::setTime(std::string_view name, int year, int month, int day, int hour,
                               int minute, int second) const {
    std::tm parts{};
    // tm counts years from 1900 and months from 0: February 1996 is 96 and 1.
    parts.tm_year = year - 1900;
    parts.tm_mon = month - 1;
    parts.tm_mday = day;
    parts.tm_hour = hour;
    parts.tm_min = minute;
    parts.tm_sec = second;
    // Lets mktime decide whether daylight saving applies on that date.
    parts.tm_isdst = -1;
    return setTime(name, static_cast<long>(std::mktime(&parts)));
}

// Adds no terminator.
void appendText(std::vector<std::uint8_t>& bytes, std::string_view text) {
    bytes.insert(bytes.end(), text.begin(), text.end());
}

}  // namespace qv
