/*
 * Copies and converts short texts, with each routine handling null or empty input before it reads
 * a character.
 */
#include "classlib/StringFunctions.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace qv {

char* duplicateText(const char* text) {
    if (text == nullptr) {
        return nullptr;
    }
    // The extra byte carries the terminator along in the copy, so "abc" takes 4 bytes.
    const std::size_t size = std::strlen(text) + 1;
    char* copy = new (std::nothrow) char[size];
    if (copy != nullptr) {
        std::memcpy(copy, text, size);
    }
    return copy;
}

void freeText(char* text) {
    delete[] text;
}

std::string pathWithBackslash(std::string_view path) {
    std::string result(path);
    // The empty test must come first, because back() on an empty string is undefined.
    if (!result.empty() && result.back() != '\\') {
        result += '\\';
    }
    return result;
}

std::string fromCounted(const std::uint8_t* counted, std::size_t available, std::uint16_t* length) {
    std::string text;
    if (counted != nullptr && available > 0) {
        // With a length byte of 10 and 6 bytes available, 5 characters are taken. The subtraction
        // cannot wrap, as available is above 0 here.
        const std::size_t taken = std::min<std::size_t>(counted[0], available - 1);
        text.assign(reinterpret_cast<const char*>(counted + 1), taken);
    }
    if (length != nullptr) {
        *length = static_cast<std::uint16_t>(text.size());
    }
    return text;
}

std::string fromCounted(const CountedText& counted, std::uint16_t* length) {
    return fromCounted(counted.data(), counted.size(), length);
}

CountedText toCounted(std::string_view text) {
    CountedText counted{};
    // A text of 300 characters keeps 255, the most that the length byte can express.
    const std::size_t kept = std::min(text.size(), kCountedMaxLength);
    counted[0] = static_cast<std::uint8_t>(kept);
    std::copy_n(text.begin(), kept, counted.begin() + 1);
    return counted;
}

}  // namespace qv
