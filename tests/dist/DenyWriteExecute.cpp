// deny-write-execute PROGRAM [ARGUMENT...]: runs PROGRAM under the system
// call filter that systemd installs for MemoryDenyWriteExecute=yes, so that
// a test can show the service's programs working under it where systemd is
// not the service manager: a mapping both writable and executable, and
// making memory executable afterwards (mprotect, pkey_mprotect, shmat with
// SHM_EXEC), fail with EPERM. The filter holds for PROGRAM and every process
// it starts. Exit code 77 where this machine's architecture is not known
// here, 1 when the filter cannot be installed or PROGRAM not started.
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/shm.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>

namespace {

#if defined(__x86_64__)
constexpr unsigned kArchitecture = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
constexpr unsigned kArchitecture = AUDIT_ARCH_AARCH64;
#else
constexpr unsigned kArchitecture = 0;
#endif

constexpr unsigned kProtOffset =
    offsetof(seccomp_data, args) + 2 * sizeof(__u64);  // args[2], low word

sock_filter statement(unsigned short code, unsigned value) {
    return BPF_STMT(code, value);
}
sock_filter jump(unsigned short code, unsigned value, unsigned char whenTrue,
                 unsigned char whenFalse) {
    return BPF_JUMP(code, value, whenTrue, whenFalse);
}

bool installFilter() {
    constexpr unsigned kRefuse = SECCOMP_RET_ERRNO | (EPERM & SECCOMP_RET_DATA);
    // mmap, mprotect, pkey_mprotect and shmat all carry the flags in args[2].
    sock_filter program[] = {
        statement(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        jump(BPF_JMP | BPF_JEQ | BPF_K, kArchitecture, 1, 0),
        statement(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        statement(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        jump(BPF_JMP | BPF_JEQ | BPF_K, __NR_mmap, 4, 0),
        jump(BPF_JMP | BPF_JEQ | BPF_K, __NR_mprotect, 8, 0),
        jump(BPF_JMP | BPF_JEQ | BPF_K, __NR_pkey_mprotect, 7, 0),
        jump(BPF_JMP | BPF_JEQ | BPF_K, __NR_shmat, 10, 0),
        statement(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        // mmap: refused when both writable and executable.
        statement(BPF_LD | BPF_W | BPF_ABS, kProtOffset),
        statement(BPF_ALU | BPF_AND | BPF_K, PROT_WRITE | PROT_EXEC),
        jump(BPF_JMP | BPF_JEQ | BPF_K, PROT_WRITE | PROT_EXEC, 0, 1),
        statement(BPF_RET | BPF_K, kRefuse),
        statement(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        // mprotect, pkey_mprotect: refused when it makes memory executable.
        statement(BPF_LD | BPF_W | BPF_ABS, kProtOffset),
        jump(BPF_JMP | BPF_JSET | BPF_K, PROT_EXEC, 0, 1),
        statement(BPF_RET | BPF_K, kRefuse),
        statement(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        // shmat: refused with SHM_EXEC.
        statement(BPF_LD | BPF_W | BPF_ABS, kProtOffset),
        jump(BPF_JMP | BPF_JSET | BPF_K, SHM_EXEC, 0, 1),
        statement(BPF_RET | BPF_K, kRefuse),
        statement(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    sock_fprog filter{static_cast<unsigned short>(sizeof program / sizeof program[0]), program};
    return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
           ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &filter) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: deny-write-execute PROGRAM [ARGUMENT...]\n");
        return 2;
    }
    if (kArchitecture == 0) {
        std::fprintf(stderr, "deny-write-execute: this machine's architecture is not known here\n");
        return 77;
    }
    if (!installFilter()) {
        std::fprintf(stderr, "deny-write-execute: the filter cannot be installed: %s\n",
                     std::strerror(errno));
        return 1;
    }
    ::execv(argv[1], argv + 1);
    std::fprintf(stderr, "deny-write-execute: %s: %s\n", argv[1], std::strerror(errno));
    return 1;
}
