// Menu function 32, the file request, as this host serves it until it sends
// files: for a request naming a list file ("/F=@path /K=x /Q") the list
// file's lines follow the request's line in the menu log, each indented by
// two spaces, as they stand at that moment.
#pragma once

#include <optional>
#include <string>

#include "bbshost/LineLog.h"
#include "bbshost/MenuFunctions.h"
#include "host/FileServices.h"

namespace qv {

class FileRequestLog : public MenuFunction {
  public:
    // Neither is owned.
    FileRequestLog(LineLog& menuLog, FileServices& files) : menuLog_(menuLog), files_(files) {}

    void run(const std::string& data) override;

  private:
    LineLog& menuLog_;
    FileServices& files_;
};

// The list file of a request "/F=@path /K=x /Q" (the path may hold blanks),
// none for a request of one file.
std::optional<std::string> listFileOf(const std::string& data);

}  // namespace qv
