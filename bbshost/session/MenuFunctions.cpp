#include "bbshost/session/MenuFunctions.h"

#include "base/PrintableText.h"

namespace qv {

void MenuFunctions::set(std::uint16_t number, MenuFunction* function) {
    if (function == nullptr) {
        functions_.erase(number);
    } else {
        functions_[number] = function;
    }
}

void MenuFunctions::run(std::uint16_t number, const std::string& data) {
    auto found = functions_.find(number);
    MenuFunction* function = found != functions_.end() ? found->second : nullptr;
    // The data comes from the extension: a control byte in it (a line end
    // above all) must not make a line of its own in the log.
    std::string record = std::to_string(number) + " " + printable(data);
    if (function != nullptr) {
        std::string detail = function->recordedDetail(data);
        if (!detail.empty()) {
            detail.pop_back();  // the log ends the record's last line
            record += "\n" + detail;
        }
    }
    menuLog_.write(record);
    if (function != nullptr) {
        function->run(data);
    }
}

}  // namespace qv
