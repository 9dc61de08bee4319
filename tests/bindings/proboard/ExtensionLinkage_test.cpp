// quorvik.so reaches the outside only through the host's slots: it needs no
// library beyond the C and C++ run-time (and the sanitizers' run-time in a
// sanitized build), exports only its table, cells and entry, and of the C
// library uses only string, memory and character routines.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/ShellCommand.h"

namespace qv {
namespace {

const std::string kExtension = std::string(QV_BIN_DIR) + "/quorvik.so";

std::vector<std::string> lines(const std::string& command) {
    std::vector<std::string> result;
    {
        std::istringstream in(shellOutput(command));
        for (std::string line; std::getline(in, line);) {
            result.push_back(line);
        }
    }
    return result;
}

bool startsWith(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

TEST(ExtensionLinkage, NeedsOnlyTheRunTimeLibraries) {
    const std::set<std::string> allowed = {"libc.so.6",     "libstdc++.so.6", "libm.so.6",
                                           "libgcc_s.so.1", "libasan.so.8",   "libubsan.so.1"};
    const std::vector<std::string> needed =
        lines("readelf -d '" + kExtension + "' | sed -n 's/.*(NEEDED).*\\[\\(.*\\)\\]/\\1/p'");
    ASSERT_FALSE(needed.empty());
    for (const std::string& library : needed) {
        EXPECT_TRUE(allowed.count(library) == 1) << library;
    }
}

TEST(ExtensionLinkage, ExportsTheTableTheCellsAndTheEntryAlone) {
    std::set<std::string> exported;
    for (const std::string& line :
         lines("nm -D --defined-only '" + kExtension + "' | awk '{print $3}'")) {
        exported.insert(line);
    }
    EXPECT_EQ(exported, (std::set<std::string>{"quorvik_host_cells", "quorvik_main",
                                               "quorvik_service_table"}));
}

// Symbols of the C library that are string, memory and character routines
// (and what the compiler itself calls); anything else (a file, a
// descriptor, the time, the environment) must go through a slot.
bool isRunTimeRoutine(const std::string& name) {
    static const std::set<std::string> routines = {
        "memchr",        "memcmp",         "memcpy",           "memmove", "memset",
        "strlen",        "strnlen",        "strchr",           "strrchr", "strcmp",
        "strncmp",       "toupper",        "tolower",          "isspace", "snprintf",
        "__assert_fail", "__cxa_finalize", "__stack_chk_fail", "abort"};
    const std::string plain = name.substr(0, name.find('@'));
    return routines.count(plain) == 1;
}

TEST(ExtensionLinkage, UsesNoSystemServiceOfItsOwn) {
    const std::vector<std::string> undefined =
        lines("nm -D --undefined-only '" + kExtension + "' | awk '{print $2}'");
    ASSERT_FALSE(undefined.empty());
    for (const std::string& name : undefined) {
        const bool cxxRunTime = name.find("@GLIBCXX_") != std::string::npos ||
                                name.find("@CXXABI_") != std::string::npos ||
                                name.find("@GCC_") != std::string::npos ||
                                startsWith(name, "_Zn") || startsWith(name, "_Zd");
        const bool sanitizer = startsWith(name, "__asan") || startsWith(name, "__ubsan") ||
                               startsWith(name, "__sanitizer") || startsWith(name, "__lsan");
        const bool weak = startsWith(name, "_ITM_") || startsWith(name, "__gmon_start__");
        EXPECT_TRUE(cxxRunTime || sanitizer || weak || isRunTimeRoutine(name)) << name;
    }
}

}  // namespace
}  // namespace qv
