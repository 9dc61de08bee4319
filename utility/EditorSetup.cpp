/*
 * Swaps the editor setting in CONFIG.PRO and keeps the replaced one in an INI file, from which
 * uninstalling takes it back. Both functions change CONFIG.PRO through a ConfigEditor, whose
 * save() is the last step that can fail, and report success only after it.
 */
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

Result<void> setupVellumar(const BbsPaths& paths, std::ostream& out) {
    Result<std::unique_ptr<ConfigEditor>> opened = ConfigEditor::open(paths);
    if (!opened) {
        return modeFailure("Cannot open config file.\n", opened.error());
    }
    const std::unique_ptr<ConfigEditor> config = *std::move(opened);
    const std::string previous = config->editor();
    // On a second setup the current value is Vellumar's own; recording it would overwrite the real
    // previous editor, and uninstalling would then restore "@VELLUMAR".
    if (previous != kVellumarEditor) {
        SettingsFile settings(paths.files(), ValueTrim::kUtility);
        if (settings.writeString(paths.systemPath(kSettingsFileName), kSection, kKey, previous) !=
            0) {
            // Returning here leaves CONFIG.PRO unchanged, since save() has not run; in the other
            // order a failed record would lose the old setting.
            return modeFailure("Cannot record the editor setting in MERIDEX.INI.\n",
                               paths.files().lastFailure());
        }
    }
    config->setEditor(kVellumarEditor);
    if (!config->save()) {
        return modeFailure("Cannot write config file.\n", paths.files().lastFailure());
    }
    out << "Vellumar has been successfully installed.\n";
    return {};
}

Result<void> uninstallVellumar(const BbsPaths& paths, std::ostream& out) {
    std::string previous;
    SettingsFile settings(paths.files(), ValueTrim::kUtility);
    // The record is read before CONFIG.PRO is opened, so a failed lookup ends the uninstall with
    // the host's setting untouched.
    if (settings.readString(paths.systemPath(kSettingsFileName), kSection, kKey, previous,
                            std::string_view()) != 0) {
        return modeFailure("Vellumar has not been installed properly.\n",
                           paths.files().lastFailure());
    }
    Result<std::unique_ptr<ConfigEditor>> opened = ConfigEditor::open(paths);
    if (!opened) {
        return modeFailure("Could not open ProBoard configuration file.\n", opened.error());
    }
    const std::unique_ptr<ConfigEditor> config = *std::move(opened);
    // The record itself stays in the INI file; a later setup overwrites it unless "@VELLUMAR" is
    // already set.
    config->setEditor(previous);
    if (!config->save()) {
        return modeFailure("Could not write ProBoard configuration file.\n",
                           paths.files().lastFailure());
    }
    out << "Vellumar has been removed from your setup.\n";
    return {};
}

}  // namespace qv
