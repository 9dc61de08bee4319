/*
 * Finds a display file by name in the configured directory and sends its text to the caller. Each
 * request reads the configuration and the file anew, trying one extension after another until a
 * file opens. A failure comes back as a message, which ends in the system log and not on the
 * caller's screen.
 */
#include "bbshost/DisplayFileFunction.h"

#include <array>
#include <memory>
#include <vector>

#include "base/PrintableText.h"
#include "bbshost/screen/TerminalKind.h"
#include "config/SauceRecord.h"

namespace qv {

namespace {

constexpr std::size_t kChunk = 4096;

// None only when the open fails; an empty file gives an empty string, which find() takes as found.
std::optional<std::string> readWhole(FileServices& files, const std::string& path) {
    std::unique_ptr<Stream> file = files.open(path, "rb");
    if (!file) {
        return std::nullopt;
    }
    std::string content;
    std::array<char, kChunk> buffer{};
    for (std::size_t got = file->read(buffer.data(), buffer.size()); got > 0;
         got = file->read(buffer.data(), buffer.size())) {
        content.append(buffer.data(), got);
    }
    return content;
}

}  // namespace

Result<std::string> DisplayFileFunction::find(const std::string& name) const {
    // The name is appended to the directory as it stands, so a separator or drive in it could lead
    // elsewhere.
    if (name.empty() || name.find_first_of("\\/:") != std::string::npos) {
        return failure("the name is empty or holds a path separator or a drive");
    }
    const Result<ConfigBlock> config = paths_.readConfigBlock();
    if (!config) {
        return failure(config.error());
    }
    const std::string directory = config->field(ConfigBlock::kDisplayFileDirectory);
    if (directory.empty()) {
        return failure("CONFIG.PRO names no display-file directory");
    }
    const std::string base = directory + name;
    std::vector<const char*> extensions = {".ANS", ".ASC"};
    // The terminal's own form goes first, ahead of .ANS and then .ASC.
    if (const char* own = factsOf(terminal_).displayFileExtension) {
        extensions.insert(extensions.begin(), own);
    }
    std::string why;
    for (const char* extension : extensions) {
        if (std::optional<std::string> content = readWhole(paths_.files(), base + extension)) {
            return *content;
        }
        why += (why.empty() ? "" : "; ") + paths_.openFailure(base + extension);
    }
    return failure(why);
}

void DisplayFileFunction::run(const std::string& data) {
    const Result<std::string> content = find(data);
    if (!content) {
        // insert() reports true only for a new name, so repeated requests for a missing file log
        // one line.
        if (reported_.insert(data).second) {
            systemLog_.write("display file " + printable(data) +
                             " not shown: " + printable(content.error()));
        }
        return;
    }
    const std::string text = content->substr(
        0,
        textBeforeSauce(reinterpret_cast<const std::uint8_t*>(content->data()), content->size()));
    session_.sendDisplayFile(text);
}

}  // namespace qv
