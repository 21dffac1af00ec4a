/*
 * Starts programs as child processes and polls until they have done what a test waits for. The
 * constructor forks, and the child sends both its streams to a file in memory before it becomes
 * the program. The parent reads that file afresh whenever it wants the output. The end is noticed
 * only in running(), which collects the exit status once and keeps it, so every other method asks
 * there. All waiting goes through one polling loop with a shared time limit.
 */
#include "play/process.hpp"

#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <thread>

#include "base/file.hpp"
#include "base/text.hpp"

namespace {

using namespace std::chrono_literals;

// Only a failing test waits this long. It covers a whole round on a badly overloaded machine.
constexpr auto patience = 120s;
constexpr auto poll_interval = 50ms;

constexpr int status_not_started = 127;
constexpr int status_first_signal = 128;

[[noreturn]] void child_run(std::vector<std::string>& command, const Environment& environment,
                            int output_file) {
    // The kernel then kills the child when the thread that forked it dies, even if no destructor
    // runs. The setting outlasts execvp for an ordinary program.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    dup2(output_file, STDOUT_FILENO);
    dup2(output_file, STDERR_FILENO);
    clearenv();
    for (const auto& [name, value] : environment) setenv(name.c_str(), value.c_str(), 1);

    // The extra element stays null, which is how execvp finds the end of the arguments.
    std::vector<char*> arguments(command.size() + 1);
    for (std::size_t index = 0; index < command.size(); ++index) {
        arguments[index] = command[index].data();
    }
    execvp(command.front().c_str(), arguments.data());
    // Reached only when execvp failed. The reason lands in the captured output, and _exit keeps
    // the copied test process from running its exit handlers or flushing its buffers twice.
    std::perror(command.front().c_str());
    _exit(status_not_started);
}

bool holds_in_time(const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + patience;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(poll_interval);
    }
    return true;
}

}  // namespace

void wait_until(const std::string& what, const std::function<bool()>& condition) {
    if (!holds_in_time(condition)) throw std::runtime_error("Waited in vain for " + what);
}

TemporaryFolder::TemporaryFolder() {
    std::string name = std::filesystem::temp_directory_path() / "kerfuffle-XXXXXX";
    // mkdtemp writes the chosen letters over the X's in name itself.
    if (mkdtemp(name.data()) == nullptr) throw std::runtime_error("Couldn't make " + name);
    path_ = name;
}

TemporaryFolder::~TemporaryFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

Process::Process(std::vector<std::string> command, Environment environment)
    : name_(command.front()), output_file_(memfd_create("output", MFD_CLOEXEC)) {
    for (const char* name : {"PATH", "LD_LIBRARY_PATH"}) {
        // emplace leaves a value alone that the caller has already given.
        if (const auto value = environment_text(name)) environment.emplace(name, *value);
    }
    id_ = fork();
    if (id_ < 0) throw std::runtime_error("Couldn't start " + name_);
    if (id_ == 0) child_run(command, environment, output_file_);
}

Process::~Process() {
    if (running()) kill(id_, SIGTERM);
    if (!holds_in_time([&] { return !running(); })) {
        kill(id_, SIGKILL);
        waitpid(id_, nullptr, 0);
    }
    close(output_file_);
}

std::string Process::output() const {
    // Opened anew, so that reading does not move the place where the program writes.
    return file_read("/proc/self/fd/" + std::to_string(output_file_)).value_or("");
}

std::string Process::line_after(std::string_view start) {
    std::string rest;
    wait_until("a line from " + name_, [&] {
        // Asked before the output is read: if the program had ended by then, the text is complete
        // and a missing line will never come.
        const bool ended = !running();
        const std::string text = output();
        // Without a newline, rfind gives npos, and adding 1 wraps to 0, so nothing counts as
        // whole. "ab\ncd" gives "ab\n".
        const std::string_view whole_lines = std::string_view(text).substr(0, text.rfind('\n') + 1);
        for (const std::string_view line : text_lines(whole_lines)) {
            if (!line.starts_with(start)) continue;
            rest = line.substr(start.size());
            return true;
        }
        if (ended) throw std::runtime_error(name_ + " ended early:\n" + text);
        return false;
    });
    return rest;
}

bool Process::running() {
    // Once collected, the process id may belong to another program, so waitpid isn't called again.
    // A death by SIGTERM, signal 15, is kept as 143.
    if (int status = 0; !status_ && waitpid(id_, &status, WNOHANG) == id_) {
        status_ = WIFEXITED(status) ? WEXITSTATUS(status) : status_first_signal + WTERMSIG(status);
    }
    return !status_;
}

int Process::exit_status() {
    wait_until(name_ + " to end", [&] { return !running(); });
    return status_.value_or(status_not_started);
}

int Process::terminate() {
    if (running()) kill(id_, SIGTERM);
    return exit_status();
}
