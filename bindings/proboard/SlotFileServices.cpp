/*
 * Carries file operations to C functions in the host's slot table and turns their answers into the
 * module's own types. A missing slot is treated like a failed call: a null pointer, -1, no value,
 * or time 0. File attributes go through a DOS interrupt with register blocks instead of a function
 * of their own. A directory search starts in findFirst, and the object it returns continues from a
 * copy of the find record.
 */
#include "bindings/proboard/SlotFileServices.h"

#include <cstring>

#include "bindings/proboard/SlotStream.h"
#include "formats/LittleEndian.h"

namespace qv {

namespace {

DirEntry entryOf(const QvFindRecord& record) {
    const std::uint8_t* bytes = record.bytes;
    DirEntry entry;
    entry.attributes = bytes[slot::find::kAttributes];
    entry.dosTime = readU16(bytes + slot::find::kTime);
    entry.dosDate = readU16(bytes + slot::find::kDate);
    entry.size = readU32(bytes + slot::find::kSize);
    const auto* name = reinterpret_cast<const char*>(bytes + slot::find::kName);
    // The length is bounded by the field, so a name that fills it without a closing NUL is still
    // read correctly.
    entry.name.assign(name, strnlen(name, slot::find::kNameSize));
    return entry;
}

// Find next on the record that find first filled.
class SlotDirectorySearch : public DirectorySearch {
  public:
    // The record is copied because findFirst's own is a local that ends with that call; find next
    // then works on this copy.
    SlotDirectorySearch(SlotTable slots, const QvFindRecord& record)
        : slots_(slots), record_(record) {}

    bool next(DirEntry& entry) override {
        auto findNext = slots_.get<QvFindNext>(slot::kFindNext);
        // Zero means another match; on any other answer the caller's entry is left as it was.
        if (findNext == nullptr || findNext(&record_) != 0) {
            return false;
        }
        entry = entryOf(record_);
        return true;
    }

  private:
    SlotTable slots_;
    QvFindRecord record_;
};

}  // namespace

std::unique_ptr<Stream> SlotFileServices::open(const std::string& path, const std::string& mode) {
    auto fopen = slots_.get<QvFopen>(slot::kFopen);
    void* handle = fopen != nullptr ? fopen(path.c_str(), mode.c_str()) : nullptr;
    if (handle == nullptr) {
        return nullptr;
    }
    return std::make_unique<SlotStream>(slots_, handle);
}

std::unique_ptr<DirectorySearch> SlotFileServices::findFirst(const std::string& pattern,
                                                             std::uint8_t attributeMask,
                                                             DirEntry& first) {
    auto findFirst = slots_.get<QvFindFirst>(slot::kFindFirst);
    QvFindRecord record{};
    // The host's zero for success is checked before first is written, so a failed search leaves it
    // untouched.
    if (findFirst == nullptr || findFirst(pattern.c_str(), attributeMask, &record) != 0) {
        return nullptr;
    }
    first = entryOf(record);
    return std::make_unique<SlotDirectorySearch>(slots_, record);
}

int SlotFileServices::remove(const std::string& path) {
    auto unlink = slots_.get<QvUnlink>(slot::kUnlink);
    // Whatever nonzero value the host returns, the caller sees -1.
    return unlink != nullptr && unlink(path.c_str()) == 0 ? 0 : -1;
}

int SlotFileServices::rename(const std::string& from, const std::string& to) {
    auto rename = slots_.get<QvRename>(slot::kRename);
    return rename != nullptr && rename(from.c_str(), to.c_str()) == 0 ? 0 : -1;
}

// cx works both ways: it brings in the attributes to set and, after success, takes back the value
// the interrupt left.
int SlotFileServices::attributeCall(std::uint16_t function, const std::string& path,
                                    std::uint16_t& cx) {
    auto interrupt = slots_.get<QvInterruptSegments>(slot::kInterruptSegments);
    if (interrupt == nullptr) {
        return -1;
    }
    QvRegisters in{};
    in.ax = function;
    in.cx = cx;
    QvRegisters out{};
    QvSegments segments{};
    // ds carries the whole address of the path, and dx stays zero from the initialiser. The
    // pointer is into the caller's string, which outlives the call.
    segments.ds = path.c_str();
    interrupt(slot::kDosInterrupt, &in, &out, &segments);
    // A set carry flag reports failure; cx then keeps the value it came with.
    if (out.cflag != 0) {
        return -1;
    }
    cx = out.cx;
    return 0;
}

int SlotFileServices::getAttributes(const std::string& path, std::uint8_t& attributes) {
    std::uint16_t cx = 0;
    if (attributeCall(slot::kGetAttributes, path, cx) != 0) {
        return -1;
    }
    // Only the low byte is kept: 0x0120 gives 0x20.
    attributes = static_cast<std::uint8_t>(cx);
    return 0;
}

int SlotFileServices::setAttributes(const std::string& path, std::uint8_t attributes) {
    // A local copy is needed because attributeCall writes its result back through the reference.
    std::uint16_t cx = attributes;
    return attributeCall(slot::kSetAttributes, path, cx);
}

int SlotFileServices::access(const std::string& path, int mode) {
    auto access = slots_.get<QvAccess>(slot::kAccess);
    return access != nullptr && access(path.c_str(), static_cast<std::int16_t>(mode)) == 0 ? 0 : -1;
}

std::optional<std::string> SlotFileServices::getEnv(const std::string& name) {
    auto getenv = slots_.get<QvGetenv>(slot::kGetenv);
    const char* value = getenv != nullptr ? getenv(name.c_str()) : nullptr;
    if (value == nullptr) {
        return std::nullopt;
    }
    // The value is copied, so the result does not depend on how long the host keeps its text.
    return std::string(value);
}

std::uint32_t SlotFileServices::time() {
    auto time = slots_.get<QvTime>(slot::kTime);
    // The result is cut to 32 bits, and the null argument asks for it as the return value only.
    return time != nullptr ? static_cast<std::uint32_t>(time(nullptr)) : 0;
}

}  // namespace qv
