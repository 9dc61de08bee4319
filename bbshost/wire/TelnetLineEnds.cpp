/*
 * Copies the data byte by byte: CR then "x" becomes CR NUL "x", CR LF stays.
 */
#include "bbshost/wire/TelnetLineEnds.h"

namespace qv {

void appendNvtLineEnds(std::string_view data, std::string& out) {
    for (std::size_t i = 0; i < data.size(); ++i) {
        out += data[i];
        if (data[i] == '\r' && (i + 1 == data.size() || data[i + 1] != '\n')) {
            out += '\0';
        }
    }
}

}  // namespace qv
