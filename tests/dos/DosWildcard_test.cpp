// DOS wildcard matching: name and extension apart, case ignored.
#include "dos/DosWildcard.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

struct WildcardCase {
    const char* name;
    const char* pattern;
    bool matches;
};

TEST(DosWildcard, MatchesNameAndExtensionApart) {
    const WildcardCase cases[] = {
        {"TOPFILES.IDX", "*.*", true},
        {"README", "*.*", true},
        {".", "*.*", true},
        {"..", "*.*", true},
        {".profile", "*.*", true},
        {"TOPFILES.IDX", "TOPFILES.*", true},
        {"topfiles.asc", "TOPFILES.*", true},
        {"TOPFILES", "TOPFILES.*", true},
        {"TOPFILE.IDX", "TOPFILES.*", false},
        {"TOPFILES1.IDX", "TOPFILES.*", false},
        {"ENGLISH.PLI", "*.PLI", true},
        {"english.pli", "*.PLI", true},
        {"ENGLISH.PBL", "*.PLI", false},
        {"ENGLISH.PLIX", "*.PLI", false},
        {"CONFIG.PRO", "CONFIG.PRO", true},
        {"Config.Pro", "CONFIG.PRO", true},
        {"CONFIG.PROX", "CONFIG.PRO", false},
        {"XCONFIG.PRO", "CONFIG.PRO", false},
        {"CONFIG", "CONFIG.PRO", false},
        {"README", "*", true},  // no dot: only names without an extension
        {"README.TXT", "*", false},
        {"README", "*.", true},
        {"TOPFILES.1", "TOPFILES.?", true},
        {"TOPFILES.12", "TOPFILES.?", false},
        {"TOPFILES", "TOPFILES.?", true},  // "?" also stands for nothing at the end
        {"AB.TXT", "A?.TXT", true},
        {"A.TXT", "A?.TXT", true},
        {"ABC.TXT", "A?.TXT", false},
        {"AXYZ.TXT", "A*D.TXT", true},     // what follows "*" in a half is ignored
        {"archive.tar.gz", "*.GZ", true},  // the extension is after the last dot
        {"archive.tar.gz", "ARCHIVE.*", false},
        {"archive.tar.gz", "ARCHIVE.TAR.*", true},
        {"\x81"
         "BER.TXT",
         "\x81"
         "ber.txt",
         true},  // bytes above 127 compared as they are
        {"\x81"
         "BER.TXT",
         "\x9A"
         "BER.TXT",
         false},
    };
    for (const WildcardCase& c : cases) {
        EXPECT_EQ(matchesDosPattern(c.name, c.pattern), c.matches)
            << c.name << " against " << c.pattern;
    }
}

TEST(DosWildcard, KnowsAPatternFromAName) {
    EXPECT_TRUE(hasDosWildcards("*.PLI"));
    EXPECT_TRUE(hasDosWildcards("TOPFILES.?"));
    EXPECT_FALSE(hasDosWildcards("TOPFILES.IDX"));
}

}  // namespace
}  // namespace qv
