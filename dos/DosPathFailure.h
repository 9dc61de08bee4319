// Why a file named by a DOS path could not be used, in one line for the
// sysop: the Linux path that was tried and the system's reason, or the drive
// letter that is not mapped with the variable that maps it.
#pragma once

#include <string>
#include <string_view>

#include "dos/DosPath.h"

namespace qv {

// The line for a failed open of dosPath (resolved as last says). errorNumber
// is the errno of the failed call, used when the path itself resolves;
// forWriting names a read-only file as such. Examples:
//   /srv/bbs/TXT/TOPFILES.ASC: No such file or directory
//   C:\PB\CONFIG.PRO: drive C: is not mapped (set DOSDRIVE_C to its directory)
std::string describeDosPathFailure(std::string_view dosPath, LastComponent last, bool forWriting,
                                   int errorNumber);

// true when the failed open of dosPath (arguments as above) failed only
// because the file, or a directory on its way, does not exist: not for an
// unmapped drive, a file that is there but cannot be used, or any other
// reason.
bool isAbsenceFailure(std::string_view dosPath, LastComponent last, int errorNumber);

// The same two for a path already resolved (resolution as
// resolveDosPathExplained gave it for dosPath), so that a failed operation
// looks its path up once.
std::string describeDosPathFailure(const DosPathResolution& resolution, std::string_view dosPath,
                                   bool forWriting, int errorNumber);
bool isAbsenceFailure(const DosPathResolution& resolution, int errorNumber);

}  // namespace qv
