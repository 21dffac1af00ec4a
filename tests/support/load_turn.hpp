// Tests that load the machine on purpose, with floods and crowds of connections, measure how the
// server holds up beside them; two of them at once would measure each other. So they take turns,
// across the test programs that run side by side, by a lock on one file. (Under ctest they run
// alone as well, with no other test beside them: see tests/CMakeLists.txt.)
//
//     const LoadTurn turn;  // first thing in the test, before it starts any load
//
// A load's process forked after it holds the turn as well, until it ends.
#pragma once

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>

class LoadTurn {
public:
    LoadTurn() {
        const std::string path =
            (std::filesystem::temp_directory_path() / "kerfuffle-load-tests.lock").string();
        descriptor_ = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (descriptor_ < 0) return;  // then without turns, as before there were any
        while (flock(descriptor_, LOCK_EX) != 0 && errno == EINTR) {
        }
    }
    LoadTurn(const LoadTurn&) = delete;
    LoadTurn& operator=(const LoadTurn&) = delete;
    ~LoadTurn() {
        if (descriptor_ >= 0) close(descriptor_);
    }

private:
    int descriptor_ = -1;
};
