// The server's command line.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "transport/web_socket.hpp"

constexpr const char* server_usage =
    "Usage: kerfuffle-server [--listen ADDRESS:PORT] [--cert FILE --key FILE]\n"
    "  --listen  a numeric address, IPv6 in brackets; 127.0.0.1:8443 by default.\n"
    "            0.0.0.0 lets other machines in, and port 0 takes a free port.\n"
    "  --cert    a PEM certificate, to serve \"wss\" instead of \"ws\"\n"
    "  --key     its private key\n";

struct ServerOptions {
    ListenerConfig listener = {.address = "127.0.0.1", .port = 8443};
    bool help = false;
    std::string error;  ///< what is wrong with the arguments, if anything
};

/// The arguments come without the program's name.
ServerOptions server_options_parse(std::span<const std::string_view> arguments);
