// A program started as a child process, whose output the caller reads from a pipe.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

struct ChildProcess {
    pid_t pid = 0;
    int output = -1;  ///< the read end of its standard output
};

/// Starts `arguments`, the program first, with the environment of this process. Its standard
/// error goes into the pipe too if `errors_too`. With `own_group` it leads a process group of its
/// own: one that a caller stops is then never part of an orphaned group, which the system hangs
/// up on when the shell that started the caller returns.
inline ChildProcess child_start(std::vector<std::string> arguments, bool errors_too,
                                bool own_group = false) {
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);

    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) std::abort();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
    if (errors_too) posix_spawn_file_actions_adddup2(&actions, ends[1], STDERR_FILENO);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    if (own_group) {
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
        posix_spawnattr_setpgroup(&attributes, 0);
    }
    ChildProcess child;
    if (posix_spawn(&child.pid, argv[0], &actions, &attributes, argv.data(), environ) != 0) {
        std::abort();
    }
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    close(ends[1]);
    child.output = ends[0];
    return child;
}
