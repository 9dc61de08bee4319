/*
 * Splits the value at spaces and returns the first two of exactly four fields, once their length
 * and characters are checked.
 */
#include "bbshost/session/SshCaller.h"

#include <vector>

namespace qv {

std::optional<std::string> sshCallerAddress(std::string_view connection) {
    std::vector<std::string_view> fields;
    // Runs of spaces make no empty fields; a fifth field ends the loop and fails the count below.
    while (!connection.empty() && fields.size() <= 4) {
        const std::size_t space = connection.find(' ');
        const std::string_view field = connection.substr(0, space);
        if (!field.empty()) {
            fields.push_back(field);
        }
        connection.remove_prefix(space == std::string_view::npos ? connection.size() : space + 1);
    }
    constexpr std::size_t kLongestAddress = 64;
    // Only these characters get through, so the result carries no control byte from the value.
    if (fields.size() != 4 || fields[0].size() > kLongestAddress || fields[1].size() > 5 ||
        fields[0].find_first_not_of("0123456789abcdefghijklmnopqrstuvwxyz"
                                    "ABCDEFGHIJKLMNOPQRSTUVWXYZ.:%") != std::string_view::npos ||
        fields[1].find_first_not_of("0123456789") != std::string_view::npos) {
        return std::nullopt;
    }
    return std::string(fields[0]) + " port " + std::string(fields[1]);
}

}  // namespace qv
