// Menu function 32, the file request, as the menu log records it: for a
// request naming a list file ("/F=@path /K=x /Q") the list file's lines
// follow the request's line, each indented by two spaces, as they stand at
// that moment, with each control byte shown as "?". Running it does nothing
// more; the download function sends the files.
#pragma once

#include <optional>
#include <string>

#include "bbshost/session/MenuFunctions.h"
#include "host/FileServices.h"

namespace qv {

class FileRequestLog : public MenuFunction {
  public:
    // Not owned.
    explicit FileRequestLog(FileServices& files) : files_(files) {}

    void run(const std::string&) override {}
    std::string recordedDetail(const std::string& data) override;

  private:
    FileServices& files_;
};

// The list file of a request "/F=@path /K=x /Q", as parseDownloadCommand
// takes the request apart; none for a request of one file or no request.
std::optional<std::string> listFileOf(const std::string& data);

}  // namespace qv
