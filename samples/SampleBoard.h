// Builds the complete system directory of the sample board from its
// readable sources:
//   CONFIG.PRO, FILESIDX.PB, MERIDEX.INI, <LANGUAGE>.PBL   in the directory
//   <display files>/TOPFILES.ASC, QVLOGO.ANS               the display files
//   <user base>/USERSIDX.BBS                               the user index
//   <signatures>/VELLUMAR.SDB                              the signature base
//   files/area<N>/<name>, file-areas                       downloads of bbshost
// CONFIG.PRO names the three subdirectories by absolute path. The index
// files (TOPFILES.IDX, <LANGUAGE>.PLI) are left to qelutil.
#pragma once

#include <string>

namespace qv {

// Empty on success, else what went wrong. Files of an earlier build are
// replaced.
std::string buildSampleBoard(const std::string& sourceDirectory, const std::string& boardDirectory);

}  // namespace qv
