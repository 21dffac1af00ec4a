// Running other programs from a test, and waiting for what they do.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// Asks until the condition holds. If it never does, this throws, which fails the test at once:
/// the later steps of a play-through would each wait in vain.
void wait_until(const std::string& what, const std::function<bool()>& condition);

/// An empty folder, removed with all that it then holds.
class TemporaryFolder {
public:
    TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    ~TemporaryFolder();

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

using Environment = std::map<std::string, std::string>;

/// A running program, which never outlives the test. Of the test's own environment it gets only
/// the search paths, so that it cannot reach the developer's display, settings or servers.
class Process {
public:
    explicit Process(std::vector<std::string> command, Environment environment = {});
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;
    ~Process();

    /// All that it has written so far, to either stream.
    std::string output() const;

    /// Waits for a whole line that starts so, and gives the rest of it.
    std::string line_after(std::string_view start);

    bool running();

    /// Waits for the end. The status is as a shell gives it: 128 and up for a signal.
    int exit_status();

    /// Asks it to end, as closing its window would, and gives the exit status.
    int terminate();

private:
    std::string name_;
    int output_file_ = -1;
    pid_t id_ = 0;
    std::optional<int> status_;
};
