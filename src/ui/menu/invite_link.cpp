/*
 * Joins the lobby server's host, the lobby's code and, if there is one, the password into a web
 * link; the server's own scheme, login and path are dropped.
 */
#include "ui/menu/invite_link.hpp"

#include <SDL3/SDL_stdinc.h>

#include "base/text.hpp"

namespace {

/// With its port, and without any login before it.
std::string_view url_host(std::string_view url) {
    constexpr std::string_view scheme_end = "://";
    if (const std::size_t at = url.find(scheme_end); at != std::string_view::npos) {
        url.remove_prefix(at + scheme_end.size());
    }
    // The scheme has to be gone by now, as its slashes would end the host here. Cutting the path
    // before looking for "@" keeps one in a path or query from being taken for a login.
    url = url.substr(0, url.find_first_of("/?#"));
    if (const std::size_t at = url.rfind('@'); at != std::string_view::npos) {
        url.remove_prefix(at + 1);
    }
    return url;
}

std::string percent_encode(std::string_view text) {
    std::string encoded;
    for (const char character : text) {
        // Unsigned, so that a byte above 127 does not turn negative for the test and the two hex
        // digits. Text goes byte by byte: "a b" becomes "a%20b", and a UTF-8 letter becomes
        // several codes.
        const auto byte = static_cast<unsigned char>(character);
        encoded += SDL_isalnum(byte) ? std::string(1, character) : text_format("%%%02X", byte);
    }
    return encoded;
}

}  // namespace

std::string invite_link(std::string_view server_url, std::string_view code,
                        std::string_view password) {
    std::string link = "https://";
    link.append(url_host(server_url)).append("/kerfuffle/?lobby=").append(code);
    if (!password.empty()) link.append("&pass=").append(percent_encode(password));
    return link;
}
