/*
 * Reads the command line as pairs of a name and a value. The first fault or request for help ends
 * the parse with a fresh result that holds nothing else, so a half-filled listener never gets out.
 * Whether certificate and key were both given is judged after the last pair, so their order is
 * free.
 */
#include "server/options.hpp"

#include <charconv>

namespace {

/// The listener judges the address.
bool endpoint_parse(std::string_view text, ListenerConfig& config) {
    // The last colon splits, so "[::1]:8443" gives "::1" and 8443, while "::1:8443" is refused for
    // its missing brackets.
    const std::size_t colon = text.rfind(':');
    if (colon == std::string_view::npos) return false;

    std::string_view address = text.substr(0, colon);
    if (address.starts_with('[') && address.ends_with(']')) {
        address = address.substr(1, address.size() - 2);
    } else if (address.find(':') != std::string_view::npos) {
        return false;
    }
    config.address = address;

    const std::string_view port = text.substr(colon + 1);
    const char* end = port.data() + port.size();
    const std::from_chars_result result = std::from_chars(port.data(), end, config.port);
    // `ptr` must reach the end, or "80x" would pass as 80. An empty port fails through `ec`.
    return !address.empty() && result.ec == std::errc{} && result.ptr == end;
}

}  // namespace

ServerOptions server_options_parse(std::span<const std::string_view> arguments) {
    ServerOptions options;
    ListenerConfig& config = options.listener;
    for (std::size_t i = 0; i < arguments.size(); i += 2) {
        const std::string name(arguments[i]);
        if (name == "--help" || name == "-h") return {.help = true};
        if (name != "--listen" && name != "--cert" && name != "--key") {
            return {.error = "Unknown argument \"" + name + "\""};
        }
        // Taken as it stands: "--cert --help" names a file.
        const std::string value(i + 1 < arguments.size() ? arguments[i + 1] : "");
        if (value.empty()) return {.error = name + " needs a value"};

        if (name == "--cert") {
            config.certificate_file = value;
        } else if (name == "--key") {
            config.key_file = value;
        } else if (!endpoint_parse(value, config)) {
            return {.error = "--listen needs ADDRESS:PORT, not \"" + value + "\""};
        }
    }
    if (config.certificate_file.empty() != config.key_file.empty()) {
        return {.error = "--cert and --key go together"};
    }
    return options;
}
