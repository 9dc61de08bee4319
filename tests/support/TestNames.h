// Names of their own for the cases of parameterised tests, so that a test's
// name (and its CTest line) says which case it is rather than carrying an
// index or the bytes of the case:
//
//   INSTANTIATE_TEST_SUITE_P(Lines, ReadTest, Values(...), NamedBy<&ReadCase::what>());
//
// NamedBy makes the name from a description that is unique among the cases;
// NumberedBy puts the case's index in front, for members that may repeat.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

// The letters and digits of text as one identifier, each word begun in upper
// case ("a CONFIG.PRO of 1999 bytes" gives "ACONFIGPROOf1999Bytes"); empty
// when text has no letter or digit.
inline std::string identifierOf(std::string_view text) {
    std::string name;
    bool wordStart = true;
    for (char c : text) {
        const auto ch = static_cast<unsigned char>(c);
        if (std::isalnum(ch) == 0 || ch >= 0x80) {
            wordStart = true;
            continue;
        }
        name += wordStart ? static_cast<char>(std::toupper(ch)) : c;
        wordStart = false;
    }
    return name;
}

inline std::string identifierOf(const std::vector<std::string>& words) {
    std::string name;
    for (const std::string& word : words) {
        name += identifierOf(word);
    }
    return name;
}

template <auto Description>
struct NamedBy {
    template <class Case>
    std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
        const std::string name = identifierOf(info.param.*Description);
        return name.empty() ? "Case" + std::to_string(info.index) : name;
    }
};

template <auto Member>
struct NumberedBy {
    template <class Case>
    std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
        const std::string name = identifierOf(info.param.*Member);
        return "Case" + std::to_string(info.index) + (name.empty() ? "" : "_" + name);
    }
};

}  // namespace qv
