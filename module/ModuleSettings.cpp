/*
 * Fills the module's settings from the INI file by walking a table in which each key has a kind, a
 * default and a target field. The kind decides how SettingsReader converts the value. Two steps
 * follow the table: a configured status prompt is loaded, and a protocol key from the host
 * replaces the one read. Both depend on the loop having finished, as it writes the fields they use
 * or replace.
 */
#include "module/ModuleSettings.h"

#include <cctype>
#include <string>
#include <string_view>

#include "config/SettingsFile.h"
#include "config/TextRoutines.h"

namespace qv {

namespace {

constexpr std::string_view kSettingsFile = "MERIDEX.INI";
constexpr std::string_view kSection = "Quorvik";

enum class Kind { kCharacter, kProtocol, kColour, kPromptNumber };

// One row of the table. Only the default that suits the kind is read; the other is a filler.
struct SettingKey {
    std::string_view key;
    Kind kind;
    std::string_view defaultText;  // kCharacter, kProtocol
    std::int16_t defaultNumber;    // kColour, kPromptNumber
    // Null for kPromptNumber, whose target is 16 bits wide and cannot be reached through this
    // pointer type. read names that field directly and must not follow the pointer.
    std::uint8_t ModuleSettings::*field;
};

// Every key of the section, in the order in which it is read, with its
// default.
constexpr SettingKey kKeys[] = {
    {"TagChar", Kind::kCharacter, "\x10", 0, &ModuleSettings::tagChar},
    {"FillChar", Kind::kCharacter, "\xFA", 0, &ModuleSettings::fillChar},
    {"Protocol", Kind::kProtocol, "Z", 0, &ModuleSettings::protocol},
    {"FillColor", Kind::kColour, "", 2, &ModuleSettings::fillColor},
    {"TagColor", Kind::kColour, "", 12, &ModuleSettings::tagColor},
    {"DescColor", Kind::kColour, "", 15, &ModuleSettings::descColor},
    {"NumColor", Kind::kColour, "", 14, &ModuleSettings::numColor},
    {"HighColor", Kind::kColour, "", 30, &ModuleSettings::highColor},
    {"NormColor", Kind::kColour, "", 14, &ModuleSettings::normColor},
    {"DelimColor", Kind::kColour, "", 9, &ModuleSettings::delimColor},
    {"DlsColor", Kind::kColour, "", 5, &ModuleSettings::dlsColor},
    {"StatusPrompt", Kind::kPromptNumber, "", 0, nullptr},
};

// The first character of the text; an empty text gives character 0.
std::uint8_t firstCharacter(const std::string& text) {
    // The cast keeps characters above 127 positive: "\xFA" gives 250, not -6.
    return text.empty() ? 0 : static_cast<std::uint8_t>(text[0]);
}

class SettingsReader {
  public:
    SettingsReader(FileServices& files, std::string path)
        : file_(files, ValueTrim::kModule), path_(std::move(path)) {}

    void read(const SettingKey& key, ModuleSettings& settings) {
        switch (key.kind) {
            case Kind::kCharacter:
                settings.*key.field = firstCharacter(readText(key));
                break;
            case Kind::kProtocol: {
                std::string text = readText(key);
                // Leading blanks are dropped first, so " z" gives 'Z'. The value passed to toupper
                // lies between 0 and 255, as that function requires.
                const int first = firstCharacter(trimLeft(text));
                settings.*key.field = static_cast<std::uint8_t>(std::toupper(first));
                break;
            }
            case Kind::kColour:
                // Only the low byte is kept, so 300 becomes 44 and -1 becomes 255.
                settings.*key.field = static_cast<std::uint8_t>(readNumber(key) & 0xFF);
                break;
            case Kind::kPromptNumber:
                settings.statusPrompt = readNumber(key);
                break;
        }
    }

  private:
    std::string readText(const SettingKey& key) {
        std::string text;
        file_.readString(path_, kSection, key.key, text, key.defaultText);
        return text;
    }
    std::int16_t readNumber(const SettingKey& key) {
        // Starts at the default, so the number is defined even if readInt leaves it alone.
        std::int16_t number = key.defaultNumber;
        file_.readInt(path_, kSection, key.key, number, key.defaultNumber);
        return number;
    }

    SettingsFile file_;
    std::string path_;
};

void openStatusPrompt(HostServices& host, const BbsPaths& paths, std::int16_t number,
                      StatusPrompt& status) {
    status.prompts = PromptFile::open(paths, host.language());
    // status.number is still 0 here, so the key help stays in use.
    if (!status.prompts) {
        return;
    }
    // Loaded before the condition below, because takeError must be asked after the load to tell of
    // its errors.
    const std::uint16_t loaded = status.prompts->loadPrompt(number);
    // A prompt that cannot be had leaves the key help in use, as a prompt
    // file that cannot be read does.
    if (status.prompts->takeError() == 0 && loaded == 1) {
        // Set last and only on success. Until then inUse() is false, even though the prompt file
        // is already open.
        status.number = number;
    }
}

}  // namespace

ModuleSettings loadModuleSettings(HostServices& host, const BbsPaths& paths, StatusPrompt& status) {
    ModuleSettings settings;
    SettingsReader reader(paths.files(), paths.systemPath(kSettingsFile));
    for (const SettingKey& key : kKeys) {
        reader.read(key, settings);
    }
    // Clears any number the caller's object held, as inUse() goes by it. settings.statusPrompt
    // keeps the configured number even when the prompt cannot be loaded.
    status.number = 0;
    if (settings.statusPrompt != 0) {
        openStatusPrompt(host, paths, settings.statusPrompt, status);
    }
    // Must come after the loop, which would otherwise overwrite the host's key with the file's.
    // Zero means the host gives none, and the key is taken as it is, without upper-casing.
    if (host.protocolKey() != 0) {
        settings.protocol = host.protocolKey();
    }
    return settings;
}

}  // namespace qv
