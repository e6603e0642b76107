// A child program for the process tests. It runs its commands in order:
//   args WORD...        prints each further argument as "[WORD]" on a line of its own
//   fds                 prints its open descriptors, one a line, then "SIGPIPE default" or
//                       "SIGPIPE ignored"
//   stdin               reads standard input to its end and prints "stdin <byte count>"
//   write N M CODE      writes N pattern bytes to standard output and M to standard error (zero
//                       bytes included, interleaved), then exits with CODE
//   exit CODE           exits with CODE
//   abort               ends itself with SIGABRT
//   spin MS             uses MS milliseconds of processor time
//   rename NAME         sets its task name to NAME
//   block               waits until it is killed
//   await PATH          waits until PATH exists (60 s at most)
// Waiting ends too when the parent goes, so a failed test leaves no helper behind.
// Unknown words end it with 0. When the variable prcHelper::recordVariable names a file, it
// first writes its executable's path and its arguments there.

#include "prcHelperPattern.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <thread>

namespace {

void record(int argc, char** argv)
{
    const char* file = std::getenv(prcHelper::recordVariable);
    if (!file || !*file)
        return;
    std::ofstream out(file, std::ios::trunc);
    out << std::filesystem::read_symlink("/proc/self/exe").string() << '\n';
    for (int i = 1; i < argc; ++i)
        out << argv[i] << '\n';
}

void listDescriptors()
{
    const std::filesystem::path fdDir = "/proc/self/fd";
    std::set<int> fds;
    std::error_code ec;
    // The listing's own descriptor points at the directory being listed: left out.
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self", ec);
    const std::string ownDir = "/proc/" + self.string() + "/fd";
    for (const auto& entry : std::filesystem::directory_iterator(fdDir)) {
        const auto target = std::filesystem::read_symlink(entry.path(), ec);
        if (!ec && target.string() == ownDir)
            continue;
        fds.insert(std::stoi(entry.path().filename().string()));
    }
    for (int fd : fds)
        std::printf("%d\n", fd);
    std::ifstream status("/proc/self/status");
    bool ignored = false;
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("SigIgn:", 0) == 0) {
            const unsigned long long mask = std::stoull(line.substr(7), nullptr, 16);
            ignored = (mask >> (13 - 1)) & 1u; // SIGPIPE is signal 13
        }
    }
    std::printf("SIGPIPE %s\n", ignored ? "ignored" : "default");
    std::fflush(stdout);
}

void writeBytes(std::size_t outBytes, std::size_t errBytes)
{
    const std::string out = prcHelper::pattern(outBytes, 1);
    const std::string err = prcHelper::pattern(errBytes, 2);
    std::size_t o = 0, e = 0;
    const std::size_t step = 4000;
    while (o < out.size() || e < err.size()) {
        const std::size_t no = std::min(step, out.size() - o);
        std::fwrite(out.data() + o, 1, no, stdout);
        std::fflush(stdout);
        o += no;
        const std::size_t ne = std::min(step, err.size() - e);
        std::fwrite(err.data() + e, 1, ne, stderr);
        std::fflush(stderr);
        e += ne;
    }
}

// The parent's process id, from "/proc/self/stat" (after the task name's last ")").
int parentId()
{
    std::ifstream in("/proc/self/stat");
    std::string line;
    std::getline(in, line);
    const std::size_t close = line.rfind(')');
    if (close == std::string::npos)
        return 0;
    std::istringstream fields(line.substr(close + 1));
    char state = 0;
    int parent = 0;
    fields >> state >> parent;
    return parent;
}

// Waits until `done` is true (or 60 s passed, with `bounded`); false when the parent went away.
template <class F> bool waitFor(F done, bool bounded)
{
    const int parent = parentId();
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!done()) {
        if (parentId() != parent || (bounded && std::chrono::steady_clock::now() > until))
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

void spin(long ms)
{
    const std::clock_t start = std::clock();
    const std::clock_t until = start + static_cast<std::clock_t>(ms) * CLOCKS_PER_SEC / 1000;
    volatile unsigned long long sink = 0;
    while (std::clock() < until)
        for (int i = 0; i < 10000; ++i)
            sink = sink + static_cast<unsigned long long>(i);
}

} // namespace

int main(int argc, char** argv)
{
    record(argc, argv);
    for (int i = 1; i < argc; ++i) {
        const std::string command = argv[i];
        auto next = [&]() -> std::string { return i + 1 < argc ? argv[++i] : std::string(); };
        if (command == "args") {
            for (++i; i < argc; ++i)
                std::printf("[%s]\n", argv[i]);
            return 0;
        } else if (command == "fds") {
            listDescriptors();
        } else if (command == "stdin") {
            std::size_t count = 0;
            char buffer[4096];
            for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, stdin)) > 0;)
                count += n;
            std::printf("stdin %zu\n", count);
        } else if (command == "write") {
            const std::size_t outBytes = std::stoul(next());
            const std::size_t errBytes = std::stoul(next());
            const int code = std::stoi(next());
            writeBytes(outBytes, errBytes);
            return code;
        } else if (command == "exit") {
            return std::stoi(next());
        } else if (command == "abort") {
            std::abort();
        } else if (command == "spin") {
            spin(std::stol(next()));
        } else if (command == "rename") {
            std::ofstream comm("/proc/self/comm");
            comm << next();
        } else if (command == "await") {
            const std::string path = next();
            if (!waitFor([&] { return std::filesystem::exists(path); }, true))
                return 1;
        } else if (command == "block") {
            waitFor([] { return false; }, false);
            return 1;
        } else {
            return 0;
        }
    }
    std::fflush(stdout);
    return 0;
}
