/*
 * Output, key and tick calls fetch their function from the host's slot table at each use, and a
 * missing one makes the call do nothing or give a neutral value. Text is cut into pieces that the
 * host's C functions can take. Key reads share a buffer of one key, filled by consoleCharReady and
 * emptied by pollKey. The data on the caller and the node is read from the host's cells on each
 * request, not cached.
 */
#include "bindings/proboard/ProBoardHost.h"

#include <cstring>

#include "hostabi/HostCellLayout.h"

namespace qv {

namespace {

// The module's handler, called by the host through a C routine.
KeyHandler registeredHandler = nullptr;

// The host calls a plain C function that gets only the key code, so the handler is kept in a
// variable of this file. With none registered the answer is 0.
extern "C" std::uint16_t offerKeyToModule(std::uint16_t code) {
    return registeredHandler != nullptr ? registeredHandler(code) : 0;
}

constexpr char kFormFeed = 12;
// The most bytes slot 255 takes in one call: its length is 16 bits.
constexpr std::size_t kLongestData = 0xFFFF;

}  // namespace

// files_ is built from slots_, so slots_ must stay declared before it in the class.
ProBoardHost::ProBoardHost(const QvSlot* table, const std::uint8_t* cells)
    : slots_(table), cells_(cells), files_(slots_) {}

void ProBoardHost::writeChar(std::uint8_t ch) {
    if (auto write = slots_.get<QvWriteChar>(slot::kWriteChar)) {
        write(ch);
    }
}

void ProBoardHost::writeRun(std::string_view text) {
    auto write = slots_.get<QvWriteFormatted>(slot::kWriteFormatted);
    if (write != nullptr && !text.empty()) {
        // A view need not end in NUL, which "%s" relies on, so the text is copied into a string
        // first.
        const std::string terminated(text);
        write("%s", terminated.c_str());
    }
}

void ProBoardHost::writeText(std::string_view text) {
    // "%s" stops at a NUL, so the text is split there: "ab\0c" becomes the run "ab", the character
    // 0 and the run "c". Empty runs, as between two NULs, are skipped by writeRun.
    for (std::size_t nul = text.find('\0'); nul != std::string_view::npos; nul = text.find('\0')) {
        writeRun(text.substr(0, nul));
        writeChar(0);
        text.remove_prefix(nul + 1);
    }
    writeRun(text);
}

void ProBoardHost::writeData(std::string_view text) {
    if (auto write = slots_.get<QvWriteData>(slot::kWriteData)) {
        for (std::size_t at = 0; at < text.size(); at += kLongestData) {
            // substr shortens the last part by itself: 70000 bytes go out as 65535 and 4465. An
            // empty text makes no call.
            const std::string_view part = text.substr(at, kLongestData);
            write(part.data(), static_cast<std::uint16_t>(part.size()));
        }
    } else if (text.size() == 1) {
        writeChar(static_cast<std::uint8_t>(text[0]));
    } else {
        writeText(text);
    }
}

void ProBoardHost::moveCursor(int column, int row) {
    if (auto move = slots_.get<QvMoveCursor>(slot::kMoveCursor)) {
        move(static_cast<std::int16_t>(column), static_cast<std::int16_t>(row));
    }
}

void ProBoardHost::setColour(std::uint8_t attribute) {
    if (auto set = slots_.get<QvSetColour>(slot::kSetColour)) {
        set(attribute);
    }
}

void ProBoardHost::clearToEndOfLine() {
    if (auto clear = slots_.get<QvClearToEndOfLine>(slot::kClearToEndOfLine)) {
        clear();
    }
}

void ProBoardHost::clearScreen() {
    writeRun(std::string_view(&kFormFeed, 1));
}

void ProBoardHost::pause(std::uint32_t milliseconds) {
    if (auto pause = slots_.get<QvPause>(slot::kPause)) {
        pause(static_cast<std::int32_t>(milliseconds));
    }
}

int ProBoardHost::waitConsoleChar() {
    std::uint16_t key = 0;
    std::uint16_t local = 0;
    // Going through pollKey hands out a key held by consoleCharReady before a new one is read.
    while (!pollKey(key, local)) {
    }
    // Drops the sign extension made in pollSlot: 0xFF80 becomes 0x80 again.
    return key & 0xFF;
}

bool ProBoardHost::consoleCharReady() {
    // While a key is held the slot is not polled again, since a second key would overwrite the
    // first.
    if (!havePolled_) {
        havePolled_ = pollSlot(polled_, polledLocal_);
    }
    return havePolled_;
}

bool ProBoardHost::pollKey(std::uint16_t& key, std::uint16_t& local) {
    if (havePolled_) {
        havePolled_ = false;
        key = polled_;
        local = polledLocal_;
        return true;
    }
    return pollSlot(key, local);
}

bool ProBoardHost::pollSlot(std::uint16_t& key, std::uint16_t& local) {
    auto read = slots_.get<QvReadKey>(slot::kReadKey);
    const std::int16_t got = read != nullptr ? read() : 0;
    if (got == 0) {
        return false;
    }
    // The cast through a signed byte extends the sign: 0x41 stays 0x0041, while 0xE9 becomes
    // 0xFFE9.
    key = static_cast<std::uint16_t>(static_cast<std::int8_t>(got & 0xFF));
    auto fromCaller = slots_.get<QvKeyFromCaller>(slot::kKeyFromCaller);
    // Local is 1 only when the slot exists and answers 0; without the slot every key counts as the
    // caller's.
    local = fromCaller != nullptr && fromCaller() == 0 ? 1 : 0;
    return true;
}

std::uint32_t ProBoardHost::tickCount() {
    auto interrupt = slots_.get<QvInterrupt>(slot::kInterrupt);
    if (interrupt == nullptr) {
        return 0;
    }
    QvRegisters in{};
    QvRegisters out{};
    interrupt(slot::kTimerInterrupt, &in, &out);
    // CX holds the high half and DX the low: 0x0012 and 0x3456 give 0x00123456.
    return static_cast<std::uint32_t>(out.cx) << 16 | out.dx;
}

void ProBoardHost::registerKeyHandler(int kind, KeyHandler handler) {
    auto add = slots_.get<QvHandler>(slot::kRegisterHandler);
    if (add == nullptr) {
        return;
    }
    // The handler is stored before the host is told, so a key offered straight after registration
    // finds it.
    registeredHandler = handler;
    add(static_cast<std::uint16_t>(kind), offerKeyToModule, const_cast<std::uint8_t*>(cells_));
}

void ProBoardHost::removeKeyHandler(int kind, KeyHandler handler) {
    auto remove = slots_.get<QvHandler>(slot::kRemoveHandler);
    // Only the handler now registered can be removed; a request for one that was since replaced
    // changes nothing.
    if (remove != nullptr && registeredHandler == handler) {
        remove(static_cast<std::uint16_t>(kind), offerKeyToModule,
               const_cast<std::uint8_t*>(cells_));
        registeredHandler = nullptr;
    }
}

void ProBoardHost::runMenuFunction(std::uint16_t function, const std::string& data) {
    if (auto run = slots_.get<QvMenuFunction>(slot::kMenuFunction)) {
        run(function, data.c_str());
    }
}

void ProBoardHost::writeLog(const std::string& line) {
    if (auto log = slots_.get<QvLogLine>(slot::kLogLine)) {
        log(0, line.c_str());
    }
}

void ProBoardHost::showDisplayFile(const std::string&, const std::string& baseName) {
    // The host function gets the base name alone; the language directory is not passed on.
    runMenuFunction(kDisplayFileFunction, baseName);
}

const std::uint8_t* ProBoardHost::userRecord() const {
    return static_cast<const std::uint8_t*>(cells::pointerAt(cells_, cells::kUserRecord));
}

int ProBoardHost::nodeNumber() {
    return cells::nodeOf(cells_);
}

std::optional<std::string> ProBoardHost::systemDirectory() {
    const auto* directory =
        static_cast<const char*>(cells::pointerAt(cells_, cells::kSystemDirectory));
    // A null pointer means no directory is known, which the result keeps apart from an empty name.
    if (directory == nullptr) {
        return std::nullopt;
    }
    return std::string(directory);
}

std::string ProBoardHost::language() {
    const std::uint8_t* record = userRecord();
    return record != nullptr ? user::languageOf(record) : std::string();
}

std::uint8_t ProBoardHost::protocolKey() {
    const std::uint8_t* record = userRecord();
    return record != nullptr ? user::protocolKeyOf(record) : 0;
}

std::uint32_t ProBoardHost::terminalFlags() {
    const std::uint8_t* record = userRecord();
    return record != nullptr ? user::terminalFlagsOf(record) : 0;
}

}  // namespace qv
