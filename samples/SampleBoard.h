// Builds the complete system directory of the sample board from its
// readable sources:
//   CONFIG.PRO, FILESIDX.PB, MERIDEX.INI, <LANGUAGE>.PBL   in the directory
//   <display files>/TOPFILES.ASC, QVLOGO.ANS               the display files
//   <display files>/QVTITLE.ANS                            title art with SAUCE
//   <user base>/USERSIDX.BBS                               the user index
//   <signatures>/VELLUMAR.SDB                              the signature base
//   files/area<N>/<name>, file-areas                       downloads of bbshost
// CONFIG.PRO names the three subdirectories as a real board's does, by DOS
// paths on drive C: (C:\TXTFILES\ ...), drive C: being the board's own
// directory: the programs run with DOSDRIVE_C set to it, so a copy of the
// board moved elsewhere works once DOSDRIVE_C names the copy. The index
// files (TOPFILES.IDX, <LANGUAGE>.PLI) are left to qelutil.
#pragma once

#include <string>

namespace qv {

// Empty on success, else what went wrong. Files of an earlier build are
// replaced.
std::string buildSampleBoard(const std::string& sourceDirectory, const std::string& boardDirectory);

}  // namespace qv
