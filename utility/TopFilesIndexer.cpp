#include "utility/TopFilesIndexer.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "codepage/Utf8Text.h"
#include "config/ReplacementFile.h"
#include "formats/TopFilesIndex.h"
#include "utility/ChunkedRead.h"
#include "utility/DosTextLines.h"
#include "utility/FailureCause.h"
#include "utility/FileAreaTable.h"
#include "utility/GrowingBytes.h"
#include "utility/TopFileLine.h"

namespace qv {

// TF's table of areas takes the index's name fields as they stand.
static_assert(topfiles::kNameSize == filesidx::kNameSize);

namespace {

constexpr std::size_t kMaxLineChars = 254;
constexpr const char* kCannotCreateIndex = "\nCould not create the index.\n";

// The data lines whose name and download count could be read, each as its
// record, made but for the area, which the lookup fills in. The records lie
// side by side in one block, so that the found ones go out in one write.
struct ListContents {
    std::uint32_t scanned = 0;  // data lines met
    GrowingBytes records;

    std::size_t count() const { return records.size() / topfiles::kRecordSize; }
    std::uint8_t* record(std::size_t at) { return records.data() + at * topfiles::kRecordSize; }
    // The name field of the first record, those of the others a record apart.
    const std::uint8_t* nameFields() const {
        return count() == 0 ? nullptr : records.data() + topfiles::kName;
    }
};

// The download count as the 16-bit field holds it: a count beyond the field
// is stored as its nearest end, with a warning that names the line, instead
// of wrapping (70000 would show as 4464).
std::uint16_t storedDownloads(std::int32_t count, std::uint32_t lineNumber, std::ostream& err) {
    constexpr std::int32_t kMost = 65535;
    if (count >= 0 && count <= kMost) {
        return static_cast<std::uint16_t>(count);
    }
    const std::int32_t stored = count < 0 ? 0 : kMost;
    err << "Line " << lineNumber << ": the download count is "
        << (count < 0 ? "below 0" : "above 65535") << "; stored as " << stored << '\n';
    return static_cast<std::uint16_t>(stored);
}

// Takes the lines of the list as a text stream reads them: a last line
// without a line end is not read, as reading it meets the end of the file. A
// line saved as UTF-8 by a Linux editor is taken as the code page 437 line it
// stands for.
class ListReader {
  public:
    explicit ListReader(std::ostream& err) : err_(err) {}

    void takeLine(std::string_view line) {
        lineNumber_ += lineBegins_ ? 1 : 0;
        lineBegins_ = !line.empty() && line.back() == '\n';
        // A line that begins with a byte that only continues a UTF-8
        // character, as a data line's bar does, is no UTF-8 text.
        const bool maybeUtf8 = line.empty() || (static_cast<unsigned char>(line[0]) & 0xC0) != 0x80;
        std::optional<std::string> converted;
        if (maybeUtf8 && (converted = cp437OfUtf8Text(line))) {
            line = *converted;
        }
        if (!isTopFileDataLine(line)) {
            return;
        }
        ++contents_.scanned;
        const TopFileLine fields = scanTopFileLine(line);
        if (fields.name && fields.downloads) {
            const std::uint16_t downloads = storedDownloads(*fields.downloads, lineNumber_, err_);
            topfiles::encodeInto(contents_.records.extend(topfiles::kRecordSize), downloads, 0,
                                 *fields.name, fields.description.value_or(std::string_view()));
        }
    }

    ListContents& contents() { return contents_; }

  private:
    std::ostream& err_;
    ListContents contents_;
    std::uint32_t lineNumber_ = 0;  // of the editor: a long line read in pieces counts once
    bool lineBegins_ = true;
};

// Reads the data lines of the list; false when a read failed, which would
// lose the rest of the list.
bool readList(Stream& list, ListReader& reader) {
    constexpr std::size_t kReadChunk = 64 * 1024;
    DosTextLines lines(kMaxLineChars);
    return readInChunks(
        list, kReadChunk, [&lines, &reader](const std::uint8_t* bytes, std::size_t size) {
            lines.feed(bytes, size, [&reader](std::string_view line) { reader.takeLine(line); });
        });
}

// Writes a record for each listed file that the index holds, in list order
// (the order in which the table was given the names), and reports the
// others; returns how many records were written. The found records are moved
// together in place and written at once; the reports go out in one piece:
// an unbuffered err would take a system call for each part of each line.
std::uint32_t writeRecords(ListContents& contents, const FileAreaTable& areas,
                           ReplacementFile& index, std::ostream& err) {
    std::uint32_t indexed = 0;
    std::string notFound;
    for (std::size_t at = 0; at < contents.count(); ++at) {
        std::uint8_t* record = contents.record(at);
        const std::string_view name = topfiles::nameOf(record);
        const std::uint16_t area = areas.areaOfWanted(at);
        if (area == 0) {
            notFound.append("Not found: ").append(name).append(" ... skipping\n");
            continue;
        }
        topfiles::setArea(record, area);
        if (indexed != at) {
            std::memcpy(contents.record(indexed), record, topfiles::kRecordSize);
        }
        ++indexed;
    }
    if (indexed > 0) {
        index.write(contents.records.data(), std::size_t{indexed} * topfiles::kRecordSize);
    }
    err << notFound;
    return indexed;
}

}  // namespace

Result<void> indexTopFiles(const BbsPaths& paths, const std::string& displayDirectory,
                           const std::string& directoryFailure, std::ostream& out,
                           std::ostream& err) {
    const std::string listPath = displayDirectory + "\\TOPFILES.ASC";
    // Read as bytes: its lines are taken as a text stream gives them.
    std::unique_ptr<Stream> list = paths.files().open(listPath, "rb");
    if (!list) {
        return modeFailure(
            "\nCould not find top file '" + listPath + "'\n",
            directoryFailure.empty() ? paths.openFailure(listPath) : directoryFailure);
    }
    const std::string fileIndexPath = paths.systemPath("FILESIDX.PB");
    std::unique_ptr<Stream> fileIndex = paths.files().open(fileIndexPath, "rb");
    if (!fileIndex) {
        return modeFailure("\nCould not open the file index.\n", paths.openFailure(fileIndexPath));
    }
    const std::string indexPath = paths.systemPath("TOPFILES.IDX");
    std::unique_ptr<ReplacementFile> index = ReplacementFile::create(paths.files(), indexPath);
    if (!index) {
        return modeFailure(kCannotCreateIndex, replacementFailure(paths, indexPath));
    }
    out << "\nIndexing topfile list...";
    ListReader reader(err);
    if (!readList(*list, reader)) {
        return modeFailure("\nCould not read the top file '" + listPath + "'\n");
    }
    list->close();
    ListContents& contents = reader.contents();
    FileAreaTable areas(contents.nameFields(), topfiles::kRecordSize, contents.count());
    if (!areas.readFrom(*fileIndex)) {
        return modeFailure("\nCould not read the file index.\n");
    }
    fileIndex->close();
    const std::uint32_t indexed = writeRecords(contents, areas, *index, err);
    // What could be foreseen (a read-only index, a directory in its place,
    // a directory that takes no new file) failed its creation above; a
    // write that fails here (a full disk) still leaves no index made.
    if (!index->commit()) {
        return modeFailure(kCannotCreateIndex, paths.files().lastFailure());
    }
    out << ' ' << contents.scanned << " scanned and " << indexed << " indexed.\n";
    return {};
}

}  // namespace qv
