#include "utility/SignaturePacker.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "config/ReplacementFile.h"
#include "formats/SignatureBase.h"
#include "utility/BufferedReader.h"
#include "utility/FailureCause.h"
#include "utility/UserKeySet.h"

namespace qv {

namespace {

// How far ahead of the record at hand the user lookups are started.
constexpr std::uint64_t kLookaheadBytes = 4096;

enum class PackOutcome { kDone, kCorrupted, kReadError };

// The directory of the signature base, ending with a backslash; empty (the
// current directory) when CONFIG.PRO cannot be read, with failure saying why.
std::string signatureDirectory(const BbsPaths& paths, std::string& failure) {
    const Result<ConfigBlock> config = paths.readConfigBlock();
    if (!config) {
        failure = config.error();
        return std::string();
    }
    return config->field(ConfigBlock::kSignatureDirectory);
}

// Copies up to length bytes from base to packed, as far as base goes.
void copyText(BufferedReader& base, std::size_t length, ReplacementFile& packed) {
    while (length > 0) {
        std::size_t piece = length;
        const std::uint8_t* bytes = base.take(piece);
        if (piece == 0) {
            return;
        }
        packed.write(bytes, piece);
        length -= piece;
    }
}

// Starts the user lookups of the records that follow here and are in the
// buffer already, up to kLookaheadBytes on; ahead is the start of the first
// record not yet looked ahead at.
void lookAhead(const BufferedReader& base, const UserKeySet& users, std::uint64_t& ahead) {
    ahead = std::max(ahead, base.position());
    while (ahead < base.position() + kLookaheadBytes) {
        const std::uint8_t* header = base.buffered(ahead, sigbase::kHeaderSize);
        if (header == nullptr) {
            return;
        }
        users.prefetch(sigbase::userKeyOf(header));
        ahead += sigbase::kHeaderSize + sigbase::textLengthOf(header);
    }
}

// What one record asks of the pack.
enum class RecordFate { kDropped, kKept, kCorrupted };

RecordFate fateOf(const std::uint8_t* header, const UserKeySet& users) {
    const std::uint32_t userKey = sigbase::userKeyOf(header);
    if (userKey == 0 || !users.hasUser(userKey)) {
        return RecordFate::kDropped;
    }
    return sigbase::textLengthOf(header) > sigbase::kMaxTextLength ? RecordFate::kCorrupted
                                                                   : RecordFate::kKept;
}

// Kept records that stand one behind the other in the reader's buffer,
// written to packed in one piece. The run must be flushed before the buffer
// is refilled.
class KeptRun {
  public:
    explicit KeptRun(ReplacementFile& packed) : packed_(packed) {}

    void add(const std::uint8_t* record, std::size_t size) {
        if (record != end_) {
            flush();
            start_ = record;
        }
        end_ = record + size;
    }

    void flush() {
        if (start_ != end_) {
            packed_.write(start_, static_cast<std::size_t>(end_ - start_));
        }
        start_ = end_ = nullptr;
    }

  private:
    ReplacementFile& packed_;
    const std::uint8_t* start_ = nullptr;
    const std::uint8_t* end_ = nullptr;
};

// The next record when it stands whole in the reader's buffer, else null;
// size becomes its size.
const std::uint8_t* bufferedRecord(const BufferedReader& base, std::size_t& size) {
    const std::uint8_t* header = base.buffered(base.position(), sigbase::kHeaderSize);
    if (header == nullptr) {
        return nullptr;
    }
    size = sigbase::kHeaderSize + sigbase::textLengthOf(header);
    return base.buffered(base.position(), size);
}

// Copies the records of existing users from base to packed, counting the
// others in deleted. Records whole in the buffer are taken in place and
// kept ones written in runs; one at the buffer's edge is read piece by
// piece. A header cut short ends the pack; a text cut short is copied as far
// as it goes.
PackOutcome copyKeptRecords(BufferedReader& base, const UserKeySet& users, ReplacementFile& packed,
                            std::uint32_t& deleted) {
    KeptRun run(packed);
    std::uint8_t header[sigbase::kHeaderSize];
    std::uint64_t ahead = 0;
    for (;;) {
        lookAhead(base, users, ahead);
        std::size_t size = 0;
        const std::uint8_t* record = bufferedRecord(base, size);
        const std::uint8_t* fields = record;
        if (record == nullptr) {
            run.flush();
            if (base.read(header, sizeof header) != sizeof header) {
                break;
            }
            fields = header;
        }
        const RecordFate fate = fateOf(fields, users);
        const std::uint16_t length = sigbase::textLengthOf(fields);
        if (fate == RecordFate::kCorrupted) {
            return PackOutcome::kCorrupted;
        }
        if (fate == RecordFate::kDropped) {
            ++deleted;
            base.skip(record != nullptr ? size : length);
        } else if (record != nullptr) {
            run.add(record, size);
            base.skip(size);
        } else {
            packed.write(header, sizeof header);
            copyText(base, length, packed);
        }
    }
    run.flush();
    return base.error() ? PackOutcome::kReadError : PackOutcome::kDone;
}

}  // namespace

Result<void> packSignatures(const BbsPaths& paths, std::ostream& out) {
    std::string directoryFailure;
    const std::string basePath = signatureDirectory(paths, directoryFailure) + "VELLUMAR.SDB";
    std::unique_ptr<Stream> baseStream = paths.files().open(basePath, "rb");
    if (!baseStream) {
        return modeFailure(
            "\nCould not open the signature file (not found).\n",
            directoryFailure.empty() ? paths.openFailure(basePath) : directoryFailure);
    }
    const std::optional<std::string> userIndexPath = paths.userBasePath("USERSIDX.BBS");
    std::unique_ptr<Stream> userIndex =
        userIndexPath ? paths.files().open(*userIndexPath, "rb") : nullptr;
    if (!userIndex) {
        return modeFailure(
            "\nCould not open the userbase index.\n",
            userIndexPath ? paths.openFailure(*userIndexPath) : paths.readConfigBlock().error());
    }
    UserKeySet users;
    if (!users.readFrom(*userIndex)) {
        return modeFailure("\nCould not read the userbase index.\n");
    }
    userIndex->close();
    if (isReadOnlyFile(paths.files(), basePath)) {
        return modeFailure("\nThe signature file is read-only.\n");
    }
    std::unique_ptr<ReplacementFile> packed = ReplacementFile::create(paths.files(), basePath);
    if (!packed) {
        return modeFailure("\nCould not create the temp file (unknown error).\n",
                           replacementFailure(paths, basePath));
    }
    out << "Packing the signature base... ";
    std::uint32_t deleted = 0;
    BufferedReader base(*baseStream);
    const PackOutcome outcome = copyKeptRecords(base, users, *packed, deleted);
    baseStream->close();
    if (outcome == PackOutcome::kCorrupted) {
        packed->discard();
        return modeFailure("\nThe signature file is corrupted.\n");
    }
    if (outcome == PackOutcome::kReadError) {
        packed->discard();
        return modeFailure("\nCould not read the signature file.\n");
    }
    if (!packed->commit()) {
        return modeFailure("\nCould not write the packed signature file.\n",
                           paths.files().lastFailure());
    }
    out << deleted << " records deleted.\n";
    return {};
}

}  // namespace qv
