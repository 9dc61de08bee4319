#include "utility/TopFilesIndexer.h"

#include <cstdint>
#include <memory>

#include "utility/FileAreaTable.h"
#include "utility/ReplacementFile.h"
#include "utility/TopFileLine.h"
#include "utility/TopFileRecord.h"

namespace qv {

namespace {

constexpr std::size_t kMaxLineChars = 254;

struct IndexCounters {
    std::uint32_t scanned = 0;
    std::uint32_t indexed = 0;
};

// Reads the data lines of the list into index. A last line without a line
// end is not read: reading it meets the end of the file.
IndexCounters indexLines(Stream& list, const FileAreaTable& areas, ReplacementFile& index,
                         std::ostream& err) {
    IndexCounters counters;
    std::string line;
    while (list.gets(line, kMaxLineChars) && !list.eof()) {
        if (!isTopFileDataLine(line)) {
            continue;
        }
        ++counters.scanned;
        const TopFileLine fields = scanTopFileLine(line);
        if (!fields.name || !fields.downloads) {
            continue;
        }
        const std::uint16_t area = areas.areaOf(*fields.name);
        if (area == 0) {
            err << "Not found: " << *fields.name << " ... skipping\n";
            continue;
        }
        const auto record =
            encodeTopFileRecord(static_cast<std::uint16_t>(*fields.downloads), area, *fields.name,
                                fields.description.value_or(std::string()));
        index.write(record.data(), record.size());
        ++counters.indexed;
    }
    return counters;
}

}  // namespace

void indexTopFiles(const BbsPaths& paths, const std::string& displayDirectory, std::ostream& out,
                   std::ostream& err) {
    const std::string listPath = displayDirectory + "\\TOPFILES.ASC";
    std::unique_ptr<Stream> list = paths.files().open(listPath, "rt");
    if (!list) {
        err << "\nCould not find top file '" << listPath << "'\n";
        return;
    }
    FileAreaTable areas;
    std::unique_ptr<Stream> fileIndex = paths.openSystemFile("FILESIDX.PB", "rb");
    if (!fileIndex || !areas.readFrom(*fileIndex)) {
        err << "\nCould not open the file index.\n";
        return;
    }
    fileIndex->close();
    std::unique_ptr<ReplacementFile> index =
        ReplacementFile::create(paths.files(), paths.systemPath("TOPFILES.IDX"));
    if (!index) {
        err << "\nCould not create the index.\n";
        return;
    }
    out << "\nIndexing topfile list...";
    const IndexCounters counters = indexLines(*list, areas, *index, err);
    list->close();
    if (!index->commit()) {
        err << "\nCould not write the index.\n";
        return;
    }
    out << ' ' << counters.scanned << " scanned and " << counters.indexed << " indexed.\n";
}

}  // namespace qv
