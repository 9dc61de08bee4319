#include "bbshost/downloads/DownloadCommand.h"

#include "base/TextLines.h"
#include "dos/DosPath.h"
#include "dos/SmallTextFile.h"

namespace qv {

namespace {

bool isLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

char upper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// Whether the text at `at` (a "/" after a space) starts an option: /F=,
// /K= with a key of one character or none, /Q alone, or another letter
// with "=" or alone. Anything else is part of the value before it, so that
// a path may hold " /" (a Linux directory, even one named "K=...").
bool startsOption(std::string_view text, std::size_t at) {
    const std::string_view rest = text.substr(at + 1);
    if (rest.empty() || !isLetter(rest[0])) {
        return false;
    }
    const auto endsAt = [&rest](std::size_t i) { return i >= rest.size() || rest[i] == ' '; };
    switch (upper(rest[0])) {
        case 'F':
            return rest.size() > 1 && rest[1] == '=';
        case 'K':
            // One character at most: in "/F=@/a /K=lists/x" more follows the "l", so this is no
            // option and the text stays part of the path.
            return rest.size() > 1 && rest[1] == '=' && (endsAt(2) || endsAt(3));
        case 'Q':
            return endsAt(1);
        default:
            return endsAt(1) || rest[1] == '=';
    }
}

// Where the option after the one at from starts; npos when there is none.
std::size_t nextOption(std::string_view text, std::size_t from) {
    // The bound leaves room for a character after the slash. In "/F=[1]A.ZIP /K=Z" the space is at
    // 11, and the search from 0 returns 12, the slash.
    for (std::size_t i = from + 1; i + 2 < text.size(); ++i) {
        if (text[i] == ' ' && text[i + 1] == '/' && startsOption(text, i + 1)) {
            return i + 1;
        }
    }
    return std::string_view::npos;
}

}  // namespace

std::optional<DownloadCommand> parseDownloadCommand(std::string_view text) {
    // A command is one line: a line end in it can only come from data
    // joined into it (a name of a damaged index), never from the module.
    if (text.find_first_of("\r\n") != std::string_view::npos) {
        return std::nullopt;
    }
    DownloadCommand command;
    int filesGiven = 0;
    int keysGiven = 0;
    std::size_t start = trimmed(text).empty() ? std::string_view::npos : text.find('/');
    while (start != std::string_view::npos) {
        std::size_t end = nextOption(text, start);
        std::string_view option =
            trimmed(text.substr(start, end == std::string_view::npos ? end : end - start));
        char letter = option.size() >= 2 ? upper(option[1]) : 0;
        bool withValue = option.size() >= 3 && option[2] == '=';
        std::string_view value = withValue ? trimmed(option.substr(3)) : std::string_view();
        if (letter == 'F' && withValue) {
            command.files = std::string(value);
            ++filesGiven;
        } else if (letter == 'K' && withValue) {
            command.protocolKey = value.empty() ? 0 : value.front();
            ++keysGiven;
        } else if (letter == 'Q' && option.size() == 2) {
            command.quiet = true;
        }
        start = end;
    }
    // A second /F= or /K= would say another file or protocol than the
    // first: such a command asks for nothing certain.
    if (filesGiven != 1 || command.files.empty() || keysGiven > 1) {
        return std::nullopt;
    }
    return command;
}

FileRequest parseFileRequest(std::string_view text) {
    FileRequest request{std::string(text), std::nullopt, ""};
    std::string_view form = trimmed(text);
    std::size_t close = form.find(']');
    if (form.empty() || form.front() != '[' || close == std::string_view::npos) {
        return request;
    }
    std::string_view digits = form.substr(1, close - 1);
    std::optional<std::int64_t> area = parseDecimal(digits);
    // parseDecimal also takes white space and a minus sign; this test rules both out, so the cast
    // below gets 0 to 65535.
    bool plainDigits = !digits.empty() && digits.find_first_not_of("0123456789") == digits.npos;
    if (!area || !plainDigits || *area > 65535) {
        return request;
    }
    request.area = static_cast<std::uint16_t>(*area);
    // The name is kept as it stands after the first "]": "[12]A.ZIP" gives area 12 and "A.ZIP",
    // and "[12]" an empty name.
    request.name = std::string(form.substr(close + 1));
    return request;
}

Result<std::vector<FileRequest>> requestsOf(const DownloadCommand& command) {
    if (!command.listFile()) {
        return std::vector<FileRequest>{parseFileRequest(command.files)};
    }
    const Result<std::vector<std::string>> lines =
        readTextFileLines(existingFilePath(command.files.substr(1)));
    if (!lines) {
        return failure(lines.error());
    }
    std::vector<FileRequest> requests;
    for (const std::string& line : *lines) {
        if (!trimmed(line).empty()) {
            requests.push_back(parseFileRequest(line));
        }
    }
    return requests;
}

}  // namespace qv
