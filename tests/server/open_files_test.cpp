// The real program under a limit on open files: it takes all that the system lets it, and where
// that is too few for its places, it says so and keeps fewer.

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

#include "server/server.hpp"
#include "support/server_process.hpp"
#include "support/socket_reply.hpp"

namespace {

/// A limit that is common as a soft one, and too few for a full server with its handshakes.
constexpr std::size_t common_soft_limit = 1024;
/// A hard limit that leaves room for a few clients only, beyond what the server itself needs.
constexpr std::size_t scant_hard_limit = 384;
/// Too few for the server's handshakes alone.
constexpr std::size_t hopeless_hard_limit = 64;

/// Starts the server under those limits, in the same process.
std::vector<std::string> limited_to(std::size_t soft, std::size_t hard) {
    const std::string limits = std::to_string(soft) + ":" + std::to_string(hard);
    return {"/bin/sh", "-c", "exec prlimit --nofile=" + limits + " -- \"$0\" \"$@\""};
}

/// The soft and hard limits on open files of a running process.
std::pair<std::string, std::string> open_file_limits(pid_t process) {
    std::ifstream limits("/proc/" + std::to_string(process) + "/limits");
    for (std::string line; std::getline(limits, line);) {
        if (!line.starts_with("Max open files")) continue;
        std::istringstream fields(line.substr(std::string_view("Max open files").size()));
        std::pair<std::string, std::string> found;
        fields >> found.first >> found.second;
        return found;
    }
    return {};
}

/// The number after `before` in `text`, or -1.
int number_after(const std::string& text, std::string_view before) {
    const std::size_t at = text.find(before);
    if (at == std::string::npos) return -1;
    return std::atoi(text.c_str() + at + before.size());
}

bool prlimit_present() {
    return std::system("prlimit --version >/dev/null 2>&1") == 0;
}

TEST(ServerOpenFiles, ASoftLimitBelowTheHardOneIsRaisedToItAtStart) {
    if (!prlimit_present()) GTEST_SKIP() << "Needs prlimit, of util-linux";
    rlimit own{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &own), 0);
    const std::size_t hard =
        own.rlim_max == RLIM_INFINITY ? common_soft_limit * 64 : std::size_t{own.rlim_max};
    const std::size_t soft = std::min(common_soft_limit, hard / 2);

    const ServerProcess server({"--listen", "127.0.0.1:0"}, limited_to(soft, hard));
    ASSERT_TRUE(server.first_line().starts_with("Listening on")) << server.first_line();
    const auto [running_soft, running_hard] = open_file_limits(server.pid());
    EXPECT_EQ(running_soft, std::to_string(hard));
    EXPECT_EQ(running_hard, std::to_string(hard));
}

TEST(ServerOpenFiles, TooFewForAllItsPlacesItSaysSoAndRefusesBeyondThoseItKeeps) {
    if (!prlimit_present()) GTEST_SKIP() << "Needs prlimit, of util-linux";
    const ServerProcess server({"--listen", "127.0.0.1:0"},
                               limited_to(scant_hard_limit, scant_hard_limit));
    ASSERT_TRUE(server.first_line().starts_with("Listening on")) << server.first_line();
    const std::string warning = server.next_line();
    EXPECT_EQ(number_after(warning, "Only "), static_cast<int>(scant_hard_limit)) << warning;
    EXPECT_GT(number_after(warning, "would need "), static_cast<int>(scant_hard_limit)) << warning;
    const int places = number_after(warning, "places for ");
    ASSERT_GE(places, 0) << warning;
    ASSERT_LT(places, 32) << warning;

    LoopThread thread;
    std::vector<std::unique_ptr<WebSocket>> held;
    for (int i = 0; i < places; ++i) {
        held.push_back(std::make_unique<WebSocket>());
        const std::string address = "127.0.0." + std::to_string(i + 2);
        const SocketReply listed =
            socket_reply(thread.loop(), server.url(), address, ListRequest{}, *held.back());
        EXPECT_TRUE(reply_is<LobbiesReply>(listed.text)) << i << ": " << listed.text;
    }
    WebSocket beyond;
    const SocketReply refused =
        socket_reply(thread.loop(), server.url(), "127.0.1.1", ListRequest{}, beyond);
    EXPECT_TRUE(error_is(refused.text, "The server is full")) << refused.text;
    thread.loop().call([&] { held.clear(); });
}

TEST(ServerOpenFiles, WithRoomForNoClientItSaysSoAndEnds) {
    if (!prlimit_present()) GTEST_SKIP() << "Needs prlimit, of util-linux";
    ServerProcess server({"--listen", "127.0.0.1:0"},
                         limited_to(hopeless_hard_limit, hopeless_hard_limit));
    EXPECT_EQ(number_after(server.first_line(), "places for "), 0) << server.first_line();
    EXPECT_EQ(server.end(), EXIT_FAILURE);
}

}  // namespace
