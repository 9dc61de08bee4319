// The fixed texts of qelutil: banner, usage and the help of the modes.
#pragma once

#include <ostream>

namespace qv {

constexpr const char* kQelutilVersion = "v1.0r2";

// The four banner lines: an empty line, the title, a rule under the words
// "The Qel Maintenance Utility", an empty line.
void writeBanner(std::ostream& stream);
void writeUsage(std::ostream& stream);
void writeLanguageHelp(std::ostream& stream);
void writeSignatureHelp(std::ostream& stream);

}  // namespace qv
