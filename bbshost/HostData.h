// The data the host hands the extension: the caller's UserRecord and the
// HostCells, built by the writers of hostabi/HostCellLayout.h.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "bbshost/HostOptions.h"
#include "hostabi/HostCellLayout.h"

namespace qv {

using UserRecordBlock = user::Record;

// Protocol key, language (cut to fit, NUL-terminated) and terminal flags
// (bit 1 for ANSI or AVATAR) from the options; every other byte 0.
UserRecordBlock makeUserRecord(const HostOptions& options);

// Fills cells (cells::kSize bytes): the record's address, the node number,
// the system directory's address. record and directory must outlive the
// extension's run.
void fillHostCells(std::uint8_t* cells, const UserRecordBlock& record, const std::string& directory,
                   std::uint16_t node);

}  // namespace qv
