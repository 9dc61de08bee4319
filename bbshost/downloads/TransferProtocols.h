// The transfer protocols that a download's /K= key picks, and the programs
// that carry them out. Built in, on Debian's lrzsz:
//   Z  Zmodem            sz -q --zmodem FILE...
//   Y  Ymodem (batch)    sz -q --ymodem FILE...
//   X  Xmodem            sz -q --xmodem FILE   (one run for each file)
// "--protocol-command K=COMMAND" sets key K (a built-in one included) to
// COMMAND, split at white space into the program and its first arguments;
// the files follow as arguments of their own, all in one run. No shell is
// involved. Keys are matched without regard to case. The receiver of a
// built-in protocol has answered once its protocol's first answer has come
// (ReceiverAnswer); for a command's, any byte is an answer.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/Result.h"
#include "bbshost/downloads/ReceiverAnswer.h"

namespace qv {

struct TransferProtocol {
    std::string name;                  // for the log: "Zmodem", or the key's command
    std::vector<std::string> command;  // program and its options
    bool oneFileARun = false;          // Xmodem carries no file name, so one file a run
    ReceiverStart receiverStart = ReceiverStart::kAnyByte;  // what a receiver answers first
};

class TransferProtocols {
  public:
    TransferProtocols();  // Z, Y and X on sz

    // Takes "K=COMMAND"; fails, saying why, for another form.
    Result<void> set(std::string_view option);
    // The protocol of key; none when no protocol has that key.
    std::optional<TransferProtocol> find(char key) const;

    // The argument vectors that send files with protocol: one for all of
    // them, or one for each with a one-file-a-run protocol.
    static std::vector<std::vector<std::string>> runs(const TransferProtocol& protocol,
                                                      const std::vector<std::string>& files);

  private:
    std::map<char, TransferProtocol> protocols_;
};

}  // namespace qv
