// The real kerfuffle-server as a child process. Its path is the macro SERVER_PROGRAM.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <utility>
#include <vector>

#include "support/child_process.hpp"

class ServerProcess {
public:
    /// Returns when the server has written its first line, or has ended. A `launcher`, a program
    /// with its first arguments, is given the server's path and arguments after its own.
    explicit ServerProcess(std::vector<std::string> arguments = {"--listen", "127.0.0.1:0"},
                           const std::vector<std::string>& launcher = {}) {
        arguments.insert(arguments.begin(), SERVER_PROGRAM);
        arguments.insert(arguments.begin(), launcher.begin(), launcher.end());
        const ChildProcess child = child_start(std::move(arguments), /*errors_too=*/true);
        pid_ = child.pid;
        output_ = child.output;
        first_line_ = next_line();
    }
    ServerProcess(const ServerProcess&) = delete;
    ~ServerProcess() {
        if (pid_ != 0) end(SIGKILL);
        close(output_);
    }

    pid_t pid() const { return pid_; }
    const std::string& first_line() const { return first_line_; }
    std::string url() const { return first_line_.substr(first_line_.rfind(' ') + 1); }

    /// The next line of its output after those read before; empty once it has ended.
    std::string next_line() const {
        std::string line;
        for (char c = 0; read(output_, &c, 1) == 1 && c != '\n';) line += c;
        return line;
    }

    /// Sends the signal, unless it is 0, and waits. The exit status, or -1 if the server was
    /// killed.
    int end(int signal = 0) {
        kill(pid_, signal);
        int status = 0;
        waitpid(std::exchange(pid_, 0), &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t pid_ = 0;
    int output_ = -1;
    std::string first_line_;
};
