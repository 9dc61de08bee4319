// The caller's keys as the module's own decoder reads them through the
// session: each terminal's sequence, whole and cut at every byte across
// reads, over a plain and a telnet stream, comes out as the module's key;
// a lone Esc is Esc, only after the decoder's wait; a sequence whose bytes
// come too far apart is what the decoder alone would make of it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <deque>

#include "bbshost/session/CallerSession.h"
#include "bbshost/wire/TelnetWire.h"
#include "input/QueuedKeySource.h"
#include "tests/bbshost/KeySequenceCases.h"
#include "tests/support/FakeTerminalInput.h"
#include "tests/support/RecordingHost.h"

namespace qv {
namespace {

// How far the clock moves on each poll that finds nothing.
constexpr std::uint32_t kPollStep = 10;
// The byte that follows every case, so that the test knows the case is over
// (a control byte: it ends any sequence and passes as itself).
constexpr char kTerminator = '\t';

struct Piece {
    std::uint64_t at;  // milliseconds
    std::string bytes;
};

// The module's view of the session: slot 179 as the extension polls it, the
// timer ticks of the session's clock. Each poll first lets the caller's
// pieces that are due go down the line.
class CallerLine : public RecordingHost {
  public:
    explicit CallerLine(bool telnet) : telnet_(telnet) {
        ::pipe2(in_, O_CLOEXEC);
        ::pipe2(out_, O_CLOEXEC | O_NONBLOCK);
        connection_ = std::make_unique<CallerConnection>(in_[0], out_[1]);
        session_ =
            std::make_unique<CallerSession>(*connection_, wire(), *screen_, clock_, 0, nullptr);
        session_->start();
    }
    ~CallerLine() override {
        for (int fd : {in_[0], in_[1], out_[0], out_[1]}) {
            ::close(fd);
        }
    }

    void script(std::vector<Piece> pieces) { pieces_.assign(pieces.begin(), pieces.end()); }

    bool pollKey(std::uint16_t& key, std::uint16_t& local) override {
        sendDuePieces();
        // The line's bytes come only between polls, on the fake clock: no
        // poll may wait for them as a waiting module's poll would.
        session_->noteTickRead();
        const std::int16_t got = session_->readKey();
        if (got == 0) {
            clock_.now += kPollStep;
            return false;
        }
        key = static_cast<std::uint16_t>(static_cast<std::int8_t>(got & 0xFF));
        local = 0;
        return true;
    }
    std::uint32_t tickCount() override { return TickClock(clock_).ticks(); }
    std::uint64_t now() const { return clock_.now; }

  private:
    WireCodec& wire() {
        return telnet_ ? static_cast<WireCodec&>(telnetWire_) : static_cast<WireCodec&>(plain_);
    }
    void sendDuePieces() {
        while (!pieces_.empty() && pieces_.front().at <= clock_.now) {
            const std::string& bytes = pieces_.front().bytes;
            EXPECT_EQ(::write(in_[1], bytes.data(), bytes.size()),
                      static_cast<ssize_t>(bytes.size()));
            pieces_.pop_front();
        }
    }

