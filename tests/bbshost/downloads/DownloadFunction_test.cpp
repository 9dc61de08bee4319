// Menu function 32 on a fake connection: what is sent, what the caller and
// the log are told.
#include "bbshost/downloads/DownloadFunction.h"

#include <gtest/gtest.h>

#include "tests/bbshost/Receiver.h"
#include "tests/support/ScratchDirectory.h"

namespace qv {
namespace {

// The host's side: lines to the caller and the log recorded, the stream a
// socket pair whose other end the test's receiver has.
class FakeLine : public DownloadLine {
  public:
    // The descriptor is only borrowed: nothing here closes it, so a test can replace line_ with a
    // new FakeLine on the same pair_[0] as often as it likes.
    explicit FakeLine(int hostEnd) : hostEnd_(hostEnd) {}
    void tellCaller(const std::string& line) override { toCaller.push_back(line); }
    void waitForKey() override { ++keyWaits; }
    void log(const std::string& line) override { logged.push_back(line); }
    // The call is counted before the carrier is looked at, so a refused hand-over shows in
    // handOvers too, and a count of 0 means that the line was not even asked for.
    std::optional<TransferDescriptors> handOver() override {
        ++handOvers;
        if (carrierLost) {
            return std::nullopt;
        }
        // One socket serves both directions. The null stands where a telnet layer would go, which
        // makes this a plain stream: rz reads the sender's bytes with no IAC doubled.
        return TransferDescriptors{hostEnd_, hostEnd_, nullptr};
    }
    // A loss sticks: once kCarrierLost has come in, no later result clears carrierLost, and
    // handOver gives out nothing more.
    void takeBack(TransferResult result) override {
        results.push_back(result);
        carrierLost = carrierLost || result == TransferResult::kCarrierLost;
    }
    // No hang-up is reported from here, so a lost carrier has to be noticed on the stream itself.
    bool hangupSeen() override { return false; }
    Clock& clock() override { return clock_; }

    std::vector<std::string> toCaller;
    std::vector<std::string> logged;
    std::vector<TransferResult> results;
    int keyWaits = 0;
    int handOvers = 0;
    bool carrierLost = false;

  private:
    int hostEnd_;
    SteadyClock clock_;
};

class DownloadFunctionTest : public ::testing::Test {
  protected:
    // The comma makes socketpair fill pair_ before pair_[0] is read, so line_ starts with the real
    // descriptor. Close-on-exec keeps both ends from slipping into the programs the tests start,
    // where a stray copy would hold the line open after its owner had closed it.
    DownloadFunctionTest()
        : line_((socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair_), pair_[0])) {
        tmp_.makeDirectory("area1");
        tmp_.makeDirectory("caller");
        tmp_.write("area1/one.zip", randomBytes(5000, 3));
        tmp_.write("area1/TWO.ZIP", randomBytes(900, 4));
        areas_.add(1, tmp_.file("area1"));
        // The setup holds pointers to the fixture's areas_ and protocols_, not copies, so both
        // must live as long as it is used.
        setup_ = DownloadSetup{&areas_, &protocols_, 500};
    }
    ~DownloadFunctionTest() override {
        close(pair_[0]);
        close(pair_[1]);
    }

    // Runs the command with rz on the caller's side; rz's wait status.
    int downloadWithRz(const std::string& command) {
        // The receiver has to run first: performDownload comes back only when the transfer is
        // over, and a sender with nobody to answer it would give up.
        pid_t rz = startReceiver({"rz", "-q"}, pair_[1], tmp_.file("caller"));
        performDownload(command, setup_, line_);
        // Without a hand-over nothing was sent, and rz would go on waiting for a sender; the
        // signal lets the wait below return.
        if (line_.handOvers == 0) {
            kill(rz, SIGTERM);
        }
        return waitReceiver(rz);
    }

