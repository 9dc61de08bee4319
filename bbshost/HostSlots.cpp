/*
 * Fills the extension's service table with C functions and carries out the calls that come through
 * it. Each function checks or narrows its C arguments and passes them to the caller's session, the
 * menus, the system log, the clock or the files. The functions get no object of their own, so they
 * share one context pointer, which fillServiceTable sets. It must therefore run before the
 * extension does, and the SlotContext must outlive the extension's run.
 */
#include "bbshost/HostSlots.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

#include "bbshost/session/HangUp.h"
#include "formats/LittleEndian.h"

namespace qv {

namespace {

// There is one context for the process: filling a second table also redirects the functions of the
// first.
SlotContext* context = nullptr;

// The session, told first of a hang-up that arrived since the last call.
CallerSession& session() {
    // The signal handler only records the signal; this passes it on to the session in ordinary
    // code. The flag stays set, so noteHangUp is called again on each later use and must bear
    // repetition.
    if (hangUpArrived()) {
        context->session.noteHangUp();
    }
    return context->session;
}

// Gives null for a handle that is not live, which each caller must test before use.
Stream* streamOf(void* handle) {
    return context->files.stream(handle);
}

void fillFindRecord(const DirEntry& entry, std::uint32_t number, QvFindRecord* record) {
    std::uint8_t* bytes = record->bytes;
    // The zeroes also end the name: at most kNameSize - 1 bytes are copied below, so the last byte
    // stays NUL even when a long name is cut.
    std::memset(bytes, 0, sizeof record->bytes);
    writeU32(bytes + slot::find::kSearchNumber, number);
    bytes[slot::find::kAttributes] = entry.attributes;
    writeU16(bytes + slot::find::kTime, entry.dosTime);
    writeU16(bytes + slot::find::kDate, entry.dosDate);
    writeU32(bytes + slot::find::kSize, entry.size);
    const std::size_t length =
        std::min(entry.name.size(), static_cast<std::size_t>(slot::find::kNameSize - 1));
    std::memcpy(bytes + slot::find::kName, entry.name.data(), length);
}

extern "C" {

// --- Screen and keys ---

void writeCharSlot(std::int16_t ch) {
    // Keeps the low byte, so a character that arrives sign-extended as -37 (0xFFDB) is written as
    // 0xDB.
    session().writeChar(static_cast<std::uint8_t>(ch));
}

std::int16_t writeFormattedSlot(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    va_list copy;
    // The text is formatted twice, first to measure and then to write. The first pass uses up its
    // argument list, so it works on a copy.
    va_copy(copy, arguments);
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    // One byte more than the length, for the NUL that vsnprintf writes. A format that fails gives
    // a negative length; then nothing is formatted, an empty text goes to the session and the
    // negative value is returned.
    std::vector<char> text(length > 0 ? static_cast<std::size_t>(length) + 1 : 1, '\0');
    if (length > 0) {
        std::vsnprintf(text.data(), text.size(), format, arguments);
    }
    va_end(arguments);
    session().writeText(std::string_view(text.data(), length > 0 ? length : 0));
    return static_cast<std::int16_t>(length);
}

void writeDataSlot(const char* text, std::uint16_t length) {
    if (text != nullptr) {
        session().writeData(std::string_view(text, length));
    }
}

void moveCursorSlot(std::int16_t column, std::int16_t row) {
    session().moveCursor(column, row);
}

void setColourSlot(std::int16_t attribute) {
    session().setColour(static_cast<std::uint8_t>(attribute));
}

void clearToEndOfLineSlot(void) {
    session().clearToEndOfLine();
}

void pauseSlot(std::int32_t milliseconds) {
    // A negative time becomes no pause; converted directly, -1 would be 4294967295 ms, about 49
    // days.
    session().pause(milliseconds > 0 ? static_cast<std::uint32_t>(milliseconds) : 0);
}

std::int16_t readKeySlot(void) {
    return session().readKey();
}

std::int16_t keyFromCallerSlot(void) {
    return session().lastKeyFromCaller();
}

void registerHandlerSlot(std::uint16_t kind, QvKeyHandler routine, void*) {
    // Handlers of another kind are ignored without a sign to the extension, as the slot returns
    // nothing.
    if (kind == slot::kKeyHandlerKind) {
        session().registerHandler(routine);
    }
}

void removeHandlerSlot(std::uint16_t kind, QvKeyHandler routine, void*) {
    if (kind == slot::kKeyHandlerKind) {
        session().removeHandler(routine);
    }
}

std::int16_t menuFunctionSlot(std::uint16_t function, const char* data) {
    session().queueUpdate();
    // session() is asked again here, so a hang-up that has arrived by now is seen and no menu
    // function runs for a lost caller. The extension gets 0 either way.
    if (!session().lost()) {
        context->menus.run(function, data != nullptr ? data : "");
    }
    return 0;
}

void logLineSlot(std::uint16_t, const char* text) {
    context->systemLog.write(text != nullptr ? text : "");
}

std::int16_t interruptSlot(std::int16_t number, const QvRegisters* in, QvRegisters* out) {
    *out = *in;
    out->cflag = 0;
    // Only function 0 of the timer interrupt is served, the function number being the high byte of
    // ax. Other requests return their registers unchanged except for the carry flag, which is set
    // as the sign of failure.
    if (number == slot::kTimerInterrupt && (in->ax >> 8) == 0) {
        // A module that reads the clock between its key polls is timing
        // them: its polls must not wait long.
        session().noteTickRead();
        const std::uint32_t ticks = context->ticks.ticks();
        // The count is split over two registers: 0x0012ABCD gives 0x0012 in cx and 0xABCD in dx.
        out->cx = static_cast<std::uint16_t>(ticks >> 16);
        out->dx = static_cast<std::uint16_t>(ticks);
        out->ax = 0;
    } else {
        out->cflag = 1;
    }
    return static_cast<std::int16_t>(out->ax);
}

std::int16_t interruptSegmentsSlot(std::int16_t number, const QvRegisters* in, QvRegisters* out,
                                   QvSegments* segments) {
    *out = *in;
    // Failure is assumed first and the flag cleared only where a call succeeds, so an unknown
    // function, a missing path and a failed call all report alike.
    out->cflag = 1;
    // ds holds a whole pointer to the path here, not a segment number.
    const auto* path = static_cast<const char*>(segments != nullptr ? segments->ds : nullptr);
    if (number != slot::kDosInterrupt || path == nullptr) {
        return static_cast<std::int16_t>(out->ax);
    }
    FileServices& files = context->files.files();
    if (in->ax == slot::kGetAttributes) {
        std::uint8_t attributes = 0;
        if (files.getAttributes(path, attributes) == 0) {
            out->cx = attributes;
            out->cflag = 0;
        }
    } else if (in->ax == slot::kSetAttributes) {
        if (files.setAttributes(path, static_cast<std::uint8_t>(in->cx)) == 0) {
            out->cflag = 0;
        }
    }
    return static_cast<std::int16_t>(out->ax);
}

// --- Files ---

void* fopenSlot(const char* path, const char* mode) {
    if (path == nullptr || mode == nullptr) {
        return nullptr;
    }
    return context->files.open(path, mode);
}

std::int16_t fcloseSlot(void* file) {
    return static_cast<std::int16_t>(context->files.close(file) == 0 ? 0 : EOF);
}

std::int16_t fseekSlot(void* file, std::int32_t offset, std::int16_t whence) {
    Stream* stream = streamOf(file);
    // whence must be checked first, because the choice below would take an unknown value for the
    // end of the file.
    if (stream == nullptr || whence < slot::kSeekSet || whence > slot::kSeekEnd) {
        return -1;
    }
    const SeekFrom from = whence == slot::kSeekSet   ? SeekFrom::kStart
                          : whence == slot::kSeekCur ? SeekFrom::kCurrent
                                                     : SeekFrom::kEnd;
    return static_cast<std::int16_t>(stream->seek(offset, from));
}

std::int32_t ftellSlot(void* file) {
    Stream* stream = streamOf(file);
    return stream != nullptr ? static_cast<std::int32_t>(stream->tell()) : -1;
}

char* fgetsSlot(char* buffer, std::int16_t size, void* file) {
    Stream* stream = streamOf(file);
    if (stream == nullptr || buffer == nullptr || size <= 0) {
        return nullptr;
    }
    std::string line;
    // One byte is held back for the NUL: with size 80 the line may have 79 bytes. The copy below
    // relies on gets keeping to that limit.
    if (!stream->gets(line, static_cast<std::size_t>(size - 1))) {
        return nullptr;
    }
    std::memcpy(buffer, line.data(), line.size());
    buffer[line.size()] = '\0';
    return buffer;
}

std::int16_t fputsSlot(const char* text, void* file) {
    Stream* stream = streamOf(file);
    if (stream == nullptr || text == nullptr || !stream->puts(text)) {
        return EOF;
    }
    return 0;
}

std::uint16_t freadSlot(void* buffer, std::uint16_t size, std::uint16_t count, void* file) {
    Stream* stream = streamOf(file);
    if (stream == nullptr || buffer == nullptr || size == 0) {
        return 0;
    }
    // Counts whole items only: with size 10 and count 3, 25 bytes read give 2. The product is
    // formed in size_t because 65535 * 65535 does not fit an int, and the test above keeps size
    // from being a zero divisor.
    return static_cast<std::uint16_t>(stream->read(buffer, std::size_t{size} * count) / size);
}

std::uint16_t fwriteSlot(const void* buffer, std::uint16_t size, std::uint16_t count, void* file) {
    Stream* stream = streamOf(file);
    if (stream == nullptr || buffer == nullptr || size == 0) {
        return 0;
    }
    // An item written only in part is not counted, so a result below count tells the extension of
    // a short write.
    return static_cast<std::uint16_t>(stream->write(buffer, std::size_t{size} * count) / size);
}

std::int16_t feofSlot(void* file) {
    Stream* stream = streamOf(file);
    return stream != nullptr && stream->eof() ? 1 : 0;
}

std::int16_t renameSlot(const char* from, const char* to) {
    if (from == nullptr || to == nullptr) {
        return -1;
    }
    return static_cast<std::int16_t>(context->files.files().rename(from, to));
}

std::int16_t unlinkSlot(const char* path) {
    return path != nullptr ? static_cast<std::int16_t>(context->files.files().remove(path)) : -1;
}

std::int16_t accessSlot(const char* path, std::int16_t mode) {
    return path != nullptr ? static_cast<std::int16_t>(context->files.files().access(path, mode))
                           : -1;
}

std::int16_t findFirstSlot(const char* path, std::int16_t attributes, QvFindRecord* record) {
    if (path == nullptr || record == nullptr) {
        return -1;
    }
    DirEntry first;
    std::unique_ptr<DirectorySearch> search =
        context->files.files().findFirst(path, static_cast<std::uint8_t>(attributes), first);
    if (!search) {
        return -1;
    }
    // The search is stored first, as its number goes into the record. When kMaxSearches are
    // already open, the oldest is dropped, and the next findNextSlot on its record returns -1.
    fillFindRecord(first, context->files.addSearch(std::move(search)), record);
    return 0;
}

std::int16_t findNextSlot(QvFindRecord* record) {
    if (record == nullptr) {
        return -1;
    }
    // The record is all that links this call to its search, so the extension must hand back the
    // one that findFirstSlot filled.
    const std::uint32_t number = readU32(record->bytes + slot::find::kSearchNumber);
    DirectorySearch* search = context->files.search(number);
    DirEntry entry;
    if (search == nullptr || !search->next(entry)) {
        // A finished search is forgotten at once and frees its place; for an unknown number this
        // does nothing. Asking again with the same record returns -1 again.
        context->files.endSearch(number);
        return -1;
    }
    fillFindRecord(entry, number, record);
    return 0;
}

char* getenvSlot(const char* name) {
    // The pointer leads into the process's own environment, so the extension must not free it.
    return name != nullptr ? std::getenv(name) : nullptr;
}

std::int32_t timeSlot(std::int32_t* result) {
    const auto now = static_cast<std::int32_t>(context->files.files().time());
    if (result != nullptr) {
        *result = now;
    }
    return now;
}

}  // extern "C"

// The cast drops the routine's signature, so the compiler cannot notice a routine put in the wrong
// slot. The extension has to call each slot with exactly the type defined here, and number must
// lie within the table.
template <class Routine>
void put(QvSlot* table, int number, Routine routine) {
    table[number] = reinterpret_cast<QvSlot>(routine);
}

}  // namespace

// Keeps the address of slotContext and writes only the slots named below; others in the table stay
// as the extension has them.
void fillServiceTable(QvSlot* table, SlotContext& slotContext) {
    context = &slotContext;
    put(table, slot::kWriteChar, writeCharSlot);
    put(table, slot::kWriteFormatted, writeFormattedSlot);
    put(table, slot::kWriteData, writeDataSlot);
    put(table, slot::kMoveCursor, moveCursorSlot);
    put(table, slot::kSetColour, setColourSlot);
    put(table, slot::kClearToEndOfLine, clearToEndOfLineSlot);
    put(table, slot::kPause, pauseSlot);
    put(table, slot::kReadKey, readKeySlot);
    put(table, slot::kKeyFromCaller, keyFromCallerSlot);
    put(table, slot::kRegisterHandler, registerHandlerSlot);
    put(table, slot::kRemoveHandler, removeHandlerSlot);
    put(table, slot::kMenuFunction, menuFunctionSlot);
    put(table, slot::kLogLine, logLineSlot);
    put(table, slot::kInterrupt, interruptSlot);
    put(table, slot::kInterruptSegments, interruptSegmentsSlot);
    put(table, slot::kFopen, fopenSlot);
    put(table, slot::kFclose, fcloseSlot);
    put(table, slot::kFseek, fseekSlot);
    put(table, slot::kFtell, ftellSlot);
    put(table, slot::kFgets, fgetsSlot);
    put(table, slot::kFputs, fputsSlot);
    put(table, slot::kFread, freadSlot);
    put(table, slot::kFwrite, fwriteSlot);
    put(table, slot::kFeof, feofSlot);
    put(table, slot::kRename, renameSlot);
    put(table, slot::kUnlink, unlinkSlot);
    put(table, slot::kAccess, accessSlot);
    put(table, slot::kFindFirst, findFirstSlot);
    put(table, slot::kFindNext, findNextSlot);
    put(table, slot::kGetenv, getenvSlot);
    put(table, slot::kTime, timeSlot);
}

}  // namespace qv
