// The extension's key reader on the host's slots: the escape decoder on
// slot 179 with the tick count of slot 52 that the test moves, the caller's
// and the sysop's keys told apart by slot 187, and the local-key handler
// registered and removed through slots 146 and 186.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "hostabi/HostCellLayout.h"
#include "bindings/proboard/ProBoardHost.h"
#include "hostabi/ServiceSlots.h"
#include "input/KeyCodes.h"
#include "input/KeyQueue.h"
#include "input/QueuedKeySource.h"

namespace qv {
namespace {

// The test's host: scripted bytes that arrive at given ticks; every poll
// that finds nothing moves the clock one tick on.
struct ScriptedHost {
    // A byte becomes readable once the host's clock has reached its tick.
    struct Arrival {
        std::uint32_t tick;
        std::uint8_t byte;
        bool fromCaller;
    };
    // Only the front is looked at, so entries must be added in rising order of tick; a later entry
    // with an earlier tick waits behind the front one.
    std::deque<Arrival> script;
    std::uint32_t tick = 0;
    bool lastFromCaller = true;
    QvKeyHandler handler = nullptr;
    void* handlerData = nullptr;
    int registrations = 0;
    int removals = 0;
};

// The slot functions are plain C functions without a context argument, so they reach the running
// test's host through this pointer. It is null outside SetUp and TearDown.
ScriptedHost* host = nullptr;

// Returns 0 when nothing is due. With Esc at tick 0 and '[' at tick 2, the call after Esc answers
// 0 and moves the clock to 1, the next answers 0 and moves it to 2, and the third hands out '['.
extern "C" std::int16_t readKey() {
    if (!host->script.empty() && host->script.front().tick <= host->tick) {
        // Copied, because pop_front destroys the element.
        const ScriptedHost::Arrival arrival = host->script.front();
        host->script.pop_front();
        host->lastFromCaller = arrival.fromCaller;
        return arrival.byte;
    }
    // Nothing else moves the clock during a read; without this step a reader that waits for ticks
    // to pass would wait forever.
    ++host->tick;
    return 0;
}

// Answers for the byte that readKey handed out last, so it has to be asked before the next byte is
// taken.
extern "C" std::int16_t keyFromCaller() {
    return host->lastFromCaller ? 1 : 0;
}

extern "C" std::int16_t interrupt(std::int16_t number, const QvRegisters* in, QvRegisters* out) {
    *out = *in;
    // The tick count travels as two 16-bit halves, high in cx and low in dx: tick 65537 gives 1
    // and 1. Other requests get their registers back unchanged.
    if (number == slot::kTimerInterrupt && in->ax == 0) {
        out->cx = static_cast<std::uint16_t>(host->tick >> 16);
        out->dx = static_cast<std::uint16_t>(host->tick);
    }
    return 0;
}

extern "C" void registerHandler(std::uint16_t kind, QvKeyHandler routine, void* data) {
    if (kind == slot::kKeyHandlerKind) {
        host->handler = routine;
        host->handlerData = data;
        ++host->registrations;
    }
}

extern "C" void removeHandler(std::uint16_t kind, QvKeyHandler routine, void*) {
    // A routine other than the registered one is neither removed nor counted, so removals shows
    // that the same pointer came back.
    if (kind == slot::kKeyHandlerKind && routine == host->handler) {
        host->handler = nullptr;
        ++host->removals;
    }
}

class SlotKeysTest : public ::testing::Test {
  protected:
    void SetUp() override {
        host = &scripted;
        // The shared queue outlives the fixture; a key left there by one test would be read by the
        // next.
        KeyQueue::shared().clear();
        // The table holds one pointer type, so each function is cast to it and must be called
        // through its own signature again.
        table[slot::kReadKey] = reinterpret_cast<QvSlot>(readKey);
        table[slot::kKeyFromCaller] = reinterpret_cast<QvSlot>(keyFromCaller);
        table[slot::kInterrupt] = reinterpret_cast<QvSlot>(interrupt);
        table[slot::kRegisterHandler] = reinterpret_cast<QvSlot>(registerHandler);
        table[slot::kRemoveHandler] = reinterpret_cast<QvSlot>(removeHandler);
    }
    void TearDown() override {
        KeyQueue::shared().clear();
        host = nullptr;
    }

    // The bytes of one call share a tick and an origin.
    void arrive(std::uint32_t tick, const std::string& bytes, bool fromCaller = true) {
        for (char c : bytes) {
            // Goes through uint8_t so that 0x84 stays 132 where char is signed.
            scripted.script.push_back({tick, static_cast<std::uint8_t>(c), fromCaller});
        }
    }
    // Asks for exactly count keys. readKey waits through empty polls, so count must not exceed
    // what the script yields.
    std::vector<std::uint16_t> readKeys(std::size_t count) {
        ProBoardHost binding(table, cells);
        QueuedKeySource keys(binding);
        std::vector<std::uint16_t> read;
        for (std::size_t i = 0; i < count; ++i) {
            read.push_back(keys.readKey());
        }
        return read;
    }

