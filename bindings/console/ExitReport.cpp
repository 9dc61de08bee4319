/*
 * Builds the exit text along one of two branches. After a failed start it checks the system
 * directory and then the index, and reports the first of them that fails. Otherwise it groups the
 * paths on unmapped drives by drive letter. An empty string means there is nothing to print.
 */
#include "bindings/console/ExitReport.h"

#include <memory>
#include <vector>

#include "config/BbsPaths.h"
#include "dos/DosPath.h"

namespace qv {

namespace {

constexpr const char* kProgram = "quorvik-console: ";
constexpr std::size_t kIndexRecordSize = 67;

// Why the index gave no entries; empty when it does hold one.
std::string indexFailure(const BbsPaths& paths) {
    const std::string indexPath = paths.systemPath("TOPFILES.IDX");
    std::unique_ptr<Stream> index = paths.files().open(indexPath, "rb");
    if (!index) {
        return paths.openFailure(indexPath);
    }
    std::uint8_t record[kIndexRecordSize];
    // One whole record of 67 bytes is enough; an empty file or one of 66 bytes reads short and
    // counts as having no entries.
    if (index->read(record, sizeof record) == sizeof record) {
        return std::string();
    }
    return paths.files().nativePath(indexPath) + ": holds no entries";
}

std::string startFailure(LocalFileServices& files) {
    const BbsPaths paths(files, files.getEnv("PROBOARD"));
    if (!paths.systemDirectory()) {
        return std::string(kProgram) + "cannot start\n  " + BbsPaths::kNoSystemDirectory + "\n";
    }
    const std::string reason = indexFailure(paths);
    // The index opens and holds a record, so the cause lies elsewhere and nothing is printed.
    if (reason.empty()) {
        return std::string();
    }
    return std::string(kProgram) + "cannot start without the top-files index\n  " + reason +
           "\n  Run 'qelutil TF' to build it.\n";
}

// The paths not looked for, under one line per drive that names the
// variable to set.
std::string unmappedDrives(const std::vector<std::string>& paths) {
    std::string report;
    std::string letters;
    for (const std::string& path : paths) {
        // Clearing bit 0x20 folds case, so c (0x63) and C (0x43) share one heading.
        const char letter = static_cast<char>(path[0] & ~0x20);
        if (letters.find(letter) != std::string::npos) {
            continue;
        }
        letters += letter;
        const std::string drive(1, letter);
        report += std::string(kProgram) + "not found, because drive " + drive +
                  ": is not mapped (set DOSDRIVE_" + drive + " to its directory):\n";
        // Rescans the whole list, so paths keep their order under a drive even when drives
        // alternate.
        for (const std::string& other : paths) {
            if ((other[0] & ~0x20) == letter) {
                report += "  " + other + "\n";
            }
        }
    }
    return report;
}

}  // namespace

std::string exitReport(LocalFileServices& files, bool started) {
    if (!started) {
        return startFailure(files);
    }
    return unmappedDrives(files.unmappedDrivePaths());
}

}  // namespace qv
