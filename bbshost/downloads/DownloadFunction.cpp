/*
 * Takes one download command from its text to its log lines. perform takes it apart, finds its
 * protocol and files, and leaves at the first step that fails; send turns the files into program
 * runs, and transfer lends the caller's connection to each run. The setup and the line are
 * borrowed, and nothing is kept from one download to the next. During a run the stream is the
 * program's, so texts to the caller are written before handOver or after takeBack.
 */
#include "bbshost/downloads/DownloadFunction.h"

#include <vector>

#include "base/PrintableText.h"
#include "bbshost/downloads/DownloadCommand.h"
#include "bbshost/downloads/DownloadFiles.h"

namespace qv {

namespace {

class Download {
  public:
    Download(const DownloadSetup& setup, DownloadLine& line) : setup_(setup), line_(line) {}

    void perform(std::string_view text) {
        std::optional<DownloadCommand> command = parseDownloadCommand(text);
        if (!command) {
            return refuse("There is nothing to send.",
                          "not a download command: \"" + printable(text) + "\"");
        }
        // A board without file areas has no downloads: the request is only
        // recorded, as by a host that sends no files.
        if (!setup_.areas || !setup_.protocols) {
            return line_.log("download: no file areas configured, nothing sent");
        }
        // The protocol is settled before the requests are gathered and the areas searched, so an
        // unknown key ends the download without touching the areas.
        std::optional<TransferProtocol> protocol = setup_.protocols->find(command->protocolKey);
        if (!protocol) {
            return refuse(unknownProtocol(command->protocolKey),
                          unknownProtocol(command->protocolKey));
        }
        const Result<std::vector<FileRequest>> requests = requestsOf(*command);
        if (!requests) {
            return refuse("The list of files cannot be read.", requests.error());
        }
        DownloadSelection selection = selectDownloadFiles(*requests, *setup_.areas);
        // A request passed over does not stop the others: of three with one unknown name, the
        // caller reads one line and two files are sent.
        for (const std::string& skipped : selection.skipped) {
            line_.tellCaller(skipped);
            line_.log("download " + skipped);
        }
        if (selection.files.empty()) {
            return refuse("There is nothing to send.", "nothing to send");
        }
        send(*protocol, selection.files);
    }

  private:
    static std::string unknownProtocol(char key) {
        // 0 means that the command gave no key, so there is no character to show.
        if (key == 0) {
            return "No transfer protocol is chosen; nothing sent.";
        }
        return "Protocol " + printable(std::string(1, key)) + " is not known; nothing sent.";
    }

    // Nothing is sent: the caller reads why and goes on with a key.
    void refuse(const std::string& toCaller, const std::string& toLog) {
        line_.tellCaller(toCaller);
        line_.log("download: " + toLog);
        line_.tellCaller("Press a key to go on.");
        line_.waitForKey();
    }

    void send(const TransferProtocol& protocol, const std::vector<DownloadFile>& files) {
        std::vector<std::string> paths;
        for (const DownloadFile& file : files) {
            paths.push_back(file.path);
        }
        std::vector<std::vector<std::string>> runs = TransferProtocols::runs(protocol, paths);
        std::size_t next = 0;  // the first file of the next run
        bool goOn = true;
        bool noReceiver = false;
        for (const std::vector<std::string>& run : runs) {
            // A run is the protocol's command followed by its files, so the surplus is its file
            // count: "sz -q --zmodem" with four files gives 7 - 3 = 4, an Xmodem run 4 - 3 = 1.
            std::size_t count = run.size() - protocol.command.size();
            // Once a run has not completed, the later ones are not started, but their files still
            // get a log line, as failed and "not sent".
            TransferOutcome outcome = goOn ? transfer(protocol, run)
                                           : TransferOutcome{TransferResult::kFailed, "not sent"};
            // The program reports one outcome for the run, so the files of a batch share one
            // result in the log.
            for (std::size_t i = next; i < next + count; ++i) {
                logFile(files[i], protocol, outcome);
            }
            next += count;
            goOn = goOn && outcome.result == TransferResult::kCompleted;
            noReceiver = noReceiver || outcome.result == TransferResult::kNoReceiver;
        }
        // The caller reads why nothing came, on a screen cleared of the
        // program's first frames, before the module draws again.
        if (noReceiver) {
            line_.tellCaller("\f" + noReceiverLine(protocol.name, setup_.callerWay));
            line_.tellCaller("Press a key to go on.");
            line_.waitForKey();
        }
    }

    TransferOutcome transfer(const TransferProtocol& protocol,
                             const std::vector<std::string>& argv) {
        // With no caller nothing was handed over, so takeBack is not called here; past this point
        // the stream must be given back.
        std::optional<TransferDescriptors> caller = line_.handOver();
        if (!caller) {
            return TransferOutcome{TransferResult::kCarrierLost, "not sent"};
        }
        // The values are given by position and must keep the order of TransferWatch's fields.
        TransferWatch watch{[this] { return line_.hangupSeen(); }, setup_.graceMs,
                            setup_.receiverWaitMs, protocol.receiverStart, setup_.writeLimitMs};
        TransferOutcome outcome = runTransfer(argv, *caller, watch, line_.clock());
        // Called whatever the result, and before send writes to the caller again; the result tells
        // the line how to resume.
        line_.takeBack(outcome.result);
        return outcome;
    }

    void logFile(const DownloadFile& file, const TransferProtocol& protocol,
                 const TransferOutcome& outcome) {
        line_.log("download [" + std::to_string(file.area) + "]" + printable(file.name) + " " +
                  std::to_string(file.size) + " bytes " + protocol.name + ": " +
                  describeResult(outcome.result) + " (" + outcome.detail + ")");
    }

    const DownloadSetup& setup_;
    DownloadLine& line_;
};

}  // namespace

std::string noReceiverLine(const std::string& protocol, CallerWay way) {
    const std::string start = "Your terminal did not start a " + protocol + " receive: ";
    // The name is compared, not the key: a command set for key Z is named by its words, such as
    // "sz -e", and gets the advice without ztelnet or zssh.
    const bool zmodem = protocol == "Zmodem";
    if (way == CallerWay::kWeb) {
        // The page receives Zmodem by itself, and nothing else.
        return start + (zmodem ? "reload the board's page and try again."
                               : "the board's page receives Zmodem only.");
    }
    // ztelnet and zssh, of Debian's zssh, start rz by hand (their escape
    // key, then rz).
    std::string also;
    if (zmodem) {
        also = way == CallerWay::kSsh ? ", or zssh" : ", or ztelnet";
    }
    // Zmodem over SSH gives "use one with Zmodem, or zssh.", Ymodem by the same way "use one with
    // Ymodem."
    return start + "use one with " + protocol + also + ".";
}

void performDownload(std::string_view command, const DownloadSetup& setup, DownloadLine& line) {
    Download(setup, line).perform(command);
}

}  // namespace qv
