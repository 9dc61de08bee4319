#include "utility/TopFilesIndexer.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "config/ReplacementFile.h"
#include "utility/FileAreaTable.h"
#include "utility/TopFileLine.h"
#include "utility/TopFileRecord.h"

namespace qv {

namespace {

constexpr std::size_t kMaxLineChars = 254;

// A data line whose name and download count could be read.
struct ListedFile {
    std::string name;
    std::uint16_t downloads;
    std::string description;
};

struct ListContents {
    std::uint32_t scanned = 0;  // data lines met
    std::vector<ListedFile> files;
};

// Reads the data lines of the list, up to its end or a read error. A last
// line without a line end is not read: reading it meets the end of the file.
ListContents readList(Stream& list) {
    ListContents contents;
    std::string line;
    while (list.gets(line, kMaxLineChars) && !list.eof()) {
        if (!isTopFileDataLine(line)) {
            continue;
        }
        ++contents.scanned;
        TopFileLine fields = scanTopFileLine(line);
        if (fields.name && fields.downloads) {
            contents.files.push_back({std::move(*fields.name),
                                      static_cast<std::uint16_t>(*fields.downloads),
                                      fields.description.value_or(std::string())});
        }
    }
    return contents;
}

// Writes a record for each listed file that the index holds, in list order,
// and reports the others; returns how many records were written. The reports
// go out in one piece: an unbuffered err would take a system call for each
// part of each line.
std::uint32_t writeRecords(const std::vector<ListedFile>& files, const FileAreaTable& areas,
                           ReplacementFile& index, std::ostream& err) {
    std::uint32_t indexed = 0;
    std::string notFound;
    for (const ListedFile& file : files) {
        const std::uint16_t area = areas.areaOf(file.name);
        if (area == 0) {
            notFound += "Not found: " + file.name + " ... skipping\n";
            continue;
        }
        const auto record = encodeTopFileRecord(file.downloads, area, file.name, file.description);
        index.write(record.data(), record.size());
        ++indexed;
    }
    err << notFound;
    return indexed;
}

std::vector<std::string_view> namesOf(const std::vector<ListedFile>& files) {
    std::vector<std::string_view> names;
    names.reserve(files.size());
    for (const ListedFile& file : files) {
        names.push_back(file.name);
    }
    return names;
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
    std::unique_ptr<Stream> fileIndex = paths.openSystemFile("FILESIDX.PB", "rb");
    if (!fileIndex) {
        err << "\nCould not open the file index.\n";
        return;
    }
    std::unique_ptr<ReplacementFile> index =
        ReplacementFile::create(paths.files(), paths.systemPath("TOPFILES.IDX"));
    if (!index) {
        err << "\nCould not create the index.\n";
        return;
    }
    out << "\nIndexing topfile list...";
    const ListContents contents = readList(*list);
    // A read error ends the lines early: the index would lose the rest.
    if (list->error()) {
        err << "\nCould not read the top file '" << listPath << "'\n";
        return;
    }
    list->close();
    FileAreaTable areas(namesOf(contents.files));
    if (!areas.readFrom(*fileIndex)) {
        err << "\nCould not read the file index.\n";
        return;
    }
    fileIndex->close();
    const std::uint32_t indexed = writeRecords(contents.files, areas, *index, err);
    if (!index->commit()) {
        err << "\nCould not write the index.\n";
        return;
    }
    out << ' ' << contents.scanned << " scanned and " << indexed << " indexed.\n";
}

}  // namespace qv
