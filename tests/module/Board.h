// A small board for module tests: a system directory holding TOPFILES.IDX
// (and whatever else a test writes), and a recording host pointed at it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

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

// The 67 bytes of a record; texts are cut to their fields, NUL-padded.
inline TopFileEntry::Record recordOf(const TopFile& file) {
    TopFileEntry::Record record{};
    record[0] = static_cast<std::uint8_t>(file.downloads & 0xFF);
    record[1] = static_cast<std::uint8_t>(file.downloads >> 8);
    record[2] = static_cast<std::uint8_t>(static_cast<std::uint16_t>(file.area) & 0xFF);
    record[3] = static_cast<std::uint8_t>(static_cast<std::uint16_t>(file.area) >> 8);
    for (std::size_t i = 0; i < file.name.size() && i < TopFileEntry::kNameSize; ++i) {
        record[4 + i] = static_cast<std::uint8_t>(file.name[i]);
    }
    for (std::size_t i = 0; i < file.description.size() && i < TopFileEntry::kDescriptionSize;
         ++i) {
        record[17 + i] = static_cast<std::uint8_t>(file.description[i]);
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
