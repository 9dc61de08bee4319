// One pass over a settings file: a read pass only reads; an update pass
// copies the file line by line into a fresh file in the same directory, with
// the caller's changes at their place, and moves the copy over the file.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "config/ReplacementFile.h"
#include "config/SettingsFile.h"
#include "host/FileServices.h"

namespace qv {

class SettingsPass {
  public:
    // A read pass over path; null when path is empty, a directory, or cannot
    // be opened.
    static std::unique_ptr<SettingsPass> forReading(FileServices& files, const std::string& path);
    // An update pass over path; a missing file reads as empty. Null, with
    // nothing changed, when path is empty, a directory, read-only, unreadable,
    // holds data behind a 1Ah end mark (which its text would lose), or when no
    // copy can be made in its directory.
    static std::unique_ptr<SettingsPass> forUpdate(FileServices& files, const std::string& path);

    SettingsPass(const SettingsPass&) = delete;
    SettingsPass& operator=(const SettingsPass&) = delete;
    // A copy that was not moved into place is removed.
    ~SettingsPass() = default;

    // Reads up to the header of section; true when it was found. An update
    // pass copies every line read, the header included.
    bool findSection(std::string_view section);
    // Reads up to the line of key and gives its value, or none at the end of
    // the file or, when sectionBound, at the next section header (which is
    // then read again by what comes next). An update pass copies the lines it
    // passes over, but not the key's own line.
    std::optional<std::string> findKey(std::string_view key, bool sectionBound, ValueTrim trim);
    // Update pass: writes text and a line end to the copy, ending first a line
    // that the copy left open.
    void writeLine(std::string_view text);
    // Ends the pass. A read pass closes the file. An update pass copies the
    // rest of the file, closes both and renames the copy to the file's path.
    // 0, or -1 when a read, a write, a close or the rename failed; the file is
    // then as it was and the copy is removed.
    int finish();

  private:
    explicit SettingsPass(std::string path);

    bool readChunk(std::string& chunk);
    void copy(std::string_view chunk);
    int finishUpdate();

    std::string path_;
    std::unique_ptr<Stream> input_;            // null for a missing file in an update pass
    std::unique_ptr<ReplacementFile> output_;  // null in a read pass
    std::optional<std::string> pushedBack_;
    bool copyEndsInsideLine_ = false;
};

}  // namespace qv
