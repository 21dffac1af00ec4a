// The real kerfuffle-server as a child process. Its path is the macro SERVER_PROGRAM. It serves
// "ws" or, with a certificate of the test's own making that its clients trust, "wss".
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "support/certificate.hpp"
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

/// How clients reach the server.
enum class Transport { ws, tls };

inline const char* transport_name(Transport transport) {
    return transport == Transport::tls ? "tls" : "ws";
}

/// So that a test with a transport for its parameter is named by it.
inline std::ostream& operator<<(std::ostream& out, Transport transport) {
    return out << transport_name(transport);
}

/// The server on a free port of `address`, over `transport`.
class TransportServer {
public:
    explicit TransportServer(Transport transport, const std::string& address = "127.0.0.1")
        : certificate_(certificate_make(transport, address)),
          process_(arguments(certificate_, address)) {}

    const ServerProcess& process() const { return process_; }
    ServerProcess& process() { return process_; }
    pid_t pid() const { return process_.pid(); }
    std::string url() const { return process_.url(); }
    /// The port of `url()`.
    std::uint16_t port() const {
        const std::string url = process_.url();
        const std::size_t colon = url.rfind(':');
        return static_cast<std::uint16_t>(std::stoi(url.substr(colon + 1)));
    }
    /// The path of `url()`, such as "/kerfuffle/ws".
    std::string path() const {
        const std::string url = process_.url();
        return url.substr(url.find('/', url.find("//") + 2));
    }
    /// What a client trusts: the certificate's file, or empty for "ws".
    std::string trust_file() const { return certificate_ ? certificate_->file : std::string{}; }
    /// False if the certificate could not be made or the server did not start.
    bool started() const {
        return (!certificate_ || certificate_->made) &&
               process_.first_line().starts_with("Listening");
    }

private:
    static std::optional<Certificate> certificate_make(Transport transport,
                                                       const std::string& address) {
        if (transport == Transport::ws) return std::nullopt;
        return std::optional<Certificate>(std::in_place, "IP:" + address);
    }

    static std::vector<std::string> arguments(const std::optional<Certificate>& certificate,
                                              const std::string& address) {
        std::vector<std::string> listed = {"--listen", address + ":0"};
        if (certificate) {
            listed.insert(listed.end(), {"--cert", certificate->file, "--key", certificate->key});
        }
        return listed;
    }

    std::optional<Certificate> certificate_;
    ServerProcess process_;
};
