// Which character set the terminal is spoken to in: the environment's locale.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <clocale>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "terminal/Terminal.h"

namespace qv {
namespace {

// Clears the three locale variables for a test and puts them back after it.
class LocaleEnvironment {
  public:
    // Each value is copied before its variable is removed, since the pointer from getenv need not
    // stay valid after unsetenv. An unset variable is saved as nullopt, which keeps it apart from
    // one set to an empty string.
    LocaleEnvironment() {
        for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
            const char* value = getenv(name);
            saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
            unsetenv(name);
        }
    }
    ~LocaleEnvironment() {
        for (const auto& [name, value] : saved_) {
            if (value) {
                setenv(name.c_str(), value->c_str(), 1);
            } else {
                unsetenv(name.c_str());
            }
        }
    }
    // Only the three variables saved by the constructor are put back, so other names set here
    // would outlive the test.
    void set(const char* name, const char* value) { setenv(name, value, 1); }

  private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST(TerminalLocale, Utf8WhenTheEnvironmentNamesAUtf8Locale) {
    struct Case {
        const char* variable;
        const char* value;
        bool utf8;
    };
    const Case cases[] = {
        {"LC_ALL", "C.UTF-8", true},
        {"LC_ALL", "C", false},
        {"LANG", "POSIX", false},
        // Not installed on the machine (common in containers): the name
        // still says what the terminal speaks.
        {"LANG", "qq_NOWHERE.UTF-8", true},
        {"LC_CTYPE", "qq_NOWHERE.utf8", true},
        {"LC_ALL", "qq_NOWHERE.UTF-8@euro", true},
        {"LANG", "qq_NOWHERE.ISO-8859-1", false},
        {"LANG", "qq_NOWHERE", false},
    };
    for (const Case& c : cases) {
        // A new environment for each case: an LC_ALL left over from an earlier row would outrank
        // the LANG of a later one.
        LocaleEnvironment environment;
        environment.set(c.variable, c.value);
        EXPECT_EQ(Terminal::localeIsUtf8(), c.utf8) << c.variable << "=" << c.value;
    }
}

TEST(TerminalLocale, LcAllOutranksLcCtypeOutranksLang) {
    LocaleEnvironment environment;
    environment.set("LANG", "qq_NOWHERE.UTF-8");
    // The two variables disagree, so the answer shows which one was used; LC_ALL then turns it
    // round again.
    environment.set("LC_CTYPE", "qq_NOWHERE.ISO-8859-1");
    EXPECT_FALSE(Terminal::localeIsUtf8());
    environment.set("LC_ALL", "qq_NOWHERE.UTF-8");
    EXPECT_TRUE(Terminal::localeIsUtf8());
}

TEST(TerminalLocale, LeavesTheProgramsLocaleAsItWas) {
    LocaleEnvironment environment;
    environment.set("LC_ALL", "C.UTF-8");
    // A null locale only asks for the current name. It is copied because a later setlocale call
    // may overwrite the returned text.
    std::string before = std::setlocale(LC_CTYPE, nullptr);
    Terminal::localeIsUtf8();
    EXPECT_EQ(std::setlocale(LC_CTYPE, nullptr), before);
}

}  // namespace
}  // namespace qv
