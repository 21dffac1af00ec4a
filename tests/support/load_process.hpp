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
//
// One load at a time: a second one's process, forked while the first lives, would hold the first's
// end of its pipe open. A test whose load may have failed must ignore SIGPIPE, as the tests that
// load a server do.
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
#include <cstring>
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
    LoadChild(LoadCounts& counts, int test_end) : counts_(counts), test_end_(test_end) {}

    std::atomic<int>& count(std::size_t which) { return counts_.at(which); }

    /// Until the test stops the load.
    void until_stopped() {
        char byte = 0;
        while (byte_read(test_end_, byte) > 0) {
        }
        stopped_ = true;
    }

    /// Whether the load lasted until the test stopped it: one that ends before has failed.
    bool stopped() const { return stopped_; }

    /// A byte from the test's end: 1 if one came, 0 once the test has closed it.
    static ssize_t byte_read(int end, char& byte) {
        ssize_t count = 0;
        while ((count = read(end, &byte, 1)) < 0 && errno == EINTR) {
        }
        return count;
    }

private:
    LoadCounts& counts_;
    const int test_end_;
    bool stopped_ = false;
};

class LoadProcess {
public:
    /// Forks now: the test must have no other thread yet, as a child has only the one that
    /// forked. `load` runs in the child, at `niceness`, from `start` on; it ends when `stop` is
    /// called, and returns only after `until_stopped`.
    explicit LoadProcess(const std::function<void(LoadChild&)>& load, int niceness = 19) {
        static_assert(std::atomic<int>::is_always_lock_free, "counts shared between processes");
        EXPECT_EQ(thread_count(), 1) << "a load's process is forked before any thread starts";
        void* shared = mmap(nullptr, sizeof(LoadCounts), PROT_READ | PROT_WRITE,
                            MAP_SHARED | MAP_ANONYMOUS, -1, 0);
        if (shared == MAP_FAILED) {
            ADD_FAILURE() << "no memory to share with the load's process";
            return;
        }
        counts_ = new (shared) LoadCounts{};
        // A byte starts the load; the end's closing stops it.
        int ends[2];
        if (pipe2(ends, O_CLOEXEC) != 0) {
            ADD_FAILURE() << "no pipe to the load's process";
            return;
        }
        pid_ = fork();
        if (pid_ == 0) child_run(load, niceness, ends[0], ends[1]);
        close(ends[0]);
        if (pid_ < 0) {
            close(ends[1]);
            ADD_FAILURE() << "could not fork the load's process";
            return;
        }
        test_end_ = ends[1];
    }

    LoadProcess(const LoadProcess&) = delete;
    LoadProcess& operator=(const LoadProcess&) = delete;
    ~LoadProcess() {
        stop();
        if (counts_) munmap(counts_, sizeof(LoadCounts));
    }

    void start() {
        const char byte = 1;
        if (test_end_ >= 0 && write(test_end_, &byte, 1) != 1) ADD_FAILURE() << "load unstarted";
    }

    /// Ends the load and waits for its process, which may still finish what it was doing (a
    /// handshake that it had begun, say). A load that failed, or did not end, fails the test:
    /// the server would have been measured without it.
    void stop() {
        if (test_end_ >= 0) close(test_end_);
        test_end_ = -1;
        if (pid_ <= 0) return;
        constexpr auto grace = std::chrono::seconds(30);
        const auto deadline = std::chrono::steady_clock::now() + grace;
        int status = 0;
        pid_t ended = 0;
        while ((ended = waitpid(pid_, &status, WNOHANG)) == 0 || (ended < 0 && errno == EINTR)) {
            if (std::chrono::steady_clock::now() > deadline) {
                ADD_FAILURE() << "the load's process did not end within " << grace.count() << " s";
                kill(pid_, SIGKILL);
                while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
                }
                pid_ = -1;
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        const int wait_error = ended < 0 ? errno : 0;
        EXPECT_TRUE(ended == pid_ && WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << "the load's process failed, status " << status << ", " << std::strerror(wait_error);
        pid_ = -1;
    }

    /// A count that the load keeps, as it stands.
    int count(std::size_t which) const { return counts_ ? counts_->at(which).load() : 0; }

private:
    /// Never returns: the test's objects, its server and certificate among them, are the
    /// parent's to end.
    [[noreturn]] void child_run(const std::function<void(LoadChild&)>& load, int niceness,
                                int load_end, int test_end) {
        close(test_end);
        setpriority(PRIO_PROCESS, 0, niceness);
        constexpr int load_failed = 2;
        try {
            char byte = 0;
            // Stopped before it started: nothing to do.
            if (LoadChild::byte_read(load_end, byte) == 1) {
                LoadChild child(*counts_, load_end);
                load(child);
                if (!child.stopped()) _exit(load_failed);
            }
        } catch (...) {
            _exit(load_failed);
        }
        _exit(0);
    }

    static long thread_count() {
        return std::distance(std::filesystem::directory_iterator("/proc/self/task"),
                             std::filesystem::directory_iterator{});
    }

    LoadCounts* counts_ = nullptr;
    pid_t pid_ = -1;
    int test_end_ = -1;
};