    ChildWatch children_;
    ScratchDirectory tmp_;
    // This must stay declared above line_. Members are initialised in the order of their
    // declaration, so further down its -1, -1 would overwrite the descriptors that line_'s
    // initialiser had just stored.
    int pair_[2] = {-1, -1};
    FakeLine line_;
    FileAreas areas_;
    TransferProtocols protocols_;
    DownloadSetup setup_;
};

// The request says ONE.ZIP and the disk has one.zip: the caller's copy and the log both carry the
// disk's spelling.
TEST_F(DownloadFunctionTest, OneFileIsSentAndLogged) {
    EXPECT_EQ(downloadWithRz("/F=[1]ONE.ZIP /K=Z /Q"), 0);
    EXPECT_EQ(tmp_.read("caller/one.zip"), tmp_.read("area1/one.zip"));
    EXPECT_EQ(line_.toCaller, std::vector<std::string>());
    EXPECT_EQ(line_.logged, std::vector<std::string>{
                                "download [1]one.zip 5000 bytes Zmodem: completed (exit 0)"});
    EXPECT_EQ(line_.results, std::vector<TransferResult>{TransferResult::kCompleted});
}

TEST_F(DownloadFunctionTest, AMissingFileAndABadNameAreSkippedAndTheRestSent) {
    tmp_.write("TOPFILES.1",
               "[1]GONE.ZIP\r\n[1]..\\..\\etc\\passwd\r\n[1]two.zip\r\n[1]ONE.ZIP\r\n");
    EXPECT_EQ(downloadWithRz("/F=@" + tmp_.file("TOPFILES.1") + " /K=z /Q"), 0);
    EXPECT_EQ(tmp_.read("caller/TWO.ZIP"), tmp_.read("area1/TWO.ZIP"));
    EXPECT_EQ(tmp_.read("caller/one.zip"), tmp_.read("area1/one.zip"));
    const std::vector<std::string> told = {
        "[1]GONE.ZIP: not in file area 1, skipped",
        "[1]..\\..\\etc\\passwd: not a plain file name, skipped"};
    EXPECT_EQ(line_.toCaller, told);
    // Two skipped requests and two files sent make four lines, the skips first because the list is
    // sorted out before anything is sent.
    ASSERT_EQ(line_.logged.size(), 4u);
    EXPECT_EQ(line_.logged[0], "download " + told[0]);
    EXPECT_EQ(line_.logged[1], "download " + told[1]);
    EXPECT_EQ(line_.logged[2], "download [1]TWO.ZIP 900 bytes Zmodem: completed (exit 0)");
    // The caller was told of the skips but is not held at a key prompt, since files did go out.
    EXPECT_EQ(line_.keyWaits, 0);
}

TEST_F(DownloadFunctionTest, NothingIsSentForAnUnknownKeyOrWithoutFiles) {
    const struct {
        const char* command;
        const char* told;
        const char* logged;
    } cases[] = {
        {"/F=[1]ONE.ZIP /K=Q /Q", "Protocol Q is not known; nothing sent.",
         "download: Protocol Q is not known; nothing sent."},
        {"/F=[1]ONE.ZIP /K= /Q", "No transfer protocol is chosen; nothing sent.",
         "download: No transfer protocol is chosen; nothing sent."},
        {"/F=[1]NONE.ZIP /K=Z /Q", "There is nothing to send.", "download: nothing to send"},
        {"/K=Z", "There is nothing to send.", "download: not a download command: \"/K=Z\""},
    };
    for (const auto& c : cases) {
        // A new FakeLine clears the records and counters of the case before; the socket stays the
        // same.
        line_ = FakeLine(pair_[0]);
        performDownload(c.command, setup_, line_);
        EXPECT_EQ(line_.handOvers, 0) << c.command;
        ASSERT_FALSE(line_.toCaller.empty());
        // The lines are checked from the end because reasons for skipped files can come before
        // them, as with NONE.ZIP.
        EXPECT_EQ(line_.toCaller[line_.toCaller.size() - 2], c.told);
        EXPECT_EQ(line_.toCaller.back(), "Press a key to go on.");
        EXPECT_EQ(line_.logged.back(), c.logged);
        EXPECT_EQ(line_.keyWaits, 1);
    }
    line_ = FakeLine(pair_[0]);
    // Without file areas only the log hears of it: no line to the caller and no wait for a key,
    // unlike the cases above.
    performDownload("/F=[1]ONE.ZIP /K=Z /Q", DownloadSetup{nullptr, &protocols_, 500}, line_);
    EXPECT_EQ(line_.logged,
              std::vector<std::string>{"download: no file areas configured, nothing sent"});
    EXPECT_EQ(line_.toCaller, std::vector<std::string>());
    EXPECT_EQ(line_.keyWaits, 0);
}

TEST_F(DownloadFunctionTest, XmodemSendsOneFileARunAndStopsAfterALostCarrier) {
    tmp_.write("TOPFILES.1", "[1]ONE.ZIP\r\n[1]TWO.ZIP\r\n");
    close(pair_[1]);  // the caller is gone before the first block
    // The destructor closes pair_[1] again, so it is given an open descriptor in place of the one
    // closed here.
    pair_[1] = open("/dev/null", O_RDONLY);
    performDownload("/F=@" + tmp_.file("TOPFILES.1") + " /K=X /Q", setup_, line_);
    // Xmodem needs a hand-over for each file, so two files would make two; the lost carrier stops
    // it after the first.
    EXPECT_EQ(line_.handOvers, 1);
    EXPECT_EQ(line_.results, std::vector<TransferResult>{TransferResult::kCarrierLost});
    ASSERT_EQ(line_.logged.size(), 2u);
    // Searching backwards from position 0 can match only at the start, so this is a test for the
    // prefix. What follows the bracket tells how the program ended and is left open.
    EXPECT_EQ(line_.logged[0].rfind("download [1]one.zip 5000 bytes Xmodem: carrier lost (", 0), 0u)
        << line_.logged[0];
    // A file that was never tried still gets its own log line.
    EXPECT_EQ(line_.logged[1], "download [1]TWO.ZIP 900 bytes Xmodem: failed (not sent)");
    EXPECT_TRUE(children_.noChildLeft());
}

// A transfer that no receiver answers: the caller reads which receivers fit
// the way they came in (the web page receives Zmodem by itself).
TEST_F(DownloadFunctionTest, TheNoReceiverAdviceFitsTheCallersWayIn) {
    struct AdviceCase {
        CallerWay way;
        const char* command;
        const char* told;
    };
    // The advice depends on the protocol as well as the way in: ztelnet and zssh are named for
    // Zmodem only, and the web page is told to reload for Zmodem but that Xmodem cannot work
    // there. An unknown way in reads the same as telnet.
    const AdviceCase cases[] = {
        {CallerWay::kTelnet, "/F=[1]ONE.ZIP /K=Z /Q",
         "Your terminal did not start a Zmodem receive: use one with Zmodem, or ztelnet."},
        {CallerWay::kSsh, "/F=[1]ONE.ZIP /K=Z /Q",
         "Your terminal did not start a Zmodem receive: use one with Zmodem, or zssh."},
        {CallerWay::kWeb, "/F=[1]ONE.ZIP /K=Z /Q",
         "Your terminal did not start a Zmodem receive: reload the board's page and try again."},
        {CallerWay::kWeb, "/F=[1]ONE.ZIP /K=X /Q",
         "Your terminal did not start a Xmodem receive: the board's page receives Zmodem only."},
        {CallerWay::kOther, "/F=[1]ONE.ZIP /K=Z /Q",
         "Your terminal did not start a Zmodem receive: use one with Zmodem, or ztelnet."},
        {CallerWay::kSsh, "/F=[1]ONE.ZIP /K=Y /Q",
         "Your terminal did not start a Ymodem receive: use one with Ymodem."},
    };
    for (const AdviceCase& c : cases) {
        SCOPED_TRACE(c.told);
        line_ = FakeLine(pair_[0]);
        // Each case has to sit out the whole wait, so it is kept short: six cases of 300 ms take
        // about two seconds.
        setup_.receiverWaitMs = 300;
        setup_.callerWay = c.way;
        // Nothing reads the caller's end: no receiver.
        performDownload(c.command, setup_, line_);
        ASSERT_EQ(line_.toCaller.size(), 2u);
        EXPECT_EQ(line_.toCaller[0], std::string("\f") + c.told);
        EXPECT_EQ(line_.toCaller[1], "Press a key to go on.");
        // What the program sent into the line is not the next case's.
        char block[4096];
        // MSG_DONTWAIT ends the loop once the socket is empty; a blocking recv would hang, as this
        // process holds the other end open itself.
        while (recv(pair_[1], block, sizeof block, MSG_DONTWAIT) > 0) {
        }
    }
    EXPECT_TRUE(children_.noChildLeft());
}

}  // namespace
}  // namespace qv
