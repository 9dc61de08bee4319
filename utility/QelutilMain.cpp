// qelutil: the maintenance utility on the local file system. Its texts are
// code page 437, as on the DOS console; when the locale's character set is
// UTF-8 they are passed on in UTF-8, else as they are.
#include <cstdint>
#include <iostream>
#include <optional>
#include <sstream>
#include <streambuf>
#include <string>
#include <string_view>
#include <vector>

#include "codepage/Cp437.h"
#include "localfiles/LocalFileServices.h"
#include "terminal/ProgramOptions.h"
#include "terminal/Terminal.h"
#include "utility/Qelutil.h"
#include "utility/UtilityTexts.h"

namespace {

// Hands every character on to target, the bytes 80h to FFh as the UTF-8 of
// their code page 437 glyph; ASCII, line ends included, passes unchanged.
class Utf8OutputBuffer : public std::streambuf {
  public:
    explicit Utf8OutputBuffer(std::streambuf* target) : target_(target) {}
    std::streambuf* target() const { return target_; }

  protected:
    int_type overflow(int_type ch) override {
        if (traits_type::eq_int_type(ch, traits_type::eof())) {
            return traits_type::not_eof(ch);
        }
        const auto byte = static_cast<std::uint8_t>(traits_type::to_char_type(ch));
        if (byte < 0x80) {
            return target_->sputc(static_cast<char>(byte));
        }
        const std::string_view glyph = qv::cp437ToUtf8(byte);
        const auto size = static_cast<std::streamsize>(glyph.size());
        return target_->sputn(glyph.data(), size) == size ? ch : traits_type::eof();
    }

    // A block goes on in one piece: the target of standard error has no
    // buffer, and a character at a time was a system call each.
    std::streamsize xsputn(const char* text, std::streamsize count) override {
        std::string translated;
        translated.reserve(static_cast<std::size_t>(count));
        const char* const end = text + count;
        for (const char* at = text; at != end;) {
            // Runs of ASCII go across as they are.
            const char* run = at;
            while (run != end && static_cast<std::uint8_t>(*run) < 0x80) {
                ++run;
            }
            translated.append(at, static_cast<std::size_t>(run - at));
            if (run != end) {
                translated += qv::cp437ToUtf8(static_cast<std::uint8_t>(*run++));
            }
            at = run;
        }
        const auto size = static_cast<std::streamsize>(translated.size());
        return target_->sputn(translated.data(), size) == size ? count : 0;
    }

    int sync() override { return target_->pubsync(); }

  private:
    std::streambuf* target_;
};

// The utility's own usage, with the two options that come before a mode word.
std::string usageText() {
    std::ostringstream text;
    qv::writeUsage(text);
    text << "  --help      show this text\n"
            "  --version   show the version\n";
    return text.str();
}

// --help, --version or another option in place of the mode word: its exit
// code; none when the first argument is no option (the modes take it).
std::optional<int> answerOption(const std::vector<std::string>& args) {
    if (args.empty() || args[0].rfind("--", 0) != 0) {
        return std::nullopt;
    }
    const std::string usage = usageText();
    const qv::ProgramDescription program{"qelutil", std::string_view(qv::kQelutilVersion).substr(1),
                                         usage};
    if (std::optional<int> answered = qv::answerStandardOption(args[0], program, std::cout)) {
        return answered;
    }
    return qv::rejectCommandLine(program, "unknown option " + args[0], std::cerr);
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    if (std::optional<int> answered = answerOption(args)) {
        return *answered;
    }
    Utf8OutputBuffer out(std::cout.rdbuf());
    Utf8OutputBuffer err(std::cerr.rdbuf());
    if (qv::Terminal::localeIsUtf8()) {
        std::cout.rdbuf(&out);
        std::cerr.rdbuf(&err);
    }
    qv::LocalFileServices files;
    const int code = qv::runQelutil(args, files, std::cout, std::cerr);
    std::cout.flush();
    std::cerr.flush();
    std::cout.rdbuf(out.target());
    std::cerr.rdbuf(err.target());
    return code;
}
