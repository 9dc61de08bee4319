/*
 * Hands the hostabi writers the option values and raw pointers to record and directory; changing
 * the directory string afterwards could leave its pointer dangling.
 */
#include "bbshost/HostData.h"

#include "bbshost/screen/TerminalKind.h"

namespace qv {

UserRecordBlock makeUserRecord(const HostOptions& options) {
    return user::encode(options.protocol, options.language,
                        factsOf(options.terminal).terminalFlags);
}

void fillHostCells(std::uint8_t* cells, const UserRecordBlock& record, const std::string& directory,
                   std::uint16_t node) {
    cells::write(cells, record.data(), node, directory.c_str());
}

}  // namespace qv
