// The kerfuffle-server program.

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "server/network.hpp"
#include "server/open_files.hpp"
#include "server/options.hpp"
#include "transport/local_addresses.hpp"

namespace {

constexpr int exit_bad_arguments = 2;

/// A line of the server's log, which goes to its standard error.
void log_line(const std::string& line) {
    std::fprintf(stderr, "%s\n", line.c_str());
}

void warning_print(const OpenFiles& files) {
    const std::string warning = open_files_warning(files);
    if (!warning.empty()) log_line(warning);
}

/// Renewal hooks send SIGHUP once they have written the new files.
void certificate_reload(NetworkServer& server, const ListenerConfig& config) {
    if (config.certificate_file.empty()) {
        return log_line("SIGHUP: this server has no certificate to read again, as it serves ws://");
    }
    const CertificateLoad load = server.certificate_reload();
    if (load.error.empty()) {
        log_line("Read the certificate " + config.certificate_file + " and the key " +
                 config.key_file + " again: new connections get them");
    } else {
        log_line("Still serving the certificate before, as the new files cannot be used. " +
                 load.error);
    }
    for (const std::string& warning : load.warnings) log_line(warning);
}

int serve(const ListenerConfig& config) {
    const std::size_t open_file_limit = open_files_raise();
    EventLoop loop;
    loop.stop_on_signals();
    loop.wakeups_batch();
    NetworkServer server(loop, config, log_line);
    if (!server.listener().error().empty()) {
        log_line(server.listener().error());
        return EXIT_FAILURE;
    }
    // Declared after the server, so that SIGHUP no longer reaches it while the loop closes.
    const SignalJob reload = loop.on_signal(SIGHUP, [&] { certificate_reload(server, config); });
    // Counted once the listener is open, which is among what the server needs besides its clients.
    const OpenFiles files =
        open_files_share(open_file_limit, open_files_in_use(), peer_local_address_count());
    // A server with no place would turn every player away as full.
    if (files.clients == 0) {
        warning_print(files);
        return EXIT_FAILURE;
    }
    server.server().capacity = files.clients;
    server.listener().handshakes_allow(files.handshakes);
    std::printf("Listening on %s\n", server.listener().url().c_str());
    std::fflush(stdout);
    warning_print(files);
    for (const std::string& warning : server.listener().warnings()) log_line(warning);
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
