// The kerfuffle-server program.

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "server/network.hpp"
#include "server/options.hpp"

namespace {

constexpr int exit_bad_arguments = 2;

int serve(const ListenerConfig& config) {
    EventLoop loop;
    loop.stop_on_signals();
    loop.wakeups_batch();
    const NetworkServer server(loop, config);
    if (!server.listener().error().empty()) {
        std::fprintf(stderr, "%s\n", server.listener().error().c_str());
        return EXIT_FAILURE;
    }
    std::printf("Listening on %s\n", server.listener().url().c_str());
    std::fflush(stdout);
    loop.run();
    return EXIT_SUCCESS;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string_view> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    const ServerOptions options = server_options_parse(arguments);
    if (!options.error.empty()) {
        std::fprintf(stderr, "%s\n%s", options.error.c_str(), server_usage);
        return exit_bad_arguments;
    }
    if (options.help) {
        std::fputs(server_usage, stdout);
        return EXIT_SUCCESS;
    }
    return serve(options.listener);
}
