#include "utility/EditorSetup.h"

#include <memory>
#include <optional>
#include <string>

#include "config/SettingsFile.h"
#include "utility/ConfigEditor.h"
#include "utility/FailureCause.h"

namespace qv {

namespace {

constexpr const char* kSettingsFileName = "MERIDEX.INI";
constexpr const char* kSection = "Vellumar";
constexpr const char* kKey = "Editor";
// The bytes of the editor field that setup wrote over, in hexadecimal: the
// text of Editor alone cannot tell what stood behind its NUL.
constexpr const char* kBytesKey = "EditorBytes";
constexpr const char* kVellumarEditor = "@VELLUMAR";

constexpr char kHexDigits[] = "0123456789ABCDEF";

std::string hexOf(const std::string& bytes) {
    std::string hex;
    for (const char byte : bytes) {
        const auto value = static_cast<unsigned char>(byte);
        hex += kHexDigits[value >> 4];
        hex += kHexDigits[value & 0x0F];
    }
    return hex;
}

int hexDigitValue(char digit) {
    if (digit >= '0' && digit <= '9') {
        return digit - '0';
    }
    if (digit >= 'A' && digit <= 'F') {
        return digit - 'A' + 10;
    }
    if (digit >= 'a' && digit <= 'f') {
        return digit - 'a' + 10;
    }
    return -1;
}

// The bytes that hex stands for; none when it is no whole number of
// hexadecimal byte pairs or holds more than the field.
std::optional<std::string> bytesOfHex(const std::string& hex) {
    if (hex.size() % 2 != 0 || hex.size() > 2 * ConfigBlock::kEditorRoom) {
        return std::nullopt;
    }
    std::string bytes;
    for (std::size_t at = 0; at < hex.size(); at += 2) {
        const int high = hexDigitValue(hex[at]);
        const int low = hexDigitValue(hex[at + 1]);
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        bytes += static_cast<char>(high * 16 + low);
    }
    return bytes;
}

// What setup wrote over, as recorded with the setting previous; without a
// usable record (one made before the bytes were kept, or bytes of another
// setting), zeros. Either way as long as the setting now in the field and
// its NUL, so that nothing of it stays behind the restored one.
std::string formerFieldBytes(SettingsFile& settings, const std::string& path,
                             const std::string& previous, const ConfigEditor& config) {
    std::string hex;
    std::optional<std::string> recorded;
    if (settings.readString(path, kSection, kBytesKey, hex, std::string_view()) == 0) {
        recorded = bytesOfHex(hex);
    }
    const std::string cut = previous.substr(0, ConfigEditor::kEditorChars);
    if (recorded && std::string(recorded->c_str()) != cut.substr(0, recorded->size())) {
        recorded.reset();
    }
    std::string former = recorded.value_or(std::string());
    if (former.size() < config.editor().size() + 1) {
        former.resize(config.editor().size() + 1, '\0');
    }
    return former;
}

// Records the setting and the bytes it will lose, the bytes first: a record
// whose bytes do not belong to its setting is never used, so a run that
// stops between the two leaves nothing wrong. Fails with the reason when the
// setting could not be recorded; the bytes' line is then taken out again
// where it can be.
Result<void> recordSetting(const BbsPaths& paths, SettingsFile& settings,
                           const std::string& previous, const std::string& overwritten) {
    const std::string path = paths.systemPath(kSettingsFileName);
    if (settings.writeString(path, kSection, kBytesKey, hexOf(overwritten)) != 0) {
        return failure(paths.files().lastFailure());
    }
    if (settings.writeString(path, kSection, kKey, previous) != 0) {
        const std::string reason = paths.files().lastFailure();
        settings.writeString(path, kSection, kBytesKey, std::nullopt);
        return failure(reason);
    }
    return {};
}

}  // namespace

Result<void> setupVellumar(const BbsPaths& paths, std::ostream& out) {
    Result<std::unique_ptr<ConfigEditor>> opened = ConfigEditor::open(paths);
    if (!opened) {
        return modeFailure("Cannot open config file.\n", opened.error());
    }
    const std::unique_ptr<ConfigEditor> config = *std::move(opened);
    const std::string previous = config->editor();
    if (previous != kVellumarEditor) {
        SettingsFile settings(paths.files(), ValueTrim::kUtility);
        const std::string overwritten =
            config->fieldBytes(std::string_view(kVellumarEditor).size() + 1);
        if (Result<void> recorded = recordSetting(paths, settings, previous, overwritten);
            !recorded) {
            return modeFailure("Cannot record the editor setting in MERIDEX.INI.\n",
                               recorded.error());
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
    const std::string path = paths.systemPath(kSettingsFileName);
    if (settings.readString(path, kSection, kKey, previous, std::string_view()) != 0) {
        return modeFailure("Vellumar has not been installed properly.\n",
                           paths.files().lastFailure());
    }
    Result<std::unique_ptr<ConfigEditor>> opened = ConfigEditor::open(paths);
    if (!opened) {
        return modeFailure("Could not open ProBoard configuration file.\n", opened.error());
    }
    const std::unique_ptr<ConfigEditor> config = *std::move(opened);
    config->setEditor(previous, formerFieldBytes(settings, path, previous, *config));
    if (!config->save()) {
        return modeFailure("Could not write ProBoard configuration file.\n",
                           paths.files().lastFailure());
    }
    out << "Vellumar has been removed from your setup.\n";
    return {};
}

}  // namespace qv
