// The real kerfuffle-server as a child process. Its path is the macro SERVER_PROGRAM.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

class ServerProcess {
public:
    /// Returns when the server has written its first line, or has ended.
    explicit ServerProcess(std::vector<std::string> arguments = {"--listen", "127.0.0.1:0"}) {
        arguments.insert(arguments.begin(), SERVER_PROGRAM);
        std::vector<char*> argv;
        for (std::string& argument : arguments) argv.push_back(argument.data());
        argv.push_back(nullptr);

        int ends[2];
        if (pipe2(ends, O_CLOEXEC) != 0) std::abort();
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, ends[1], STDERR_FILENO);
        if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) std::abort();
        posix_spawn_file_actions_destroy(&actions);
        close(ends[1]);
        output_ = ends[0];
        for (char c = 0; read(output_, &c, 1) == 1 && c != '\n';) first_line_ += c;
    }
    ServerProcess(const ServerProcess&) = delete;
    ~ServerProcess() {
        if (pid_ != 0) end(SIGKILL);
        close(output_);
    }

    pid_t pid() const { return pid_; }
    const std::string& first_line() const { return first_line_; }
    std::string url() const { return first_line_.substr(first_line_.rfind(' ') + 1); }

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
