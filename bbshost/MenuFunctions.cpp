/*
 * Keeps functions by number and runs them, logging each call first, even for a number that has
 * none.
 */
#include "bbshost/MenuFunctions.h"

namespace qv {

void MenuFunctions::set(std::uint16_t number, MenuFunction* function) {
    // Null is not stored, because run calls what it finds without a test.
    if (function == nullptr) {
        functions_.erase(number);
    } else {
        functions_[number] = function;
    }
}

void MenuFunctions::run(std::uint16_t number, const std::string& data) {
    menuLog_.write(std::to_string(number) + " " + data);
    auto found = functions_.find(number);
    if (found != functions_.end()) {
        found->second->run(data);
    }
}

}  // namespace qv
