/*
 * Builds paths under two directories, the system directory given at construction and the user-base
 * directory named in CONFIG.PRO, and opens, reads, writes or backs up files there. User-base paths
 * depend on the system directory too, because each request reads CONFIG.PRO again; nothing is
 * cached, so a changed block counts from the next call. Failures come back as null, none or -1,
 * and only readConfigBlock and openFailure put the reason into words.
 */
#include "config/BbsPaths.h"

#include "config/FileRoutines.h"

namespace qv {

namespace {

constexpr const char* kConfigFileName = "CONFIG.PRO";

}  // namespace

// Only a reference to files is kept, so it must outlive this object.
BbsPaths::BbsPaths(FileServices& files, std::optional<std::string> systemDirectory)
    : files_(files), systemDirectory_(std::move(systemDirectory)) {}

std::string BbsPaths::systemPath(std::string_view fileName) const {
    if (!systemDirectory_) {
        // Joining an unknown directory would give a backslash and the name, a path in the root.
        return std::string();
    }
    std::string path = *systemDirectory_;
    path += '\\';
    path += fileName;
    return path;
}

std::unique_ptr<Stream> BbsPaths::openSystemFile(std::string_view fileName,
                                                 const std::string& mode) const {
    if (!systemDirectory_) {
        return nullptr;
    }
    return files_.open(systemPath(fileName), mode);
}

Result<ConfigBlock> BbsPaths::readConfigBlock() const {
    if (!systemDirectory_) {
        return failure(kNoSystemDirectory);
    }
    const std::string path = systemPath(kConfigFileName);
    std::unique_ptr<Stream> stream = files_.open(path, "rb");
    if (!stream) {
        return failure(openFailure(path));
    }
    ConfigBlock block;
    const std::size_t got = stream->read(block.bytes.data(), ConfigBlock::kSize);
    // Taken before the close, and used below to tell a failed read from a file that is merely
    // short.
    const bool readError = stream->error();
    stream->close();
    if (got == ConfigBlock::kSize) {
        return block;
    }
    const std::string name = files_.nativePath(path);
    if (readError) {
        return failure(name + ": cannot be read");
    }
    return failure(name + ": holds " + std::to_string(got) + " bytes, fewer than the " +
                   std::to_string(ConfigBlock::kSize) + " of a CONFIG.PRO");
}

std::string BbsPaths::openFailure(const std::string& path) const {
    // A path that is not empty was really tried, so its own reason is reported even without a
    // system directory.
    if (!systemDirectory_ && path.empty()) {
        return kNoSystemDirectory;
    }
    const std::string reason = files_.lastFailure();
    return reason.empty() ? files_.nativePath(path) + ": cannot be opened" : reason;
}

int BbsPaths::writeConfigBlock(const ConfigBlock& block) const {
    // "r+b" opens an existing file without emptying it, so whatever follows the block in
    // CONFIG.PRO survives.
    std::unique_ptr<Stream> stream = openSystemFile(kConfigFileName, "r+b");
    if (!stream) {
        return -1;
    }
    // A shorter file is not a CONFIG.PRO; writing the block would grow it.
    if (stream->seek(0, SeekFrom::kEnd) != 0 ||
        stream->tell() < static_cast<std::int64_t>(ConfigBlock::kSize) ||
        stream->seek(0, SeekFrom::kStart) != 0) {
        return -1;
    }
    const bool complete =
        stream->write(block.bytes.data(), ConfigBlock::kSize) == ConfigBlock::kSize;
    // Closed in a statement of its own, so that a short write does not skip the close; buffered
    // data may also fail only here.
    const bool closed = stream->close() == 0;
    return complete && closed ? 0 : -1;
}

std::optional<std::string> BbsPaths::userBasePath(std::string_view fileName) const {
    Result<ConfigBlock> block = readConfigBlock();
    // The reason is dropped here; a caller that needs it must ask readConfigBlock.
    if (!block) {
        return std::nullopt;
    }
    std::string path = block->field(ConfigBlock::kUserBaseDirectory);
    path += '\\';
    path += fileName;
    return path;
}

std::unique_ptr<Stream> BbsPaths::openUserBaseFile(std::string_view fileName,
                                                   const std::string& mode) const {
    std::optional<std::string> path = userBasePath(fileName);
    if (!path) {
        return nullptr;
    }
    return files_.open(*path, mode);
}

int BbsPaths::backupUserBaseFile(std::string_view fileName) const {
    std::optional<std::string> path = userBasePath(fileName);
    if (!path) {
        return -1;
    }
    // The destination comes first. USERS.BBS is copied to USERS.BAK; a name already ending in .BAK
    // gives the same path twice, which copyFile refuses with -1.
    return copyFile(files_, replaceExtension(*path, std::string_view(".BAK")), *path);
}

}  // namespace qv
