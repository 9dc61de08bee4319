// The baseline of the qelutil benchmark: one pass over the input files of a
// mode through the same file binding, reading them as the utility's search
// reads them (the list line by line, the file index in 15-byte records; the
// signature base header by header, the user index in 8-byte records).
// "utility_bench_read tf|sm"; PROBOARD names the system directory.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "config/BbsPaths.h"
#include "host/local/LocalFileServices.h"

namespace {

std::size_t readRecords(qv::Stream* stream, std::size_t size) {
    std::vector<std::uint8_t> record(size);
    std::size_t count = 0;
    while (stream != nullptr && stream->read(record.data(), size) == size) {
        ++count;
    }
    return count;
}

int readTopFilesInput(const qv::BbsPaths& paths) {
    const auto config = paths.readConfigBlock();
    const std::string display = config ? config->field(qv::ConfigBlock::kDisplayFileDirectory) : "";
    auto list = paths.files().open(display + "\\TOPFILES.ASC", "rt");
    std::string line;
    std::size_t lines = 0;
    while (list && list->gets(line, 254) && !list->eof()) {
        ++lines;
    }
    auto index = paths.openSystemFile("FILESIDX.PB", "rb");
    const std::size_t records = readRecords(index.get(), 15);
    std::printf("%zu lines, %zu file records\n", lines, records);
    return list && index ? 0 : 1;
}

int readPackInput(const qv::BbsPaths& paths) {
    const auto config = paths.readConfigBlock();
    const std::string directory = config ? config->field(qv::ConfigBlock::kSignatureDirectory) : "";
    auto base = paths.files().open(directory + "VELLUMAR.SDB", "rb");
    std::size_t signatures = 0;
    std::uint8_t header[6];
    std::vector<std::uint8_t> text(65535);
    while (base && base->read(header, 6) == 6) {
        const std::size_t length = header[4] | header[5] << 8;
        base->read(text.data(), length);
        ++signatures;
    }
    auto users = paths.openUserBaseFile("USERSIDX.BBS", "rb");
    const std::size_t userRecords = readRecords(users.get(), 8);
    std::printf("%zu signatures, %zu users\n", signatures, userRecords);
    return base && users ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    qv::LocalFileServices files;
    const qv::BbsPaths paths(files, files.getEnv("PROBOARD"));
    if (argc == 2 && std::strcmp(argv[1], "tf") == 0) {
        return readTopFilesInput(paths);
    }
    if (argc == 2 && std::strcmp(argv[1], "sm") == 0) {
        return readPackInput(paths);
    }
    std::fprintf(stderr, "usage: utility_bench_read tf|sm\n");
    return 2;
}
