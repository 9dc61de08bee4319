/*
 * Gives a fuzz target real files to work on, under a scratch directory that the first call of get
 * makes and later calls share. Every name goes through path, so writes, reads and removals stay on
 * the same names from one input to the next. A file stays until it is overwritten or removed, so a
 * target must reset the files it depends on.
 */
#include "fuzz/FuzzBoard.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace qv::fuzz {

namespace {

std::string makeDirectory() {
    struct stat status {};
    const char* tmp = std::getenv("TMPDIR");
    std::string base = ::stat("/dev/shm", &status) == 0 && S_ISDIR(status.st_mode)
                           ? "/dev/shm"
                           : (tmp != nullptr && *tmp != '\0' ? tmp : "/tmp");
    std::vector<char> pattern(base.begin(), base.end());
    const std::string suffix = "/qv-fuzz-XXXXXX";
    pattern.insert(pattern.end(), suffix.begin(), suffix.end());
    pattern.push_back('\0');
    // mkdtemp puts the unique name over the X's in place, which is why the template is a writable,
    // NUL-ended buffer.
    if (::mkdtemp(pattern.data()) == nullptr) {
        std::abort();
    }
    return pattern.data();
}

}  // namespace

FuzzBoard& FuzzBoard::get() {
    static FuzzBoard board;
    return board;
}

// Members are built in the order of their declaration, so directory_ and files_ exist before
// paths_ takes them.
FuzzBoard::FuzzBoard() : directory_(makeDirectory()), paths_(files_, directory_) {}

FuzzBoard::~FuzzBoard() {
    std::error_code ignored;
    // The error_code form keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(directory_, ignored);
}

std::string FuzzBoard::path(std::string_view name) const {
    return directory_ + "/" + std::string(name);
}

void FuzzBoard::write(std::string_view name, std::string_view bytes) const {
    std::ofstream out(path(name), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string FuzzBoard::read(std::string_view name) const {
    std::ifstream in(path(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void FuzzBoard::remove(std::string_view name) const {
    ::unlink(path(name).c_str());
}

void FuzzBoard::writeConfig() const {
    ConfigBlock block;
    block.setField(ConfigBlock::kUserBaseDirectory, directory_,
                   ConfigBlock::kUserBaseDirectoryRoom - 1);
    block.setField(ConfigBlock::kSignatureDirectory, directory_ + "/",
                   ConfigBlock::kSignatureDirectoryRoom - 1);
    write("CONFIG.PRO", std::string(block.bytes.begin(), block.bytes.end()));
}

}  // namespace qv::fuzz
