// A test that runs itself again inside a network namespace of its own, where it may put addresses
// on loopback and filter its traffic without touching the machine's.
#pragma once

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

/// Set in the namespace.
constexpr const char* in_namespace_variable = "KRF_TEST_IN_NAMESPACE";
/// What the namespace's set-up exits with when it fails.
constexpr int namespace_setup_failed = 77;
/// What `in_namespace_run` gives where the system has no namespace for this user. A test that
/// crashed in the namespace gives -1, which is a failure like any other.
constexpr int namespace_unavailable = -2;

/// Runs the program with the arguments, its output going where ours goes. Its exit status, or -1.
inline int program_run(std::vector<std::string> arguments) {
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

inline bool in_namespace() {
    return std::getenv(in_namespace_variable) != nullptr;
}

/// Runs the current test again in a new network namespace, after the shell commands of `setup`
/// there (loopback is up before them). Its exit status: `namespace_setup_failed` if `setup` failed,
/// `namespace_unavailable` if there is no namespace to be had, -1 if it was killed.
inline int in_namespace_run(const std::string& setup) {
    if (program_run({"unshare", "-rn", "true"}) != 0) return namespace_unavailable;
    const testing::TestInfo& test = *testing::UnitTest::GetInstance()->current_test_info();
    const std::string script =
        "{ ip link set lo up && " + setup + "; } >/dev/null 2>&1 || exit " +
        std::to_string(namespace_setup_failed) + "; export " + in_namespace_variable +
        "=1; exec \"$0\" --gtest_filter=" + test.test_suite_name() + "." + test.name();
    char self[4096] = {};
    if (readlink("/proc/self/exe", self, sizeof self - 1) <= 0) return -1;
    return program_run({"unshare", "-rn", "sh", "-c", script, self});
}