    ScriptedHost scripted;
    QvSlot table[slot::kTableSize] = {};
    std::uint8_t cells[cells::kSize] = {};
};

struct DecoderCase {
    const char* name;
    std::vector<std::pair<std::uint32_t, std::string>> input;
    std::vector<std::uint16_t> keys;
};

TEST_F(SlotKeysTest, EscapeDecoderTimesItsWaitsOnTheHostTicks) {
    // The cases fix the limit of the wait: a byte one tick after the last still joins the
    // sequence, while '[' two ticks after Esc comes too late and the three bytes are read as 27,
    // 91 and 65.
    const DecoderCase cases[] = {
        {"Esc [ A quickly", {{0, "\x1b[A"}}, {key::kUp}},
        {"Esc [ B", {{0, "\x1b[B"}}, {key::kDown}},
        {"Esc [ Z is three keys", {{0, "\x1b[Z"}}, {27, 91, 90}},
        {"Esc alone, then nothing for two ticks", {{0, "\x1b"}, {40, "q"}}, {27, 'q'}},
        {"Esc x", {{0, "\x1bx"}}, {27, 120}},
        {"Esc [ and nothing more", {{0, "\x1b["}, {40, "q"}}, {27, 91, 'q'}},
        {"a byte a tick apart still counts", {{0, "\x1b"}, {1, "["}, {2, "A"}}, {key::kUp}},
        {"[ two ticks late is a key of its own", {{0, "\x1b"}, {2, "[A"}}, {27, 91, 65}},
        {"characters from 128 up", {{0, "\x84\xff"}}, {0x84, 0xFF}},
    };
    for (const DecoderCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Sets the clock back to 0 along with the script. The object stays the same, so the global
        // pointer remains valid.
        scripted = ScriptedHost{};
        KeyQueue::shared().clear();
        for (const auto& [tick, bytes] : c.input) {
            arrive(tick, bytes);
        }
        EXPECT_EQ(readKeys(c.keys.size()), c.keys);
        EXPECT_TRUE(scripted.script.empty());
    }
}

TEST_F(SlotKeysTest, AKeyTheHostReportsAsTheSysopsIsNotDecoded) {
    // The first Esc is the sysop's and the '[' after it the caller's, both due at once. Timing
    // alone would let them join; the origin keeps Esc a key of its own, and only the caller's
    // later sequence becomes an arrow.
    arrive(0, "\x1b", false);
    arrive(0, "[");
    arrive(0, "\x1b[A");
    ProBoardHost binding(table, cells);
    QueuedKeySource keys(binding);
    std::uint16_t local = 0;
    EXPECT_EQ(keys.readKey(&local), 27);
    EXPECT_EQ(local, 1);
    EXPECT_EQ(keys.readKey(&local), '[');
    EXPECT_EQ(local, 0);
    EXPECT_EQ(keys.readKey(&local), key::kUp);
    EXPECT_EQ(local, 0);
}

TEST_F(SlotKeysTest, TheHandlerIsRegisteredForTheReadersLifeWithTheCellsAsItsData) {
    {
        // The block bounds the reader's life. keys is declared after binding and so destroyed
        // first, while the binding it works on still exists.
        ProBoardHost binding(table, cells);
        QueuedKeySource keys(binding);
        EXPECT_EQ(scripted.registrations, 1);
        ASSERT_NE(scripted.handler, nullptr);
        EXPECT_EQ(scripted.handlerData, static_cast<void*>(cells));
    }
    EXPECT_EQ(scripted.removals, 1);
    EXPECT_EQ(scripted.handler, nullptr);
}

TEST_F(SlotKeysTest, TheHandlerTakesTheSysopsCursorKeysAndRefusesTheRest) {
    ProBoardHost binding(table, cells);
    QueuedKeySource keys(binding);
    ASSERT_NE(scripted.handler, nullptr);
    // Called directly, as the host would: 1 means the key was taken, 0 that it was left to the
    // host.
    EXPECT_EQ(scripted.handler(key::kHome), 1);
    EXPECT_EQ(scripted.handler(0x3B00), 0);  // F1
    EXPECT_EQ(scripted.handler(key::kPgDn), 0);
    std::uint16_t local = 0;
    // The script is empty, so this key can only have come through the handler.
    EXPECT_EQ(keys.readKey(&local), key::kHome);
    EXPECT_EQ(local, 1);
}

TEST_F(SlotKeysTest, AFullQueueDropsTheNewKeyAndKeepsTheWaitingOnes) {
    ProBoardHost binding(table, cells);
    QueuedKeySource keys(binding);
    for (int i = 0; i < KeyQueue::kCapacity; ++i) {
        EXPECT_EQ(scripted.handler(key::kDown), 1);
    }
    // A key different from the waiting ones, so that the reads below would reveal it if it had
    // replaced one of them.
    EXPECT_EQ(scripted.handler(key::kUp), 0);
    for (int i = 0; i < KeyQueue::kCapacity; ++i) {
        EXPECT_EQ(keys.readKey(), key::kDown);
    }
    // Stamped with the current tick so that it is due at once; reading it next shows that the
    // refused key was not kept.
    arrive(scripted.tick, "q");
    EXPECT_EQ(keys.readKey(), 'q');
}

}  // namespace
}  // namespace qv
