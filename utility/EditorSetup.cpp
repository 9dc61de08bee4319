#include "utility/EditorSetup.h"

#include <memory>
#include <string>

#include "config/SettingsFile.h"
#include "utility/ConfigEditor.h"

namespace qv {

namespace {

constexpr const char* kSettingsFileName = "MERIDEX.INI";
constexpr const char* kSection = "Vellumar";
constexpr const char* kKey = "Editor";
constexpr const char* kVellumarEditor = "@VELLUMAR";

int fatal(std::ostream& out, const char* message) {
    out << message;
    return 1;
}

}  // namespace

int setupVellumar(const BbsPaths& paths, std::ostream& out) {
    std::unique_ptr<ConfigEditor> config = ConfigEditor::open(paths);
    if (!config) {
        return fatal(out, "Cannot open config file.");
    }
    const std::string previous = config->editor();
    if (previous != kVellumarEditor) {
        SettingsFile settings(paths.files(), ValueTrim::kUtility);
        if (settings.writeString(paths.systemPath(kSettingsFileName), kSection, kKey, previous) !=
            0) {
            return fatal(out, "Cannot record the editor setting in MERIDEX.INI.\n");
        }
    }
    config->setEditor(kVellumarEditor);
    if (!config->save()) {
        return fatal(out, "Cannot write config file.\n");
    }
    out << "Vellumar has been successfully installed.\n";
    return 0;
}

int uninstallVellumar(const BbsPaths& paths, std::ostream& out) {
    std::string previous;
    SettingsFile settings(paths.files(), ValueTrim::kUtility);
    if (settings.readString(paths.systemPath(kSettingsFileName), kSection, kKey, previous,
                            std::string_view()) != 0) {
        return fatal(out, "Vellumar has not been installed properly.\n");
    }
    std::unique_ptr<ConfigEditor> config = ConfigEditor::open(paths);
    if (!config) {
        return fatal(out, "Could not open ProBoard configuration file.\n");
    }
    config->setEditor(previous);
    if (!config->save()) {
        return fatal(out, "Could not write ProBoard configuration file.\n");
    }
    out << "Vellumar has been removed from your setup.\n";
    return 0;
}

}  // namespace qv
