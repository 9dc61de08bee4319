/*
 * Builds the candidate paths for a display file's base name and draws the first that exists. The
 * directory is chosen once, before the extensions are tried, so a file absent from the language
 * directory is not looked for in the CONFIG.PRO one.
 */
#include "console/DisplayFile.h"

#include <optional>

#include "config/FileRoutines.h"
#include "console/DisplayFileViewer.h"

namespace qv {

namespace {

// The order is the priority: with both MENU.AVT and MENU.ANS present, MENU.AVT is shown.
constexpr const char* kExtensions[] = {".AVT", ".ANS", ".ASC"};
constexpr int kExists = 0;

std::string basePath(const BbsPaths& paths, const std::string& languageDirectory,
                     const std::string& baseName) {
    if (!languageDirectory.empty()) {
        return languageDirectory + "\\" + baseName;
    }
    if (Result<ConfigBlock> config = paths.readConfigBlock()) {
        return config->field(ConfigBlock::kDisplayFileDirectory) + baseName;
    }
    return baseName;
}

}  // namespace

std::vector<std::string> displayFileCandidates(const BbsPaths& paths,
                                               const std::string& languageDirectory,
                                               const std::string& baseName) {
    const std::string base = basePath(paths, languageDirectory, baseName);
    std::vector<std::string> candidates;
    for (const char* extension : kExtensions) {
        candidates.push_back(replaceExtension(base, std::string_view(extension)));
    }
    return candidates;
}

void showDisplayFile(PcScreen& screen, const BbsPaths& paths, const std::string& languageDirectory,
                     const std::string& baseName) {
    for (const std::string& candidate : displayFileCandidates(paths, languageDirectory, baseName)) {
        // Mode 0 tests existence only, so a file that exists but cannot be opened still ends the
        // search with nothing drawn.
        if (paths.files().access(candidate, 0) == kExists) {
            // The viewer's destructor places the hardware cursor, so this happens on the return
            // below.
            DisplayFileViewer viewer(screen, paths.files(), candidate);
            viewer.run();
            return;
        }
    }
}

}  // namespace qv
