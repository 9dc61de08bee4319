/*
 * Works on a copy of the same length, one "?" per control byte; bytes from 80h up stay.
 */
#include "base/PrintableText.h"

namespace qv {

std::string printable(std::string_view text) {
    std::string shown(text);
    for (char& c : shown) {
        unsigned char byte = static_cast<unsigned char>(c);
        if (byte < 32 || byte == 127) {
            c = '?';
        }
    }
    return shown;
}

}  // namespace qv
