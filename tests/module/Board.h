// A small board for module tests: a system directory holding TOPFILES.IDX
// (and whatever else a test writes), and a recording host pointed at it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "formats/LittleEndian.h"
#include "formats/TopFilesIndex.h"
#include "module/TopFileEntry.h"
#include "tests/support/RecordingHost.h"
#include "tests/support/ScratchDirectory.h"

namespace qv {

struct TopFile {
    std::uint16_t downloads;
    std::int16_t area;
    std::string name;
    std::string description;
};

// The bytes of a record; texts are cut to their fields, NUL-padded, a text
// as wide as its field without a NUL.
inline TopFileEntry::Record recordOf(const TopFile& file) {
    TopFileEntry::Record record{};
    writeU16(record.data() + topfiles::kDownloads, file.downloads);
    writeU16(record.data() + topfiles::kArea, static_cast<std::uint16_t>(file.area));
    for (std::size_t i = 0; i < file.name.size() && i < topfiles::kNameSize; ++i) {
        record[topfiles::kName + i] = static_cast<std::uint8_t>(file.name[i]);
    }
    for (std::size_t i = 0; i < file.description.size() && i < topfiles::kDescriptionSize; ++i) {
        record[topfiles::kDescription + i] = static_cast<std::uint8_t>(file.description[i]);
    }
    return record;
}

// Entry n of a generated list: "FILEnn.ZIP" in area n, n downloads.
inline TopFile numberedFile(int n) {
    std::string digits = std::to_string(n);
    if (digits.size() < 2) {
        digits.insert(0, "0");
    }
    return TopFile{static_cast<std::uint16_t>(n), static_cast<std::int16_t>(n),
                   "FILE" + digits + ".ZIP", "Description of file " + digits};
}

class Board {
  public:
    Board() { host.setSystemDirectory(dir.path()); }

    void writeIndex(const std::vector<TopFile>& files) {
        std::vector<std::uint8_t> bytes;
        for (const TopFile& file : files) {
            const TopFileEntry::Record record = recordOf(file);
            bytes.insert(bytes.end(), record.begin(), record.end());
        }
        dir.write("TOPFILES.IDX", bytes);
    }
    void writeNumberedIndex(int count) {
        std::vector<TopFile> files;
        for (int n = 1; n <= count; ++n) {
            files.push_back(numberedFile(n));
        }
        writeIndex(files);
    }
    void writeSettings(const std::string& text) { dir.write("MERIDEX.INI", text); }
    // The path the module gives a system file.
    std::string systemPath(const std::string& name) const { return dir.path() + "\\" + name; }

    ScratchDirectory dir;
    RecordingHost host;
};

}  // namespace qv
