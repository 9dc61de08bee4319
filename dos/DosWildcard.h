// DOS wildcard matching of file names, as the directory search of DOS does
// it: the name and the extension are matched apart, and case is ignored.
#pragma once

#include <string_view>

namespace qv {

// true when name matches pattern. Pattern and name are each split at their
// last dot into a base and an extension (no dot: an empty extension; the
// names "." and ".." are all base). In each half, "?" stands for any one
// character or for nothing at the end of the half, "*" for the rest of the
// half (what follows it in that half is ignored, as in DOS), and any other
// character for itself, ignoring ASCII case. So "*.*" matches every name,
// "*" and "*." only names without an extension, and "TOPFILES.*" every
// extension of TOPFILES.
bool matchesDosPattern(std::string_view name, std::string_view pattern);

// true when pattern holds "*" or "?".
bool hasDosWildcards(std::string_view pattern);

}  // namespace qv
