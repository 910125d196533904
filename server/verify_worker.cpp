// The verification worker: one demo in on standard input, one line of JSON out.
// Before it reads anything it limits itself (processor time, address space, no
// files written, few descriptors) and cuts itself off from the network: a network
// namespace of its own when the kernel lets it make one (as root, or through a user
// namespace), and in every case a seccomp filter that fails every new socket.
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sched.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>

#include "server/flight_json.h"
#include "server/verification.h"

namespace {

void Limit(int resource, rlim_t value) {
    const rlimit limit = {value, value};
    setrlimit(resource, &limit);
}

// A network namespace of its own holds only a loopback that is down: nothing to reach.
std::string IsolateNetwork() {
    if (unshare(CLONE_NEWNET) == 0) return "a network namespace";
    if (unshare(CLONE_NEWUSER | CLONE_NEWNET) == 0) return "a user and network namespace";
    return "";
}

#if defined(__x86_64__)
constexpr uint32_t kAuditArch = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
constexpr uint32_t kAuditArch = AUDIT_ARCH_AARCH64;
#endif

// socket() and socketpair() fail with EPERM; anything from another architecture's
// system call table is killed.
bool FilterSockets() {
#if defined(__x86_64__) || defined(__aarch64__)
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kAuditArch, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_KILL_PROCESS),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_socket, 2, 0),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_socketpair, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (EPERM & SECCOMP_RET_DATA)),
    };
    sock_fprog program = {static_cast<unsigned short>(sizeof(filter) / sizeof(filter[0])), filter};
    if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) return false;
    return prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
#else
    return false;
#endif
}

void Answer(const nlohmann::json& json) {
    const std::string line = json.dump() + "\n";
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fflush(stdout);
}

}  // namespace

int RunVerifyWorker(const WorkerLimits& limits) {
    closefrom(3);  // nothing of the server's: its sockets, its database
    Limit(RLIMIT_CPU, static_cast<rlim_t>(limits.seconds));
    // AddressSanitizer reserves terabytes of address space, so its builds go without.
#if !defined(__SANITIZE_ADDRESS__)
    Limit(RLIMIT_AS, static_cast<rlim_t>(limits.memoryMb) << 20);
#endif
    Limit(RLIMIT_FSIZE, 0);
    Limit(RLIMIT_CORE, 0);
    Limit(RLIMIT_NOFILE, 16);
    std::string isolation = IsolateNetwork();
    if (FilterSockets()) {
        isolation +=
            isolation.empty() ? "a seccomp filter on sockets" : " and a seccomp filter on sockets";
    } else if (isolation.empty()) {
        isolation = "no network isolation (neither namespaces nor seccomp are permitted)";
    }

    std::string demo;
    char buffer[65536];
    for (;;) {
        const size_t n = std::fread(buffer, 1, sizeof(buffer), stdin);
        demo.append(buffer, n);
        if (n < sizeof(buffer) || demo.size() > limits.replay.maxBytes) break;
    }
    static Demo parsed;
    ReplayRefusal refusal;
    VerifiedFlight flight = {};
    const auto* bytes = reinterpret_cast<const uint8_t*>(demo.data());
    if (!ReadDemoForReplay(bytes, demo.size(), limits.replay, parsed, refusal) ||
        !ReplayFlight(parsed, flight, refusal)) {
        Answer({{"verified", false}, {"reason", refusal.reason}, {"isolation", isolation}});
        return 0;
    }
    nlohmann::json json = VerifiedJson(flight);
    json["verified"] = true;
    json["isolation"] = isolation;
    Answer(json);
    return 0;
}