    bool telnet_;
    int in_[2] = {-1, -1};
    int out_[2] = {-1, -1};
    FakeClock clock_;
    PlainWire plain_;
    TelnetWire telnetWire_;
    std::unique_ptr<ScreenEncoder> screen_ =
        screenEncoderFor(TerminalKind::kAnsi, GlyphEncoding::kCp437);
    std::unique_ptr<CallerConnection> connection_;
    std::unique_ptr<CallerSession> session_;
    std::deque<Piece> pieces_;
};

// The keys the module's decoder makes of the pieces, up to the terminator.
std::vector<std::uint16_t> moduleKeys(bool telnet, std::vector<Piece> pieces,
                                      std::uint64_t* escAt = nullptr) {
    CallerLine line(telnet);
    line.script(std::move(pieces));
    QueuedKeySource source(line);
    std::vector<std::uint16_t> keys;
    while (line.now() < 10'000) {
        const std::uint16_t code = source.readKey();
        if (code == kTerminator) {
            return keys;
        }
        if (code == key::kEsc && escAt != nullptr) {
            *escAt = line.now();
        }
        keys.push_back(code);
    }
    ADD_FAILURE() << "the terminator never came";
    return keys;
}

// Within a telnet stream a command stands where the bytes are cut.
std::string onTheWire(const std::string& bytes, bool telnet) {
    return telnet ? bytes + "\xff\xf1" : bytes;  // IAC NOP
}

struct WireCase {
    KeySequenceCase key;
    bool telnet;
};

void PrintTo(const WireCase& c, std::ostream* out) {
    PrintTo(c.key, out);
    *out << (c.telnet ? " over telnet" : " plain");
}

class CutSequence : public ::testing::TestWithParam<WireCase> {};

TEST_P(CutSequence, ReachesTheModuleAsItsKeyWhereverItIsCut) {
    const auto& [c, telnet] = GetParam();
    for (std::size_t cut = 0; cut <= c.sent.size(); ++cut) {
        // The rest comes 40 ms later: within a hold, as a slow line or a
        // split packet brings it.
        const std::vector<std::uint16_t> keys =
            moduleKeys(telnet, {{0, onTheWire(c.sent.substr(0, cut), telnet)},
                                {40, c.sent.substr(cut) + kTerminator}});
        EXPECT_EQ(keys, c.keys) << printable(c.sent) << " cut after " << cut;
    }
}

std::vector<WireCase> wireCases() {
    std::vector<WireCase> cases;
    for (bool telnet : {false, true}) {
        for (const KeySequenceCase& c : kKeySequenceCases) {
            cases.push_back({c, telnet});
        }
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Keys, CutSequence, ::testing::ValuesIn(wireCases()),
                         [](const ::testing::TestParamInfo<WireCase>& info) {
                             return identifierOf(info.param.key.what) +
                                    (info.param.telnet ? "OverTelnet" : "Plain");
                         });

// Two timer ticks: how long the module's decoder waits for the byte after
// Esc, at most.
constexpr std::uint64_t kDecoderWait = 110;

TEST(KeyTranslation, ALoneEscIsEscAfterTheHoldAndTheDecodersWait) {
    for (bool telnet : {false, true}) {
        std::uint64_t escAt = 0;
        EXPECT_EQ(moduleKeys(telnet, {{0, "\x1b"}, {400, std::string(1, kTerminator)}}, &escAt),
                  std::vector<std::uint16_t>{key::kEsc});
        // The decoder's wait of more than a tick came after the hold.
        EXPECT_GE(escAt, KeySequenceTranslator::kHoldMilliseconds + kDecoderWait / 2);
        EXPECT_LE(escAt, KeySequenceTranslator::kHoldMilliseconds + kDecoderWait + 2 * kPollStep);
    }
}

TEST(KeyTranslation, SequencesWhoseBytesComeTooFarApartAreWhatTheDecoderMakesOfThem) {
    const std::string tab(1, kTerminator);
    struct Case {
        std::vector<Piece> pieces;
        std::vector<std::uint16_t> keys;
    };
    const Case cases[] = {
        // Each byte within a hold of the one before: still one key.
        {{{0, "\x1b"}, {90, "["}, {180, "F" + tab}}, {key::kEnd}},
        // Esc [ released, then F too late for the decoder: its characters.
        {{{0, "\x1b["}, {500, "F" + tab}}, {key::kEsc, '[', 'F'}},
        // Esc alone released; [ A come during the decoder's wait: the
        // decoder still takes them as Up.
        {{{0, "\x1b"}, {KeySequenceTranslator::kHoldMilliseconds + 20, "[A" + tab}}, {key::kUp}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(moduleKeys(false, c.pieces), c.keys) << printable(c.pieces.front().bytes);
    }
}

}  // namespace
}  // namespace qv
