#include "utility/EditorSetup.h"

#include <memory>
#include <string>

#include "config/SettingsFile.h"
#include "utility/ConfigEditor.h"
#include "utility/FailureCause.h"

namespace qv {

namespace {

constexpr const char* kSettingsFileName = "MERIDEX.INI";
constexpr const char* kSection = "Vellumar";
constexpr const char* kKey = "Editor";
constexpr const char* kVellumarEditor = "@VELLUMAR";

}  // namespace

int setupVellumar(const BbsPaths& paths, std::ostream& out) {
    std::string failure;
    std::unique_ptr<ConfigEditor> config = ConfigEditor::open(paths, failure);
    if (!config) {
        return fatal(out, "Cannot open config file.\n", failure);
    }
    const std::string previous = config->editor();
    if (previous != kVellumarEditor) {
        SettingsFile settings(paths.files(), ValueTrim::kUtility);
        if (settings.writeString(paths.systemPath(kSettingsFileName), kSection, kKey, previous) !=
            0) {
            return fatal(out, "Cannot record the editor setting in MERIDEX.INI.\n",
                         paths.files().lastFailure());
        }
    }
    config->setEditor(kVellumarEditor);
    if (!config->save()) {
        return fatal(out, "Cannot write config file.\n", paths.files().lastFailure());
    }
    out << "Vellumar has been successfully installed.\n";
    return 0;
}

int uninstallVellumar(const BbsPaths& paths, std::ostream& out) {
    std::string previous;
    SettingsFile settings(paths.files(), ValueTrim::kUtility);
    if (settings.readString(paths.systemPath(kSettingsFileName), kSection, kKey, previous,
                            std::string_view()) != 0) {
        return fatal(out, "Vellumar has not been installed properly.\n",
                     paths.files().lastFailure());
    }
    std::string failure;
    std::unique_ptr<ConfigEditor> config = ConfigEditor::open(paths, failure);
    if (!config) {
        return fatal(out, "Could not open ProBoard configuration file.\n", failure);
    }
    config->setEditor(previous);
    if (!config->save()) {
        return fatal(out, "Could not write ProBoard configuration file.\n",
                     paths.files().lastFailure());
    }
    out << "Vellumar has been removed from your setup.\n";
    return 0;
}

}  // namespace qv
