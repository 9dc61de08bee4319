/*
 * Keeps the table from key letter to transfer program and builds the argument vectors to run. The
 * constructor fills in the built-in keys, set replaces or adds one, and find returns a copy, so a
 * protocol in use is not changed by a later set.
 */
#include "bbshost/downloads/TransferProtocols.h"

#include <sstream>

namespace qv {

namespace {

char keyOf(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

std::vector<std::string> words(std::string_view text) {
    std::istringstream in{std::string(text)};
    std::vector<std::string> result;
    // Quotes have no meaning here: an argument with a space in it comes out as two words.
    for (std::string word; in >> word;) {
        result.push_back(word);
    }
    return result;
}

}  // namespace

TransferProtocols::TransferProtocols() {
    protocols_['Z'] = {"Zmodem", {"sz", "-q", "--zmodem"}, false, ReceiverStart::kZmodem};
    protocols_['Y'] = {"Ymodem", {"sz", "-q", "--ymodem"}, false, ReceiverStart::kXmodem};
    protocols_['X'] = {"Xmodem", {"sz", "-q", "--xmodem"}, true, ReceiverStart::kXmodem};
}

Result<void> TransferProtocols::set(std::string_view option) {
    std::vector<std::string> command = option.size() >= 2 && option[1] == '='
                                           ? words(option.substr(2))
                                           : std::vector<std::string>();
    // Unsigned, so that a key byte above 127 is not negative and taken for a control character.
    unsigned char key = option.empty() ? 0 : static_cast<unsigned char>(option[0]);
    if (command.empty() || key <= ' ' || key == '=') {
        return failure("\"" + std::string(option) + "\" is not K=COMMAND");
    }
    std::string name;
    for (const std::string& word : command) {
        name += (name.empty() ? "" : " ") + word;
    }
    // "z=sz -e" is stored under Z with the name "sz -e". All files go in one run, even when the
    // key set is X.
    protocols_[keyOf(option[0])] = {name, command, false, ReceiverStart::kAnyByte};
    return {};
}

std::optional<TransferProtocol> TransferProtocols::find(char key) const {
    auto found = protocols_.find(keyOf(key));
    if (key == 0 || found == protocols_.end()) {
        return std::nullopt;
    }
    return found->second;
}

std::vector<std::vector<std::string>> TransferProtocols::runs(
    const TransferProtocol& protocol, const std::vector<std::string>& files) {
    std::vector<std::vector<std::string>> result;
    for (std::size_t i = 0; i < files.size(); ++i) {
        // Two files give two runs with Xmodem and one with Zmodem; no files give no run at all,
        // not a bare command.
        if (result.empty() || protocol.oneFileARun) {
            result.push_back(protocol.command);
        }
        result.back().push_back(files[i]);
    }
    return result;
}

}  // namespace qv
