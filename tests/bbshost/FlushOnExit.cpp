// A transfer program's stand-in for the tests: writes its argument to
// standard output, then throws away what its terminal still holds either
// way (tcflush), as sz does on its way out.
#include <termios.h>
#include <unistd.h>

#include <cstring>

int main(int argc, char** argv) {
    if (argc != 2) {
        return 2;
    }
    const std::size_t size = std::strlen(argv[1]);
    if (::write(STDOUT_FILENO, argv[1], size) != static_cast<ssize_t>(size)) {
        return 1;
    }
    ::tcdrain(STDIN_FILENO);
    ::tcflush(STDIN_FILENO, TCIOFLUSH);
    return 0;
}
