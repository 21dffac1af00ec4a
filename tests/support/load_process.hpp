// A crowd or a flood that a test turns on a server, run in a process of its own. Hundreds of
// threads that make the load, given way to by the rest of the test, would otherwise share its
// locks (the allocator's, the sanitizers', the TLS library's): one that holds a lock when a busy
// machine sets it aside holds up the players and the newcomers that wait for that lock, for
// seconds, and the test would measure its own process rather than the server.
//
//     LoadProcess crowd([&](LoadChild& child) {   // forked here, while the test is one thread
//         HandshakeCrowd handshakes(..., child.count(0));
//         child.until_stopped();
//     });
//     ... the players meet ...
//     crowd.start();  // the load begins
//     ... crowd.count(0) ...
//     crowd.stop();   // the load ends, and its process with it
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <functional>
#include <iterator>
#include <new>
#include <thread>

/// Counts that a load keeps and the test reads as it goes on, in memory that the two share.
using LoadCounts = std::array<std::atomic<int>, 4>;

/// What the load's process sees of the test.
class LoadChild {
public:
    LoadChild(LoadCounts& counts, int stop_end) : counts_(counts), stop_end_(stop_end) {}

    std::atomic<int>& count(std::size_t which) { return counts_.at(which); }

    /// Until the test stops the load.
    void until_stopped() const {
        char byte = 0;
        while (read(stop_end_, &byte, 1) < 0 && errno == EINTR) {
        }
    }

private:
    LoadCounts& counts_;
    const int stop_end_;
};

class LoadProcess {
public:
    /// Forks now: the test must have no other thread yet, as a child has only the one that
    /// forked. `load` runs in the child, at `niceness`, from `start` on; it ends when `stop` is
    /// called, and returns only after `until_stopped`.
    explicit LoadProcess(const std::function<void(LoadChild&)>& load, int niceness = 19) {
        EXPECT_EQ(thread_count(), 1) << "a load's process is forked before any thread starts";
        void* shared = mmap(nullptr, sizeof(LoadCounts), PROT_READ | PROT_WRITE,
                            MAP_SHARED | MAP_ANONYMOUS, -1, 0);
        if (shared == MAP_FAILED) {
            ADD_FAILURE() << "no memory to share with the load's process";
            return;
        }
        counts_ = new (shared) LoadCounts{};
        int start_ends[2];
        int stop_ends[2];
        if (pipe2(start_ends, O_CLOEXEC) != 0 || pipe2(stop_ends, O_CLOEXEC) != 0) {
            ADD_FAILURE() << "no pipes for the load's process";
            return;
        }
        pid_ = fork();
        if (pid_ == 0) {
            close(start_ends[1]);
            close(stop_ends[1]);
            setpriority(PRIO_PROCESS, 0, niceness);
            char byte = 0;
            // Ended before it started: nothing to do.
            if (read(start_ends[0], &byte, 1) == 1) {
                LoadChild child(*counts_, stop_ends[0]);
                load(child);
            }
            _exit(0);  // without the test's own ends, which are the parent's
        }
        close(start_ends[0]);
        close(stop_ends[0]);
        start_end_ = start_ends[1];
        stop_end_ = stop_ends[1];
        EXPECT_GT(pid_, 0) << "could not fork the load's process";
    }

    LoadProcess(const LoadProcess&) = delete;
    LoadProcess& operator=(const LoadProcess&) = delete;
    ~LoadProcess() {
        stop();
        if (counts_) munmap(counts_, sizeof(LoadCounts));
    }

    void start() {
        const char byte = 1;
        if (start_end_ >= 0 && write(start_end_, &byte, 1) != 1) ADD_FAILURE() << "load unstarted";
    }

    /// Ends the load and waits for its process, which may still finish what it was doing (a
    /// handshake that it had begun, say).
    void stop() {
        for (int* end : {&start_end_, &stop_end_}) {
            if (*end >= 0) close(*end);
            *end = -1;
        }
        if (pid_ <= 0) return;
        constexpr auto grace = std::chrono::seconds(30);
        const auto deadline = std::chrono::steady_clock::now() + grace;
        int status = 0;
        while (waitpid(pid_, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                kill(pid_, SIGKILL);
                waitpid(pid_, &status, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        pid_ = -1;
    }

    /// A count that the load keeps, as it stands.
    int count(std::size_t which) const { return counts_ ? counts_->at(which).load() : 0; }

private:
    static long thread_count() {
        return std::distance(std::filesystem::directory_iterator("/proc/self/task"),
                             std::filesystem::directory_iterator{});
    }

    LoadCounts* counts_ = nullptr;
    pid_t pid_ = -1;
    int start_end_ = -1;
    int stop_end_ = -1;
};
