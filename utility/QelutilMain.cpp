// qelutil: the maintenance utility on the local file system.
#include <iostream>
#include <string>
#include <vector>

#include "host/local/LocalFileServices.h"
#include "utility/Qelutil.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    qv::LocalFileServices files;
    const int code = qv::runQelutil(args, files, std::cout, std::cerr);
    std::cout.flush();
    return code;
}
